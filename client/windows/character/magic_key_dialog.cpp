/*
 * Lets the player pick a shortcut key for one skill and hands it back as a one-byte code. The
 * constructor builds the window and buttons; RunMagicKeyModal then fills KeyDlgIconIndex,
 * KeyDlgMagicName and KeyDlgKey, which the painters read and the key buttons change. Its loop runs
 * until the window is hidden by OK, Escape or program end, and the caller's key is written last.
 */
#include "client/windows/character/magic_key_dialog.h"

#include "client/engine/dx_texture.h"
#include "client/state/library_table.h"
#include "client/state/screen_globals.h"
#include "client/windows/character/character_state.h"
#include "client/windows/character/state_drawing.h"
#include "client/windows/frm_dlg.h"
#include "client/windows/frm_dlg_host.h"
#include "platform/app/application.h"
#include "platform/app/keys.h"
#include "platform/clock/clock.h"

bool TKeySelWindow::KeyDown(uint16_t& Key, TShiftState Shift) {
  if (Key == plat::app::VK_ESCAPE && Visible) {
    Key = 0;
    if (OnEscape) OnEscape();
    return true;
  }
  return TMsgDlgWindow::KeyDown(Key, Shift);
}

TDButton* TMagicKeyDialog::Add(const std::string& Name) {
  auto b = std::make_unique<TDButton>();
  b->Name = Name;
  b->SetDParent(DKeySelDlg.get());
  TDButton* p = b.get();
  owned_.push_back(std::move(b));
  return p;
}

TMagicKeyDialog::TMagicKeyDialog(TFrmDlg& Form) : form_(Form) {
  DKeySelDlg = std::make_unique<TKeySelWindow>();
  DKeySelDlg->Name = "DKeySelDlg";
  DKeySelDlg->Caption = "魔法快捷键";
  DKeySelDlg->Visible = false;
  DKeySelDlg->SetDParent(&Form.DBackground);
  DKeySelDlg->OnDirectPaint = [this](TDControl*, TDXTexture* s) { DirectPaint(s); };
  // The modal loop watches nothing but Visible, so this flag is what tells Escape from OK
  // afterwards.
  DKeySelDlg->OnEscape = [this] {
    cancelled_ = true;
    DKeySelDlg->SetVisible(false);
  };
  DKsIcon = Add("DKsIcon");
  DKsIcon->OnDirectPaint = [this](TDControl*, TDXTexture* s) { IconPaint(s); };
  for (int i = 0; i < 8; ++i) {
    DKsF[i] = Add("DKsF" + std::to_string(i + 1));
    DKsConF[i] = Add("DKsConF" + std::to_string(i + 1));
  }
  DKsNone = Add("DKsNone");
  DKsOk = Add("DKsOk");
  // The icon keeps its own painter and gets no click action. OnDirectPaint is set after
  // BindButton, so KeyPaint stays in force whatever painter that call installed.
  for (auto& b : owned_) {
    if (b.get() == DKsIcon) continue;
    Form.BindButton(*b, TFrmDlg::TButtonPainter::Select1);
    b->OnDirectPaint = [this](TDControl* c, TDXTexture* s) { KeyPaint(c, s); };
    if (b.get() == DKsOk) {
      b->OnClick = [this](TDControl*, int, int) { DKeySelDlg->SetVisible(false); };
    } else {
      // A click records the choice but leaves the dialog open. KeyOf cannot give -1 here, since OK
      // and the icon never get this handler.
      b->OnClick = [this](TDControl* c, int, int) { KeyDlgKey = static_cast<uint8_t>(KeyOf(c)); };
    }
  }
}

TMagicKeyDialog::~TMagicKeyDialog() {
  for (auto it = owned_.rbegin(); it != owned_.rend(); ++it) (*it)->DetachFromParent();
  owned_.clear();
  DKeySelDlg->DetachFromParent();
}

