/*
 * Connects the pre-game widgets to the global LoginScene and to the main window's request
 * interface. The constructor names, parents and wires the controls and lends the scene its
 * widgets; the destructor takes them back. Control runs from the logo, which ends by a click, by
 * time or when the server list is shown, to the server window, where a click stores ServerName and
 * asks the scene for the login form. From there the buttons and the Enter key mostly forward to
 * the scene. Both the scene and the request interface can be null, so each use tests them first.
 */
#include "client/windows/login_windows.h"

#include <utility>

#include "client/engine/dx_texture.h"
#include "client/engine/effect_drawing.h"
#include "client/engine/music.h"
#include "client/scenes/login_scene.h"
#include "client/scenes/login_scene_pictures.h"
#include "client/scenes/pregame_requests.h"
#include "client/state/client_globals.h"
#include "client/state/library_table.h"
#include "client/state/screen_globals.h"
#include "client/widgets/colors.h"
#include "client/windows/frm_dlg.h"
#include "client/windows/pregame_controls.h"
#include "platform/clock/clock.h"
#include "shared/delphi/ticks.h"

namespace {

// Signed, unlike the other colours here, because it goes into the buttons' colour fields;
// DMsgDlgOkDirectPaint casts them to uint32_t for drawing.
constexpr int32_t kServerButtonColor = 9696498;
constexpr uint32_t kScaleColor = 12632256;
// Used for the check-code heading and for the caption of a pressed check-code button; the
// unpressed caption takes kCheckHintColor.
constexpr uint32_t kCheckLabelColor = 4242417;
constexpr uint32_t kCheckHintColor = 9225967;
constexpr const char* kLoginMusic = "wav\\log-in-long2.wav";

using pregame::PaintOwnPicture;
using pregame::Pressed;
using pregame::Requests;
using pregame::ScreenX;
using pregame::ScreenY;

// Every window and control starts hidden.
void Setup(TDControl& C, TDControl& Parent, const char* Name, const char* Caption) {
  pregame::SetupControl(C, Parent, Name, Caption, false);
}

}  // namespace

