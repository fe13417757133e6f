#pragma once

#include "client/widgets/d_button.h"

// The mini-map button: while it holds the capture it takes moves and presses
// only inside its own hit area.
class TDMapMini : public TDButton {
 public:
  TDMapMini();

  // The result of the last move as first handled.
  bool LastMoveHandled = false;

  bool MouseMove(TShiftState Shift, int X, int Y) override;
};
