// The assistant window's hot-key page and its scrolled lists: the item
// filter, the whisper notes and the help text.

#include <algorithm>

#include "client/state/client_globals.h"
#include "client/state/data_loaders.h"
#include "client/state/state_helpers.h"
#include "client/state/world_values.h"
#include "client/windows/bar_overlay.h"
#include "client/windows/features/assistant_window.h"
#include "client/windows/frm_dlg.h"
#include "client/windows/msg_dlg_buttons.h"

namespace {

constexpr int32_t kListLo = 54, kListHi = 235;
constexpr int32_t kKeyLo = 101, kKeyHi = 203;

// Looks through direct children only and returns the first match; ScrollList does nothing when the
// thumb is not found.
TDControl* Child(TDControl& Window, const std::string& Name) {
  for (TDControl* c : Window.DControls)
    if (c->Name == Name) return c;
  return nullptr;
}

// Moves a list by Delta rows within 0 .. Last, or (Delta 0) follows its thumb
// while dragged; then places the thumb for the list's top.
void ScrollList(TDControl& Window, const char* Pull, int32_t Delta, int32_t& Top, int32_t Last, int32_t Count,
                int32_t Lo, int32_t Hi, bool Draggable) {
  TDControl* thumb = Child(Window, Pull);
  if (!thumb) return;
  // The drag path derives Top from the thumb and returns without checking Last, so callers that
  // need a tighter range clamp afterwards.
  if (Delta == 0) {
    if (!Draggable) return;
    thumb->GTop = DragThumbPos(thumb->UserData2, Lo, Hi);
    Top = ThumbPosToIndex(thumb->GTop, Count, Lo, Hi);
    return;
  }
  // Only the sign of Delta counts: a call moves one row at most. An empty list has Last = -1, so
  // Top stays at 0.
  if (Delta < 0 && Top > 0) --Top;
  if (Delta > 0 && Top < Last) ++Top;
  thumb->GTop = std::clamp(Lo + IndexToThumbPos(Top, Count, Lo, Hi), Lo, Hi);
}

}  // namespace

// ---------------------------------------------------------------------------
// Hot keys

void TAssistantWindow::KeyButtonKeyDown(int32_t Row, uint16_t& Key, TShiftState Shift) {
  if (Key == 123) {
    Key = 0;
    host_.ToggleAssistant();
    return;
  }
  // The Tags hold bare key codes, so a key already in use is refused with other modifiers too,
  // even on its own row, until a right click frees it.
  if (Key <= 255)
    for (const TDButton* b : KeyButtons)
      if (b->Tag == Key) return;
  if (!HotKeyCodeAccepted(Key)) return;
  std::string label;
  if (Shift & plat::app::ssCtrl) label += "Ctrl+";
  if (Shift & plat::app::ssShift) label += "Shift+";
  if (Shift & plat::app::ssAlt) label += "Alt+";
  label += HotKeyName(Key);
  uint16_t shortcut = Key;
  // The modifier bits are taken from the label just built. Ctrl+Shift with key 65 gives 65 +
  // 0x4000 + 0x2000 = 0x6041, while Tag keeps the plain 65 for the duplicate test.
  if (label.find("Ctrl") != std::string::npos) shortcut += 0x4000;
  if (label.find("Shift") != std::string::npos) shortcut += 0x2000;
  if (label.find("Alt") != std::string::npos) shortcut += 0x8000;
  TDButton* button = KeyButtons[static_cast<std::size_t>(Row)];
  button->Hint = label;
  button->Tag = Key;
  host_.SetActionShortcut(Row, shortcut);
  Key = 0;
}

// Tag 0 releases the key for other rows, and shortcut 0 replaces the action's old one in the host.
void TAssistantWindow::KeyButtonRightClick(int32_t Row) {
  TDButton* button = KeyButtons[static_cast<std::size_t>(Row)];
  button->Hint.clear();
  button->Tag = 0;
  host_.SetActionShortcut(Row, 0);
}

void TAssistantWindow::LayoutHotKeyRows() {
  for (int32_t i = 0; i < kAssistantHotKeyCount; ++i) {
    TDButton* b = KeyButtons[static_cast<std::size_t>(i)];
    // Seven of the twelve rows fit. With HotKeyListTop 3, button 5 lands in row 2 at 86 + 44 =
    // 130, and buttons 0 to 2 and 10 to 11 are hidden.
    const int32_t r = i - HotKeyListTop;
    const bool shown = AssistantTab == 4 && r >= 0 && r < 7;
    if (shown) b->GTop = 86 + 22 * r;
    if (b->Visible != shown) b->SetVisible(shown);
  }
}

