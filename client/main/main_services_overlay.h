#pragma once

// The screen overlay as the windows and the labels read it: the chat panel's
// view of the chat board, the bar family's chat lines and hint boxes, and
// the play labels' options. One object over DrawScreen (looked up at each
// call); while it lives it is installed as ChatBoardHost, BarOverlayHost and
// LabelHost, and the overlay's chat-board hooks reach the chat panel of the
// dialog form.

#include "client/scenes/draw_screen.h"
#include "client/windows/bar_overlay.h"
#include "client/windows/chat_board_view.h"

class TMainOverlayHosts final : public IChatBoardView, public IBarOverlay, public ILabelHost {
 public:
  TMainOverlayHosts();
  ~TMainOverlayHosts() override;
  TMainOverlayHosts(const TMainOverlayHosts&) = delete;
  TMainOverlayHosts& operator=(const TMainOverlayHosts&) = delete;

  // IChatBoardView
  int32_t LineCount() override;
  std::string LineText(int32_t Index) override;
  uint32_t LineColor(int32_t Index) override;
  uint32_t LineBackColor(int32_t Index) override;
  int32_t TopLine() override;
  void SetTopLine(int32_t Top) override;
  int32_t NoticeCount() override;
  std::string NoticeText(int32_t Index) override;
  uint32_t NoticeTick(int32_t Index) override;
  void DeleteFirstNotice() override;

  // IBarOverlay
  void AddChatLine(const std::string& Text, uint32_t FColor, uint32_t BColor) override;
  void ShowHintText(int32_t X, int32_t Y, const std::string& Text, uint32_t Color, bool DrawUp,
                    int32_t Kind) override;
  void ClearHintText() override;
  int32_t HintHeight(const std::string& Text, int32_t Kind) override;
  void ShowSecondHint(int32_t X, int32_t Y, const std::string& Text, uint32_t Color) override;

  // ILabelHost: the assistant window's options are not built (off); the
  // area state is the last area-state message's.
  bool PickUpAllShown() override;
  bool GroupMembersShown() override;
  int32_t AreaState() override;
};
