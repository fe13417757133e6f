/*
 * Maps points to cells of a fixed-pitch grid and turns a press and release on one cell into a
 * selection. CellAt does the mapping for the three mouse handlers. MouseDown records the cell in
 * DownCol and DownRow, MouseUp compares its own cell with them before calling OnGridSelect, and
 * painting reads the same pair to choose the highlighted cell.
 */
#include "client/widgets/d_grid.h"

#include "client/widgets/widget_host.h"

namespace {
constexpr uint32_t kCellFrame = 0x0000FF;
}

TDGrid::TDGrid() { ClassTag = "TDGrid"; }

bool TDGrid::CellAt(int X, int Y, int& ACol, int& ARow) {
  if (!HitTest(X, Y)) return false;
  int colStep = ColWidth + ColSpace;
  int rowStep = RowHeight + RowSpace;
  if (colStep <= 0 || rowStep <= 0) return false;
  int col = (X - GLeft) / colStep;
  int row = (Y - GTop) / rowStep;
  // With ColWidth 36 and ColSpace 2 the step is 38: offset 36 still counts as the cell, matching
  // the extra pixel of the painted rect, while 37 is spacing.
  if ((X - GLeft) % colStep > ColWidth || (Y - GTop) % rowStep > RowHeight) return false;
  if (col < 0 || row < 0 || col >= ColCount || row >= RowCount) return false;
  ACol = col;
  ARow = row;
  return true;
}

bool TDGrid::MouseMove(TShiftState Shift, int X, int Y) {
  if (LayoutEditMode && (Shift & plat::app::ssLeft)) LayoutMouseMove(Shift, X, Y);
  if (!HitTest(X, Y)) return false;
  int col = 0;
  int row = 0;
  if (CellAt(X, Y, col, row) && OnGridMouseMove) OnGridMouseMove(this, col, row, Shift);
  return true;
}

bool TDGrid::MouseDown(TMouseButton Button, TShiftState, int X, int Y) {
  if (Button != plat::app::mbLeft) return false;
  int col = 0;
  int row = 0;
  if (!CellAt(X, Y, col, row)) return false;
  DownCol = col;
  DownRow = row;
  DownX = X;
  DownY = Y;
  PressHolder = this;
  CaptureMouse();
  FocusOnPress();
  return true;
}

bool TDGrid::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
  bool r = false;
  if (Button == plat::app::mbLeft) {
    int col = 0;
    int row = 0;
    if (CellAt(X, Y, col, row)) {
      r = true;
      // A release on a different cell is still reported as handled but selects nothing. The Sel
      // fields are set before the callback, so the handler can read them.
      if (HoldsPress() && col == DownCol && row == DownRow) {
        SelCol = col;
        SelRow = row;
        SelX = X;
        SelY = Y;
        if (OnGridSelect) OnGridSelect(this, col, row, Shift);
      }
    }
    ReleaseMouseCapture();
  }
  if (LayoutEditMode) {
    LayoutDragging = false;
    r = false;
  }
  return r;
}

// Selection happens in MouseUp, so a click is left unhandled.
bool TDGrid::Click(int, int) { return false; }

void TDGrid::DirectPaint(TDXTexture* dsurface) {
  int sx = ParentToScreenX(GLeft);
  int sy = ParentToScreenY(GTop);
  if (ShowAllFrames && WidgetHost) {
    PaintFrame(dsurface, sx - 1, sy - 1, GWidth + 3, GHeight + 3);
    for (int r = 0; r < RowCount; ++r) {
      for (int c = 0; c < ColCount; ++c) {
        WidgetHost->FrameRect(dsurface, sx + c * ColWidth + c * ColSpace, sy + r * (RowHeight + RowSpace), ColWidth + 1,
                              RowHeight + 1, kCellFrame);
      }
    }
  }
  if (!OnGridPaint) return;
  for (int r = 0; r < RowCount; ++r) {
    for (int c = 0; c < ColCount; ++c) {
      TRect rect;
      // This rect is in the parent's space, whereas the frames above use screen coordinates.
      rect.Left = GLeft + c * ColWidth + c * ColSpace;
      rect.Top = GTop + r * (RowHeight + RowSpace);
      rect.Right = rect.Left + ColWidth + 1;
      rect.Bottom = rect.Top + RowHeight + 1;
      // The state follows the last pressed cell, which a release does not reset.
      OnGridPaint(this, c, r, rect, c == DownCol && r == DownRow ? gdSelected : gdNone, dsurface);
    }
  }
}
