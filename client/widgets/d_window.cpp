#include "client/widgets/d_window.h"

namespace {

// A dragged edge position that keeps 60 pixels of the window on the surface.
int32_t ClampDrag(int32_t pos, int32_t size, int32_t surface) {
  if (pos + size < 60) pos = 60 - size;
  if (pos > surface - 60) pos = surface - 60;
  return pos;
}

}  // namespace

TDWindow::TDWindow() {
  ClassTag = "TDWindow";
  EnableFocus = false;
}

void TDWindow::SetVisible(bool Value) {
  TDControl::SetVisible(Value);
  if (Floating && DParent) DParent->BringChildToFront(this);
}

bool TDWindow::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  bool r = TDButton::MouseDown(Button, Shift, X, Y);
  if (r) {
    if (DParent && !KeepsPlace) DParent->BringChildToFront(this);
    DragAnchorX = X;
    DragAnchorY = Y;
  }
  return r;
}

bool TDWindow::MouseMove(TShiftState Shift, int X, int Y) {
  bool r = TDButton::MouseMove(Shift, X, Y);
  if (r && Floating && MouseCaptureControl == this && (Shift & plat::app::ssLeft) &&
      (X != DragAnchorX || Y != DragAnchorY)) {
    GLeft = ClampDrag(GLeft + X - DragAnchorX, GWidth, WidgetScreenWidth);
    GTop = ClampDrag(GTop + Y - DragAnchorY, GHeight, WidgetScreenHeight);
    DragAnchorX = X;
    DragAnchorY = Y;
  }
  return r;
}

void TDWindow::ShowAsModal() {
  SetVisible(true);
  ModalWindow = this;
  if (EnableFocus) TakeFocus();
}
