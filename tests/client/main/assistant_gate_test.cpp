// The real main window with the assistant window on the demo map, connected
// to the scripted gate: the server's settings load the character's settings
// and tell the server the group permission, F12 opens the window, and the
// options switched on in it act in the world.

#include <string>
#include <vector>

#include "client/engine/play_sound_thread.h"
#include "client/engine/sound_list.h"
#include "client/main/client_idents.h"
#include "client/main/main_services_dialogs.h"
#include "client/main/main_services_input.h"
#include "client/main/main_services_overlay.h"
#include "client/main/main_services_world.h"
#include "client/main/scene_overlay.h"
#include "client/main/server_idents.h"
#include "client/scenes/login_scene.h"
#include "client/state/data_loaders.h"
#include "client/state/assistant_options.h"
#include "client/state/client_globals.h"
#include "client/state/world_values.h"
#include "client/widgets/d_control.h"
#include "client/windows/bar_state.h"
#include "client/windows/features/assistant_window.h"
#include "client/windows/frm_dlg.h"
#include "client/world/actor.h"
#include "client/world/auto_play.h"
#include "client/world/play_scene.h"
#include "platform/fs/fs.h"
#include "platform/ini/ini_file.h"
#include "tests/client/main/demo_gate_fixture.h"
#include "tests/client/main/gate_switches.h"
#include "tests/client/main/main_fixture.h"
#include "tests/support/demo_world.h"
#include "tests/support/gate_server.h"

using namespace main_test;
using test_support::BodyForm;
using test_support::Gate;
using test_support::TextMsg;

namespace {

class AssistantGateTest : public DemoGateWindowTest {
 protected:
  TfrmMain& InGame() { return InGameAt(test_support::demo::kCandleX, test_support::demo::kCandleY, "勇士"); }

