#pragma once

// The personal stall DWBooth (20 slots of bag items, each priced through the
// modal price window DBoothPrice, then named and opened) and the stall
// viewer DWBoothS (another player's stall: select, read the price, buy).
// The server confirms every change; the item of an unanswered request waits
// in StallPendingItem. No second offer goes out meanwhile; a take-back goes
// out at once and its copy waits behind the pending one.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "client/state/item_record.h"
#include "client/widgets/d_button.h"
#include "client/widgets/d_edit.h"
#include "client/widgets/d_grid.h"
#include "client/widgets/d_window.h"
#include "client/windows/npc_social/take_back_queue.h"
#include "client/windows/window_family.h"

class TDXTexture;
class TFrmDlg;
class ITradeRequests;

// The selection value for none.
inline constexpr uint8_t kNoStallSlot = 88;

// A check box of the price window: a button with a ticked state.
class TBoothCheckBox final : public TDButton {
 public:
  bool Checked = false;
};

class TBoothWindow final : public TWindowFamily {
 public:
  TBoothWindow(TFrmDlg& Form, ITradeRequests& Requests);
  ~TBoothWindow() override;

  std::unique_ptr<TDWindow> DWBooth;
  TDGrid DGridBooth;
  TDButton* DBoothClose = nullptr;
  TDButton* DBoothOk = nullptr;
  TDWindow DBoothPrice;
  TDEdit DBoothPriceEdit;
  TBoothCheckBox DCheckBoxBoothPrice1;
  TBoothCheckBox DCheckBoxBoothPrice2;
  TDButton* DBoothPriceOK = nullptr;
  TDButton* DBoothPriceNO = nullptr;
  std::unique_ptr<TDWindow> DWBoothS;
  TDGrid DGridBoothS;
  TDButton* DBoothCloseS = nullptr;
  TDButton* DBoothOkS = nullptr;

  // Stall state (the items are StallItems, the entries StallEntries and
  // ViewStallEntries).
  TGameItem StallPendingItem{};
  // The slot a pending take-back came from (-1 for an offer).
  int32_t StallPendingSlot = -1;
  uint8_t StallSelected = kNoStallSlot;
  bool StallOpen = false;
  uint8_t ViewStallSelected = kNoStallSlot;
  int32_t ViewStallOwnerId = 0;

  // The bottom bar's opener: the sale boxes shown as the server allows.
  void OpenBoothWindow(bool YuanbaoShown, bool RmbShown);
  // Runs the price window modally: 1 OK, 2 NO (also when the program ends inside it).
  int RunBoothPriceModal(uint16_t Flags);
  // The bag's call when an item held from own stall slot Slot is dropped on it.
  void TakeBackStallItem(const TGameItem& Item, int32_t Slot);
  // Leaving the game: the stall's items and the pending item back to the bag.
  void ReturnEverything();
  // Clicking an actor with a stall: the viewed entries cleared.
  void ClearViewedStall();

  // The server's answers (Slot is the header's Series, checked here).
  void StallAddOk(int32_t Slot, const std::string& EntryBytes);
  void StallAddFail();
  void StallDelOk(int32_t Slot);
  void StallDelFail();
  void StallClosed(int32_t Series);
  void StallOpened();
  void StallSlotClear(int32_t Slot);
  void ViewStallSlotClear(int32_t Slot);
  void StallView(int32_t OwnerId);

  // Published handlers.
  void DWBoothDirectPaint(TDXTexture* Surface);
  void DGridBoothGridPaint(int ACol, int ARow, const TRect& Rect, TDXTexture* Surface);
  void DGridBoothGridMouseMove();
  void DGridBoothGridSelect(int ACol, int ARow);
  void DGridBoothDblClick();
  void DBoothCloseClick();
  void DBoothOkClick();
  void DBoothPriceDirectPaint(TDXTexture* Surface);
  void DBoothPriceOKClick(TDControl* Sender);
  void DCheckBoxBoothPrice1Click(TDControl* Sender);
  void DCheckBoxBoothPrice1DirectPaint(TDControl* Sender, TDXTexture* Surface);
  void DWBoothSDirectPaint(TDXTexture* Surface);
  void DGridBoothSGridPaint(int ACol, int ARow, const TRect& Rect, TDXTexture* Surface);
  void DGridBoothSGridMouseMove();
  void DGridBoothSGridSelect(int ACol, int ARow);
  void DBoothCloseSClick();
  void DBoothOkSClick();

  // The price and currency word of an entry's bytes 1..5.
  static int32_t EntryPrice(const uint8_t* Bytes);
  static std::string CurrencyWord(const uint8_t* Bytes);

 private:
  void DrawGlow(TDGrid& Grid, const TRect& Rect, TDXTexture* Surface);
  void ShowSlotHint(TDWindow& Window, const TGameItem& Item, int32_t Who, const uint8_t* Entry);
  void DrawTitle(TDWindow& Window, const std::string& Title, TDXTexture* Surface);

  TFrmDlg& form_;
  ITradeRequests& requests_;
  std::vector<std::unique_ptr<TDButton>> buttons_;
  TTakeBackQueue takeBacks_;
  int32_t glowFrame_ = 0;
  uint32_t glowTick_ = 0;
};
