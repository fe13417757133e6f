/*
 * Checks how the assistant's options, hot keys and item filter travel between a character's files
 * and the global state. Loading fills LoadedAssistantSettings and the keys, applying copies the
 * settings to the live options, and saving writes them back to the character's own folder. The
 * filter works on two global lists: ItemFilterLines holds the lines of the file, and FilterItems
 * holds the entries whose flags they set. Since all this state is global, the fixture clears it
 * around each test and gives the live options their earlier values back.
 */
#include "client/windows/features/assistant_settings.h"
#include <tuple>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "client/engine/sound_list.h"
#include "client/state/assistant_options.h"
#include "client/state/client_globals.h"
#include "client/state/data_loaders.h"
#include "client/windows/bar_state.h"
#include "client/world/actor_host.h"
#include "client/world/scene_draw_host.h"
#include "platform/ini/ini_file.h"
#include "tests/client/state/game_folder_fixture.h"
#include "tests/support/long_lists.h"

namespace {

class AssistantSettingsTest : public GameFolderTest {
 protected:
  void SetUp() override {
    GameFolderTest::SetUp();
    // The live values are copied before the reset below changes them. TearDown walks the two
    // option tables in the same order, because `kept` holds bare values without names.
    for (const TAssistantBoolOption& o : AssistantDisplayOptions()) kept.push_back(*o.Live);
    for (const TAssistantBoolOption& o : AssistantSkillOptions()) kept.push_back(*o.Live);
    EngineName = "E";
    LoadedAssistantSettings = TLoadedAssistantSettings();
    AssistantSettingsLoaded = false;
    ResetAssistantOptions();
    ItemFilterLines.clear();
    ForgetItemFilter();
    FilterItems.clear();
  }
  void TearDown() override {
    // The reset comes first, since the kept values written further down would otherwise be lost to
    // it.
    ResetAssistantOptions();
    ForgetItemFilter();
    ItemFilterLines.clear();
    FilterItems.clear();
    // The options other suites read go back to what they were.
    std::size_t i = 0;
    for (const TAssistantBoolOption& o : AssistantDisplayOptions()) *o.Live = kept[i++];
    for (const TAssistantBoolOption& o : AssistantSkillOptions()) *o.Live = kept[i++];
    EngineName = "Qesta引擎";
    GameFolderTest::TearDown();
  }
  // Loads and applies a character's file, as entering the game does.
  void Enter(const std::string& Name) {
    LoadAssistantSettings(Name, keys);
    ApplyAssistantSettings();
  }
  static std::string Ini(const std::string& Name) { return "Config\\ZyE_" + Name + "\\VyrAssistant.ini"; }
  // Makes a list whose entries have default flags, as a rebuild would, so a flag found set
  // afterwards must come from the filter lines.
  static void FilterList(std::initializer_list<const char*> Names) {
    FilterItems.clear();
    for (const char* n : Names) {
      TShowItem item;
      item.Name = n;
      FilterItems.push_back(item);
    }
  }
  TAssistantHotKeys keys;
  std::vector<bool> kept;
};

TEST_F(AssistantSettingsTest, AFirstLoadWritesEveryKeyWithItsDefault) {
  Enter("勇士");
  EXPECT_TRUE(AssistantSettingsLoaded);
  plat::ini::IniFile ini(Ini("勇士"));
  // The count covers both sections, so an option added to or removed from the file changes it.
  EXPECT_EQ(ini.ReadSection("Assistant").size() + ini.ReadSection("Hotkey").size(), 77u);
  EXPECT_EQ(ini.ReadString("Assistant", "Contrast", ""), "1");
  EXPECT_EQ(ini.ReadString("Assistant", "NoShift", ""), "0");
  EXPECT_EQ(ini.ReadString("Assistant", "EditCommonHp", ""), "10");
  EXPECT_EQ(ini.ReadString("Assistant", "EditRandomHpTimer", ""), "4");
  EXPECT_EQ(ini.ReadString("Assistant", "AutoMagicTime", ""), "4");
  EXPECT_EQ(ini.ReadString("Hotkey", "SetPetLockKey", ""), "0");
  EXPECT_TRUE(DCheckVyrDuraWarning);
  EXPECT_TRUE(AllowGroupOption);
  // The defaults written to the file must also reach the live options: 10 percent and 4 seconds.
  EXPECT_EQ(PlayerHpPotion.Percent, 10);
  EXPECT_DOUBLE_EQ(PlayerHpPotion.Interval, 4.0);
}

TEST_F(AssistantSettingsTest, TwoCharactersKeepTheirOwnSettings) {
  Enter("甲");
  DCheckVyrAutoPickItems = true;
  PlayerHpPotion = {true, 35, 2.5};
  ReturnScrollKind = 3;
  DCheckVyrLongHit = true;
  keys.UseHotkey = true;
  // A shortcut with a modifier bit, 16384 + 71 = 16455, shows that the whole number survives the
  // file and not just the letter.
  keys.Shortcut[9] = 0x4000 + 'G';
  SaveAssistantSettings("甲", keys);

  // Without this the second character would start with the first one's live values and keys, and
  // the checks below could not tell a leak from a load.
  ResetAssistantOptions();
  keys = {};
  Enter("乙");
  EXPECT_FALSE(DCheckVyrAutoPickItems);
  EXPECT_FALSE(PlayerHpPotion.On);
  DCheckVyrAvoidShift = true;
  SaveAssistantSettings("乙", keys);

  // Nothing is reset this time. The load itself has to switch off the option that the other
  // character left on.
  Enter("甲");
  EXPECT_TRUE(DCheckVyrAutoPickItems);
  EXPECT_FALSE(DCheckVyrAvoidShift);
  EXPECT_TRUE(PlayerHpPotion.On);
  EXPECT_EQ(PlayerHpPotion.Percent, 35);
  EXPECT_DOUBLE_EQ(PlayerHpPotion.Interval, 2.5);
  EXPECT_EQ(ReturnScrollKind, 3);
  EXPECT_TRUE(DCheckVyrLongHit);
  EXPECT_TRUE(keys.UseHotkey);
  EXPECT_EQ(keys.Shortcut[9], 0x4000 + 'G');
  Enter("乙");
  EXPECT_TRUE(DCheckVyrAvoidShift);
  EXPECT_FALSE(DCheckVyrAutoPickItems);
}

TEST_F(AssistantSettingsTest, DamagedValuesAreReplacedAndOtherLinesKept) {
  // Each line is damaged in its own way: a word where a number belongs, a negative percentage, a
  // timer of zero, a scroll kind out of range, a flag other than 0 or 1, and bytes that form no
  // line at all.
  Put(Ini("丙"),
      "; kept\r\n[Assistant]\r\nNoShift=yes\r\nEditCommonHp=-3\r\nEditCommonMpTimer=0\r\nEditSpecialHp=0\r\n"
      "EditSpecialHpTimer=0.3\r\nRandomType=9\r\nShowName=5\r\n[Other]\r\nMine=1\r\n[Hotkey]\r\nSetHorseKey=abc\r\n"
      "\x01\x02garbage\r\n");
  keys.Shortcut[9] = 77;
  Enter("丙");
  plat::ini::IniFile ini(Ini("丙"));
  // Unusable values are replaced in the file by their defaults: "yes" by 0, -3 by 10 and the zero
  // timer by 4. The comment, the foreign section and the stray bytes must come through the
  // rewrite.
  EXPECT_EQ(ini.ReadString("Assistant", "NoShift", ""), "0");
  EXPECT_EQ(ini.ReadString("Assistant", "EditCommonHp", ""), "10");
  EXPECT_EQ(ini.ReadString("Assistant", "EditCommonMpTimer", ""), "4");
  EXPECT_EQ(ini.ReadString("Other", "Mine", ""), "1");
  EXPECT_NE(Get(Ini("丙")).find("; kept"), std::string::npos);
  EXPECT_NE(Get(Ini("丙")).find("garbage"), std::string::npos);
  EXPECT_EQ(PlayerMpPotion.Interval, 4.0);
  EXPECT_EQ(PlayerSpecialHp.Percent, 1);        // 0 in the file becomes 1 in the edit
  EXPECT_DOUBLE_EQ(PlayerSpecialHp.Interval, 1);  // 0.3 normalised to 1
  EXPECT_EQ(ReturnScrollKind, 0);                // beyond the seven scrolls
  EXPECT_TRUE(ShowName);
  EXPECT_EQ(keys.Shortcut[9], 77);  // an unusable key keeps the action's shortcut
}

// "RandomType" names one of the seven scrolls: 7 is the last it takes.
TEST_F(AssistantSettingsTest, TheScrollKindTakesOneToSeven) {
  for (auto [stored, kind] : {std::pair{"0", 0}, {"1", 1}, {"7", 7}, {"8", 0}}) {
    Put(Ini("戊"), std::string("[Assistant]\r\nRandomType=") + stored + "\r\n");
    // A value that no case expects, so a load that left the kind alone would fail every case.
    ReturnScrollKind = 99;
    Enter("戊");
    EXPECT_EQ(ReturnScrollKind, kind) << stored;
  }
}

TEST_F(AssistantSettingsTest, AStoredZeroHotKeyClearsTheAction) {
  Put(Ini("丁"), "[Hotkey]\r\nSetHorseKey=0\r\nHeroCallHero=16449\r\n");
  // Slot 9 belongs to SetHorseKey. It starts with a shortcut so that the stored 0 is seen to clear
  // it, whereas an unreadable text, as in the damaged file above, leaves it alone.
  keys.Shortcut[9] = 71;
  Enter("丁");
  EXPECT_EQ(keys.Shortcut[9], 0);
  EXPECT_EQ(keys.Shortcut[0], 16449);
}

TEST_F(AssistantSettingsTest, NamesThatWouldLeaveTheConfigFolderWriteNothing) {
  // Path separators of both kinds, the parent folder and a control character are each refused as
  // part of a folder name.
  for (const char* name : {"../x", "a/b", "a\\b", "..", "x\x01"}) {
    keys = {};
    Enter(name);
    // A refused name still counts as loaded, so the saves below are really tried and must be
    // turned down by the name.
    EXPECT_TRUE(AssistantSettingsLoaded) << name;
    DCheckVyrAutoPickItems = true;
    SaveAssistantSettings(name, keys);
    LoadItemFilter(name);
    SaveItemFilter(name);
  }
  std::vector<std::string> made;
  // The whole tree under the root is listed, so a folder or file made in an unexpected place is
  // caught too.
  for (const auto& e : std::filesystem::recursive_directory_iterator(plat::fs::Root()))
    made.push_back(std::filesystem::relative(e.path(), plat::fs::Root()).string());
  EXPECT_EQ(made, std::vector<std::string>{}) << "nothing is made for a refused name";
}

TEST_F(AssistantSettingsTest, AnExistingLowerCaseConfigFolderIsTheOneUsed) {
  // The settings path is spelled "Config", so the existing folder has to be found without regard
  // to case. Where names differ by case, opening the path as spelled would make a second folder.
  std::filesystem::create_directories(plat::fs::Root() / "config" / "ZyE_Wu");
  Enter("Wu");
  EXPECT_TRUE(std::filesystem::exists(plat::fs::Root() / "config" / "ZyE_Wu" / "VyrAssistant.ini"));
  EXPECT_FALSE(std::filesystem::exists(plat::fs::Root() / "Config"));
}

TEST_F(AssistantSettingsTest, AnOversizedSettingsFileIsNeitherReadNorOverwritten) {
  // The filler alone is as long as the limit, so the heading lines push the file over it.
  // NoShift=1 stands at the front, where even a partial read would switch the option on.
  const std::string big = "[Assistant]\r\nNoShift=1\r\n" + std::string(kMaxAssistantFileBytes, ';');
  Put(Ini("己"), big);
  Enter("己");
  EXPECT_TRUE(AssistantSettingsLoaded);
  EXPECT_FALSE(DCheckVyrAvoidShift);
  SaveAssistantSettings("己", keys);
  EXPECT_EQ(Get(Ini("己")).size(), big.size());
}

// ---------------------------------------------------------------------------
// The item filter

TEST_F(AssistantSettingsTest, FilterFlagsComeFromTheCharactersFileAndUnknownLinesStay) {
  // The four flags are RareHint, AutoPickup, ShowName and AutoPlayPickup, in that order. Only the
  // exact text "1" sets one, so "01" and "x" count as off, and flags missing at the end of a line
  // are off as well.
  Put("Config\\ZyE_甲\\ItemFilter.dat",
      "; mine\r\n  木剑\t1\t0\t1\t0 \r\n红药 1\r\n蓝药 01 1 x 1\r\n未知 1 1 1 1\r\n\r\n");
  FilterList({"木剑", "红药", "蓝药"});
  LoadItemFilter("甲");
  EXPECT_TRUE(FilterItems[0].RareHint && !FilterItems[0].AutoPickup && FilterItems[0].ShowName);
  EXPECT_TRUE(FilterItems[1].RareHint && !FilterItems[1].AutoPickup && !FilterItems[1].AutoPlayPickup);
  EXPECT_TRUE(!FilterItems[2].RareHint && FilterItems[2].AutoPickup && !FilterItems[2].ShowName &&
              FilterItems[2].AutoPlayPickup);
  // Replaces the line in the list in memory, at its old place. The file changes only with the
  // save.
  StoreItemFilterLine(ItemFilterLine("红药", false, true, false, false));
  SaveItemFilter("甲");
  // The blanks around the first item's line are gone, while the comment, the odd flags, the
  // unknown item and the empty line are written as they were.
  EXPECT_EQ(Get("Config\\ZyE_甲\\ItemFilter.dat"),
            "; mine\r\n木剑\t1\t0\t1\t0\r\n红药\t0\t1\t0\t0\r\n蓝药 01 1 x 1\r\n未知 1 1 1 1\r\n\r\n");
}

TEST_F(AssistantSettingsTest, FindItemFilterLineMatchesTheWholeFirstToken) {
  ItemFilterLines = {"红药水\t1\t1\t1\t1", "; 红药", "红药 1", "大红药 1", "红药\t0\t0\t0\t0 红药", "Candle\t1\t0\t0\t0"};
  struct Case {
    const char* name;
    int line;
  };
  for (const Case& c : {Case{"红药", 4}, Case{"红药水", 0}, Case{"大红药", 3}, Case{"药", -1}, Case{"", -1},
                        Case{"Candle", 5}, Case{"candle", -1}, Case{"CANDLE", -1}})
    EXPECT_EQ(FindItemFilterLine(c.name), c.line) << c.name;
  ItemFilterLines.clear();
  EXPECT_EQ(FindItemFilterLine("红药"), -1);
}

TEST_F(AssistantSettingsTest, ACharacterWithoutAFilterFileStartsEmptyAndNeverGetsAnothersLines) {
  Put("Config\\ZyE_甲\\ItemFilter.dat", "红药\t1\t1\t1\t1\r\n");
  FilterList({"红药"});
  LoadItemFilter("甲");
  ASSERT_EQ(ItemFilterLines.size(), 1u);
  // A new list, so that flags set from the first character's file cannot pass for the second
  // one's.
  FilterList({"红药"});
  LoadItemFilter("乙");
  EXPECT_TRUE(ItemFilterLines.empty());
  EXPECT_FALSE(FilterItems[0].RareHint);
  EXPECT_EQ(Get("Config\\ZyE_乙\\ItemFilter.dat"), "");
  SaveItemFilter("乙");
  EXPECT_EQ(Get("Config\\ZyE_乙\\ItemFilter.dat"), "");
}

TEST_F(AssistantSettingsTest, TheFilterFileIsReadOncePerCharacter) {
  Put("Config\\ZyE_甲\\ItemFilter.dat", "红药\t1\t0\t0\t0\r\n");
  FilterList({"红药", "蓝药"});
  LoadItemFilter("甲");
  // A change made only in memory, which reading the file again would lose.
  StoreItemFilterLine(ItemFilterLine("蓝药", false, false, true, false));
  Put("Config\\ZyE_甲\\ItemFilter.dat", "红药\t0\t0\t0\t0\r\n");  // changed behind its back
  FilterList({"红药", "蓝药"});  // a rebuild, as a category or keyword makes
  LoadItemFilter("甲");
  EXPECT_TRUE(FilterItems[0].RareHint);
  EXPECT_TRUE(FilterItems[1].ShowName) << "a change in the window survives a rebuild";
  // As long as the lines are remembered, a load just applies them to the new list. Once they are
  // forgotten, the next load reads the file and finds the 0 written above.
  ForgetItemFilter();  // the character leaves
  FilterList({"红药", "蓝药"});
  LoadItemFilter("甲");
  EXPECT_FALSE(FilterItems[0].RareHint);
}

TEST_F(AssistantSettingsTest, AnOversizedFilterFileIsNotReadAndNotReplaced) {
  const std::string big = "红药\t1\t1\t1\t1\r\n" + std::string(kMaxAssistantFileBytes, ';');
  Put("Config\\ZyE_甲\\ItemFilter.dat", big);
  FilterList({"红药"});
  LoadItemFilter("甲");
  EXPECT_FALSE(FilterItems[0].RareHint);
  // Even with a changed line waiting in memory, the save must leave the file at its old size,
  // since its contents were never read and would be lost.
  StoreItemFilterLine(ItemFilterLine("红药", true, false, false, false));
  SaveItemFilter("甲");
  EXPECT_EQ(Get("Config\\ZyE_甲\\ItemFilter.dat").size(), big.size());
}

TEST_F(AssistantSettingsTest, TheResetLeavesAnEmptyFileAndTheListsOwnFlags) {
  Put("Config\\ZyE_甲\\ItemFilter.dat", "红药\t1\t1\t1\t1\r\n");
  // The item list brings flags of its own, here just AutoPickup. The character's line overrides
  // them as long as it exists.
  Put("Notes\\FilterItemNameList.txt", "红药 0 1 0 0 药品类\r\n");
  // The callback lets the character's filter be applied as part of building the list, so both
  // sources of flags are in place when the call returns.
  LoadFilterItemNames(kAllCategories, [] { LoadItemFilter("甲"); });
  ASSERT_TRUE(FilterItems.at(0).RareHint);
  ResetItemFilter("甲");
  // The list is built again because the reset is judged by a fresh build: RareHint came from the
  // removed line, and AutoPickup comes from the item list.
  LoadFilterItemNames(kAllCategories, [] { LoadItemFilter("甲"); });
  EXPECT_EQ(Get("Config\\ZyE_甲\\ItemFilter.dat"), "");
  EXPECT_FALSE(FilterItems.at(0).RareHint);
  EXPECT_TRUE(FilterItems.at(0).AutoPickup);
}

// Each line of the character's file finds its entry of the item list and
// sets its flags. bench/list_growth_bench measures how the time grows with
// the lists.
TEST_F(AssistantSettingsTest, LongFilterListsApply) {
  const test_support::ItemFilterLists lists = test_support::MakeItemFilterLists(4000);
  Put("Notes\\FilterItemNameList.txt", lists.NameList);
  Put("Config\\ZyE_甲\\ItemFilter.dat", lists.FilterFile);
  LoadFilterItemNames(kAllCategories, [] { LoadItemFilter("甲"); });
  ASSERT_EQ(FilterItems.size(), 4000u);
  // The first and the last entry together show that the lines reach both ends of the list.
  EXPECT_TRUE(FilterItems.at(0).RareHint);
  EXPECT_TRUE(FilterItems.back().RareHint);
}

// A seconds value of 0.1 is the lowest kept; below it the default is read
// and written back.
TEST_F(AssistantSettingsTest, SecondsTakeATenthAndNothingBelow) {
  for (auto [stored, read, written] : {std::tuple{"0.1", 0.1, "0.1"}, std::tuple{"0.09", 4.0, "4"},
                                       std::tuple{"12", 12.0, "12"}}) {
    SCOPED_TRACE(stored);
    Put(Ini("己"), std::string("[Assistant]\r\nEditCommonHpTimer=") + stored + "\r\nAutoMagicTime=" + stored + "\r\n");
    // Emptied so that a value read in an earlier round cannot satisfy this one.
    LoadedAssistantSettings = TLoadedAssistantSettings();
    // Loaded but not applied, so the number is seen as read. Applying may raise it further, as the
    // special potion's 0.3 that ends as 1 in the damaged file's test.
    LoadAssistantSettings("己", keys);
    EXPECT_DOUBLE_EQ(LoadedAssistantSettings.ProtectSeconds[0], read);
    plat::ini::IniFile ini(Ini("己"));
    // The file is checked as well: 0.09 is replaced by "4", while 0.1 and 12 keep their text.
    // AutoMagicTime follows the same limit.
    EXPECT_EQ(ini.ReadString("Assistant", "EditCommonHpTimer", ""), written);
    EXPECT_EQ(ini.ReadString("Assistant", "AutoMagicTime", ""), written);
  }
}

}  // namespace
