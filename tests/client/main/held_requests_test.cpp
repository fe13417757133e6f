// Requests made while the socket is still connecting to a gate.

#include <algorithm>

#include "client/main/client_idents.h"
#include "tests/client/main/main_fixture.h"
#include "tests/support/gate_server.h"

using namespace main_test;
using test_support::Gate;

namespace {

// The window beside gates that answer nothing, so that only what the test
// asks for is sent; the requests are told apart by their Recog.
class HeldRequestsTest : public GateWindowTest {
 protected:
  HeldRequestsTest() : GateWindowTest(test_support::GateScript{}) {}

  // The Recog of every CS_MINIMAP the gate got, in order.
  std::vector<int32_t> Asked(Gate g) {
    std::vector<int32_t> out;
    for (const auto& r : gate.Messages())
      if (r.gate == g && !r.run_login && r.header.Ident == CS_MINIMAP) out.push_back(r.header.Recog);
    return out;
  }
  void Ask(TfrmMain& m, int32_t Recog) { m.SendDefMsg(CS_MINIMAP, Recog, 0, 0, 0); }
  // Asks once more over the connection just made and waits until the gate
  // has it, so everything sent before it has arrived too.
  bool AskAndWait(TfrmMain& m, Gate g, int32_t Recog) {
    Ask(m, Recog);
    return Pump([&] {
      const auto asked = Asked(g);
      return std::find(asked.begin(), asked.end(), Recog) != asked.end();
    });
  }
};

TEST_F(HeldRequestsTest, WhatIsAskedBeforeTheLoginGateIsReachedGoesOutOnceInOrder) {
  WriteServerSettings(gate.port(Gate::Login));
  TfrmMain& m = MakeWithServices();
  m.FormShow();
  ASSERT_FALSE(m.SocketConnected);  // socket events come with the messages
  m.SendLogoClick();
  Ask(m, 1);
  Ask(m, 2);
  ASSERT_TRUE(Pump([&] { return m.SocketConnected; }));
  ASSERT_TRUE(AskAndWait(m, Gate::Login, 3));
  ASSERT_TRUE(gate.WaitIdle());
  const auto got = gate.Messages();
  ASSERT_EQ(got.size(), 4u);
  EXPECT_EQ(got[0].header.Ident, CS_LOGO_CLICK);
  EXPECT_EQ(Asked(Gate::Login), (std::vector<int32_t>{1, 2, 3}));
  for (size_t i = 0; i < got.size(); ++i) EXPECT_EQ(got[i].digit, static_cast<char>('1' + i));
}

// By stage: the login gate and the selection gate joined again after a
// logout are told what was asked while they connected; the selection gate
// reached from the login scene and a game gate (its run-login first) are
// not, those requests having been the scene's before. Whatever waited for a
// connection closed on purpose before it was made goes nowhere.
TEST_F(HeldRequestsTest, WhatWaitsForAConnectionDependsOnTheStageAndGoesWithADeliberateClose) {
  TfrmMain& m = MakeWithServices();
  struct Case {
    uint8_t stage;
    Gate gate;
    bool told;
  };
  int32_t recog = 0;
  std::vector<int32_t> dropped;
  for (const Case& c : {Case{0, Gate::Login, true}, Case{1, Gate::Selection, false},
                        Case{2, Gate::Selection, true}, Case{3, Gate::Game, false}}) {
    SCOPED_TRACE(static_cast<int>(c.stage));
    const int32_t stale = ++recog, early = ++recog, late = ++recog;
    m.ConnectTo("127.0.0.1", gate.port(c.gate), c.stage);
    Ask(m, stale);
    dropped.push_back(stale);
    m.ConnectTo("127.0.0.1", gate.port(c.gate), c.stage);  // before the first try connected
    Ask(m, early);
    if (!c.told) dropped.push_back(early);
    ASSERT_TRUE(Pump([&] { return m.SocketConnected; }));
    ASSERT_TRUE(AskAndWait(m, c.gate, late));
    const auto asked = Asked(c.gate);
    const std::vector<int32_t> expected = c.told ? std::vector<int32_t>{early, late} : std::vector<int32_t>{late};
    ASSERT_GE(asked.size(), expected.size());
    EXPECT_EQ(std::vector<int32_t>(asked.end() - static_cast<std::ptrdiff_t>(expected.size()), asked.end()), expected);
  }
  ASSERT_TRUE(gate.WaitIdle());
  for (Gate g : {Gate::Login, Gate::Selection, Gate::Game})
    for (int32_t r : Asked(g)) EXPECT_EQ(std::count(dropped.begin(), dropped.end(), r), 0) << r;
  for (const auto& r : gate.Messages()) {
    if (r.gate != Gate::Game) continue;
    EXPECT_TRUE(r.run_login) << "the game gate hears the run-login first";
    break;
  }
}

}  // namespace
