/*
 * Paints the player's state window on page 0 with fourteen pieces of equipment and compares the
 * frame with a kept bitmap. The world's files are built in a temporary folder first, the GL screen
 * starts on that folder, and the client globals are reset before the player, guild and equipment
 * are written into them. The window manager and form live in an inner scope, so they are destroyed
 * before the screen stops.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "client/state/client_globals.h"
#include "client/state/item_hint.h"
#include "client/state/server_config.h"
#include "client/state/world_values.h"
#include "client/widgets/d_win_manager.h"
#include "client/windows/character/character_family.h"
#include "client/windows/character/character_state.h"
#include "client/windows/frm_dlg.h"
#include "client/world/actor.h"
#include "platform/app/application.h"
#include "platform/clock/clock.h"
#include "tests/client/windows/screenshot_form.h"
#include "tests/support/demo_world.h"
#include "tests/support/demo_world_character.h"
#include "tests/support/gl_screenshot.h"
#include "tests/support/temp_folder.h"

// The player's state window with a full set of equipment over the demo
// world's pictures, drawn on the OpenGL device and compared (at half size)
// with a picture checked by eye once and kept beside this test.
// ORV_UPDATE_SCREENSHOTS=1 writes it again.
namespace state_window_gl_screenshot_test {

constexpr int kW = 600, kH = 400;
using Picture = plat::image::Picture;

// Each piece gets its own Id, so the two bracelets and the two rings stay distinct items although
// their names and looks are equal.
TGameItem Gear(const char* Name, uint8_t Kind, int Look, int32_t Id) {
  TGameItem item{};
  item.Def.Name.Assign(Name);
  item.Def.Kind = Kind;
  item.Def.Look = static_cast<uint16_t>(Look);
  item.MakeIndex = Id;
  item.Dura = item.DuraMax = 1000;
  return item;
}

TEST(StateWindowGlScreenshot, TheEquipmentPageWithAFullSet) {
  using namespace test_support::demo_gear;
  // Time stands still at 5000, so anything timed by this clock paints alike on every run.
  plat::clock::ManualClock clock{5000};
  plat::app::Application app;
  TempFolder folder;
  std::string problem;
  ASSERT_TRUE(test_support::BuildDemoWorld(folder.path(), nullptr, &problem)) << problem;
  test_support::GlWindowsScreen screen;
  ASSERT_TRUE(screen.Start(kW, kH, folder.path(), &problem)) << problem;
  ResetClientState();
  ResetCharacterState();
  TActor player;
  player.Name = "勇士";
  player.NameColour = 0xFFFFFF;
  player.Hair = 1;
  GuildName = "演示行会";
  GuildRankName = "会长";
  PlayerActor = &player;
  const struct {
    int index;
    TGameItem item;
  } set[] = {{0, Gear("布衣", 10, kRobe, 1)},     {1, Gear("木剑", 5, kSword, 2)},
             {2, Gear("蜡烛", 30, kLight, 3)},    {3, Gear("项链", 19, kNecklace, 4)},
             {4, Gear("头盔", 15, kHelmet, 5)},   {5, Gear("手镯", 24, kBracelet, 6)},
             {6, Gear("手镯", 24, kBracelet, 7)}, {7, Gear("戒指", 22, kRing, 8)},
             {8, Gear("戒指", 22, kRing, 9)},     {9, Gear("护身符", 25, kAmulet, 10)},
             {10, Gear("腰带", 54, kBelt, 11)},   {11, Gear("靴子", 52, kBoots, 12)},
             {12, Gear("宝石", 53, kCharm, 13)},  {13, Gear("斗笠", 16, kHat, 14)}};
  for (const auto& s : set) EquipItems[s.index] = s.item;
  Picture shot;
  {
    TDWinManager manager("none.uic");
    TFrmDlg form(nullptr);
    form.FormCreate();
    TCharacterFamily& family = form.AddFamily(std::make_unique<TCharacterFamily>(form));
    PlaceWithoutLogoAndBar(form);
    family.ToggleStateWindow(0, true);
    ASSERT_TRUE(family.State.Win->Visible);
    ASSERT_TRUE(family.State.Slots[13]->Visible);
    for (int pass = 0; pass < 2; ++pass) ASSERT_TRUE(screen.Paint(manager));
    // Only the frame left by the second paint is read back.
    shot = screen.screen.ReadBack();
  }
  screen.Stop();
  // The global points at a local actor, so it must be cleared before that actor goes out of scope.
  PlayerActor = nullptr;
  ResetClientState();
  ResetCharacterState();

  // The crop below needs a whole frame, 600 * 400 = 240000 pixels.
  ASSERT_EQ(shot.pixels.size(), static_cast<size_t>(kW * kH));
  // The window is 298 x 376 and starts 300 pixels from the right edge, here at x = 300. Halved,
  // the compared picture is 149 x 188.
  const Picture got = test_support::Reduced(shot, kW - 300, 0, 298, 376, 2);
  EXPECT_EQ(test_support::CompareWithKept(got, shot,
                                          std::filesystem::path(ORV_TEST_SOURCE_DIR) / "data" / "state_window_equipment.bmp",
                                          {16, 2}),
            "");
}

}  // namespace state_window_gl_screenshot_test
