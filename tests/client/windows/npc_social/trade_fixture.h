#pragma once

// The trade, stall, consignment and shop windows on a dialog form with the
// bag family (whose drops call the windows' take-backs), a recording double
// of their requests, scripted answers to the message boxes and the stall's
// price window, and a recording overlay.

#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "client/state/bag_operations.h"
#include "client/state/client_globals.h"
#include "client/state/held_item.h"
#include "client/windows/bar_overlay.h"
#include "client/windows/msg_dlg_buttons.h"
#include "client/windows/npc_social/booth_window.h"
#include "client/windows/npc_social/deal_window.h"
#include "client/windows/npc_social/sell_off_window.h"
#include "client/windows/npc_social/shop_window.h"
#include "client/windows/npc_social/trade_requests.h"
#include "client/windows/npc_social/trade_windows.h"
#include "tests/client/windows/character/bag_fixture.h"

class RecordingTradeRequests : public ITradeRequests {
 public:
  std::vector<std::string> sent;
  std::map<int32_t, std::string> stallTitles;
  std::string url;
  static std::string N(long long v) { return std::to_string(v); }
  static std::string I(const TGameItem& i) { return N(i.MakeIndex) + " " + ItemName(i); }
  void SendAddDealItem(const TGameItem& Item) override { sent.push_back("dealadd " + I(Item)); }
  void SendDelDealItem(const TGameItem& Item) override { sent.push_back("dealdel " + I(Item)); }
  void SendDealGold(int32_t Amount) override { sent.push_back("dealgold " + N(Amount)); }
  void SendDealEnd() override { sent.push_back("dealend"); }
  void SendDealCancel() override { sent.push_back("dealcancel"); }
  void SendAddStallItem(const TGameItem& Item, int32_t Price, int32_t Slot, uint16_t Currency) override {
    sent.push_back("stalladd " + I(Item) + " " + N(Price) + " " + N(Slot) + " " + N(Currency));
  }
  void SendDelStallItem(const TGameItem& Item) override { sent.push_back("stalldel " + I(Item)); }
  void SendStallClose(uint16_t Code) override { sent.push_back("stallclose " + N(Code)); }
  void SendOpenStall(const std::string& Title) override { sent.push_back("stallopen " + Title); }
  void SendBuyStallItem(const TGameItem& Item, int32_t OwnerId) override {
    sent.push_back("stallbuy " + I(Item) + " " + N(OwnerId));
  }
  void SendAddSellOffItem(const TGameItem& Item) override { sent.push_back("selloffadd " + I(Item)); }
  void SendDelSellOffItem(const TGameItem& Item) override { sent.push_back("selloffdel " + I(Item)); }
  void SendSellOffEnd(int32_t Yuanbao, uint16_t Diamonds, const std::string& Buyer) override {
    sent.push_back("selloffend " + N(Yuanbao) + " " + N(Diamonds) + " " + Buyer);
  }
  void SendSellOffCancel() override { sent.push_back("selloffcancel"); }
  void SendSellOffListCancel() override { sent.push_back("listcancel"); }
  void SendSellOffBuyCancel(const std::string& Seller) override { sent.push_back("buycancel " + Seller); }
  void SendSellOffBuy(const std::string& Seller) override { sent.push_back("buy " + Seller); }
  void SendQueryShopPage(int32_t Page, int32_t Tab) override { sent.push_back("page " + N(Page) + " " + N(Tab)); }
  void SendShopBuy(int32_t Count, const std::string& Name, bool UseAtOnce) override {
    sent.push_back(std::string(UseAtOnce ? "shopbuyuse " : "shopbuy ") + N(Count) + " " + Name);
  }
  void SendShopPresent(const std::string& Name, const std::string& Receiver, const std::string& Sender) override {
    sent.push_back("present " + Name + " " + Receiver + " " + Sender);
  }
  void SendShopExchange(int32_t Value) override { sent.push_back("exchange " + N(Value)); }
  std::string CharName() override { return "我自己"; }
  std::string ActorStallTitle(int32_t Id) override {
    auto it = stallTitles.find(Id);
    return it == stallTitles.end() ? std::string() : it->second;
  }
  void PlaySound(int32_t Index) override { sent.push_back("sound " + N(Index)); }
  std::string TopUpUrl() override { return url; }
  void ShowUrl(const std::string& Url) override { sent.push_back("url " + Url); }
};

class RecordingTradeOverlay : public IBarOverlay {
 public:
  struct Hint {
    int32_t x, y;
    std::string text;
  };
  std::vector<Hint> hints;
  std::vector<std::string> lines;
  void AddChatLine(const std::string& Text, uint32_t, uint32_t) override { lines.push_back(Text); }
  void ShowHintText(int32_t X, int32_t Y, const std::string& Text, uint32_t, bool, int32_t) override {
    hints.push_back({X, Y, Text});
  }
  void ClearHintText() override { hints.clear(); }
  int32_t HintHeight(const std::string&, int32_t) override { return 0; }
};

class TradeTest : public BagTest {
 protected:
  TradeTest() {
    BarOverlayHost = &overlay;
    AddTradeWindows(*form, requests);
    family->SetTakeBacks(&TradeTakeBacks);
    form->PlaceGameWindows();
    player.Gold = 1000;
  }
  ~TradeTest() override {
    family->SetTakeBacks(nullptr);
    form->Families.clear();
    BarOverlayHost = nullptr;
  }

  TDealWindow& deal() { return *TradeWindows.Deal; }
  TBoothWindow& booth() { return *TradeWindows.Booth; }
  TSellOffWindow& selloff() { return *TradeWindows.SellOff; }
  TShopWindow& shop() { return *TradeWindows.Shop; }

  // The next message boxes are answered in turn: the typed text and OK, or
  // Cancel for "\x1b". The stall's price window is answered from `prices`:
  // a price and OK, "\x1b" NO, "rmb:" + price ticks the second box first.
  void Answer(std::vector<std::string> Inputs) {
    answers.assign(Inputs.begin(), Inputs.end());
    OnPass([this](int) {
      if (form->DMsgDlg.Visible) {
        boxes.push_back(form->MessageBoxText);
        const std::string input = answers.empty() ? std::string() : answers.front();
        if (!answers.empty()) answers.pop_front();
        form->MessageBoxEdit.SetText(input == "\x1b" ? "" : input);
        form->DMsgDlg.ModalResult = input == "\x1b" ? mrCancel : mrOk;
        form->DMsgDlg.SetVisible(false);
      } else if (TradeWindows.Booth && booth().DBoothPrice.Visible) {
        std::string price = prices.empty() ? std::string("1") : prices.front();
        if (!prices.empty()) prices.pop_front();
        if (price == "quit") {
          app.Terminate();
          return;
        }
        if (price.rfind("rmb:", 0) == 0) {
          booth().DCheckBoxBoothPrice1Click(&booth().DCheckBoxBoothPrice2);
          price = price.substr(4);
        }
        booth().DBoothPriceEdit.SetText(price == "\x1b" ? "1" : price);
        booth().DBoothPriceOKClick(price == "\x1b" ? booth().DBoothPriceNO : booth().DBoothPriceOK);
      }
    });
  }
  // Bag slot s holding Item.
  TGameItem Put(int s, const std::string& Name, int32_t Id) {
    BagItems[s] = MakeItem(Name, 5, Id);
    return BagItems[s];
  }

  RecordingTradeRequests requests;
  RecordingTradeOverlay overlay;
  std::deque<std::string> answers;
  std::deque<std::string> prices;
  std::vector<std::string> boxes;
};
