#pragma once

#include "client/widgets/d_control.h"

enum TClickSound { csNone, csStone, csGlass, csNorm };
using TOnClickSound = std::function<void(TDControl* Sender, TClickSound Clicksound)>;

// A button: a handled left press captures the mouse and sets Pressed until
// the release; the left release inside of a press on it fires OnClickSound,
// then OnClick.
class TDButton : public TDControl {
 public:
  TDButton();

  TClickSound ClickCount = csNone;
  // The button's own click event; the base widget's OnClick stays unbound.
  TOnClickEx OnClick;
  TOnClickSound OnClickSound;
  bool Pressed = false;

  bool MouseMove(TShiftState Shift, int X, int Y) override;
  bool MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  bool MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;
};
