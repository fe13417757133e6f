// The start logo taken before the login gate's connection is made, with the
// client as the program builds it.

#include "tests/client/main/session_fixture.h"

using namespace session_test;

namespace {

class EarlyLogo : public ClientSession {};

// A key on the logo while the login gate lets the client wait: once the
// connection is made the gate hears of the logo and the server list shows.
TEST_F(EarlyLogo, AKeyBeforeTheLoginGateIsReachedStillBringsTheServerList) {
  holdLoginConnections = true;
  Start();
  TDControl* logo = session_form::Control("DLOGO");
  ASSERT_TRUE(Pump([&] { return !main->FirstActivationPending && session_form::Shown(logo); }));
  ASSERT_FALSE(main->SocketConnected);
  PressKey(plat::app::VK_SPACE, ' ');
  ASSERT_FALSE(session_form::Shown(logo));
  gate->HoldConnections(Gate::Login, false);
  // The system tries again 1, 3, 7, 15, 31 and 63 seconds after the first try.
  ASSERT_TRUE(Pump([&] { return main->SocketConnected; }, 70000));
  ASSERT_TRUE(ToLoginScene());
  EXPECT_TRUE(Pump([&] { return session_form::Shown(session_form::Control("DSServer1")); }));
  EXPECT_EQ(Count(Gate::Login, CS_LOGO_CLICK), 1);
}

}  // namespace