  bool CandleOnTheGround() {
    std::vector<TDropItem*> items;
    PlayScene->ListDropItemsAtCell(test_support::demo::kCandleX, test_support::demo::kCandleY, items);
    return !items.empty();
  }
  // A left click on a widget of the window through the main window.
  void Click(TfrmMain& M, TDControl& C) {
    const int x = C.ParentToScreenX(C.GLeft) + 5, y = C.ParentToScreenY(C.GTop) + 5;
    M.FormMouseDown(plat::app::mbLeft, plat::app::ssLeft, x, y);
    M.FormMouseUp(plat::app::mbLeft, 0, x, y);
  }
  // The server's settings load the character's; F12 opens the window on
  // tab Tab.
  void OpenLoadedOnTab(TfrmMain& M, int Tab) {
    ASSERT_TRUE(gate.Push(Gate::Login, {test_support::BytesMsg(BodyForm::RecordTwice, SC_SERVER_CONFIG,
                                                               std::string(46, '\0'))}));
    ASSERT_TRUE(Pump([&] { return AssistantSettingsLoaded; }));
    uint16_t f12 = 123;
    M.FormKeyDown(f12, 0);
    TAssistantWindow& w = *AssistantWindow();
    ASSERT_TRUE(w.Visible());
    w.TabClick(w.Tabs[static_cast<std::size_t>(Tab)]);
  }
  // Messages with the manual clock running for Ms.
  void Run(uint32_t Ms) {
    for (uint32_t t = 0; t < Ms; t += 10) {
      clock.Advance(10);
      app.ProcessMessages();
    }
  }

};

// The flows below run against the plain gate and each switch that keeps answers whole.
class AssistantGateSwitch : public OnEachSwitch<AssistantGateTest> {};
INSTANTIATE_TEST_SUITE_P(Gates, AssistantGateSwitch, WholeAnswerSwitches(), SwitchName);

TEST_P(AssistantGateSwitch, TheServersSettingsLoadTheCharactersFileAndPickUpEverythingActs) {
  TfrmMain& m = InGame();
  using namespace test_support::demo;
  ASSERT_NE(AssistantWindow(), nullptr);
  ASSERT_TRUE(gate.Push(Gate::Login, {TextMsg(SC_GROUND_ITEM_SHOW, "蜡烛", kCandleGroundId, kCandleX, kCandleY, 3),
                                      test_support::BytesMsg(BodyForm::RecordTwice, SC_SERVER_CONFIG,
                                                             std::string(46, '\0'))}));
  // Loaded once, the file made with its defaults; "Contrast" allows groups,
  // which the server is told.
  ASSERT_TRUE(Pump([&] { return !Got(CS_GROUP_PERMISSION).empty() && CandleOnTheGround(); }));
  const auto told = Got(CS_GROUP_PERMISSION)[0];
  EXPECT_EQ(told.header.Recog, 0);
  EXPECT_EQ(told.header.Param, 1);
  EXPECT_EQ(told.header.Tag, 0);
  EXPECT_EQ(told.header.Series, 0);
  EXPECT_EQ(told.body, "");
  EXPECT_TRUE(AssistantSettingsLoaded);
  EXPECT_TRUE(AllowGroup);
  TDCheckBox* group = AssistantWindow()->Box("DCheckContrast");
  ASSERT_NE(group, nullptr);
  EXPECT_TRUE(group->Checked);  // the assistant's group box says so
  const std::string ini = "Config\\Zy" + EngineName + "_勇士\\VyrAssistant.ini";
  EXPECT_EQ(plat::ini::IniFile(ini).ReadString("Assistant", "AutoPuckUpItem", ""), "0");

  // The filter does not pick the candle up: nothing goes out while the
  // player stands on it (the later permission request shows what went before).
  Run(3000);
  m.SendAllowGroup(true);
  ASSERT_TRUE(Pump([&] { return Got(CS_GROUP_PERMISSION).size() == 2; }));
  EXPECT_TRUE(Got(CS_PICKUP).empty());

  // F12 opens the window; "全部拾取" on the items tab switches pick-up of
  // everything on, and the candle is picked up.
  uint16_t f12 = 123;
  m.FormKeyDown(f12, 0);
  TAssistantWindow& w = *AssistantWindow();
  ASSERT_TRUE(w.Visible());
  w.TabClick(w.Tabs[1]);
  TDCheckBox& all = *w.Box("DCheckVyrAutoPickItems");
  ASSERT_TRUE(all.Visible);
  Click(m, all);
  EXPECT_TRUE(DCheckVyrAutoPickItems);
  ASSERT_TRUE(Pump([&] { return !Got(CS_PICKUP).empty(); }));
  const auto pick = Got(CS_PICKUP)[0];
  EXPECT_EQ(pick.header.Recog, 0);
  EXPECT_EQ(pick.header.Param, kCandleX);
  EXPECT_EQ(pick.header.Tag, kCandleY);
  EXPECT_EQ(pick.header.Series, 0);
  EXPECT_EQ(pick.body, "");
  // The gate's answer takes the candle off the ground.
  ASSERT_TRUE(gate.Push(Gate::Login, {TextMsg(SC_GROUND_ITEM_HIDE, std::to_string(kPlayerId), kCandleGroundId,
                                               kCandleX, kCandleY)}));
  ASSERT_TRUE(Pump([&] { return !CandleOnTheGround(); }));

  // Hiding the window saves the option for this character.
  m.FormKeyDown(f12, 0);
  EXPECT_FALSE(w.Visible());
  EXPECT_EQ(plat::ini::IniFile(ini).ReadString("Assistant", "AutoPuckUpItem", ""), "1");
}

TEST_F(AssistantGateTest, NothingIsSavedBeforeTheLoadAndLeavingTheGameKeepsTheChanges) {
  InGame();
  const std::string ini = "Config\\Zy" + EngineName + "_勇士\\VyrAssistant.ini";
  ASSERT_TRUE(plat::fs::ForceDirectories("Config\\Zy" + EngineName + "_勇士"));
  ASSERT_TRUE(plat::fs::WriteFile(ini, "[Assistant]\r\nNoShift=1\r\n"));
  input.SaveAssistantSettings();  // as the main window's close does
  EXPECT_EQ(plat::fs::ReadFile(ini).value_or(""), "[Assistant]\r\nNoShift=1\r\n")
      << "settings never loaded are not written over the stored ones";
  realDialogs.LoadAssistantSettings();
  realDialogs.ApplyAssistantSettings();
  EXPECT_TRUE(DCheckVyrAvoidShift);
  DCheckVyrAutoPickItems = true;
  realDialogs.MarkAssistantSettingsUnloaded();  // the character leaves the game
  EXPECT_FALSE(AssistantSettingsLoaded);
  EXPECT_EQ(plat::ini::IniFile(ini).ReadString("Assistant", "AutoPuckUpItem", ""), "1");
  EXPECT_EQ(plat::ini::IniFile(ini).ReadString("Assistant", "NoShift", ""), "1");
}

TEST_F(AssistantGateTest, TheHeroBoxesTellTheServerOnlyForAHeroOfTheirJob) {
  TfrmMain& m = InGame();
  TActor hero;
  hero.Job = 1;  // a wizard: no half moon
  HeroActor = &hero;
  uint16_t f12 = 123;
  m.FormKeyDown(f12, 0);
  TAssistantWindow& w = *AssistantWindow();
  w.TabClick(w.Tabs[3]);
  Click(m, *w.Box("DHalfamonth"));
  EXPECT_FALSE(w.Box("DHalfamonth")->Checked);
  Click(m, *w.Box("DCheckVyrHeroShield"));
  hero.Job = 0;
  Click(m, *w.Box("DHalfamonth"));
  Click(m, *w.Box("DHalfamonth"));
  ASSERT_TRUE(Pump([&] { return Got(CS_HERO_HALF_MOON).size() == 2 && !Got(CS_HERO_AUTO_DEFENCE).empty(); }));
  const auto shield = Got(CS_HERO_AUTO_DEFENCE);
  ASSERT_EQ(shield.size(), 1u);
  EXPECT_EQ(shield[0].header.Recog, 1);
  const auto half = Got(CS_HERO_HALF_MOON);
  for (std::size_t i = 0; i < 2; ++i) {
    EXPECT_EQ(half[i].header.Recog, static_cast<int32_t>(i + 1)) << "1 on, 2 off";
    EXPECT_EQ(half[i].header.Param, 0);
    EXPECT_EQ(half[i].header.Tag, 0);
    EXPECT_EQ(half[i].header.Series, 0);
    EXPECT_EQ(half[i].body, "");
  }
  EXPECT_FALSE(DHalfamonth);
  EXPECT_TRUE(DCheckVyrHeroShield);
}

}  // namespace

