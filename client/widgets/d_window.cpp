#include "client/widgets/d_window.h"

#include "platform/clock/clock.h"

namespace {

// A dragged edge position that keeps 60 pixels of the window on the surface.
int32_t ClampDrag(int32_t pos, int32_t size, int32_t surface) {
  if (pos + size < 60) pos = 60 - size;
  if (pos > surface - 60) pos = surface - 60;
  return pos;
}

// Counts the windows shown, so that a press can tell whether it opened one.
uint32_t WindowsShown = 0;

}  // namespace

TDWindow::TDWindow() {
  ClassTag = "TDWindow";
  EnableFocus = false;
}

void TDWindow::SetVisible(bool Value) {
  // Shown from its creation on: the first show of its parent leaves it in place.
  const bool shownFromCreation = Visible && !Initialized;
  const bool wasVisible = Visible;
  TDControl::SetVisible(Value);
  if (Value) ++WindowsShown;
  if (Value && !wasVisible) {
    ShownTick = plat::clock::GetTickCount();
    ShownSerial = WindowsShown;
  }
  if (!DParent || KeepsPlace) return;
  // A window of the screen shown (opened by the player or answering him)
  // comes in front of those already shown; a floating one also when hidden.
  if (Floating || (Value && !shownFromCreation && DParent->Background)) DParent->BringChildToFront(this);
}

bool TDWindow::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  const uint32_t shownBefore = WindowsShown;
  bool r = TDButton::MouseDown(Button, Shift, X, Y);
  if (r) {
    // A window the press opened stays in front of the one pressed.
    if (DParent && !KeepsPlace && WindowsShown == shownBefore) DParent->BringChildToFront(this);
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
