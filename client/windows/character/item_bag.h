#pragma once

// The bag window DItemBag: the 40 grid slots of the player's bag (BagItems 6
// to 45), the player's gold and the refresh and warehouse buttons. A left
// click picks an item up onto the cursor or puts the held item down, wherever
// it came from; drops that the server must approve become requests that keep
// a copy in WaitingItem (or HeroWaitingItem) until the answer.

#include <cstdint>
#include <string>

#include "client/state/item_record.h"
#include "client/widgets/d_button.h"
#include "client/widgets/d_grid.h"
#include "client/widgets/d_window.h"
#include "client/windows/character/bag_state.h"

class IBagServices;
class IBagTakeBacks;
class TDXTexture;
class TFrmDlg;

// Shared by both bags: the cell picture, glow, lock badge, effect-list
// animation and stack count of Item in the grid cell Rect (parent space of
// Grid).
void DrawBagCell(TDGrid& Grid, const TRect& Rect, const TGameItem& Item, TSlotAnim& Anim, TDXTexture* Surface);
// The item hint of a cell (MouseItem and HintItem or HeroHintItem set) and,
// for set kinds, the set box beside it; Who 1 player, 2 hero.
void ShowBagCellHint(IBagServices& Services, TDGrid& Grid, int ACol, int ARow, const TGameItem& Item, int Who);
// The split prompt for a stack: the count typed is checked and sent with Owner.
void SplitBagStack(IBagServices& Services, const TGameItem& Item, uint16_t Owner);
// The count of a split prompt's text, 0 when it is refused: empty, a
// character other than 0..9, longer than 5 characters, 0, or past the
// request's 16-bit field.
int32_t ParseSplitCount(const std::string& Text);

class TItemBag {
 public:
  TItemBag(TFrmDlg& Form, IBagServices& Services);
  TItemBag(const TItemBag&) = delete;
  TItemBag& operator=(const TItemBag&) = delete;

  TDWindow DItemBag;
  TDGrid DItemGrid;
  TDButton DGold;
  TDButton DCloseBag;
  TDButton DArrangement;
  TDButton DArrangementEx;
  // The windows items may be taken back to (trade, stall, consignment).
  IBagTakeBacks* TakeBacks = nullptr;

  void DItemGridGridSelect(TDControl* Sender, int ACol, int ARow, TShiftState Shift);
  void DItemGridGridMouseMove(TDControl* Sender, int ACol, int ARow, TShiftState Shift);
  void DItemGridGridPaint(TDControl* Sender, int ACol, int ARow, const TRect& Rect, TDXTexture* dsurface);
  void DItemGridDblClick(TDControl* Sender);
  void DItemBagDirectPaint(TDControl* Sender, TDXTexture* dsurface);
  void DItemBagMouseMove(TDControl* Sender);
  void DGoldClick(TDControl* Sender);
  void DGoldDirectPaint(TDControl* Sender, TDXTexture* dsurface);
  void DCloseBagClick(TDControl* Sender);
  void DArrangementClick(TDControl* Sender);
  void DArrangementExClick(TDControl* Sender);
  void DArrangementDirectPaint(TDControl* Sender, TDXTexture* dsurface);

 private:
  bool Shown(const char* Name) const;

  TFrmDlg& form_;
  IBagServices& services_;
};
