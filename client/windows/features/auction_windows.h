#pragma once

// The auction: two buttons at the right edge of the screen, the listing
// window DWindowSellItem (an item, a start price and a buy-out price put up
// for sale; the queue of the next items), the market window DWindowSell (the
// item on sale now, bid and buy-out) and the quick-bid button with its
// count-down. A listed item is the server's until its answer: closing the
// listing window meanwhile keeps it in the slot. The quick-bid button shows
// while the count-down runs, also with the market window closed, and opens
// the market again.

#include <cstddef>
#include <cstdint>

#include "client/state/item_record.h"
#include "client/state/short_string.h"
#include "client/widgets/d_button.h"
#include "client/widgets/d_edit.h"
#include "client/widgets/d_window.h"
#include "client/windows/features/feature_widgets.h"

class IBarOverlay;
class TFrmDlg;

#pragma pack(push, 1)
// One lot of the server's auction list.
struct TAuctionEntry {
  TShortString<20> Seller;  // empty: no entry
  TShortString<20> Bidder;  // empty: no bid yet
  int32_t CurrentBid;
  int32_t BuyoutPrice;
  TGameItem Item;
};
#pragma pack(pop)
static_assert(sizeof(TAuctionEntry) == 222);
static_assert(offsetof(TAuctionEntry, Bidder) == 21 && offsetof(TAuctionEntry, CurrentBid) == 42);
static_assert(offsetof(TAuctionEntry, BuyoutPrice) == 46 && offsetof(TAuctionEntry, Item) == 50);

// Entry 0 the lot on sale now, 1 and 2 the next ones.
extern TAuctionEntry AuctionEntries[3];
extern int32_t AuctionSecondsLeft;
extern int32_t AuctionBidStep;
extern int32_t AuctionQueueCount;
extern int32_t AuctionFee;
extern int32_t AuctionMinutes;
extern uint32_t AuctionCountdownTick;
// The listed item is the server's until SC_AUCTION_ITEM_CLEAR.
extern bool AuctionListingPending;

inline bool AuctionEntryExists(int I) { return I >= 0 && I < 3 && !AuctionEntries[I].Seller.Empty(); }

class TAuctionWindows {
 public:
  TAuctionWindows(TFrmDlg& Form, IBarOverlay& Overlay);

  TDButton* DButtonSell = nullptr;       // "参与拍卖": the market
  TDButton* DButtonSellItem = nullptr;   // "拍卖行": the listing window
  TDButton* DButtonSelllItem6 = nullptr; // the quick-bid button
  TDWindow* DWindowSellItem = nullptr;
  TDButton* DButtonSelllItem1 = nullptr;  // the listing slot
  TDButton* DQueueSlots[3] = {};          // DButtonSelllItem2..4
  TDEdit* DEditSelllItem1 = nullptr;      // start price
  TDEdit* DEditSelllItem3 = nullptr;      // buy-out price
  TDButton* DButtonSellItemOk = nullptr;
  TDButton* DButtonSellItemClose = nullptr;
  TDWindow* DWindowSell = nullptr;
  TDButton* DButtonSelllItem5 = nullptr;  // the lot on sale
  TDButton* DButtonSellOk = nullptr;
  TDButton* DButtonSellOkEx = nullptr;
  TDButton* DButtonSellClose = nullptr;

  void ApplyLayout();
  // Server messages.
  void ServerOpen(int32_t SecondsLeft, int32_t BidStep);
  void ServerItemOpen(int32_t QueueCount, int32_t BidStep, int32_t Fee, int32_t Minutes);
  void ServerItemClear(int32_t QueueCount, uint16_t Series);
  void ServerList(int32_t SecondsLeft, int32_t QueueCount);
  // The main window's count-down step, while the player is in the game.
  void StepCountdown();
  // Leaving the game: windows and buttons hidden, the lots and the listed
  // item dropped without going back to the bag.
  void CloseWindows();

  void DButtonSellClick();
  void DButtonSellItemClick();
  void DButtonSelllItem1Click();
  void DButtonSellItemOkClick();
  void DButtonSellOkClick(uint16_t BuyOut);
  void DButtonSellCloseClick();
  void DButtonSellItemCloseClick();
  void DEditSelllItem1KeyPress(char& Key);
  void SlotMouseMove(TDButton& Slot);

  void DButtonSellDirectPaint(TDButton& B, TDXTexture* Surface);
  void DButtonSelllItem6DirectPaint(TDXTexture* Surface);
  void DButtonSelllItem1DirectPaint(TDXTexture* Surface);
  void DButtonSelllItem2DirectPaint(TDButton& Slot, TDXTexture* Surface);
  void DWindowSellItemDirectPaint(TDXTexture* Surface);
  void DWindowSellDirectPaint(TDXTexture* Surface);

 private:
  IBarOverlay& overlay_;
  TOwnedWidgets widgets_;
};
