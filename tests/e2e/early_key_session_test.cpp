// A key on the start logo before the client has reached the login gate, on a
// real X server: the login gate lets the client's connection wait.

#include "tests/e2e/session_fixture.h"

namespace e2e {
namespace {

TEST_F(SessionX11, AKeyOnTheLogoBeforeTheLoginGateIsReachedStillBringsTheServerList) {
  holdClientLogin = true;
  auto launcher = StartLauncher();
  ASSERT_TRUE(launcher->Started());
  const std::string client = LauncherToClient();
  ASSERT_FALSE(client.empty());
  auto shot = [&] { return xtest::Grab(xtest::Geometry(client)); };
  ASSERT_TRUE(Eventually([&] { return shot().At(1020, 4) == 0xFFFFFF; }, 120)) << "the start logo";
  Screenshot(client, "early_logo");
  ASSERT_EQ(gates->Connections(Gate::Login), launcherConnections) << "the client waits for the login gate";
  xtest::Xdo("windowactivate --sync " + client + " key space");
  EXPECT_TRUE(Eventually([&] { return shot().At(1020, 4) != 0xFFFFFF; }, 60)) << "the key takes the logo";
  ASSERT_EQ(gates->Connections(Gate::Login), launcherConnections) << "still before the connection";
  Screenshot(client, "early_no_logo");

  gates->HoldConnections(Gate::Login, false);
  ASSERT_TRUE(Next(Gate::Login, kLogoClickIdent, 0, 120)) << "the gate hears of the logo once reached";
  EXPECT_TRUE(PickTheServer(client)) << "the server list";
  Screenshot(client, "early_login");
  EXPECT_EQ(Got(Gate::Login, kLogoClickIdent).size(), 1u);
  EXPECT_TRUE(SanitizerReports().empty()) << SanitizerReports().front();
}

}  // namespace
}  // namespace e2e