TLoginWindows::TLoginWindows(TFrmDlg& AForm) : Form(AForm) {
  TDControl& back = Form.DBackground;
  Setup(DLOGO, back, "DLOGO", "");
  DLOGO.Visible = true;
  DLOGO.GWidth = GameScreenWidth;
  DLOGO.GHeight = GameScreenHeight;
  // The handlers capture this, so the object must stay at one address while its controls live; the
  // deleted copy operations keep to that.
  DLOGO.OnDirectPaint = [this](TDControl* s, TDXTexture* d) { DLOGODirectPaint(s, d); };
  DLOGO.OnClick = [this](TDControl*, int, int) { DLOGOClick(); };

  Setup(DSelServerDlg, back, "DSelServerDlg", "选择服务器");
  for (int i = 0; i < kServerButtons; ++i) {
    TDButton& b = DSServer[static_cast<size_t>(i)];
    // The last arm takes every index from 5 up, which fits six buttons. Raising kServerButtons
    // needs more arms here, or the extra buttons would share the name DSServer6.
    Setup(b, DSelServerDlg, i == 0   ? "DSServer1"
                            : i == 1 ? "DSServer2"
                            : i == 2 ? "DSServer3"
                            : i == 3 ? "DSServer4"
                            : i == 4 ? "DSServer5"
                                     : "DSServer6",
          "OK");
    // With one value for all three states the caption keeps its colour under the mouse and when
    // pressed; the painter still shifts a pressed caption by two pixels.
    b.Color = b.MoveColor = b.DownColor = kServerButtonColor;
    b.ClickCount = csStone;
    b.OnDirectPaint = [this](TDControl* s, TDXTexture* d) { DMsgDlgOkDirectPaint(s, d); };
    b.OnClickSound = [this](TDControl* s, TClickSound k) { Form.DLoginNewClickSound(s, k); };
    // One handler serves all the server buttons. It finds the index by comparing the sender's
    // address with the array elements.
    b.OnClick = [this](TDControl* s, int, int) { DSServer1Click(s); };
  }
  pregame::SetupButton(Form, DSelServerDlg, {&DSSrvClose, "DSSrvClose", "X", csNorm}, TFrmDlg::TButtonPainter::LoginNew,
                       false);
  DSSrvClose.OnClick = [this](TDControl*, int, int) { DSSrvCloseClick(); };

  Setup(DLogIn, back, "DLogIn", "");
  // Both edits share one key handler and one painter, which tell them apart by address, so a third
  // edit added to this loop would be handled as the password edit.
  for (TDEdit* e : {&DEdId, &DEdPasswd}) {
    Setup(*e, DLogIn, e == &DEdId ? "DEdId" : "DEdPasswd", e == &DEdId ? "帐号" : "密码");
    e->MaxLength = 10;
    e->EnableFocus = true;
    e->OnKeyDown = [this](TDControl* s, uint16_t& k, TShiftState sh) { DEdIdKeyDown(s, k, sh); };
    e->OnDirectPaint = [this](TDControl* s, TDXTexture* d) { DEdIdDirectPaint(s, d); };
  }
  DEdPasswd.PasswordChar = '*';
  const pregame::TRowButton buttons[] = {
      {&DLoginOk, "DLoginOk", "进入游戏"},
      {&DLoginNew, "DLoginNew", "新建用户"},
      {&DLoginChgPw, "DLoginChgPw", "退出游戏"},
      {&DLoginClose, "DLoginClose", "X", csNorm},
  };
  for (const pregame::TRowButton& b : buttons)
    pregame::SetupButton(Form, DLogIn, b, TFrmDlg::TButtonPainter::LoginNew, false);
  // LoginScene is read at the moment of the click rather than captured, so a scene replaced or
  // removed after construction is respected.
  DLoginOk.OnClick = [](TDControl*, int, int) {
    if (LoginScene) LoginScene->SubmitLogin();
  };
  DLoginNew.OnClick = [](TDControl*, int, int) {
    if (LoginScene) LoginScene->OpenNewAccount();
  };
  DLoginChgPw.OnClick = [](TDControl*, int, int) {
    if (LoginScene) LoginScene->OpenChangePassword();
  };
  // Shared by the X of the login window and the X of the check-code window: closing either one
  // asks to close the whole game.
  const auto closeGame = [](TDControl*, int, int) {
    if (IPregameRequests* r = Requests()) r->CloseMainWindow();
  };
  DLoginClose.OnClick = closeGame;

  Setup(DNewAccount, back, "DNewAccount", "创建用户");
  DNewAccount.OnDirectPaint = [this](TDControl* s, TDXTexture* d) { DNewAccountDirectPaint(s, d); };
  Setup(DChgPw, back, "DChgPw", "修改密码");
  const std::pair<TDControl*, pregame::TRowButton> accountButtons[] = {
      {&DNewAccount, {&DNewAccountOk, "DNewAccountOk", "确定"}},
      {&DNewAccount, {&DNewAccountCancel, "DNewAccountCancel", "取消"}},
      {&DChgPw, {&DChgpwOk, "DChgpwOk", "确定"}},
      {&DChgPw, {&DChgpwCancel, "DChgpwCancel", "取消"}},
      {&DChgPw, {&DNewAccountClose, "DNewAccountClose", "X", csNorm}},
  };
  for (const auto& [parent, b] : accountButtons)
    pregame::SetupButton(Form, *parent, b, TFrmDlg::TButtonPainter::LoginNew, false);
  DNewAccountOk.OnClick = [](TDControl*, int, int) {
    if (LoginScene) LoginScene->SubmitNewAccount();
  };
  const auto closeAccount = [](TDControl*, int, int) {
    if (LoginScene) LoginScene->CloseNewAccount();
  };
  DNewAccountCancel.OnClick = closeAccount;
  DNewAccountClose.OnClick = closeAccount;
  DChgpwOk.OnClick = [](TDControl*, int, int) {
    if (LoginScene) LoginScene->SubmitChangePassword();
  };
  DChgpwCancel.OnClick = [](TDControl*, int, int) {
    if (LoginScene) LoginScene->ShowLoginForm();
  };

  Setup(DWCheckNum, back, "DWCheckNum", "验证码");
  DWCheckNum.Floating = true;
  DWCheckNum.OnDirectPaint = [this](TDControl* s, TDXTexture* d) { DWCheckNumDirectPaint(s, d); };
  Setup(DEditCheckNum, DWCheckNum, "DEditCheckNum", "");
  DEditCheckNum.MaxLength = 8;
  DEditCheckNum.EnableFocus = true;
  DEditCheckNum.Visible = true;
  DEditCheckNum.OnKeyPress = [this](TDControl* s, char& k) { DEditCheckNumKeyPress(s, k); };
  DEditCheckNum.OnKeyDown = [this](TDControl*, uint16_t& k, TShiftState) {
    if (k == plat::app::VK_RETURN) DCheckNumOKClick();
  };
  Setup(DCheckNumOK, DWCheckNum, "DCheckNumOK", "确定");
  Setup(DCheckNumChange, DWCheckNum, "DCheckNumChange", "换一张");
  Setup(DCheckNumClose, DWCheckNum, "DCheckNumClose", "x");
  // The hints double as the captions that DCheckNumOKDirectPaint draws on these two buttons, so
  // clearing one leaves its button blank.
  DCheckNumOK.Hint = "确定";
  DCheckNumChange.Hint = "换一张";
  for (TDButton* b : {&DCheckNumOK, &DCheckNumChange, &DCheckNumClose}) {
    b->Visible = true;
    b->ClickCount = csNorm;
    b->OnClickSound = [this](TDControl* s, TClickSound k) { Form.DLoginNewClickSound(s, k); };
  }
  DCheckNumOK.OnDirectPaint = [this](TDControl* s, TDXTexture* d) { DCheckNumOKDirectPaint(s, d); };
  // This copies the handler assigned on the line before, so that assignment has to come first. One
  // painter fits both buttons because it takes the caption from the sender's Hint.
  DCheckNumChange.OnDirectPaint = DCheckNumOK.OnDirectPaint;
  Form.BindButton(DCheckNumClose, TFrmDlg::TButtonPainter::Select1);
  DCheckNumOK.OnClick = [this](TDControl*, int, int) { DCheckNumOKClick(); };
  DCheckNumChange.OnClick = [](TDControl*, int, int) {
    if (IPregameRequests* r = Requests()) r->SendChangeCheckNum();
  };
  DCheckNumClose.OnClick = closeGame;

  // The children of the login, server and check-code windows show with them.
  for (TDControl* c : {static_cast<TDControl*>(&DSSrvClose), static_cast<TDControl*>(&DLoginOk),
                       static_cast<TDControl*>(&DLoginNew), static_cast<TDControl*>(&DLoginChgPw),
                       static_cast<TDControl*>(&DLoginClose), static_cast<TDControl*>(&DNewAccountOk),
                       static_cast<TDControl*>(&DNewAccountCancel), static_cast<TDControl*>(&DChgpwOk),
                       static_cast<TDControl*>(&DChgpwCancel), static_cast<TDControl*>(&DNewAccountClose)})
    c->Visible = true;

  // The scene must exist before this object is built: without it the edits are not attached or
  // registered here, and no other method of this struct does it later.
  if (LoginScene) {
    // These are plain addresses of members, which stay valid only as long as this object does; the
    // destructor clears them.
    LoginScene->Forms = {&DLogIn, &DNewAccount, &DChgPw, &DEdId, &DEdPasswd};
    LoginScene->AttachEdits();
    for (const auto& e : LoginScene->Edits()) Form.RegisterHostEdit(e.get());
  }
}

