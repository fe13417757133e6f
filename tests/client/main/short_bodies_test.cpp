// The real main window in the demo world takes every message the dispatcher
// serves with bodies that are empty, a character long, cut in the middle of
// a record or of a list, and with header fields at their extremes: nothing
// reads or writes outside what it holds. Also the main window's own handlers
// (gate switch, masked chat entry, refill table) and the bar's gauge and heat
// display through the gate.

#include <algorithm>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "client/main/main_dispatch_host.h"
#include "client/main/server_dispatch.h"
#include "client/main/server_idents.h"
#include "client/main/item_use.h"
#include "client/widgets/d_win_manager.h"
#include "client/windows/frm_dlg.h"
#include "client/windows/msg_dlg_buttons.h"
#include "shared/message_codec.h"
#include "tests/client/main/demo_gate_fixture.h"

using namespace main_test;
using test_support::Gate;
using test_support::HeaderMsg;
using test_support::RawMsg;
using test_support::TextMsg;
namespace demo = test_support::demo;

namespace {

class ShortBodiesTest : public DemoGateWindowTest {
 protected:
  ~ShortBodiesTest() override {
    if (pump) app.RemovePumpHandler(pump);
    RefillTable.clear();
  }
  TfrmMain& InGame() {
    TfrmMain& m = InGameAt(demo::kStartX, demo::kStartY);
    // Every message box is answered at once.
    pump = app.AddPumpHandler([] {
      if (FrmDlg && FrmDlg->DMsgDlg.Visible) {
        FrmDlg->DMsgDlg.ModalResult = mrOk;
        FrmDlg->DMsgDlg.SetVisible(false);
      }
    });
    return m;
  }
  TDControl* Control(const char* Name) { return FrmDlg ? FrmDlg->FindControl(Name) : nullptr; }

