#pragma once

// The pre-game windows of the dialog form before the character selection:
// the start logo, the server list, the login window with its two edits, the
// new-account and change-password windows (around the login scene's edits)
// and the check-code window. Their buttons call the login scene and the main
// window's senders.

#include <array>
#include <cstdint>

#include "client/widgets/d_button.h"
#include "client/widgets/d_edit.h"
#include "client/widgets/d_window.h"

class TFrmDlg;
class TDXTexture;

inline constexpr int kServerButtons = 6;

struct TLoginWindows {
  // Makes the windows under the form's background (all hidden but the logo),
  // hands the login scene its widgets and puts the scene's edits on the
  // background as the form's host edits.
  explicit TLoginWindows(TFrmDlg& Form);
  ~TLoginWindows();
  TLoginWindows(const TLoginWindows&) = delete;
  TLoginWindows& operator=(const TLoginWindows&) = delete;

  // Start logo.
  void DLOGODirectPaint(TDControl* Sender, TDXTexture* dsurface);
  // Hides the logo, starts the login music and tells the server; only while
  // the logo is shown.
  void DLOGOClick();

  // Server list.
  void ShowServerButtons();
  void DSServer1Click(TDControl* Sender);
  void DSSrvCloseClick();
  void DMsgDlgOkDirectPaint(TDControl* Sender, TDXTexture* dsurface);

  // Login window.
  void DEdIdKeyDown(TDControl* Sender, uint16_t& Key, TShiftState Shift);
  // Enter while neither edit has the focus (a press beside them took it).
  void EnterWithoutFocus();
  void DEdIdDirectPaint(TDControl* Sender, TDXTexture* dsurface);
  void DNewAccountDirectPaint(TDControl* Sender, TDXTexture* dsurface);

  // Check code.
  void DCheckNumOKClick();
  void DEditCheckNumKeyPress(TDControl* Sender, char& Key);
  void DWCheckNumDirectPaint(TDControl* Sender, TDXTexture* dsurface);
  void DCheckNumOKDirectPaint(TDControl* Sender, TDXTexture* dsurface);

  TFrmDlg& Form;

  TDWindow DLOGO;
  TDWindow DSelServerDlg;
  std::array<TDButton, kServerButtons> DSServer;
  TDButton DSSrvClose;
  TDWindow DLogIn;
  TDEdit DEdId;
  TDEdit DEdPasswd;
  TDButton DLoginOk;
  TDButton DLoginNew;
  TDButton DLoginChgPw;
  TDButton DLoginClose;
  TDWindow DNewAccount;
  TDButton DNewAccountOk;
  TDButton DNewAccountCancel;
  TDWindow DChgPw;
  TDButton DChgpwOk;
  TDButton DChgpwCancel;
  TDButton DNewAccountClose;
  TDWindow DWCheckNum;
  TDEdit DEditCheckNum;
  TDButton DCheckNumOK;
  TDButton DCheckNumChange;
  TDButton DCheckNumClose;

  // The logo's count (1 a second) and the tick it last rose.
  int32_t LogoCount = 0;
  uint32_t LogoTick = 0;
};
