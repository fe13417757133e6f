#pragma once

// The character windows of the dialog form: the full-screen selection window
// with its start, create, delete, restore and exit buttons and page arrows,
// the creation window with the class and sex buttons and the name edit, and
// the window that lists the deleted characters for restoring. Their clicks
// call the selection scene and the main window's senders.

#include <cstdint>

#include "client/widgets/d_button.h"
#include "client/widgets/d_edit.h"
#include "client/widgets/d_grid.h"
#include "client/widgets/d_window.h"

class TFrmDlg;
class TDXTexture;

// The start button's lock: 0 free; 100 locked under a shrinking shade; any
// other value locked without shade. The height of the shade in pixels.
extern uint8_t SelectStartLock;
extern uint8_t SelectStartLockHeight;
// The job the "?" button of the creation window picks next (0, 1, 2).
extern uint8_t ClassCycle;

// The recovery grid's Tag while no row is selected.
inline constexpr int32_t kNoRecoverRow = 20;

struct TSelectChrWindows {
  // Makes the windows under the form's background, hidden, and hands the
  // selection scene its widgets.
  explicit TSelectChrWindows(TFrmDlg& Form);
  ~TSelectChrWindows();
  TSelectChrWindows(const TSelectChrWindows&) = delete;
  TSelectChrWindows& operator=(const TSelectChrWindows&) = delete;

  // Selection window.
  void DSelectChrClick(int X, int Y);
  void DscSelect1Click(TDControl* Sender);
  void DSelectChrPrevClick(TDControl* Sender);
  void DHelpDirectPaint(TDControl* Sender, TDXTexture* dsurface);

  // Creation window.
  void DccCloseClick(TDControl* Sender);
  void DccCloseDirectPaint(TDControl* Sender, TDXTexture* dsurface);

  // Recovery window.
  void ShowRecoverChr();
  void dgrdRecoverNameGridPaint(int ACol, int ARow, TRect Rect, TDXTexture* dsurface);
  void dgrdRecoverNameGridSelect(int ACol, int ARow);
  void btnRecoverClick();
  void btnRecvChrCloseClick();

  TFrmDlg& Form;

  TDWindow DSelectChr;
  TDButton DscStart;
  TDButton DscNewChr;
  TDButton DscEraseChr;
  TDButton DscCredits;
  TDButton DscExit;
  TDButton DSelectChrPrev;
  TDButton DSelectChrNext;
  TDWindow DCreateChr;
  TDEdit DEdChrName;
  TDButton DccWarrior;
  TDButton DccWizzard;
  TDButton DccMonk;
  TDButton DccAssa;
  TDButton DccReserved;
  TDButton DccMale;
  TDButton DccFemale;
  TDButton DccOk;
  TDButton DccClose;
  TDWindow dwRecoverChr;
  TDGrid dgrdRecoverName;
  TDButton btnRecover;
  TDButton btnRecvChrClose;

  // The tick of the start lock's last shade step.
  uint32_t SelectStartLockTick = 0;
};