// Undoes the hand-over in the constructor. The scene can live on after the windows, so it must not
// keep pointers to their widgets, and its edits must leave the form's host list and their parent
// before those go away.
TLoginWindows::~TLoginWindows() {
  if (LoginScene) {
    LoginScene->Forms = {};
    for (const auto& e : LoginScene->Edits()) {
      Form.UnregisterHostEdit(e.get());
      e->SetDParent(nullptr);
    }
  }
}

// The paint handler is also the logo's timer. LogoTick starts at 0, so the first paint normally
// counts at once; the ninth count then ends the logo, a little over eight seconds later. Time
// passes only while the logo is being painted.
void TLoginWindows::DLOGODirectPaint(TDControl*, TDXTexture* dsurface) {
  const uint32_t now = plat::clock::GetTickCount();
  if (MoreThanElapsed(now, LogoTick, 1000)) {
    LogoTick = now;
    if (++LogoCount > 8) {
      DLOGOClick();
      // DLOGOClick has just hidden the logo, so this frame draws nothing more of it.
      return;
    }
  }
  FillRectangle(dsurface, TRect{0, 0, GameScreenWidth, GameScreenHeight}, kWhite);
  THGImages* lib = NamedLibrary(LibraryId::L_Prguse);
  // The 30 is halved with the rest, so the picture sits 15 pixels above the middle: a height of
  // 600 and a picture of 400 give a top of 85 instead of 100. If the size can't be read, just the
  // white ground is drawn.
  int w = 0, h = 0;
  if (PictureSize(lib, 0, w, h))
    DrawPicture(dsurface, lib, 0, (GameScreenWidth - w) / 2, (GameScreenHeight - h - 30) / 2, true);
}

