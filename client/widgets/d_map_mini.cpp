/*
 * While the widget holds the capture, moves the base button leaves unhandled set Pressed by
 * whether the pointer is inside.
 */
#include "client/widgets/d_map_mini.h"

TDMapMini::TDMapMini() {
  ClassTag = "TDMapMini";
  EnableFocus = false;
}

bool TDMapMini::MouseMove(TShiftState Shift, int X, int Y) {
  bool r = TDButton::MouseMove(Shift, X, Y);
  LastMoveHandled = r;
  if (r || Background) return r;
  if (MouseCaptureControl == this) {
    if (HitTest(X, Y)) {
      Pressed = true;
      LastMoveHandled = false;
    } else {
      Pressed = false;
    }
  }
  return r;
}
