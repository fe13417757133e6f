// The trade, stall, consignment and shop windows' requests over the main
// window's senders, and their wiring into the dialog form.

#include "client/engine/sound_list.h"
#include "client/main/main_services_bag.h"
#include "client/main/main_services_dialogs.h"
#include "client/main/main_window.h"
#include "client/windows/character/bag_family.h"
#include "client/windows/features/browser_window.h"
#include "client/windows/frm_dlg.h"
#include "client/windows/frm_dlg_bar_windows.h"
#include "client/windows/npc_social/booth_window.h"
#include "client/windows/npc_social/shop_window.h"
#include "client/windows/npc_social/trade_requests.h"
#include "client/windows/npc_social/trade_windows.h"
#include "client/world/actor.h"
#include "client/world/play_scene.h"

namespace {
namespace trade_requests_main {

// Relays to frmMain at each call; nothing is sent without it.
class TMainTradeRequests final : public ITradeRequests {
 public:
  // Each sender tests frmMain at the moment of the call, so a window may hold this object before
  // the main window exists and its later requests still get through.
  void SendAddDealItem(const TGameItem& Item) override {
    if (frmMain) frmMain->SendAddDealItem(Item);
  }
  void SendDelDealItem(const TGameItem& Item) override {
    if (frmMain) frmMain->SendDelDealItem(Item);
  }
  void SendDealGold(int32_t Amount) override {
    if (frmMain) frmMain->SendDealGold(Amount);
  }
  void SendDealEnd() override {
    if (frmMain) frmMain->SendDealEnd();
  }
  void SendDealCancel() override {
    if (frmMain) frmMain->SendDealCancel();
  }
  void SendAddStallItem(const TGameItem& Item, int32_t Price, int32_t Slot, uint16_t Currency) override {
    if (frmMain) frmMain->SendAddStallItem(Item, Price, Slot, Currency);
  }
  void SendDelStallItem(const TGameItem& Item) override {
    if (frmMain) frmMain->SendDelStallItem(Item);
  }
  // The name says close, but Code passes unchanged into the general SendStallCommand, so the
  // caller's value settles which stall command goes out.
  void SendStallClose(uint16_t Code) override {
    if (frmMain) frmMain->SendStallCommand(Code);
  }
  void SendOpenStall(const std::string& Title) override {
    if (frmMain) frmMain->SendOpenStall(Title);
  }
  void SendBuyStallItem(const TGameItem& Item, int32_t OwnerId) override {
    if (frmMain) frmMain->SendBuyStallItem(Item, OwnerId);
  }
  void SendAddSellOffItem(const TGameItem& Item) override {
    if (frmMain) frmMain->SendAddSellOffItem(Item);
  }
  void SendDelSellOffItem(const TGameItem& Item) override {
    if (frmMain) frmMain->SendDelSellOffItem(Item);
  }
  // Goes out through SendSellOffConfirm with the arguments in the same order; the two cancels
  // below also relay to senders with other names, which matters when tracing a request.
  void SendSellOffEnd(int32_t Yuanbao, uint16_t Diamonds, const std::string& Buyer) override {
    if (frmMain) frmMain->SendSellOffConfirm(Yuanbao, Diamonds, Buyer);
  }
  void SendSellOffCancel() override {
    if (frmMain) frmMain->SendCloseSellOff();
  }
  void SendSellOffListCancel() override {
    if (frmMain) frmMain->SendCancelSellOffList();
  }
  void SendSellOffBuyCancel(const std::string& Seller) override {
    if (frmMain) frmMain->SendCancelSellOffBuy(Seller);
  }
  void SendSellOffBuy(const std::string& Seller) override {
    if (frmMain) frmMain->SendSellOffBuy(Seller);
  }
  void SendQueryShopPage(int32_t Page, int32_t Tab) override {
    if (frmMain) frmMain->SendQueryShopPage(Page, Tab);
  }
  void SendShopBuy(int32_t Count, const std::string& Name, bool UseAtOnce) override {
    if (frmMain) frmMain->SendShopBuy(Count, Name, UseAtOnce);
  }
  void SendShopPresent(const std::string& Name, const std::string& Receiver, const std::string& Sender) override {
    if (frmMain) frmMain->SendShopPresent(Name, Receiver, Sender);
  }
  void SendShopExchange(int32_t Value) override {
    if (frmMain) frmMain->SendShopExchange(Value);
  }
  // Without a main window the result is an empty string, which a caller can't tell from a name
  // that is itself empty.
  std::string CharName() override { return frmMain ? frmMain->CharName : std::string(); }
  // Looks the actor up again at each call instead of keeping a pointer, and returns a copy of its
  // text. No play scene, an unknown id and an actor without a stall title give the same empty
  // string.
  std::string ActorStallTitle(int32_t Id) override {
    TActor* a = PlayScene ? PlayScene->FindActor(Id) : nullptr;
    return a ? a->StallName : std::string();
  }
  // Doesn't pass through frmMain, so it works without a main window.
  void PlaySound(int32_t Index) override { PlaySoundByIndex(Index); }
  std::string TopUpUrl() override { return ESystemUrl; }
  void ShowUrl(const std::string& Url) override {
    if (!FrmDlg) return;
    // The families are held by a base type, so the cast picks out the browser; if none matches,
    // the call does nothing.
    for (const auto& f : FrmDlg->Families)
      if (auto* b = dynamic_cast<TfrmBrowser*>(f.get())) b->ShowUrl(Url);
  }
};

// The trade windows get this one object by reference; file scope keeps it alive until the program
// ends, and it holds no state of its own.
TMainTradeRequests g_requests;

}  // namespace trade_requests_main
}  // namespace

// Call this once the dialog form, the bag family and the bar windows exist: each is tested here
// and a missing one is skipped, so it stays unhooked unless this runs again.
void AddMainTradeWindows() {
  if (!FrmDlg) return;
  AddTradeWindows(*FrmDlg, trade_requests_main::g_requests);
  if (BagFamily) BagFamily->SetTakeBacks(&TradeTakeBacks);
  if (FrmDlg->BarWindows) {
    // The shop window is looked up when the hook fires, so the hook also works if that window is
    // set later.
    FrmDlg->BarWindows->ShopToggle = [] {
      if (TradeWindows.Shop) TradeWindows.Shop->ToggleShopWindow();
    };
    FrmDlg->BarWindows->BoothOpen = [](bool Yuanbao, bool Rmb) {
      if (TradeWindows.Booth) TradeWindows.Booth->OpenBoothWindow(Yuanbao, Rmb);
    };
  }
}
