/*
 * Runs a check box whose picture and Hint text act as one clickable area. A left press captures
 * the mouse, and a release inside flips Checked. The size follows the picture and caption, and
 * painting refreshes the width that later hit tests use.
 */
#include "client/widgets/d_check_box.h"

#include "client/widgets/widget_host.h"

namespace {
constexpr uint32_t kLabelHover = 0xFFFFFF;
constexpr uint32_t kLabelNormal = 0xC0C0C0;
constexpr uint32_t kLabelOutline = 0x000000;
}  // namespace

TDCheckBox::TDCheckBox() {
  ClassTag = "TDCheckBox";
  EnableFocus = false;
}

int TDCheckBox::HintWidth() const { return WidgetHost ? WidgetHost->TextWidth(Hint) : 0; }

void TDCheckBox::CaptionChanged() {
  int w = 0;
  int h = 0;
  if (PictureSize(w, h)) {
    GWidth = w + HintWidth();
    GHeight = h;
  } else {
    GWidth = HintWidth();
    // Without a picture the height is one 13-pixel text row, the same height DirectPaint centres
    // the caption by.
    GHeight = 13;
  }
}

void TDCheckBox::Process() {
  if (OnProcess) OnProcess(this);
  Font.Color = Color;
  if (Enabled) {
    if (CheckPressed) Font.Color = DownColor;
    // Comes second so that hovering wins over the pressed colour.
    if (IsMouseOver()) Font.Color = MoveColor;
  }
}

bool TDCheckBox::HitTest(int X, int Y) {
  // Adds the 2-pixel gap DirectPaint leaves before the caption, which GWidth does not include.
  int width = GWidth + (Hint.empty() ? 0 : 2);
  if (X < GLeft || X >= GLeft + width || Y < GTop || Y >= GTop + GHeight) return false;
  bool isRealArea = true;
  if (OnInRealArea) OnInRealArea(this, X - GLeft, Y - GTop, isRealArea);
  return isRealArea;
}

bool TDCheckBox::MouseMove(TShiftState Shift, int X, int Y) {
  bool r = TDControl::MouseMove(Shift, X, Y);
  if (!r && !Background && MouseCaptureControl == this) CheckPressed = HitTest(X, Y);
  return r;
}

bool TDCheckBox::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  bool r = TDControl::MouseDown(Button, Shift, X, Y);
  if (r && !Background && !MouseCaptureControl && Button == plat::app::mbLeft) {
    CheckPressed = true;
    CaptureMouse();
  }
  return r;
}

bool TDCheckBox::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
  bool r = TDControl::MouseUp(Button, Shift, X, Y);
  ReleaseMouseCapture();
  if (r && !Background && Enabled && HoldsPress() && HitTest(X, Y) && Button == plat::app::mbLeft) {
    // Flipped before the event, so a handler reads the new state.
    Checked = !Checked;
    if (OnClick) OnClick(this, X, Y);
  }
  CheckPressed = false;
  return r;
}

bool TDCheckBox::Click(int, int) { return false; }

void TDCheckBox::SetImage(THGImages* Library, int Index) {
  if (!Library) return;
  ImageLibrary = Library;
  ImageIndex = Index;
  int w = 0;
  int h = 0;
  if (PictureSize(w, h)) {
    GWidth = w + HintWidth();
    GHeight = h;
  }
}

void TDCheckBox::DirectPaint(TDXTexture* dsurface) {
  int sx = ParentToScreenX(GLeft);
  int sy = ParentToScreenY(GTop);
  PaintFrame(dsurface, sx, sy, GWidth + 5, GHeight + 1);
  // A bound handler replaces the picture and caption; the frame and the children are still
  // painted.
  if (OnDirectPaint) {
    OnDirectPaint(this, dsurface);
  } else if (WidgetHost) {
    // With ImageIndex 20 and FaceIndexChecked 0, the checked box draws picture 21.
    int face = Checked ? (FaceIndexChecked > 0 ? FaceIndexChecked : ImageIndex + 1) : ImageIndex;
    int w = 0;
    int h = 0;
    if (ImageLibrary && WidgetHost->PictureSize(ImageLibrary, face, w, h)) {
      WidgetHost->DrawPicture(dsurface, sx, sy, ImageLibrary, face);
    }
    if (ImageLibrary && !Hint.empty()) {
      // The checked and plain pictures may differ in width, so it is taken from the one in use.
      GWidth = w + HintWidth();
      // Only taRightJustify moves the caption past the picture; otherwise it starts 2 pixels from
      // the left edge, over the picture.
      int x = sx + (Alignment == taRightJustify ? w : 0) + 2;
      WidgetHost->TextOutOutlined(dsurface, x, sy + (GHeight - 13) / 2, Hint, IsMouseOver() ? kLabelHover : kLabelNormal,
                                  kLabelOutline);
    }
  }
  PaintChildren(dsurface);
}
