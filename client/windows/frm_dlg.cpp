/*
 * Holds the root of the client's widget tree, DBackground, and the window groups that hang below
 * it. The constructor makes just the message box; FormCreate builds the groups and FormDestroy
 * takes them down in reverse order. Clicks that reach the background end here and decide what
 * happens to an item or gold in hand. The rest serves the windows: finding a control by name,
 * hiding and restoring registered edits, and the shared button painters and click sounds.
 */
#include "client/windows/frm_dlg.h"

#include <algorithm>

#include "client/engine/sound_list.h"
#include "client/state/client_globals.h"
#include "client/state/held_item.h"
#include "client/widgets/widget_host.h"
#include "client/windows/bar_state.h"
#include "client/windows/frm_dlg_bar_windows.h"
#include "client/windows/bar_family.h"
#include "client/windows/frm_dlg_game_windows.h"
#include "client/windows/window_family.h"
#include "client/windows/frm_dlg_host.h"
#include "client/windows/login_windows.h"
#include "client/windows/npc_dialog.h"
#include "client/windows/select_chr_windows.h"
#include "shared/number_helpers.h"
#include "shared/string_helpers.h"

std::unique_ptr<TFrmDlg> FrmDlg;

namespace {

// Sounds of the click kinds.
constexpr int kSoundNorm = 103;
constexpr int kSoundStone = 104;
constexpr int kSoundGlass = 105;

// Picture ImageIndex + Offset of Sender's library at its screen position;
// nothing without a library or a loaded picture.
void PaintOffset(TDControl* Sender, TDXTexture* dsurface, int Offset) {
  if (!Sender || !Sender->ImageLibrary || !WidgetHost) return;
  int w = 0;
  int h = 0;
  const int index = Sender->ImageIndex + Offset;
  if (!WidgetHost->PictureSize(Sender->ImageLibrary, index, w, h)) return;
  WidgetHost->DrawPicture(dsurface, Sender->ParentToScreenX(Sender->GLeft), Sender->ParentToScreenY(Sender->GTop),
                          Sender->ImageLibrary, index);
}

// The cast gives null for a null Sender or a control that is not a button, and both count as not
// pressed.
bool PressedButton(TDControl* Sender) {
  auto* b = dynamic_cast<TDButton*>(Sender);
  return b && b->Pressed;
}

// Searches depth first, a parent before its children, and the first match wins, so names should be
// unique. Root must not be null.
TDControl* FindIn(TDControl* Root, std::string_view Name) {
  if (Root->Name == Name) return Root;
  for (TDControl* c : Root->DControls) {
    if (TDControl* f = FindIn(c, Name)) return f;
  }
  return nullptr;
}

}  // namespace

// Returns true even when no handler used the key, so the caller sees every key as consumed while
// the box receives them.
bool TMsgDlgWindow::KeyDown(uint16_t& Key, TShiftState Shift) {
  if (ChildrenKeyDown(Key, Shift)) return true;
  if (OnKeyDown) OnKeyDown(this, Key, Shift);
  return true;
}

void TMsgDlgWindow::SetVisible(bool Value) {
  // Must be read before the base call changes Visible. OnHidden then runs once per change from
  // shown to hidden, and hiding a hidden box does not fire it again.
  const bool hiding = Visible && !Value;
  TDWindow::SetVisible(Value);
  if (hiding && OnHidden) OnHidden();
}

TFrmDlg::TFrmDlg(IDialogHost* Host) : host_(Host) {
  DBackground.Name = "DBackground";
  DBackground.OnBackgroundClick = [this](TDControl* s) { DBackgroundBackgroundClick(s); };
  DBackground.OnMouseDown = [this](TDControl* s, TMouseButton b, TShiftState sh, int x, int y) {
    DBackgroundMouseDown(s, b, sh, x, y);
  };
  CreateMessageBox();
}

// FormDestroy may have run already; a second pass finds empty pointers and lists.
TFrmDlg::~TFrmDlg() { FormDestroy(); }

void TFrmDlg::FormCreate() {
  MessageBoxStyle = 1;
  DiceCount = 0;
  DiceRunning = false;
  HostEditList.clear();
  ClickPointList.clear();
  LoginWindows = std::make_unique<TLoginWindows>(*this);
  SelectChrWindows = std::make_unique<TSelectChrWindows>(*this);
  GameWindows = std::make_unique<TGameWindows>(*this);
  BarWindows = std::make_unique<TFrmDlgBarWindows>(*this);
  BarFamily = std::make_unique<TBarFamily>(*this);
  NpcDialog = std::make_unique<TNpcDialog>(*this);
  // Last: the chat line gets every key after the focused widget.
  if (TDControl* say = FindControl("DEditsay")) say->SetAsMainEdit();
}

// Families go first, newest first, then the groups in the reverse of FormCreate's order, so a
// later group can still rely on earlier ones while it is destroyed.
void TFrmDlg::FormDestroy() {
  while (!Families.empty()) Families.pop_back();
  NpcDialog.reset();
  BarFamily.reset();
  BarWindows.reset();
  GameWindows.reset();
  SelectChrWindows.reset();
  LoginWindows.reset();
  HostEditList.clear();
  ClickPointList.clear();
}

TDControl* TFrmDlg::FindControl(std::string_view Name) { return FindIn(&DBackground, Name); }

