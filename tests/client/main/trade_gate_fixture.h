#pragma once

// The real main window with its dialog forms against the scripted gates,
// connected to the game gate, with the player holding 1000 gold: what the
// trade-window gate tests share.

#include <chrono>
#include <deque>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "client/main/main_services_dialogs.h"
#include "client/state/bag_operations.h"
#include "client/state/client_globals.h"
#include "client/windows/frm_dlg.h"
#include "client/windows/msg_dlg_buttons.h"
#include "client/windows/npc_social/booth_window.h"
#include "client/windows/npc_social/trade_windows.h"
#include "client/world/actor.h"
#include "tests/client/main/main_fixture.h"
#include "tests/support/gate_server.h"

namespace main_test {

class TradeGateTest : public GateWindowTest {
 protected:
  explicit TradeGateTest(test_support::GateScript Script = test_support::DefaultGateScript())
      : GateWindowTest(std::move(Script)) {}
  ~TradeGateTest() override {
    if (pump) app.RemovePumpHandler(pump);
    FreeDialogForms();
    PlayerActor = nullptr;
    ResetClientState();
  }
  void Start() {
    ResetClientState();
    WriteServerSettings(gate.port(test_support::Gate::Game));
    m = &MakeWithServices();
    CreateDialogForms();
    m->FormShow();
    ASSERT_TRUE(Pump([&] { return m->SocketConnected; }));
    me.Gold = 1000;
    PlayerActor = &me;
    pump = app.AddPumpHandler([this] {
      if (FrmDlg && FrmDlg->DMsgDlg.Visible && (!answers.empty() || okEveryBox)) {
        if (!answers.empty()) {
          boxes.push_back(FrmDlg->MessageBoxText);
          FrmDlg->MessageBoxEdit.SetText(answers.front());
          answers.pop_front();
        }
        FrmDlg->DMsgDlg.ModalResult = mrOk;
        FrmDlg->DMsgDlg.SetVisible(false);
      }
      if (TradeWindows.Booth && TradeWindows.Booth->DBoothPrice.Visible) {
        TradeWindows.Booth->DBoothPriceEdit.SetText("100");
        TradeWindows.Booth->DBoothPriceOKClick(TradeWindows.Booth->DBoothPriceOK);
      }
    });
  }
  // The next message the game gate got with that ident, checked against its whole wire form.
  void ExpectSent(uint16_t ident, int32_t recog, uint16_t param, uint16_t tag, const std::string& body) {
    std::optional<test_support::GateServer::Received> got;
    for (int tries = 0; tries < 500 && !got; ++tries) {
      const auto all = gate.Messages();
      for (std::size_t k = mark; k < all.size() && !got; ++k) {
        if (all[k].gate == test_support::Gate::Game && all[k].header.Ident == ident) {
          got = all[k];
          mark = k + 1;
        }
      }
      if (!got) std::this_thread::sleep_for(std::chrono::milliseconds(10));  // the gate's own thread
    }
    ASSERT_TRUE(got) << ident;
    EXPECT_EQ(got->header.Recog, recog) << ident;
    EXPECT_EQ(got->header.Param, param) << ident;
    EXPECT_EQ(got->header.Tag, tag) << ident;
    EXPECT_EQ(got->header.Series, 0) << ident;
    EXPECT_EQ(got->body, body) << ident;
  }
  void Hold(int Slot) {
    HoldingItem = true;
    HeldItemSource = Slot;
    HeldItem = BagItems[Slot];
    EmptyItem(BagItems[Slot]);
  }
  void ClickBar(const char* name) {
    auto* b = dynamic_cast<TDButton*>(FrmDlg->FindControl(name));
    ASSERT_NE(b, nullptr) << name;
    b->OnClick(b, 0, 0);
  }

  TActor me;
  TfrmMain* m = nullptr;
  std::deque<std::string> answers;  // typed into the next message boxes, which are then OK'd
  bool okEveryBox = false;          // boxes with no answer left are OK'd too
  std::vector<std::string> boxes;
  std::size_t mark = 0;
  plat::app::Application::Token pump = 0;
};

}  // namespace main_test
