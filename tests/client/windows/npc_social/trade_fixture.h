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
#include "tests/client/windows/npc_social/trade_requests_double.h"
#include "client/windows/npc_social/trade_windows.h"
#include "tests/client/windows/character/bag_fixture.h"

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
