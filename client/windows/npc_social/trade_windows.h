#pragma once

// The trade, stall, consignment and shop windows as the main window, the
// dispatcher and the bag reach them: each registers itself here while it
// lives. TakeBacks is what the bag calls when an item held from one of them
// is dropped on it.

#include <cstdint>

#include "client/state/item_record.h"
#include "client/widgets/d_grid.h"
#include "client/windows/character/bag_services.h"

class TFrmDlg;
class ITradeRequests;
class TDXTexture;
class TDealWindow;
class TBoothWindow;
class TSellOffWindow;
class TShopWindow;

struct TTradeWindows {
  TDealWindow* Deal = nullptr;
  TBoothWindow* Booth = nullptr;
  TSellOffWindow* SellOff = nullptr;
  TShopWindow* Shop = nullptr;
};
extern TTradeWindows TradeWindows;

// The bag's take-backs over the registered windows.
class TTradeTakeBacks final : public IBagTakeBacks {
 public:
  void TakeBackTradeItem(const TGameItem& Item, int32_t Slot) override;
  void TakeBackTradeGold() override;
  void TakeBackStallItem(const TGameItem& Item, int32_t Slot) override;
  void TakeBackSellOffItem(const TGameItem& Item, int32_t Slot) override;
};
extern TTradeTakeBacks TradeTakeBacks;

// Adds the four windows to the form as its families.
void AddTradeWindows(TFrmDlg& Form, ITradeRequests& Requests);
// Leaving the game: every item offered, put up or consigned and every
// pending copy goes back to the bag; the windows close.
void ReturnTradeItems();

// An item's picture centred in a grid cell, 1 px left and 1 px down, with
// the count of a stacked item when Count.
void DrawOfferCell(TDGrid& Grid, const TRect& Rect, const TGameItem& Item, TDXTexture* Surface, bool Count);
// The item's hint below the cell's lower-left corner (Who 1 own, 3 another's).
void ShowOfferHint(TDGrid& Grid, int ACol, int ARow, const TGameItem& Item, int32_t Who);