void TLoginWindows::DLOGOClick() {
  // A click and the timer in the painter both end here. The test lets the first one through, so
  // the music start and the request are not repeated.
  if (!DLOGO.Visible) return;
  DLOGO.SetVisible(false);
  PlayBGM(kLoginMusic);
  if (IPregameRequests* r = Requests()) r->SendLogoClick();
}

// Opens the server window for the current ServerList. Call it after the list is filled, since the
// number of visible buttons is worked out here, while the captions are read from the list at each
// paint.
void TLoginWindows::ShowServerButtons() {
  // A list sent before the logo was passed takes its place at once: the
  // logo ends as a click ends it, without asking for the list again.
  if (DLOGO.Visible) {
    DLOGO.SetVisible(false);
    PlayBGM(kLoginMusic);
  }
  const int n = static_cast<int>(ServerList.size());
  // A list of 1 to 6 names shows that many buttons. An empty list or one of 7 or more shows none
  // of them, though the window still opens.
  const int shown = n >= 1 && n <= kServerButtons ? n : 0;
  for (int i = 0; i < kServerButtons; ++i) DSServer[static_cast<size_t>(i)].SetVisible(i < shown);
  // Only lists of one or two names set button heights here, with two buttons 45 pixels apart; for
  // other counts the buttons stay where they are.
  if (n == 1) DSServer[0].GTop = 204;
  if (n == 2) {
    DSServer[0].GTop = 190;
    DSServer[1].GTop = 235;
  }
  DSelServerDlg.SetVisible(true);
}

// Picks the server whose button was pressed. An unknown sender falls out of the loop without
// effect.
void TLoginWindows::DSServer1Click(TDControl* Sender) {
  for (size_t i = 0; i < DSServer.size(); ++i) {
    if (&DSServer[i] != Sender) continue;
    // The list can be shorter than the button array, so the index is checked before use. An empty
    // name is refused as well, and the window stays open for another choice.
    if (i >= ServerList.size() || ServerList[i].empty()) return;
    DSelServerDlg.SetVisible(false);
    // ServerName is stored before the scene shows the login form, so code run from there already
    // sees the chosen server.
    ServerName = ServerList[i];
    if (LoginScene) LoginScene->ShowLoginForm();
    return;
  }
}

// There is no step back from the server list: its X hides the window and asks the main window to
// close.
void TLoginWindows::DSSrvCloseClick() {
  DSelServerDlg.SetVisible(false);
  if (IPregameRequests* r = Requests()) r->CloseMainWindow();
}

// Paints one server button with its server's name. Pressed wins over hover when both hold, and if
// the button's picture can't be painted the caption is left out too.
void TLoginWindows::DMsgDlgOkDirectPaint(TDControl* Sender, TDXTexture* dsurface) {
  const bool pressed = Pressed(Sender);
  const bool over = Sender->IsMouseOver();
  if (!PaintOwnPicture(Sender, dsurface, pressed ? 2 : over ? 1 : 0)) return;
  std::string caption;
  for (size_t i = 0; i < DSServer.size(); ++i)
    if (&DSServer[i] == Sender && i < ServerList.size()) caption = ServerList[i];
  int pw = 0, ph = 0;
  // The caption is centred on the picture's real size rather than on the control's. A picture 160
  // wide with a text 100 wide starts the text 30 pixels in from GLeft.
  PictureSize(Sender->ImageLibrary, Sender->ImageIndex, pw, ph);
  const int size = UiFontSize + 3;
  const int tw = CanvasTextWidth(caption, true, size), th = CanvasTextHeight(caption, true, size);
  int x = Sender->ParentToScreenX(Sender->GLeft + (pw - tw) / 2);
  int y = Sender->ParentToScreenY(Sender->GTop + (ph - th) / 2);
  uint32_t color = static_cast<uint32_t>(Sender->DownColor);
  if (pressed) {
    x += 2;
    y += 2;
    color = static_cast<uint32_t>(Sender->Color);
  } else if (over) {
    color = static_cast<uint32_t>(Sender->MoveColor);
  }
  DrawOutlinedText(dsurface, x, y, caption, color, true, true, size);
}

// Enter moves to whatever is still missing: with both texts filled it submits, with just an
// account it goes to the password, and without an account it goes to the account even if a
// password is typed. Tab swaps between the two edits. Key is set to 0 in both cases to mark the
// press as used.
void TLoginWindows::DEdIdKeyDown(TDControl* Sender, uint16_t& Key, TShiftState) {
  if (Key == plat::app::VK_RETURN) {
    Key = 0;
    if (!DEdPasswd.Text.empty() && !DEdId.Text.empty()) {
      if (LoginScene) LoginScene->SubmitLogin();
    } else if (!DEdId.Text.empty()) {
      DEdPasswd.SetFocus();
    } else {
      DEdId.SetFocus();
    }
  } else if (Key == plat::app::VK_TAB) {
    Key = 0;
    if (Sender == &DEdId)
      DEdPasswd.SetFocus();
    else
      DEdId.SetFocus();
  }
}

