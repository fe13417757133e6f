/*
 * Fills the global state that the character windows read, opens them side by side on one form and
 * paints them through the window manager. The frame is read back while the form and the device
 * still exist; after that the device is stopped and the globals are reset. The comparison comes
 * last and works on the copied pixels alone.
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
#include "tests/support/gate_script.h"
#include "tests/support/gl_screenshot.h"
#include "tests/support/temp_folder.h"

// The jewelry box, the zodiac window, the viewed-player window, the pulse
// panel, the mount window and the use prompt over the demo world's pictures,
// drawn on the OpenGL device and compared (at half size) with a picture
// checked by eye once and kept beside this test. ORV_UPDATE_SCREENSHOTS=1
// writes it again.
namespace character_windows_gl_screenshot_test {

constexpr int kW = 1024, kH = 768;
using Picture = plat::image::Picture;

// Look is taken as an int and narrowed to the item's 16 bits. Durability is full, 1000 of 1000.
TGameItem Gear(const char* Name, uint8_t Kind, int Look, int32_t Id) {
  TGameItem item{};
  item.Def.Name.Assign(Name);
  item.Def.Kind = Kind;
  item.Def.Look = static_cast<uint16_t>(Look);
  item.MakeIndex = Id;
  item.Dura = item.DuraMax = 1000;
  return item;
}

TEST(CharacterWindowsGlScreenshot, JewelryZodiacViewedPulseMountAndPrompt) {
  using namespace test_support::demo_gear;
  // Nothing here advances this clock, so time-dependent drawing is the same in every run.
  plat::clock::ManualClock clock{5000};
  plat::app::Application app;
  TempFolder folder;
  std::string problem;
  // The world has to be written before the screen starts, as Start is given the same folder.
  ASSERT_TRUE(test_support::BuildDemoWorld(folder.path(), nullptr, &problem)) << problem;
  test_support::GlWindowsScreen screen;
  ASSERT_TRUE(screen.Start(kW, kH, folder.path(), &problem)) << problem;
  ResetClientState();
  ResetCharacterState();
  ResetWorldValues();
  ResetServerConfig();
  reinterpret_cast<uint8_t*>(&ServerConfig)[37] = 1;
  reinterpret_cast<uint8_t*>(&ServerConfig)[38] = 1;
  TActor player;
  player.Name = "勇士";
  PlayerActor = &player;
  JewelryItems[0] = Gear("项链", 19, kNecklace, 1);
  JewelryItems[4] = Gear("宝石", 53, kCharm, 2);
  ZodiacItems[4] = Gear("青龙", 61, kJade, 3);
  ZodiacItems[11] = Gear("玄猪", 61, kAmulet, 4);
  // The mount window reads its card from EquipItems[2]: level 7, growth 30/100 and, from the
  // durability Gear sets, hunger 1000/1000.
  TGameItem card = Gear("赤兔马牌", 30, kLight, 5);
  card.Def.Shape = test_support::demo::kHorse;
  card.Def.SoulLevel = 7;
  card.Value = 30;
  card.Def.SoulExpMax = 100;
  EquipItems[2] = card;
  MountSkillStates[0] = 1, MountSkillStates[1] = 5, MountSkillStates[2] = 9;
  // In order: 5 free points, level 12, and progress 30 of 100.
  PulseValues[0] = 5, PulseValues[1] = 12, PulseValues[2] = 30, PulseValues[3] = 100;
  // The indices are page - 1, group - 1 and point, so this opens the first point of the group
  // clicked further down.
  PulsePoints[0][0][0] = 1;
  // Kind stays 0, which makes this a prompt for the player's bag, not the hero's. With the clock
  // standing still the countdown remains at 9 seconds.
  TUsePrompt prompt{};
  prompt.Shown = 1;
  prompt.Duration = 9000;
  prompt.Item = Gear("金创药", 0, kJade, 6);
  UsePrompts.push_back(prompt);
  Picture shot;
  {
    // Declared before the form and so destroyed after it; the scope closes before the device is
    // stopped.
    TDWinManager manager("none.uic");
    TFrmDlg form(nullptr);
    form.FormCreate();
    TCharacterFamily& family = form.AddFamily(std::make_unique<TCharacterFamily>(form));
    // Comes before the coordinates below, which then replace the standard placement.
    PlaceWithoutLogoAndBar(form);
    auto& own = family.JewelryZodiac.Owners[TJewelryZodiacWindows::Player];
    own.Jewelry->GLeft = 10, own.Jewelry->GTop = 10;
    own.Zodiac->GLeft = 10, own.Zodiac->GTop = 200;
    own.Jewelry->SetVisible(true);
    own.Zodiac->SetVisible(true);
    TUserStateRecord rec = test_support::DemoViewedPlayer();
    rec.NameColor = 0xFFFFFF;
    family.Viewed.Receive(0, rec);
    family.Viewed.DUserState1->GLeft = 280, family.Viewed.DUserState1->GTop = 10;
    family.Pulse.Win->GLeft = 10, family.Pulse.Win->GTop = 450;
    family.Pulse.Win->SetVisible(true);
    family.Pulse.WinMouseUp(200, 100);  // dragon 1, group 1
    family.Mount.DHorse->GLeft = 590, family.Mount.DHorse->GTop = 10;
    // Needs the card already in EquipItems[2].
    family.Mount.Open();
    family.UsePrompt.DTaskAdd->SetVisible(true);
    // The first pass starts the prompt's countdown; the picture is taken from the second.
    for (int pass = 0; pass < 2; ++pass) ASSERT_TRUE(screen.Paint(manager));
    shot = screen.screen.ReadBack();
  }
  screen.Stop();
  // The actor is a local of this test, so the global must not outlive it.
  PlayerActor = nullptr;
  UsePrompts.clear();
  PulseState = TPulseState{};
  ResetClientState();
  ResetCharacterState();
  ResetWorldValues();
  ResetServerConfig();

  // A failed ASSERT leaves the test at once, which is harmless here because the globals are
  // already reset.
  ASSERT_EQ(shot.pixels.size(), static_cast<size_t>(kW * kH));
  const Picture got = test_support::Reduced(shot, 0, 0, kW, kH, 2);
  // An empty string means the pictures match; otherwise the text returned appears in the failure
  // message.
  EXPECT_EQ(test_support::CompareWithKept(got, shot,
                                          std::filesystem::path(ORV_TEST_SOURCE_DIR) / "data" / "character_windows.bmp",
                                          {16, 2}),
            "");
}

}  // namespace character_windows_gl_screenshot_test
