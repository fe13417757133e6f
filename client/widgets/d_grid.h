#pragma once

#include "client/widgets/d_control.h"

enum TDGridDrawState { gdNone, gdSelected, gdMoved };

using TOnGridSelect = std::function<void(TDControl* Sender, int ACol, int ARow, TShiftState Shift)>;
using TOnGridPaint =
    std::function<void(TDControl* Sender, int ACol, int ARow, TRect Rect, TDGridDrawState State, TDXTexture* dsurface)>;

// A grid of ColCount x RowCount cells that the windows paint and select: a
// cell is selected by a release on the cell its press began on.
class TDGrid : public TDControl {
 public:
  TDGrid();

  int32_t ColCount = 8;
  int32_t RowCount = 5;
  int32_t ColWidth = 36;
  int32_t RowHeight = 32;
  int32_t ColSpace = 0;
  int32_t RowSpace = 0;
  int32_t DownCol = 0;
  int32_t DownRow = 0;
  int32_t DownX = 0;
  int32_t DownY = 0;
  TOnGridSelect OnGridSelect;
  TOnGridSelect OnGridMouseMove;
  TOnGridPaint OnGridPaint;
  int32_t SelCol = 0;
  int32_t SelRow = 0;
  int32_t SelX = 0;
  int32_t SelY = 0;

  void SetColCount(int32_t Value) { ColCount = Value; }
  void SetRowCount(int32_t Value) { RowCount = Value; }
  void SetColWidth(int32_t Value) { ColWidth = Value; }
  void SetRowHeight(int32_t Value) { RowHeight = Value; }
  void SetColSpace(int32_t Value) { ColSpace = Value; }
  void SetRowSpace(int32_t Value) { RowSpace = Value; }

  // The cell under (X, Y) in parent space: false outside the grid, in the
  // spacing between cells, or beyond ColCount / RowCount.
  bool CellAt(int X, int Y, int& ACol, int& ARow);

  bool MouseMove(TShiftState Shift, int X, int Y) override;
  bool MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  bool MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  bool Click(int X, int Y) override;
  void DirectPaint(TDXTexture* dsurface) override;
};
