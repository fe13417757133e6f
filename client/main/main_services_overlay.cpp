/*
 * Answers the windows' questions about chat lines, notices and hints from DrawScreen, and carries
 * two of its events back to the chat panel. DrawScreen and the panel are looked up when a call
 * needs them, so either may be missing: reads then give 0 or an empty string, and changes are
 * dropped. The constructor installs the object and the two hooks and the destructor takes them
 * out. The hooks are set only if DrawScreen exists by then, so it must be created before this
 * object.
 */
#include "client/main/main_services_overlay.h"

#include "client/state/world_values.h"
#include "client/windows/bar_family.h"
#include "client/windows/frm_dlg.h"

namespace {

TChatPanel* ChatPanel() { return FrmDlg && FrmDlg->BarFamily ? &FrmDlg->BarFamily->Chat : nullptr; }

template <typename List>
bool InList(const List& L, int32_t Index) {
  // The sign is tested before the cast, so two unsigned values are compared; with 3 lines, 0 to 2
  // pass while -1 and 3 fail.
  return Index >= 0 && static_cast<size_t>(Index) < L.size();
}

}  // namespace

TMainOverlayHosts::TMainOverlayHosts() {
  ChatBoardHost = this;
  BarOverlayHost = this;
  LabelHost = this;
  if (DrawScreen) {
    // The hooks capture nothing and find the panel when they run, so the dialog form may be made,
    // or go away, after they are set.
    DrawScreen->OnClearLinkAreas = [] {
      if (TChatPanel* chat = ChatPanel()) chat->ClearLinkAreas();
    };
    DrawScreen->OnChatThumb = [](int32_t Top) {
      if (TChatPanel* chat = ChatPanel(); chat && chat->DBottomPull) chat->DBottomPull->GTop = Top;
    };
  }
}

TMainOverlayHosts::~TMainOverlayHosts() {
  // A host installed later by another object stays in place.
  if (ChatBoardHost == this) ChatBoardHost = nullptr;
  if (BarOverlayHost == this) BarOverlayHost = nullptr;
  if (LabelHost == this) LabelHost = nullptr;
  if (DrawScreen) {
    DrawScreen->OnClearLinkAreas = nullptr;
    DrawScreen->OnChatThumb = nullptr;
  }
}

// ---------------------------------------------------------------------------
// The chat board

int32_t TMainOverlayHosts::LineCount() { return DrawScreen ? static_cast<int32_t>(DrawScreen->ChatLines.size()) : 0; }

std::string TMainOverlayHosts::LineText(int32_t Index) {
  return DrawScreen && InList(DrawScreen->ChatLines, Index) ? DrawScreen->ChatLines[Index].Text : std::string();
}

uint32_t TMainOverlayHosts::LineColor(int32_t Index) {
  return DrawScreen && InList(DrawScreen->ChatLines, Index) ? DrawScreen->ChatLines[Index].Color : 0;
}

uint32_t TMainOverlayHosts::LineBackColor(int32_t Index) {
  return DrawScreen && InList(DrawScreen->ChatLines, Index) ? DrawScreen->ChatLines[Index].BackColor : 0;
}

int32_t TMainOverlayHosts::TopLine() { return DrawScreen ? DrawScreen->ChatTopLine : 0; }

void TMainOverlayHosts::SetTopLine(int32_t Top) {
  if (DrawScreen) DrawScreen->ChatTopLine = Top;
}

int32_t TMainOverlayHosts::NoticeCount() {
  return DrawScreen ? static_cast<int32_t>(DrawScreen->ChatNoticeLines.size()) : 0;
}

std::string TMainOverlayHosts::NoticeText(int32_t Index) {
  return DrawScreen && InList(DrawScreen->ChatNoticeLines, Index) ? DrawScreen->ChatNoticeLines[Index].Text
                                                                  : std::string();
}

uint32_t TMainOverlayHosts::NoticeTick(int32_t Index) {
  return DrawScreen && InList(DrawScreen->ChatNoticeLines, Index) ? DrawScreen->ChatNoticeLines[Index].Added : 0;
}

void TMainOverlayHosts::DeleteFirstNotice() {
  // pop_front on an empty list is undefined, hence the test. The notices left move down one index.
  if (DrawScreen && !DrawScreen->ChatNoticeLines.empty()) DrawScreen->ChatNoticeLines.pop_front();
}

// ---------------------------------------------------------------------------
// Chat lines and hint boxes

void TMainOverlayHosts::AddChatLine(const std::string& Text, uint32_t FColor, uint32_t BColor) {
  if (DrawScreen) DrawScreen->AddChatLine(Text, FColor, BColor);
}

void TMainOverlayHosts::ShowHintText(int32_t X, int32_t Y, const std::string& Text, uint32_t Color, bool DrawUp,
                                     int32_t Kind) {
  // A Kind outside one byte shows nothing; the cast alone would turn 256 into 0.
  if (DrawScreen && Kind >= 0 && Kind <= 255) DrawScreen->ShowHintText(X, Y, Text, Color, DrawUp, static_cast<uint8_t>(Kind));
}

void TMainOverlayHosts::ClearHintText() {
  if (DrawScreen) DrawScreen->ClearHintText();
}

void TMainOverlayHosts::ShowSecondHint(int32_t X, int32_t Y, const std::string& Text, uint32_t Color) {
  if (DrawScreen) DrawScreen->ShowSecondHint(X, Y, Text, static_cast<int32_t>(Color));
}

int32_t TMainOverlayHosts::HintHeight(const std::string& Text, int32_t Kind) {
  return DrawScreen ? DrawScreen->HintHeight(Text, Kind) : 0;
}

// ---------------------------------------------------------------------------
// Labels

bool TMainOverlayHosts::PickUpAllShown() { return false; }
bool TMainOverlayHosts::GroupMembersShown() { return false; }
// The :: picks the global; the bare name would mean this method.
int32_t TMainOverlayHosts::AreaState() { return ::AreaState; }
