#pragma once

// What the chat panel reads and changes of the overlay's chat board: the
// lines with their two colours, the first shown line, and the notice lines
// with the tick each was added. The adapter over DrawScreen's chat board
// installs itself as ChatBoardHost; without one the panel shows its frame
// only.

#include <cstdint>
#include <string>

class IChatBoardView {
 public:
  virtual ~IChatBoardView() = default;
  virtual int32_t LineCount() = 0;
  virtual std::string LineText(int32_t Index) = 0;
  virtual uint32_t LineColor(int32_t Index) = 0;
  virtual uint32_t LineBackColor(int32_t Index) = 0;
  virtual int32_t TopLine() = 0;
  virtual void SetTopLine(int32_t Top) = 0;
  virtual int32_t NoticeCount() = 0;
  virtual std::string NoticeText(int32_t Index) = 0;
  virtual uint32_t NoticeTick(int32_t Index) = 0;
  virtual void DeleteFirstNotice() = 0;
};

extern IChatBoardView* ChatBoardHost;
