#pragma once

// Consignment through an NPC: the seller's window DWSellOff (nine items from
// the bag, a diamond amount in the tenth cell, the buyer's name and the
// yuanbao price) and the list window DWSellOffList where the buyer, or the
// seller checking his offer, sees one deal and buys or refuses it. The item
// of an unanswered add or withdraw waits in SellOffPendingItem (a take-back
// sent meanwhile waits behind it).

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "client/state/item_record.h"
#include "client/widgets/d_button.h"
#include "client/widgets/d_grid.h"
#include "client/widgets/d_window.h"
#include "client/windows/npc_social/take_back_queue.h"
#include "client/windows/window_family.h"

class TDXTexture;
class TFrmDlg;
class ITradeRequests;

// One consignment deal as the server sends it (1775 bytes).
struct TSellOffList {
  static constexpr std::size_t kSize = 1775;
  uint8_t Bytes[kSize];

  std::string SellerName() const;
  std::string BuyerName() const;
  double SubmitDate() const;
  int32_t Amount() const;
  TGameItem Item(int Row) const;  // Row 0..9
  uint8_t State() const { return Bytes[1774]; }
  // The text of the state; empty for an unknown one.
  std::string StateText() const;
  // Row's diamond count when the row stands for diamonds, else 0.
  int32_t Diamonds(int Row) const;
};

// The selection value for none.
inline constexpr uint8_t kNoConsignRow = 200;

class TSellOffWindow final : public TWindowFamily {
 public:
  TSellOffWindow(TFrmDlg& Form, ITradeRequests& Requests);
  ~TSellOffWindow() override;

  std::unique_ptr<TDWindow> DWSellOff;
  TDGrid DSellOffItemGrid;
  TDButton* DEditSellOffName = nullptr;
  TDButton* DEditSellOffNum = nullptr;
  TDButton* DSellOffOk = nullptr;
  TDButton* DSellOffCancel = nullptr;
  TDButton* DSellOffClose = nullptr;
  std::unique_ptr<TDWindow> DWSellOffList;
  std::array<TDButton*, 10> DSellOffItem{};
  TDButton* DSellOffListCancel = nullptr;
  TDButton* DSellOffBuyCancel = nullptr;
  TDButton* DSellOffBuy = nullptr;
  TDButton* DSellOffListColse = nullptr;

  // Consignment state (the grid's items are SellOffItems).
  TGameItem SellOffPendingItem{};
  // The grid slot a pending take-back left; -1 for an add.
  int32_t SellOffPendingSlot = -1;
  std::string ConsignBuyerName;
  int32_t ConsignYuanbao = 0;
  int32_t ConsignDiamonds = 0;
  TSellOffList SellOffList{};
  uint8_t ConsignListSelected = kNoConsignRow;

  void ShowConsignSellWindow();
  // Own = the seller's own list (its Cancel shown), else the buy list.
  void ShowSellOffListDlg(bool Own);
  // The bag's call when an item held from the grid is dropped on it.
  void TakeBackSellOffItem(const TGameItem& Item, int32_t Slot);
  // Leaving the game: the grid's items and the pending item back to the bag.
  void ReturnEverything();

  // The server's answers.
  void SellOffDialog(int32_t MerchantId);
  void SellOffAddOk();
  void SellOffAddFail();
  void SellOffDelOk();
  void SellOffDelFail();
  void SellOffCancelled();
  void SellOffClosed();
  void SellOffEnded();
  void SellOffListReceived(const std::string& Body, bool Own);
  void SellOffBought();

  // Published handlers.
  void DWSellOffDirectPaint(TDXTexture* Surface);
  void DSellOffItemGridGridPaint(int ACol, int ARow, const TRect& Rect, TDXTexture* Surface);
  void DSellOffItemGridGridMouseMove(int ACol, int ARow);
  void DSellOffItemGridGridSelect(int ACol, int ARow);
  void DEditSellOffNameClick();
  void DEditSellOffNameDirectPaint(TDXTexture* Surface);
  void DEditSellOffNumClick();
  void DEditSellOffNumDirectPaint(TDXTexture* Surface);
  void DSellOffOkClick();
  void DSellOffCancelClick();
  void DSellOffCloseClick();
  void DWSellOffListDirectPaint(TDXTexture* Surface);
  void DSellOffItem0DirectPaint(TDControl* Sender, TDXTexture* Surface);
  void DSellOffItem0Click(TDControl* Sender);
  void DSellOffListCancelClick();
  void DSellOffBuyCancelClick();
  void DSellOffBuyClick();
  void DSellOffListColseClick();

  // The colour of a list amount.
  static uint32_t AmountColor(int32_t Amount);
  // The check of a typed amount: 0 good, 1 empty, 2 not digits, 3 too long
  // (the later finding wins).
  static int AmountCheck(const std::string& Text, std::size_t MaxDigits);

 private:
  void HideList();
  void ClearSeller();

  TFrmDlg& form_;
  ITradeRequests& requests_;
  std::vector<std::unique_ptr<TDButton>> buttons_;
  TTakeBackQueue takeBacks_;
};
