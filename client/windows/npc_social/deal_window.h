#pragma once

// The trade windows: DDealRemoteDlg with the partner's offer (20 items, 10
// shown, and gold) and DDealDlg with the player's own offer (10 items and
// gold), its OK button that locks the own side and its close button that
// cancels. Every change of the own offer is a request; until its answer the
// item waits in DealPendingItem and DealGuardUntil refuses further clicks (a
// take-back sent meanwhile waits behind it).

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

// Delay of the guard after each trade request.
inline constexpr uint32_t kDealGuardMs = 4000;

class TDealWindow final : public TWindowFamily {
 public:
  TDealWindow(TFrmDlg& Form, ITradeRequests& Requests);
  ~TDealWindow() override;

  std::unique_ptr<TDWindow> DDealRemoteDlg;
  std::unique_ptr<TDWindow> DDealDlg;
  TDGrid DDRGrid;
  TDGrid DDGrid;
  TDButton* DDRGold = nullptr;
  TDButton* DDealOk = nullptr;
  TDButton* DDealClose = nullptr;
  TDButton* DDGold = nullptr;

  // Trade state (the item arrays are DealItems and DealRemoteItems).
  int32_t DealGold = 0;
  int32_t DealRemoteGold = 0;
  std::string DealPartnerName;
  bool DealLocked = false;
  uint32_t DealGuardUntil = 0;
  TGameItem DealPendingItem{};
  // The offer slot a pending take-back left; -1 for an add.
  int32_t DealPendingSlot = -1;

  void ShowTradeWindows();
  void HideTradeWindows();
  // The bag's calls when an item or the gold held from the own offer is
  // dropped on it (nothing is asked once the own side is locked).
  void TakeBackTradeItem(const TGameItem& Item, int32_t Slot);
  void TakeBackTradeGold();
  // The trade ends without the server (leaving the game): the offer, the
  // pending item and the offered gold go back to the player.
  void ReturnEverything();

  // The server's answers.
  void DealStart(const std::string& Partner);
  void DealAddOk();
  void DealAddFail();
  void DealDelOk();
  void DealDelFail();
  void DealGoldAnswer(int32_t Offered, int32_t Gold);
  void DealCancelled();
  void DealDone();
  // The guard lifted by an answer.
  void Unlock();

  // Published handlers.
  void DDealDlgDirectPaint(TDXTexture* Surface);
  void DDealRemoteDlgDirectPaint(TDXTexture* Surface);
  void DDGridGridPaint(int ACol, int ARow, const TRect& Rect, TDXTexture* Surface);
  void DDGridGridMouseMove(int ACol, int ARow);
  void DDGridGridSelect(int ACol, int ARow);
  void DDRGridGridPaint(int ACol, int ARow, const TRect& Rect, TDXTexture* Surface);
  void DDRGridGridMouseMove(int ACol, int ARow);
  void DDGoldClick();
  void DDealOkClick();
  void DDealCloseClick();

  // The name's left edge in a trade window: centred on 106 pixels from 59.
  static int32_t NameLeft(int32_t TextWidth);

 private:
  bool Guarded() const;
  void OfferGold();
  void ArrangeAll();

  TFrmDlg& form_;
  ITradeRequests& requests_;
  std::vector<std::unique_ptr<TDButton>> buttons_;
  TTakeBackQueue takeBacks_;
};
