#pragma once

// Small pieces the login and selection window families share: where a
// widget stands on the screen, its own picture, and how their controls and
// buttons are made under a parent.

#include <cstdint>

#include "client/widgets/d_button.h"
#include "client/windows/frm_dlg.h"

class IPregameRequests;
class TDXTexture;

namespace pregame {

// The main window's pre-game senders the login scene holds; nullptr without one.
IPregameRequests* Requests();

int ScreenX(const TDControl* C);
int ScreenY(const TDControl* C);
// True for a button held down.
bool Pressed(const TDControl* C);

// The widget's own picture plus Offset at its screen position; false when
// there is none.
bool PaintOwnPicture(TDControl* C, TDXTexture* Surface, int Offset);

// Names a control, sets its caption, tag and visibility and puts it under Parent.
void SetupControl(TDControl& C, TDControl& Parent, const char* Name, const char* Caption, bool Visible,
                  int32_t Tag = 0);

// A button of a window's row.
struct TRowButton {
  TDButton* Button;
  const char* Name;
  const char* Caption;
  TClickSound Sound = csStone;
  int32_t Tag = 0;
};

// SetupControl for the button, its click sound, and the form's painter and
// click-sound handler bound to it.
void SetupButton(TFrmDlg& Form, TDControl& Parent, const TRowButton& B, TFrmDlg::TButtonPainter Painter,
                 bool Visible);

}  // namespace pregame
