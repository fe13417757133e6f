#include "client/main/client_idents.h"
#include "client/main/main_dispatch_host.h"
#include "client/state/bag_cache.h"
#include "client/state/client_globals.h"
#include "client/state/deleted_characters.h"
#include "tests/client/main/main_fixture.h"
#include "tests/support/gate_server.h"
#include "tests/support/loopback_server.h"

using namespace main_test;
using test_support::Gate;
using test_support::GateServer;

namespace {

class ConnectionTest : public GateWindowTest {
 protected:
  // A window whose hand-over file names the gate server's login gate.
  TfrmMain& Connected() {
    WriteServerSettings(gate.port(Gate::Login));
    TfrmMain& m = MakeWithServices();
    m.FormShow();
    EXPECT_TRUE(Pump([&] { return m.SocketConnected; }));
    EXPECT_TRUE(gate.WaitConnections(Gate::Login, 1));  // the gate has taken it too
    return m;
  }

  // Logged in and at the selection gate with the character list.
  TfrmMain& AtSelection() {
    TfrmMain& m = Connected();
    m.SendLogin(test_support::kDemoAccount, test_support::kDemoPassword);
    EXPECT_TRUE(Pump([&] { return Logged("ShowServerButtons"); }));
    ServerName = ServerList.at(0);
    m.SendSelectServer(ServerName);
    EXPECT_TRUE(Pump([&] { return m.ConnectionStage == 1 && !scenes.slots.empty(); }));
    return m;
  }

