// The client started full screen from the launcher, on a real X server with a
// window manager and a screen larger than the game: it covers the screen with
// the game's picture between bars, and Alt+Enter makes it a window.

#include "platform/app/window.h"
#include "tests/e2e/session_fixture.h"

namespace e2e {
namespace {

TEST_F(SessionX11, StartsFullScreenWhenTheLauncherSaysSoAndAltEnterMakesAWindow) {
  fullScreenClient = true;
  auto launcher = StartLauncher();
  ASSERT_TRUE(launcher->Started());
  const std::string client = LauncherToClient();
  ASSERT_FALSE(client.empty());
  ASSERT_NE(ReadBytes(game / "Client.ini").find("FullScreen=1"), std::string::npos) << "the launcher's box";
  int screenW = 0, screenH = 0;
  std::istringstream(xtest::XdoOutput("getdisplaygeometry")) >> screenW >> screenH;
  ASSERT_TRUE(screenW > 1024 && screenH > 768) << screenW << "x" << screenH;
  // The game's picture (the start logo or the login scene) between black bars.
  const plat::app::Rect picture = plat::app::FitPicture(1024, 768, screenW, screenH);
  xtest::Shot shot;
  const bool full = Eventually(
      [&] {
        shot = xtest::Grab(xtest::Geometry(client));
        return !shot.pixels.empty() && shot.area.w == screenW && shot.area.h == screenH &&
               shot.At(picture.left + 2, picture.top + 2) != 0 &&
               shot.At(picture.left + picture.width - 3, picture.top + picture.height - 3) != 0;
      },
      120);
  Screenshot(client, "full_screen_start");
  ASSERT_TRUE(full) << "the client covers the screen: " << xtest::Geometry(client).w << "x"
                    << xtest::Geometry(client).h;
  const int barX = picture.left > 0 ? picture.left / 2 : screenW / 2;
  const int barY = picture.left > 0 ? screenH / 2 : picture.top / 2;
  EXPECT_EQ(shot.At(barX, barY), 0u);

  // A window of the game's size.
  xtest::Xdo("windowactivate --sync " + client + " key alt+Return");
  EXPECT_TRUE(Eventually(
      [&] {
        const xtest::Rect g = xtest::Geometry(client);
        return g.w == 1024 && g.h == 768;
      },
      60))
      << xtest::Geometry(client).w << "x" << xtest::Geometry(client).h;
  Screenshot(client, "full_screen_to_window");
  EXPECT_TRUE(SanitizerReports().empty()) << SanitizerReports().front();
}

}  // namespace
}  // namespace e2e