// An edit registered twice is listed once.
void TFrmDlg::RegisterHostEdit(TDControl* Edit) {
  if (!Edit) return;
  Edit->HostEdit = true;
  if (std::find(hostEdits_.begin(), hostEdits_.end(), Edit) == hostEdits_.end()) hostEdits_.push_back(Edit);
}

// Call this before the edit is destroyed, because both lists hold plain pointers. Null removes
// nothing.
void TFrmDlg::UnregisterHostEdit(TDControl* Edit) {
  if (Edit) Edit->HostEdit = false;
  std::erase(hostEdits_, Edit);
  std::erase(HostEditList, Edit);
}

// Records only the edits visible now, so RestoreHostEdits does not show one that was hidden
// before. Each call starts the list afresh, so pair it with one restore before hiding again.
void TFrmDlg::HideHostEdits() {
  HostEditList.clear();
  for (TDControl* e : hostEdits_) {
    // The message box's own edit is left alone.
    if (e == &MessageBoxEdit || !e->Visible) continue;
    HostEditList.push_back(e);
    e->SetVisible(false);
  }
}

void TFrmDlg::RestoreHostEdits() {
  for (TDControl* e : HostEditList) e->SetVisible(true);
}

void TFrmDlg::DBackgroundBackgroundClick(TDControl*) {
  ChatDragging = false;
  // A press that closes the quick-command list does nothing else.
  if (TDControl* p = FindControl("DPainting"); p && p->Visible) {
    p->SetVisible(false);
    DBackground.BackgroundClickHandled = true;
  }
  if (HoldingItem) {
    DBackground.BackgroundClickHandled = true;
    // Gold in hand is an ordinary held item recognised by its name.
    if (HeldItem.Def.Name.Equals(GoldName)) {
      // The gold leaves the hand before the message box opens, so it is no longer held while the
      // player types.
      HoldingItem = false;
      HeldItem.Def.Name.Length = 0;
      MessageBoxStyle = 1;
      RunMessageBox("请输入 " + GoldName + " 数量?", mbInput | mbOK);
      std::string token;
      SplitNumberToken(MessageBoxInput, token, " ");
      // Input that is not a number becomes 0, and the amount is sent to the host as it is.
      const int32_t amount = ParseIntDef(token, 0);
      if (host_) host_->SendDropGold(amount);
    }
    // A negative source means the item is not dropped here and stays in hand.
    if (HeldItemSource >= 0) DropHeldItem();
  }
  // The hero's held item has its own flag and source and is checked separately, so one click can
  // deal with both.
  if (HeroHoldingItem) {
    DBackground.BackgroundClickHandled = true;
    if (HeroHeldItemSource >= 0) DropHeroHeldItem();
  }
}

void TFrmDlg::DBackgroundMouseDown(TDControl*, TMouseButton, TShiftState, int, int) {
  if (HoldingItem) DBackground.BackgroundClickHandled = true;
}

// Offsets from the button's picture are 0 normal, 1 mouse over and 2 pressed; pressed wins over
// mouse over.
void TFrmDlg::DLoginNewDirectPaint(TDControl* Sender, TDXTexture* dsurface) {
  PaintOffset(Sender, dsurface, PressedButton(Sender) ? 2 : (Sender && Sender->IsMouseOver() ? 1 : 0));
}

void TFrmDlg::DscSelect1DirectPaint(TDControl* Sender, TDXTexture* dsurface) {
  // A control that is not a button draws nothing here, whereas DSelectChrPrevDirectPaint gives it
  // the plain picture.
  if (!dynamic_cast<TDButton*>(Sender)) return;
  PaintOffset(Sender, dsurface, PressedButton(Sender) ? 1 : 0);
}

void TFrmDlg::DSelectChrPrevDirectPaint(TDControl* Sender, TDXTexture* dsurface) {
  PaintOffset(Sender, dsurface, PressedButton(Sender) ? 1 : 0);
}

void TFrmDlg::DLoginNewClickSound(TDControl*, TClickSound Clicksound) {
  switch (Clicksound) {
    case csStone:
      PlaySoundByIndex(kSoundStone);
      break;
    case csGlass:
      PlaySoundByIndex(kSoundGlass);
      break;
    case csNorm:
      PlaySoundByIndex(kSoundNorm);
      break;
    case csNone:
      break;
  }
}

// The handlers capture this form, so it must outlive the button. The click sound is bound
// whichever painter is chosen.
void TFrmDlg::BindButton(TDButton& Button, TButtonPainter Painter) {
  switch (Painter) {
    case TButtonPainter::LoginNew:
      Button.OnDirectPaint = [this](TDControl* s, TDXTexture* d) { DLoginNewDirectPaint(s, d); };
      break;
    case TButtonPainter::Select1:
      Button.OnDirectPaint = [this](TDControl* s, TDXTexture* d) { DscSelect1DirectPaint(s, d); };
      break;
    case TButtonPainter::SelectChrPrev:
      Button.OnDirectPaint = [this](TDControl* s, TDXTexture* d) { DSelectChrPrevDirectPaint(s, d); };
      break;
  }
  Button.OnClickSound = [this](TDControl* s, TClickSound k) { DLoginNewClickSound(s, k); };
}