namespace {

// A keyword typed into the item tab keeps its list while the window is
// hidden and shown again; the next character's first load shows every
// category again, and the field and the category button say so.
TEST_F(AssistantGateTest, TheItemListAndItsKeywordAgreeAcrossHidingAndTheNextLoad) {
  TfrmMain& m = InGame();
  const auto config = test_support::BytesMsg(BodyForm::RecordTwice, SC_SERVER_CONFIG, std::string(46, '\0'));
  ASSERT_TRUE(gate.Push(Gate::Login, {config}));
  ASSERT_TRUE(Pump([&] { return AssistantSettingsLoaded; }));
  uint16_t f12 = 123;
  m.FormKeyDown(f12, 0);
  TAssistantWindow& w = *AssistantWindow();
  w.TabClick(w.Tabs[1]);
  const size_t all = FilterItems.size();
  w.DNewVyrItemNamekey->SetFocus();
  for (char c : std::string("蜡")) m.FormKeyPress(c);
  const size_t filtered = FilterItems.size();
  ASSERT_GT(filtered, 0u);
  ASSERT_LT(filtered, all);
  for (int pass = 0; pass < 2; ++pass) m.FormKeyDown(f12, 0);
  ASSERT_TRUE(w.Visible());
  EXPECT_EQ(w.DNewVyrItemNamekey->GetText(), "蜡");
  EXPECT_EQ(FilterItems.size(), filtered);

  m.FormKeyDown(f12, 0);
  realDialogs.MarkAssistantSettingsUnloaded();  // the character leaves the game and comes back
  ASSERT_TRUE(gate.Push(Gate::Login, {config}));
  ASSERT_TRUE(Pump([&] { return AssistantSettingsLoaded; }));
  m.FormKeyDown(f12, 0);
  EXPECT_EQ(FilterItems.size(), all);
  EXPECT_EQ(w.DNewVyrItemNamekey->GetText(), "");
  EXPECT_EQ(w.DNewVyrItemName->Hint, "(全部分类)");
}

}  // namespace

namespace {

// The item tab's keyword field and its list agree: a category chosen
// empties the field, and a keyword typed again searches every category.
TEST_F(AssistantGateTest, AChosenCategoryEmptiesTheKeywordAndAKeywordSearchesEveryCategory) {
  TfrmMain& m = InGame();
  ASSERT_NO_FATAL_FAILURE(OpenLoadedOnTab(m, 1));
  TAssistantWindow& w = *AssistantWindow();
  auto typeKeyword = [&] {
    w.DNewVyrItemNamekey->SetFocus();
    for (char c : std::string("蜡")) m.FormKeyPress(c);
  };
  typeKeyword();
  const size_t filtered = FilterItems.size();
  ASSERT_GT(filtered, 0u);
  w.CategoryChosen(1);  // every category
  EXPECT_EQ(w.DNewVyrItemName->Hint, "(全部分类)");
  EXPECT_EQ(w.DNewVyrItemNamekey->GetText(), "");
  const size_t all = FilterItems.size();
  EXPECT_GT(all, filtered);
  Run(100);  // painted while the field still has the focus: the list stays
  EXPECT_EQ(FilterItems.size(), all);

  typeKeyword();
  EXPECT_EQ(FilterItems.size(), filtered);
  EXPECT_EQ(w.DNewVyrItemName->Hint, "(全部分类)");
}

}  // namespace

namespace {

// The sound box of the first tab switches the sounds the program plays,
// through the bottom bar's switch, at each click; the box beside it does not.
TEST_F(AssistantGateTest, TheSoundBoxSwitchesTheProgramsSoundsAtEachClick) {
  TfrmMain& m = InGame();
  ASSERT_NO_FATAL_FAILURE(OpenLoadedOnTab(m, 0));
  TAssistantWindow& w = *AssistantWindow();
  TDCheckBox* sound = w.Box("DCheckSYNameShow");
  TDCheckBox* shake = w.Box("DCheckMakeShake");
  ASSERT_NE(sound, nullptr);
  ASSERT_NE(shake, nullptr);
  ASSERT_TRUE(sound->Visible);
  ASSERT_TRUE(sound->Checked);
  ASSERT_TRUE(SoundEnabled);
  ASSERT_FALSE(shake->Checked);
  for (bool on : {false, true, false}) {
    Click(m, *sound);
    EXPECT_EQ(sound->Checked, on);
    EXPECT_EQ(SoundEnabled, on);
  }
  Click(m, *shake);
  ASSERT_TRUE(shake->Checked);
  EXPECT_FALSE(SoundEnabled);
  Click(m, *sound);
  EXPECT_TRUE(SoundEnabled);
}

}  // namespace