// Codes are '1'..'8' for DKsF, 'E'..'L' for DKsConF and 0 for no key: DKsF[2] gives '3',
// DKsConF[2] gives 'G'.
int32_t TMagicKeyDialog::KeyOf(const TDControl* Button) const {
  if (Button == DKsNone) return 0;
  for (int i = 0; i < 8; ++i) {
    if (Button == DKsF[i]) return '1' + i;
    if (Button == DKsConF[i]) return 'E' + i;
  }
  return -1;
}

bool TMagicKeyDialog::RunMagicKeyModal(int32_t IconIndex, const std::string& MagicName, uint8_t& Key) {
  KeyDlgIconIndex = IconIndex;
  KeyDlgMagicName = MagicName;
  // Starting from the caller's key means that OK without any other click returns it unchanged.
  KeyDlgKey = Key;
  DKeySelDlg->GLeft = (GameScreenWidth - DKeySelDlg->GWidth) / 2;
  DKeySelDlg->GTop = (GameScreenHeight - DKeySelDlg->GHeight) / 2;
  cancelled_ = false;
  TDWindow* previousModal = ModalWindow;
  form_.HideHostEdits();
  DKeySelDlg->ShowAsModal();
  IDialogHost* host = form_.Host();
  // The loop below steps the frames itself, so the frame timer stays off until the loop has ended.
  if (host) host->SetFrameTimerEnabled(false);
  bool ending = false;
  while (DKeySelDlg->Visible) {
    if (host) host->RunFrameStep();
    plat::app::App().ProcessMessages();
    if (plat::app::App().Terminated()) {
      ending = true;
      DKeySelDlg->SetVisible(false);
      break;
    }
    plat::clock::Sleep(1);
  }
  if (host) host->SetFrameTimerEnabled(true);
  form_.RestoreHostEdits();
  // A window that was hidden during the loop must not become modal again.
  ModalWindow = previousModal && previousModal->Visible ? previousModal : nullptr;
  if (cancelled_ || ending) return false;
  Key = KeyDlgKey;
  return true;
}

void TMagicKeyDialog::DirectPaint(TDXTexture* Surface) {
  const int x = DKeySelDlg->ParentToScreenX(DKeySelDlg->GLeft), y = DKeySelDlg->ParentToScreenY(DKeySelDlg->GTop);
  DrawPic(Surface, DKeySelDlg->ImageLibrary, DKeySelDlg->ImageIndex, x, y);
  TextPlain(Surface, x + 95, y + 38, KeyDlgMagicName + "  快捷键盘被设置为.", kSilver);
}

void TMagicKeyDialog::IconPaint(TDXTexture* Surface) {
  DrawPic(Surface, KeyDlgIconLib, KeyDlgIconIndex, DKsIcon->ParentToScreenX(DKsIcon->GLeft),
          DKsIcon->ParentToScreenY(DKsIcon->GTop));
}

void TMagicKeyDialog::KeyPaint(TDControl* Sender, TDXTexture* Surface) {
  auto* b = static_cast<TDButton*>(Sender);
  const int code = KeyOf(Sender);
  // A key code that no button carries, such as 200, makes known false, and DKsNone is then drawn
  // as chosen. The -1 of OK and the icon never equals the unsigned KeyDlgKey.
  const bool known = KeyOf(DKsNone) == KeyDlgKey || [&] {
    for (auto& o : owned_)
      if (KeyOf(o.get()) == KeyDlgKey) return true;
    return false;
  }();
  const bool chosen = code >= 0 ? (known ? code == KeyDlgKey : Sender == DKsNone) : false;
  const int x = Sender->ParentToScreenX(Sender->GLeft), y = Sender->ParentToScreenY(Sender->GTop);
  if (chosen)
    DrawPic(Surface, Sender->ImageLibrary, Sender->ImageIndex + 1, x, y);
  else if (b->Pressed)
    DrawPic(Surface, Sender->ImageLibrary, Sender->ImageIndex, x, y);
}