void TAssistantWindow::KeyScroll(int32_t Delta) {
  // Twelve keys less seven visible rows make 5 the last top, hence 6 possible tops for the thumb.
  ScrollList(*DWNewVyrAssistant, "DVyrKeyPull", Delta, HotKeyListTop, 5, 6, kKeyLo, kKeyHi, true);
  HotKeyListTop = std::clamp(HotKeyListTop, 0, 5);
  LayoutHotKeyRows();
}

// ---------------------------------------------------------------------------
// Item filter list

void TAssistantWindow::ItemRowsMouseUp(int32_t X, int32_t Y) {
  // X, Y in the window's space.
  const int32_t row = (Y - 76) / 16;
  // Y itself must be tested, because the division truncates toward zero: Y = 70 gives row 0 and
  // would pick the first item from above the list.
  if (Y < 76) return;
  const int32_t index = FilterListTop + row;
  if (index < 0 || index >= static_cast<int32_t>(FilterItems.size())) return;
  // A click outside the four flag columns still selects the row.
  FilterListSelected = index;
  TShowItem& item = FilterItems[static_cast<std::size_t>(index)];
  bool* flag = nullptr;
  if (X >= 158 && X <= 178) flag = &item.RareHint;
  if (X >= 228 && X <= 248) flag = &item.AutoPickup;
  if (X >= 298 && X <= 318) flag = &item.ShowName;
  if (X >= 368 && X <= 388) flag = &item.AutoPlayPickup;
  if (!flag) return;
  *flag = !*flag;
  // The toggle above changes only the entry in FilterItems. Storing the line as well lets the flag
  // survive a rebuild of that list and reach the next save.
  StoreItemFilterLine(ItemFilterLine(item.Name, item.RareHint, item.AutoPickup, item.ShowName, item.AutoPlayPickup));
}

void TAssistantWindow::ItemScroll(int32_t Delta) {
  const int32_t count = static_cast<int32_t>(FilterItems.size());
  ScrollList(*DWNewVyrAssistant, "DNewVyrItemPull", Delta, FilterListTop, count - 1, count, kListLo, kListHi,
             count > 0);
}

void TAssistantWindow::NotesScroll(int32_t Delta) {
  const int32_t count = static_cast<int32_t>(WhisperLog.size());
  ScrollList(*DWNewVyrAssistant, "DVyrNotesPull", Delta, WhisperLogTop, count - 1, count, kListLo, kListHi,
             count >= 2);
}

void TAssistantWindow::HelpScroll(int32_t Delta) {
  const int32_t count = static_cast<int32_t>(ExplainTexts.size());
  // The last top keeps twelve lines in view: 30 lines give tops 0 to 18, which is 19 positions.
  // Shorter texts make Last negative, so stepping down does nothing.
  ScrollList(*DWNewVyrAssistant, "DVyrHelpPull", Delta, HelpListTop, count - 12, count - 11, kListLo, kListHi,
             count >= 2);
  HelpListTop = std::clamp(HelpListTop, 0, 255);
}

void TAssistantWindow::ResetFilterClick() {
  if (form_.RunMessageBox("确定要恢复内挂过滤文件？", mbOK | mbCancel) != mrOk) return;
  // The reset comes before the rebuild, so that old lines are gone from memory when the list is
  // filled again.
  ResetItemFilter(host_.CharName());
  RebuildFilterList();
  if (BarOverlayHost) BarOverlayHost->AddChatLine("成功恢复初始化设置...", 0xFDFDFD, 0x0000DB);
}

void TAssistantWindow::KeywordChanged() {
  // The list follows the text as it is typed; the filter flags come from
  // the lines in memory, so nothing is read again for the same text. A
  // keyword searches every category, and the category button says so.
  const std::string text = DNewVyrItemNamekey->GetText();
  if (text == lastKeyword_) return;
  lastKeyword_ = text;
  // RebuildFilterList uses this Hint when the keyword is empty, so deleting the keyword later
  // lists all categories, not the one chosen before.
  if (!text.empty()) DNewVyrItemName->Hint = kAllCategories;
  RebuildFilterList();
}

void TAssistantWindow::RebuildFilterList() {
  const std::string keyword = DNewVyrItemNamekey->GetText();
  // The flags are loaded in the callback because they can only be set on entries that FilterItems
  // already holds.
  LoadFilterItemNames(keyword.empty() ? DNewVyrItemName->Hint : keyword, [this] { LoadFilter(); });
}

// Resetting lastKeyword_ with the text makes KeywordChanged see no change, so clearing causes no
// rebuild by itself.
void TAssistantWindow::ClearKeyword() {
  DNewVyrItemNamekey->Text.clear();
  DNewVyrItemNamekey->Caret = 1;
  lastKeyword_.clear();
}
