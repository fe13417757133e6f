/*
 * Turns a left press and release into a click, using the mouse capture to follow the pointer in
 * between.
 */
#include "client/widgets/d_button.h"

TDButton::TDButton() {
  ClassTag = "TDButton";
  EnableFocus = true;
}

bool TDButton::MouseMove(TShiftState Shift, int X, int Y) {
  bool r = TDControl::MouseMove(Shift, X, Y);
  // While captured, the button pops up when the pointer leaves it and sinks again on return.
  if (!r && !Background && MouseCaptureControl == this) Pressed = HitTest(X, Y);
  return r;
}

bool TDButton::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  bool r = TDControl::MouseDown(Button, Shift, X, Y);
  if (r && !Background && !MouseCaptureControl && Button == plat::app::mbLeft) {
    Pressed = true;
    CaptureMouse();
  }
  return r;
}

bool TDButton::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
  bool r = TDControl::MouseUp(Button, Shift, X, Y);
  ReleaseMouseCapture();
  if (r && !Background && Enabled && HoldsPress() && HitTest(X, Y) && Button == plat::app::mbLeft) {
    if (OnClickSound) OnClickSound(this, ClickCount);
    if (OnClick) OnClick(this, X, Y);
  }
  // Cleared on every release, whether or not it clicked.
  Pressed = false;
  return r;
}