void TLoginWindows::EnterWithoutFocus() {
  uint16_t key = plat::app::VK_RETURN;
  // The Enter branch looks at the texts and not at the sender, so either edit could be passed. The
  // key is a local copy, and setting it to 0 has no effect outside.
  DEdIdKeyDown(&DEdPasswd, key, 0);
}

// Paints the surroundings of either edit. The offsets count from the edit's own screen corner, so
// the pictures follow when it is moved.
void TLoginWindows::DEdIdDirectPaint(TDControl* Sender, TDXTexture* dsurface) {
  THGImages* ui = NamedLibrary(LibraryId::ui);
  const int sx = ScreenX(Sender), sy = ScreenY(Sender);
  DrawPicture(dsurface, ui, 2009, sx - 22, sy - 13, true);
  DrawPicture(dsurface, ui, Sender == &DEdId ? 2007 : 2008, sx + 15, sy - 35, true);
}

void TLoginWindows::DNewAccountDirectPaint(TDControl* Sender, TDXTexture* dsurface) {
  PaintOwnPicture(Sender, dsurface, 0);
  const int x = ScreenX(Sender), y = ScreenY(Sender);
  // Without a scene the window's picture is still painted, but there are no texts to add.
  if (!LoginScene) return;
  // The strength text is drawn inside the loop, so with no scale lines neither of them appears.
  for (size_t i = 0; i < LoginScene->PasswordScaleLines.size(); ++i) {
    const int ly = y + 251 + static_cast<int>(i);
    DrawPlainText(dsurface, x + 147, ly, LoginScene->PasswordScaleLines[i], kScaleColor);
    DrawOutlinedText(dsurface, x + 147, ly, PasswordStrengthText, PasswordStrengthColor, false);
  }
  DrawOutlinedText(dsurface, x + 274, y + 44, LoginScene->NewAccountNote, kWhite, false);
}

// Sends the typed text as it stands, even when it is empty. Nothing here closes the window or
// clears the edit.
void TLoginWindows::DCheckNumOKClick() {
  if (IPregameRequests* r = Requests()) r->SendCheckNum(DEditCheckNum.GetText());
}

void TLoginWindows::DEditCheckNumKeyPress(TDControl*, char& Key) {
  // As an unsigned value a byte from 128 up lies above 'z' and fails every range, whether or not
  // char is signed. Backspace (8) and Enter (13) must pass; any other key outside digits and Latin
  // letters becomes 0.
  const auto c = static_cast<unsigned char>(Key);
  const bool allowed = c == 8 || c == 13 || (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
  if (!allowed) Key = 0;
}

void TLoginWindows::DWCheckNumDirectPaint(TDControl* Sender, TDXTexture* dsurface) {
  PaintOwnPicture(Sender, dsurface, 0);
  const int x = ScreenX(Sender), y = ScreenY(Sender);
  DrawOutlinedText(dsurface, x + 14, y + 14, "图片验证码:", kCheckLabelColor, true, true);
  // Until a code picture has been loaded the texture is null, and the window shows just its frame
  // and heading.
  if (TDXTexture* code = CheckCodeTexture.get(); code && dsurface)
    dsurface->Draw(x + 60, y + 50, code->GetClientRect(), code, false);
}

void TLoginWindows::DCheckNumOKDirectPaint(TDControl* Sender, TDXTexture* dsurface) {
  const bool pressed = Pressed(Sender);
  PaintOwnPicture(Sender, dsurface, pressed ? 1 : 0);
  // The caption is centred 28 pixels from the button's left edge, so a text 24 wide starts at 16.
  // When pressed it moves two pixels right and one down, along with the second picture.
  const int hw = CanvasTextWidth(Sender->Hint, true);
  const int sx = ScreenX(Sender), sy = ScreenY(Sender);
  if (pressed)
    DrawOutlinedText(dsurface, sx + 30 - hw / 2, sy + 7, Sender->Hint, kCheckLabelColor, true, true);
  else
    DrawOutlinedText(dsurface, sx + 28 - hw / 2, sy + 6, Sender->Hint, kCheckHintColor, true, true);
}
