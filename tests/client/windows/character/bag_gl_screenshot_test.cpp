/*
 * Renders both bag windows with real OpenGL and compares the result with a kept picture. The demo
 * world's files have to exist before the screen starts on their folder, and the globals are filled
 * before the windows are painted. The pixels are read back while the windows still exist, and the
 * comparison runs after the device has stopped.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "client/state/client_globals.h"
#include "client/widgets/d_win_manager.h"
#include "client/windows/character/bag_family.h"
#include "client/windows/frm_dlg.h"
#include "client/world/actor.h"
#include "platform/app/application.h"
#include "platform/clock/clock.h"
#include "tests/client/windows/character/bag_fixture.h"
#include "tests/client/windows/screenshot_form.h"
#include "tests/support/demo_world.h"
#include "tests/support/gl_screenshot.h"
#include "tests/support/temp_folder.h"

// The bag and the hero bag over the demo world's pictures, drawn on the
// OpenGL device, compared (at half size) with a picture checked by eye once
// and kept beside this test. ORV_UPDATE_SCREENSHOTS=1 writes it again.
namespace bag_gl_screenshot_test {

// Size of the whole frame; reduced by 2, the compared picture is 320 x 170.
constexpr int kW = 640, kH = 340;

TEST(BagGlScreenshot, BagAndHeroBagWithTheirItems) {
  plat::clock::ManualClock clock{5000};
  plat::app::Application app;
  TempFolder folder;
  std::string problem;
  ASSERT_TRUE(test_support::BuildDemoWorld(folder.path(), nullptr, &problem)) << problem;
  test_support::GlWindowsScreen screen;
  ASSERT_TRUE(screen.Start(kW, kH, folder.path(), &problem)) << problem;
  ResetClientState();
  TActor player, hero;
  player.Gold = 1234567;
  PlayerActor = &player;
  HeroActor = &hero;
  HeroBagSize = 20;
  // A stack with 7 of 10 in Dura and DuraMax and a StackMax of 10, unlike the other items, whose
  // StackMax stays 0.
  TGameItem potions = MakeItem("金创药", 0, 1, 7, 10, 10);
  potions.Def.Look = 1;
  TGameItem sword = MakeItem("木剑", 5, 2), robe = MakeItem("布衣", 10, 3), candle = MakeItem("蜡烛", 3, 4, 5, 5);
  sword.Def.Look = 2;
  robe.Def.Look = 3;
  candle.Def.Look = 4;
  BagItems[6] = potions;
  BagItems[7] = sword;
  BagItems[8] = robe;
  // Slot 15 is column 1, row 1 of the bag's 8 columns, and slot 45 below is column 7, row 4, so
  // lower rows are covered too.
  BagItems[15] = candle;
  BagItems[45] = potions;
  HeroBagItems[0] = robe;
  HeroBagItems[6] = potions;
  test_support::Picture shot;
  {
    // The inner block ends the family, the form and the manager, in that order, before the device
    // is stopped; the picture is declared outside because it has to outlast them.
    TDWinManager manager("none.uic");
    TFrmDlg form(nullptr);
    form.FormCreate();
    RecordingBagServices services;
    TBagFamily family(form, services);
    PlaceWithoutLogoAndBar(form);
    family.ItemBag.DItemBag.GLeft = 10;
    family.ItemBag.DItemBag.GTop = 10;
    family.ItemBag.DItemBag.SetVisible(true);
    family.HeroItemBag.DHeroItemBag.GLeft = 390;
    family.HeroItemBag.DHeroItemBag.GTop = 10;
    family.HeroItemBag.DHeroItemBag.SetVisible(true);
    // Pictures load on first use: the second frame is the one kept.
    for (int pass = 0; pass < 2; ++pass) ASSERT_TRUE(screen.Paint(manager));
    shot = screen.screen.ReadBack();
  }
  screen.Stop();
  PlayerActor = HeroActor = nullptr;
  ResetClientState();

  // Checked before reducing, which works on a full kW x kH frame.
  ASSERT_EQ(shot.pixels.size(), static_cast<size_t>(kW * kH));
  const test_support::Picture got = test_support::Reduced(shot, 0, 0, kW, kH, 2);
  // An empty string means a match; otherwise the returned text shows up in the failure message.
  EXPECT_EQ(test_support::CompareWithKept(got, shot,
                                          std::filesystem::path(ORV_TEST_SOURCE_DIR) / "data" / "bag_windows_demo.bmp",
                                          {16, 2}),
            "");
}

}  // namespace bag_gl_screenshot_test