  plat::app::Application::Token pump = 0;
};

TEST_F(ShortBodiesTest, TheBarsGaugeAndHeatDisplayThePasswordPromptRefillTableAndGateSwitchThroughTheGate) {
  TfrmMain& m = InGame();
  ASSERT_TRUE(gate.Push(Gate::Login, {HeaderMsg(SC_MAGIC81_POINT, 30, 120)}));
  ASSERT_TRUE(Pump([] { return Magic81Max == 120; }));
  EXPECT_EQ(Magic81Points, 30);
  TDControl* gauge = Control("DMagic81Point");
  ASSERT_NE(gauge, nullptr);
  EXPECT_TRUE(gauge->Visible);
  ASSERT_TRUE(gate.Push(Gate::Login, {HeaderMsg(SC_MAGIC81_POINT, 0, 0)}));
  ASSERT_TRUE(Pump([&] { return !gauge->Visible; }));

  TDControl* heat = Control("DHEATVOLUMEDISPLAY");
  ASSERT_NE(heat, nullptr);
  ASSERT_TRUE(gate.Push(Gate::Login, {RawMsg(SC_HEAT_DISPLAY, "热度 12", 0, 0, 0, 1)}));
  ASSERT_TRUE(Pump([&] { return heat->Visible; }));
  EXPECT_EQ(heat->Caption, "热度 12");
  EXPECT_EQ(heat->ImageIndex, 1210);
  ASSERT_TRUE(gate.Push(Gate::Login, {RawMsg(SC_HEAT_DISPLAY, "热度 0", 0, 0, 0, 0)}));
  ASSERT_TRUE(Pump([&] { return !heat->Visible; }));
  EXPECT_EQ(heat->Caption, "热度 0");

  ASSERT_TRUE(gate.Push(Gate::Login, {HeaderMsg(SC_PASSWORD_PROMPT)}));
  ASSERT_TRUE(Pump([] { return PasswordEntry; }));
  ASSERT_TRUE(gate.Push(Gate::Login, {HeaderMsg(SC_PASSWORD_PROMPT)}));
  ASSERT_TRUE(Pump([] { return !PasswordEntry; }));

  uint8_t record[20] = {};
  record[0] = 150;
  record[4] = 3;
  std::memcpy(record + 5, "abc", 3);
  ASSERT_TRUE(gate.Push(Gate::Login, {RawMsg(SC_REFILL_TABLE, EncodeBuffer(record, 20) + "/")}));
  ASSERT_TRUE(Pump([] { return RefillTable.size() == 1; }));
  EXPECT_EQ(RefillTable[0].Shape, 150);
  EXPECT_EQ(RefillTable[0].Name, "abc");

  // The gate switch: the client connects to the named gate and logs in there.
  const std::string to = "127.0.0.1/" + std::to_string(gate.port(Gate::Game));
  ASSERT_TRUE(gate.Push(Gate::Login, {TextMsg(SC_SWITCH_GATE, to)}));
  ASSERT_TRUE(Pump([&] {
    for (const auto& r : gate.Messages())
      if (r.gate == Gate::Game && r.run_login) return true;
    return false;
  }));
  EXPECT_EQ(m.ConnectionStage, 3);
  EXPECT_TRUE(m.GateReconnect);
  EXPECT_EQ(gate.Connections(Gate::Game), 1);
}

TEST_F(ShortBodiesTest, EveryServedMessageTakesCutBodiesAndExtremeFields) {
  TfrmMain& m = InGame();
  ASSERT_NE(m.ServerIntake, nullptr);
  TServerDispatcher& d = m.ServerIntake->Dispatcher;
  IDispatchHost& host = m.ServerIntake->Host;

  std::string record(2000, '\0');
  for (size_t i = 0; i < record.size(); ++i) record[i] = static_cast<char>(i * 7 + 1);
  const std::string whole = EncodeBuffer(record.data(), static_cast<int>(record.size()));
  const std::vector<std::string> bodies = {
      "",
      "A",
      "/",
      "<<<<<",
      whole.substr(0, 15),
      whole.substr(0, 17),
      whole.substr(0, 41),
      whole.substr(0, 375),
      whole.substr(0, 1001),
      whole.substr(0, 30) + "/" + whole.substr(0, 7) + "/",
      EncodeString("a/b/"),
      EncodeString(std::string(300, 'x')),
  };
  const TMessageHeader headers[] = {
      MakeMessageHeader(0, 7, 1, 2, 3),
      MakeMessageHeader(0, -1, 0xFFFF, 0xFFFF, 0xFFFF),
  };
  // The gate answers connect elsewhere; the switch has its own test above.
  const uint16_t skip[] = {SC_SWITCH_GATE, SC_GAME_GATE, SC_SELECTION_GATE};
  // No button with a picture that a message shows stands unplaced at the
  // screen's corner (the windows placed there are the NPC dialog, the hero
  // panel and the drinking invitation).
  std::string cornered;
  std::function<void(TDControl*, const char*)> walk = [&](TDControl* c, const char* message) {
    if (!c->Visible) return;
    const bool button = dynamic_cast<TDButton*>(c) && !dynamic_cast<TDWindow*>(c) && c->ImageLibrary;
    if (button && c->ParentToScreenX(c->GLeft) == 0 && c->ParentToScreenY(c->GTop) == 0 &&
        cornered.find(c->Name + " (") == std::string::npos)
      cornered += c->Name + " (" + message + ") ";
    for (TDControl* child : c->DControls) walk(child, message);
  };
  auto walkAll = [&](const char* message) {
    for (TDControl* w : TDWinManager::Instance()->Windows()) walk(w, message);
  };
  size_t served = 0, rows = 0;
  for (size_t i = 0; i < kServerMessageRowCount; ++i) {
    const TServerMessageRow& row = kServerMessageRows[i];
    if (std::find(std::begin(skip), std::end(skip), row.Ident) != std::end(skip)) continue;
    for (TDispatchPhase phase : {TDispatchPhase::Login, TDispatchPhase::Game}) {
      if (!(row.Flags & (phase == TDispatchPhase::Login ? kInLoginTable : kInGameTable))) continue;
      ++rows;
      const TServerHandler handler = d.HandlerOf(row.Ident, phase);
      if (!handler) continue;
      ++served;
      for (TMessageHeader h : headers) {
        h.Ident = row.Ident;
        for (const std::string& body : bodies) {
          SCOPED_TRACE(std::string(row.Name) + " body of " + std::to_string(body.size()));
          handler(host, TServerMessage{h, body});
          MapChangePending = 0;
          if (!PlayerActor)
            PlayScene->SendMsg(50, demo::kPlayerId, demo::kStartX, demo::kStartY, 4, 0, 0, TFeature{}, "");
        }
      }
      app.ProcessMessages();
      walkAll(row.Name);
    }
  }
  EXPECT_EQ(served, rows);
  EXPECT_GT(served, 400u);
  EXPECT_EQ(cornered, "");
}

}  // namespace