  std::vector<GateServer::Received> Sent(Gate g) {
    std::vector<GateServer::Received> out;
    for (auto& r : gate.Messages())
      if (r.gate == g) out.push_back(r);
    return out;
  }
};

TEST_F(ConnectionTest, PassesTheThreeGatesAndReturnsToSelectionAfterLogout) {
  TfrmMain& m = AtSelection();
  EXPECT_TRUE(Logged("SwitchScene 1"));
  EXPECT_TRUE(Logged("StartDoorAnimation"));
  EXPECT_TRUE(m.LoginSent);
  EXPECT_TRUE(m.LoginPassword.empty());  // not kept once sent
  EXPECT_EQ(m.Certification, test_support::demo::kCertification);
  auto sel = Sent(Gate::Selection);
  ASSERT_FALSE(sel.empty());
  EXPECT_EQ(sel[0].header.Ident, CS_CHARACTER_PAGE);
  EXPECT_EQ(sel[0].header.Series, 1);
  EXPECT_EQ(sel[0].text, std::string(test_support::kDemoAccount) + "/" +
                             std::to_string(test_support::demo::kCertification));

  m.SendSelChr(test_support::demo::kCharacterName);
  ASSERT_TRUE(Pump([&] { return m.ConnectionStage == 3 && m.SocketConnected; }));
  ASSERT_TRUE(gate.WaitFor(Gate::Game, test_support::kRunLogin));
  EXPECT_TRUE(Logged("SwitchScene 6"));
  EXPECT_TRUE(Logged("ClearAllMessages"));
  auto game = Sent(Gate::Game);
  ASSERT_FALSE(game.empty());
  EXPECT_TRUE(game[0].run_login);
  EXPECT_EQ(game[0].fields.at(0), test_support::kDemoAccount);
  EXPECT_EQ(game[0].fields.at(1), test_support::demo::kCharacterName);
  EXPECT_EQ(game[0].fields.at(2), std::to_string(test_support::demo::kCertification));

  // Log-out: the socket closes after 500 ms, the selection gate is joined
  // again and asked for the list afresh.
  dialogs.answers = {mrOk};
  m.LogoutToSelectChr();
  ASSERT_TRUE(gate.WaitFor(Gate::Game, CS_LEAVE_GAME));
  ASSERT_TRUE(Pump([&] {
    for (auto& r : Sent(Gate::Selection))
      if (r.connection == 2 && r.header.Ident == CS_CHARACTER_PAGE) return true;
    return false;
  }));
  ASSERT_FALSE(Sent(Gate::Selection).empty());
  EXPECT_EQ(m.ConnectionStage, 2);
  EXPECT_TRUE(Logged("SwitchScene 3"));
  EXPECT_EQ(Sent(Gate::Selection).back().header.Series, 0);
  EXPECT_TRUE(dialogs.boxes == std::vector<std::string>{"是否确认退出？"});

  // Every frame carried the next sequence digit, 1 to 9 and round again.
  char expected = '1';
  for (auto& r : gate.Messages()) {
    EXPECT_EQ(r.digit, expected) << r.header.Ident;
    expected = expected == '9' ? '1' : static_cast<char>(expected + 1);
  }
}

TEST_F(ConnectionTest, ADroppedOrRefusedGateIsToldAndTheLoginStartsAgain) {
  TfrmMain& m = AtSelection();
  gate.Drop(Gate::Selection);
  ASSERT_TRUE(Pump([&] { return gate.Connections(Gate::Login) == 2 && m.SocketConnected; }));
  EXPECT_EQ(m.ConnectionStage, 0);
  EXPECT_FALSE(m.LoginSent);
  ASSERT_EQ(dialogs.boxes.size(), 1u);
  EXPECT_EQ(dialogs.boxes[0], "与服务器的连接已断开，请重新登录。");

  // A game gate that refuses the connection.
  m.ClientGetGameGate(EncodeString("127.0.0.1/" + std::to_string(test_support::UnusedLoopbackPort())));
  ASSERT_TRUE(Pump([&] { return gate.Connections(Gate::Login) == 3 && m.SocketConnected; }));
  EXPECT_EQ(dialogs.boxes.size(), 2u);
  EXPECT_FALSE(app.Terminated());
}

TEST_F(ConnectionTest, ADropShowsTheStartLogoAndNoLaterLeaveWritesTheBagCache) {
  TfrmMain& m = AtSelection();
  m.CharName = test_support::demo::kCharacterName;
  BagCacheLoaded = true;  // as in the game, with the bag read
  gate.Drop(Gate::Selection);
  ASSERT_TRUE(Pump([&] { return gate.Connections(Gate::Login) == 2 && m.SocketConnected; }));
  // The login scene starts over, also where it was current (a door or a form
  // left open).
  EXPECT_TRUE(Logged("RestartScene " + std::to_string(stLogin)));
  EXPECT_TRUE(Logged("ShowLogo"));
  EXPECT_FALSE(BagCacheLoaded);

  // Leaving now writes no cache from the emptied bag.
  m.ExitGame();
  const auto cache = BagCachePath(ServerName, m.CharName);
  ASSERT_TRUE(cache);
  EXPECT_FALSE(plat::fs::FileExists(*cache));
}

TEST_F(ConnectionTest, TheLoginGateLostBeforeALoginEndsTheProgram) {
  TfrmMain& m = Connected();
  gate.Drop(Gate::Login);
  ASSERT_TRUE(Pump([&] { return !m.SocketConnected; }));
  clock.Advance(1990);
  app.ProcessMessages();
  EXPECT_TRUE(dialogs.boxes.empty());
  ASSERT_TRUE(Pump([&] { return app.Terminated(); }));
  EXPECT_EQ(dialogs.boxes, std::vector<std::string>{"服务器关闭或网络不稳定,请联系官方客服人员!!"});
}

TEST_F(ConnectionTest, EveryKeepAliveIsAnsweredInSplitAndBatchedReads) {
  TfrmMain& m = Connected();
  GateServer::Hostile batched;
  batched.one_write = true;
  gate.SetHostile(batched);
  ASSERT_TRUE(gate.Push(Gate::Login, {test_support::KeepAliveMsg(), test_support::KeepAliveMsg(),
                                      test_support::TextMsg(SC_LOGIN_ACCEPTED, "一区/1/", 0, 0, 0, 1),
                                      test_support::KeepAliveMsg()}));
  ASSERT_TRUE(Pump([&] { return gate.KeepAliveAnswers(Gate::Login) == 3 && Logged("ShowServerButtons"); }));
  EXPECT_EQ(ServerList, std::vector<std::string>{"一区"});

  GateServer::Hostile split;
  split.byte_at_a_time = true;
  gate.SetHostile(split);
  ASSERT_TRUE(gate.Push(Gate::Login, {test_support::KeepAliveMsg(), test_support::KeepAliveMsg()}));
  ASSERT_TRUE(Pump([&] { return gate.KeepAliveAnswers(Gate::Login) == 5; }));
  m.ServerIntake->Timer1Timer();
  EXPECT_EQ(m.ServerIntake->Intake.RecvBuffer.find('*'), std::string::npos);
  EXPECT_EQ(m.ServerIntake->Intake.PacketBuffer.find('*'), std::string::npos);
}

}  // namespace

namespace {

// The 1 ms intake timer wakes the message loop only while a tick has work:
// text not yet taken, a complete packet (one held back, too), the price query.
TEST_F(ConnectionTest, TheIntakeTimerWakesTheLoopOnlyWithWork) {
  TfrmMain& m = Connected();
  ASSERT_TRUE(m.Timer1.Idle);
  struct Case {
    const char* received;
    const char* cut;
    bool priceQuery;
    bool idle;
  } cases[] = {
      {"", "", false, true},
      {"*", "", false, false},
      {"", "#par", false, true},  // the rest of a packet is still to come
      {"", "#one!", false, false},
      {"", "", true, false},
  };
  for (const Case& c : cases) {
    m.ServerIntake->Intake.RecvBuffer = c.received;
    m.ServerIntake->Intake.PacketBuffer = c.cut;
    PriceQueryPending = c.priceQuery;
    EXPECT_EQ(m.Timer1.Idle(), c.idle) << c.received << c.cut << c.priceQuery;
  }
  m.ServerIntake->Intake.PacketBuffer.clear();
  PriceQueryPending = false;
}

}  // namespace
