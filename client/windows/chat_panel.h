#pragma once

// The chat panel inside the bottom bar: it draws the chat board's lines with
// their coloured runs and links and the notice band above them, scrolls, is
// made taller by dragging its top edge, turns clicks on lines into whispers
// and item queries, and offers the quick-command list. The lines are the
// overlay's chat board (read through ChatBoardHost); the link areas are the panel's
// and are made anew on every paint, so a click only finds a line that is
// shown.

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "client/state/merchant_dialog_layout.h"  // TClickPoint
#include "client/widgets/d_button.h"
#include "client/widgets/d_edit.h"

class IBarOverlay;
class IBarRequests;
class IBarWindows;
class IChatBoardView;
class TDXTexture;

class TChatPanel {
 public:
  TChatPanel(IBarRequests& Requests, IBarOverlay& Overlay, IBarWindows& Windows);
  TChatPanel(const TChatPanel&) = delete;
  TChatPanel& operator=(const TChatPanel&) = delete;


  std::unique_ptr<TDButton> DBottomStrs;
  std::unique_ptr<TDEdit> DEditsay;
  std::unique_ptr<TDButton> DPainting;
  std::unique_ptr<TDButton> DBottomUp;
  std::unique_ptr<TDButton> DBottomNext;
  std::unique_ptr<TDButton> DBottomPull;

  std::vector<TClickPoint> ChatLinkAreas;
  std::vector<TClickPoint> NoticeLinkAreas;
  // The belt buttons the resizing moves with the panel's top.
  std::array<TDControl*, 6> BeltButtons{};

  // Makes the panel and its controls under the bar.
  void Create(TDControl* Bottom);
  // The chat board was emptied: so are the link areas.
  void ClearLinkAreas();

  // The speaker at the start of a chat line.
  static std::string ChatLineHead(const std::string& Line);

  void DBottomStrsDirectPaint(TDControl* Sender, TDXTexture* Surface);
  void DBottomStrsMouseDown(TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y);
  void DBottomStrsMouseMove(int32_t Y);
  void DBottomStrsMouseUp();
  void DBottomUpClick(TDControl* Sender);
  void DBottomPullMouseDown(TMouseButton Button, int32_t Y);
  void DBottomPullMouseUp();
  void DBottomPullMouseMove(int32_t Y);
  void DEditsayKeyDown(uint16_t& Key);
  void RelationSystemClick();
  void DPaintingDirectPaint(TDControl* Sender, TDXTexture* Surface);
  void DPaintingMouseMove(int32_t Y);
  void DPaintingClick();
  // The thumb placed for the first shown line.
  void PlaceThumb();

 private:
  IChatBoardView* board() const;
  bool ChatLinkIsNew(const std::string& Command, int32_t Line) const;
  bool NoticeLinkIsNew(const std::string& Command, int32_t Line) const;
  void DrawChatLine(TDXTexture* Surface, int32_t X, int32_t Y, int32_t Index);
  void DrawNoticeLine(TDXTexture* Surface, int32_t X, int32_t Y, int32_t Index);
  // The chat edit shown and focused with Text.
  void OpenEdit(const std::string& Text);

  IBarRequests& requests_;
  IBarOverlay& overlay_;
  IBarWindows& windows_;
  // Segment colours kept from one segment to the next during one paint.
  uint32_t fc_ = 0;
  uint32_t sc_ = 0;
};
