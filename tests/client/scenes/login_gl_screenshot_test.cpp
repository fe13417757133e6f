#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "client/scenes/login_scene.h"
#include "client/scenes/select_chr_scene.h"
#include "client/state/client_globals.h"
#include "client/state/screen_globals.h"
#include "platform/clock/clock.h"
#include "tests/support/demo_world.h"
#include "tests/support/gl_screenshot.h"
#include "tests/support/temp_folder.h"

// The login and selection scenes drawn on the OpenGL device with the demo
// world's pictures, compared at a quarter of their size with pictures
// checked by eye once and kept beside this test. Set ORV_UPDATE_SCREENSHOTS=1
// to write them again.
namespace login_gl_screenshot_test {

constexpr int kW = 800, kH = 600, kScale = 4;

using Picture = plat::image::Picture;

class LoginGlScreenshotTest : public ::testing::Test {
 protected:
  void SetUp() override {
    GameScreenWidth = kW;
    GameScreenHeight = kH;
    ScreenSizeClass = ScreenSizeClassFor(kW);
    std::string problem;
    ASSERT_TRUE(screen_.Start(kW, kH, true, &problem)) << problem;
    ASSERT_TRUE(test_support::BuildDemoWorld(folder_.path(), nullptr, &problem)) << problem;
    screen_.OpenLibraries(folder_.path());
  }
  void TearDown() override {
    screen_.Stop();
    GameScreenWidth = 1024;
    GameScreenHeight = 768;
    ScreenSizeClass = ScreenSizeClassFor(1024);
    ServerName.clear();
  }

  // Paints the scene twice (pictures load on first use) and compares the
  // screen with the kept picture `name`.
  void Check(TScene& scene, const std::string& name) {
    for (int pass = 0; pass < 2; ++pass) {
      ASSERT_TRUE(screen_.engine->Gfx_BeginScene(nullptr));
      screen_.engine->Gfx_ClearTarget(0xFF000000);
      scene.PaintScene(screen_.Screen());
      screen_.engine->Gfx_FinishScene();
    }
    const Picture shot = screen_.ReadBack();
    ASSERT_EQ(shot.width, kW);
    ASSERT_EQ(shot.height, kH);
    const Picture got = test_support::Reduced(shot, 0, 0, kW, kH, kScale);
    EXPECT_EQ(test_support::CompareWithKept(got, std::filesystem::path(ORV_TEST_SOURCE_DIR) / "data" / (name + ".bmp")),
              "")
        << name;
  }

  plat::clock::ManualClock clock_{100000};
  TempFolder folder_;
  test_support::GlScreen screen_;
};

TEST_F(LoginGlScreenshotTest, LoginBackgroundWithTheDoorHalfOpen) {
  TLoginScene scene;
  scene.StartDoorAnimation();
  for (int i = 0; i < 8; ++i) {
    clock_.Advance(101);
    scene.PaintScene(nullptr);
  }
  ASSERT_EQ(scene.DoorFrame, 8);
  Check(scene, "login_door");
}

TEST_F(LoginGlScreenshotTest, SelectionWithTwoCharactersOneStanding) {
  ServerName = "演示服务器";
  TSelectChrScene scene;
  scene.ClearSlots();
  scene.SetCharSlot("勇士", 0, 1, 22, 0);
  scene.SetCharSlot("小法师", 1, 2, 1018, 1);
  scene.MarkSelected(0);
  Check(scene, "select_two");
}

}  // namespace login_gl_screenshot_test
