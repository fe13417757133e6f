#pragma once

#include "client/widgets/d_button.h"

// A container window: a window of the screen comes to the front when shown
// (a floating one also when hidden); floating windows can be dragged with the
// left button, keeping 60 pixels on the game surface.
class TDWindow : public TDButton {
 public:
  TDWindow();

  bool Floating = false;
  // A fixed part of the screen (the bottom bar): a press or a show leaves it
  // where it is drawn, under the windows and buttons that come after it.
  bool KeepsPlace = false;
  TDControl* DPageControl = nullptr;
  int32_t DragAnchorX = 0;
  int32_t DragAnchorY = 0;
  // Written by the buttons of modal windows, read by their wait loops.
  int32_t ModalResult = 0;
  // The tick and the count of windows shown (a serial) at its last show
  // from hidden.
  uint32_t ShownTick = 0;
  uint32_t ShownSerial = 0;

  void SetVisible(bool Value) override;
  bool MouseMove(TShiftState Shift, int X, int Y) override;
  bool MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  // Shows the window and makes it the modal window; the caller runs the wait loop.
  void ShowAsModal();
};
