#pragma once

#include "client/widgets/d_control.h"

enum TAlignment { taLeftJustify, taRightJustify, taCenter };

// A two-state box whose label is its Hint: a left click on it released
// inside toggles Checked, then fires OnClick.
class TDCheckBox : public TDControl {
 public:
  TDCheckBox();

  TAlignment Alignment = taRightJustify;
  bool Checked = false;
  // Picture index of the checked face; 0 or less means ImageIndex + 1.
  int32_t FaceIndexChecked = 0;
  bool CheckPressed = false;

  void CaptionChanged() override;
  void Process() override;
  bool HitTest(int X, int Y) override;
  bool MouseMove(TShiftState Shift, int X, int Y) override;
  bool MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  bool MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  bool Click(int X, int Y) override;
  void SetImage(THGImages* Library, int Index) override;
  void DirectPaint(TDXTexture* dsurface) override;

 private:
  int HintWidth() const;
};
