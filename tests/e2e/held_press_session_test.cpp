// A login gate that answers the start logo late, on a real X server: the
// server list comes up under a press held on empty ground.

#include "tests/e2e/session_fixture.h"

namespace e2e {
namespace {

constexpr uint16_t kServerListIdent = 500;
// The first (and only) server button of the list.
const xtest::Rect kServerButton{420, 380, 180, 43};

bool LoginWindowShown(const std::string& client) {
  const xtest::Rect accountEdge{424, 300, 2, 34};
  return Count(xtest::Grab(xtest::Geometry(client)), accountEdge, FieldFrame) > 40;
}

// The login gate keeps the list the logo asks for until the test sends it.
class LateListX11 : public SessionX11 {
 protected:
  LateListX11() {
    test_support::GateRule late = test_support::When(Gate::Login, kLogoClick, {});
    late.set_vars = {{"listed", "1"}};
    script.rules.push_front(late);
  }
};

TEST_F(LateListX11, TheServerListThatCameUnderAHeldPressIsPickedOnlyByAPressOnIt) {
  auto launcher = StartLauncher();
  ASSERT_TRUE(launcher->Started());
  const std::string client = LauncherToClient();
  ASSERT_FALSE(client.empty());
  ASSERT_TRUE(PastTheLogo(client));
  const xtest::Shot before = Screenshot(client, "held_no_list");
  ASSERT_FALSE(LoginWindowShown(client));

  // Pressed where the server button will be, with nothing there yet, and held.
  const xtest::Rect at = xtest::Geometry(client);
  ASSERT_TRUE(xtest::Xdo("mousemove " + std::to_string(at.x + kServerButtonX) + " " +
                         std::to_string(at.y + kServerButtonY) + " mousedown 1"));
  // The gate answers the logo late, while the button is held.
  std::this_thread::sleep_for(std::chrono::milliseconds(1500));
  ASSERT_TRUE(gates->Push(Gate::Login, {test_support::TextMsg(kServerListIdent, "{server}/1/", 0, 0, 0, 1)}));
  ASSERT_TRUE(ShowsOver(client, before, kServerButton)) << "the server list";
  const xtest::Shot listed = Screenshot(client, "held_list");
  ASSERT_TRUE(xtest::Xdo("mouseup 1"));

  // The next press shows on the server button: the list stayed.
  ASSERT_TRUE(xtest::Xdo("mousedown 1"));
  EXPECT_TRUE(Eventually(
      [&] { return Changed(listed, xtest::Grab(xtest::Geometry(client)), kServerButton) > 100; }, 60))
      << "the press on the server button";
  Screenshot(client, "held_pressed");
  EXPECT_FALSE(LoginWindowShown(client)) << "the release of the held press picked the server";
  // Its release picks the server.
  ASSERT_TRUE(xtest::Xdo("mouseup 1"));
  EXPECT_TRUE(Eventually([&] { return LoginWindowShown(client); }, 60)) << "the login window";
  Screenshot(client, "held_login");
  EXPECT_EQ(Got(Gate::Login, kLogoClick).size(), 1u);
  EXPECT_TRUE(SanitizerReports().empty()) << SanitizerReports().front();
}

}  // namespace
}  // namespace e2e
