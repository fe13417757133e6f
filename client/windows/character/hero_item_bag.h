#pragma once

// The hero bag window DHeroItemBag: the hero's bag (HeroBagItems) of
// HeroBagSize live slots on the hero's own held item, and the place where
// items pass between the player's and the hero's bags.

#include <cstdint>

#include "client/widgets/d_button.h"
#include "client/widgets/d_grid.h"
#include "client/widgets/d_window.h"

class IBagServices;
class IBagTakeBacks;
class TDXTexture;
class TFrmDlg;

class THeroItemBag {
 public:
  THeroItemBag(TFrmDlg& Form, IBagServices& Services);
  THeroItemBag(const THeroItemBag&) = delete;
  THeroItemBag& operator=(const THeroItemBag&) = delete;

  TDWindow DHeroItemBag;
  TDGrid DHeroItemGrid;
  TDButton DHeroItemGridClose;
  IBagTakeBacks* TakeBacks = nullptr;

  void DHeroItemBagDirectPaint(TDControl* Sender, TDXTexture* dsurface);
  void DHeroItemBagMouseMove(TDControl* Sender);
  void DHeroItemGridGridSelect(TDControl* Sender, int ACol, int ARow, TShiftState Shift);
  void DHeroItemGridGridMouseMove(TDControl* Sender, int ACol, int ARow, TShiftState Shift);
  void DHeroItemGridGridPaint(TDControl* Sender, int ACol, int ARow, const TRect& Rect, TDXTexture* dsurface);
  void DHeroItemGridDblClick(TDControl* Sender);
  void DHeroItemGridCloseClick(TDControl* Sender);

  // The hero-bag slot of a cell; -1 for a cell that is not live (at or
  // beyond HeroBagSize).
  int LiveSlot(int ACol, int ARow) const;

 private:
  IBagServices& services_;
};
