/*
 * Checks the loaders that fill the client's global tables from files under Data and Notes, and the
 * lookups that read those tables. A test puts a file with good and bad lines into the game folder,
 * calls a loader, then compares the table's size, its entries and what the lookups return.
 * DataUnitStartup makes the folders and loads tables in one go, and DataUnitShutdown empties them
 * again. The loaders differ in how they treat blank fields, comment lines and missing files, so a
 * rule seen for one table may not hold for the next.
 */
#include "client/state/data_loaders.h"

#include <cstring>
#include <utility>

#include "client/state/bag_operations.h"
#include "client/state/mosaic_texts.h"
#include "tests/client/state/game_folder_fixture.h"
#include "tests/client/state/state_fixture.h"
#include "tests/support/long_lists.h"
#include "tests/support/peak_allocation.h"

namespace {

class DataLoadersTest : public GameFolderTest {
 protected:
  // The tables are globals, so without this the next test would find them filled.
  void TearDown() override {
    DataUnitShutdown();
    GameFolderTest::TearDown();
  }
};

TEST_F(DataLoadersTest, StartupCreatesFoldersAndEmptyTables) {
  std::string error;
  ASSERT_TRUE(DataUnitStartup(error));
  for (const char* folder : {"Data", "Map", "Notes", "Wav", "Notes\\CustomMonster", "Notes\\CustomNPC", "Notes\\CustomMagic"})
    EXPECT_TRUE(plat::fs::DirectoryExists(folder)) << folder;
  EXPECT_TRUE(std::filesystem::is_directory(plat::fs::Root() / "Map"));  // one spelling
  for (const char* made : {"Data\\SkillDesc.dat", "Notes\\AttrDescList.txt", "Data\\MapDesc.dat",
                           "Notes\\FilterItemDescList.Dat", "Data\\CommandItems.dat"})
    EXPECT_EQ(Get(made), "") << made;
  // These files stay absent, while the five above are created empty. LoadFilterItemNames does
  // create FilterItemNameList.txt when it is missing, so its absence shows that startup does not
  // run that loader.
  for (const char* left : {"Notes\\PulsesDescList.Dat", "Notes\\HeroPulsesDescList.Dat", "Notes\\MosaicLevel.sdb",
                           "Notes\\StdEffect.sdb", "Notes\\FilterItemNameList.txt"})
    EXPECT_FALSE(plat::fs::FileExists(left)) << left;
}

TEST_F(DataLoadersTest, StartupReportsAFolderItCannotCreate) {
  // A plain file named Notes stops the folder from being made. Startup then reports that name and
  // loads nothing, although SkillDesc.dat holds a valid line.
  Put("Notes", "a file where a folder belongs");
  Put("Data\\SkillDesc.dat", "a,b,c\r\n");
  std::string error;
  EXPECT_FALSE(DataUnitStartup(error));
  EXPECT_EQ(error, "Notes");
  EXPECT_TRUE(SkillDescs.empty());
}

TEST_F(DataLoadersTest, SkillDescsKeepCommasOfTheDescription) {
  // The line is trimmed and split at its first two commas only, so the text keeps its later commas
  // and its leading space. Comments, blank lines, the line with two fields and the one with
  // nothing but commas after the category are dropped. A failed lookup empties the text, so the
  // earlier result does not linger.
  Put("Data\\SkillDesc.dat",
      "; category,name,text\r\n"
      "  战士,烈火剑法, 伤害高,耗魔,短  \r\n"
      "\r\n"
      "战士,半月弯刀\r\n"
      "战士,,,\r\n");
  LoadSkillDescs();
  ASSERT_EQ(SkillDescs.size(), 1u);
  std::string text;
  GetSkillDesc("烈火剑法", text);
  EXPECT_EQ(text, " 伤害高,耗魔,短");
  GetSkillDesc("半月弯刀", text);
  EXPECT_EQ(text, "");
}

TEST_F(DataLoadersTest, NameTextTablesAndTheirLookups) {
  // Lines split at the first equals sign, so a value may contain another. A line without one, or
  // with an empty name or value, is dropped, which leaves both 12 lines and Abc. Lookups ignore
  // case and put a backslash before text they find.
  Put("Notes\\AttrDescList.txt", "12=Hit +%d|50% more\r\nnoequals\r\n=empty\r\n13=\r\n12=later\r\nAbc=x\r\n");
  Put("Notes\\FilterItemDescList.Dat", "金币=money=coins\r\n");
  LoadAttrDescs();
  LoadFilterItemDescs();
  EXPECT_EQ(AttrDescs.size(), 3u);
  std::string text;
  GetAttrDesc("12", text);
  EXPECT_EQ(text, "\\Hit +%d|50% more");  // first match
  GetAttrDesc("aBC", text);
  EXPECT_EQ(text, "\\x");
  GetAttrDesc("13", text);
  EXPECT_EQ(text, "");
  GetFilterItemDesc("金币", text);
  EXPECT_EQ(text, "\\money=coins");
  // A description fills only its one number; other '%' stay as they are.
  EXPECT_EQ(FillAttrDesc("%s +%d (%d) 5%", 7), "%s +7 (%d) 5%");
}

TEST_F(DataLoadersTest, MapDescsNeedSixFields) {
  // The second line has five fields and is dropped. In the third the double comma counts as one
  // separator, so the fields are 3, 5, 6, the label, 9 and 0.
  Put("Data\\MapDesc.dat", "0,  12 ,30,比奇城,$FF00,1\r\n3\t5\t6\t安全区\t255\r\n3,,5,6,门,9,0\r\n");
  LoadMapDescs();
  ASSERT_EQ(MapDescs.size(), 2u);
  EXPECT_EQ(MapDescs[0].MapName, "0");
  EXPECT_EQ(MapDescs[0].X, 12);
  EXPECT_EQ(MapDescs[0].Y, 30);
  EXPECT_EQ(MapDescs[0].Label, "比奇城");
  EXPECT_EQ(MapDescs[0].ColorText, "$FF00");
  EXPECT_EQ(MapDescs[0].ViewFlag, "1");
  EXPECT_EQ(MapDescs[1].Label, "门");  // runs of separators count as one
  EXPECT_EQ(MapDescs[1].ViewFlag, "0");
}

TEST_F(DataLoadersTest, PulseLinesKeepEmptyFieldsAndFillMissingOnes) {
  std::string full = "p";
  // Ninety fields make nine groups of ten, a title and its nine texts. Group 8 starts at field 80,
  // so its title is 80 and its last text 89. In the next line the empty field keeps its place,
  // which puts a2 at text 1; the line without a name is dropped.
  for (int i = 0; i < 90; ++i) full += "," + std::to_string(i);
  Put("Notes\\PulsesDescList.Dat", full + "\r\nq,T0,,a2\r\n,T0,t\r\n");
  LoadPulseDescs();
  LoadHeroPulseDescs();
  ASSERT_EQ(PulseDescs.size(), 2u);
  EXPECT_EQ(PulseDescs[0].Titles[0], "0");
  EXPECT_EQ(PulseDescs[0].Texts[0][8], "9");
  EXPECT_EQ(PulseDescs[0].Titles[8], "80");
  EXPECT_EQ(PulseDescs[0].Texts[8][8], "89");
  EXPECT_EQ(PulseDescs[1].Titles[0], "T0");
  EXPECT_EQ(PulseDescs[1].Texts[0][0], "");
  EXPECT_EQ(PulseDescs[1].Texts[0][1], "a2");
  EXPECT_EQ(PulseDescs[1].Texts[8][8], "");
  EXPECT_TRUE(HeroPulseDescs.empty());
  EXPECT_FALSE(plat::fs::FileExists("Notes\\HeroPulsesDescList.Dat"));
}

// The panel has nine pages: a file of 100,000 one-letter lines keeps nine
// records and little memory (each record holds 90 strings).
TEST_F(DataLoadersTest, PulseTablesKeepOneRecordPerPage) {
  std::string lines;
  for (int i = 0; i < 100000; ++i) lines += "a\n";
  Put("Notes\\HeroPulsesDescList.Dat", lines);
  // Measuring starts after the file is written, so only the load counts. Keeping every line would
  // mean 9 million strings, far beyond the 16 MiB limit. Where no peak can be measured, the record
  // count is the only check.
  test_support::PeakAllocation peak;
  LoadHeroPulseDescs();
  EXPECT_EQ(HeroPulseDescs.size(), 9u);
  if (auto bytes = peak.Peak()) {
    EXPECT_LT(*bytes, std::size_t{16} << 20);
  }
}

TEST_F(DataLoadersTest, CommandItemsAreTrimmedNonCommentLines) {
  // The lone dash shows that one character is enough for an entry, and entries are not split at
  // the equals sign.
  Put("Data\\CommandItems.dat", " 回城=@home \r\n;x\r\n-\r\n\r\n");
  LoadCommandItems();
  EXPECT_EQ(CommandItems, (std::vector<std::string>{"回城=@home", "-"}));
}

TEST_F(DataLoadersTest, MosaicLevelsKeepAnUnbrokenIndexRun) {
  // A row is taken only if its index is the next one expected. After 0 and 1 the loader waits for
  // 2, so row 3 is passed over and row 2 is accepted, giving three levels.
  Put("Notes\\MosaicLevel.sdb",
      "Idx,HitCritRate,BodycareRate,AntiMagic,Magicaccurate,FirDragonPoint,Ac,Mac,HitDragonPoint,HitStruckDamage,"
      "HitCritPoint,\r\n"
      "0,1,2,3,4,5,6,7,8,9,10,\r\n"
      "1,0,20,250,0,0,0,0,0,0,0,\r\n"
      "3,0,0,0,0,0,0,0,0,0,0,\r\n"
      "2,0,0,0,0,0,0,0,0,0,99,\r\n");
  LoadMosaicLevels();
  ASSERT_EQ(MosaicLevels.size(), 3u);
  EXPECT_EQ(MosaicLevels[0].HitCritPoint, 10);
  EXPECT_EQ(MosaicLevels[1].BodycareRate, 20);
  EXPECT_EQ(MosaicLevels[2].HitCritPoint, 99);

  std::string text;
  GetMosaicLevelText(0, "$00FF00", text);
  // The order of the text is its own, not that of the columns: HitCritRate, the first column,
  // comes out fifth as +1.
  EXPECT_EQ(text,
            "护体神盾[秘]+2$00FF00\\魔法躲避[秘]+3$00FF00\\魔法准确[秘]+4$00FF00\\怒气回复[秘]+5$00FF00\\"
            "暴击[秘]+1$00FF00\\合击攻击力[秘]+8$00FF00\\伤害吸收[秘]+9$00FF00\\魔法防御[秘]+7$00FF00\\"
            "物理防御[秘]+6$00FF00\\暴击精通[秘]+10$00FF00\\");
  GetMosaicLevelText(3, "", text);
  EXPECT_EQ(text, "");
  // Gems 251 of levels 2 and 2 (entry 1 twice), one of an unknown level, one
  // of another kind: 8-bit sums wrap.
  GetGemSocketText(0x02FB, 0x02FB, 0x09FB, 0x01FA, 0x00FB, 0, 0, "", text);
  EXPECT_EQ(text, "护体神盾[秘]+40\\魔法躲避[秘]+244\\");
  MosaicLevels.clear();
  GetGemSocketText(0x01FB, 0, 0, 0, 0, 0, 0, "", text);
  EXPECT_EQ(text, "");
}

TEST_F(DataLoadersTest, StdEffectsCutTheLibraryName) {
  // Names are cut to 20 characters, so the alphabet ends at T. Index 5 does not follow 1, so that
  // row is dropped and GetStdEffect(2) finds nothing.
  Put("Notes\\StdEffect.sdb",
      "Idx,EffectName,EffectLook,EffectCount,EffectTime,EffectType,EffectX,EffectY,\r\n"
      "0,Magic,100,10,-1,1,-5,7,\r\n"
      "1,ABCDEFGHIJKLMNOPQRSTUVWXYZ,1,1,1,1,1,1,\r\n"
      "5,late,1,1,1,1,1,1,\r\n");
  LoadStdEffects();
  ASSERT_EQ(StdEffects.size(), 2u);
  const TStdEffect* e = GetStdEffect(0);
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(e->EffectName, "Magic");
  EXPECT_EQ(e->EffectLook, 100);
  EXPECT_EQ(e->EffectTime, -1);
  EXPECT_EQ(e->EffectX, -5);
  EXPECT_EQ(e->EffectY, 7);
  EXPECT_EQ(e->Frame, 0);
  EXPECT_EQ(GetStdEffect(1)->EffectName, "ABCDEFGHIJKLMNOPQRST");
  EXPECT_EQ(GetStdEffect(2), nullptr);
  EXPECT_EQ(GetStdEffect(-1), nullptr);
}

TEST_F(DataLoadersTest, CustomRecordsAreZeroFilledClampedAndFoundByName) {
  // The file name without its extension becomes the key, and the extension matches in either case.
  // A file shorter than the record leaves the rest zero, so bytes 100 onward must read 0.
  Put("Notes\\CustomMagic\\60001.DAT", std::string(100, '\x07'));
  std::string magic(400, '\0');
  magic[316] = static_cast<char>(200);  // library name length beyond its 63 bytes
  magic[253] = 21;
  magic[381] = 9;
  Put("Notes\\CustomMagic\\60002.dat", magic);
  Put("Notes\\CustomMagic\\readme.txt", "x");
  std::string monster(3515, '\0');
  // Strings start with a length byte, which is limited to the room behind it. This is the eleventh
  // 21-byte string, with 20 bytes for text, so 255 becomes 20. Below, 64 is cut to 63 while 63 is
  // already allowed.
  monster[3281 + 21 * 10] = static_cast<char>(255);
  monster[143 * 12 + 79] = 64;
  monster[1859 + 237 * 5 + 172] = 63;
  Put("Notes\\CustomMonster\\168.dat", monster);
  std::string npc(2399, '\0');
  npc[95 + 288 * 7 + 72 * 3 + 8] = static_cast<char>(99);
  Put("Notes\\CustomNPC\\70.dat", npc);
  LoadCustomMagics();
  LoadCustomMonsters();
  LoadCustomNpcs();

  EXPECT_EQ(CustomMagics.Entries.size(), 2u);
  const TCustomMagicData* a = FindCustomMagic("60001");
  ASSERT_NE(a, nullptr);
  EXPECT_EQ((*a)[99], 7);
  for (std::size_t i = 100; i < a->size(); ++i) ASSERT_EQ((*a)[i], 0) << i;
  const TCustomMagicData* b = FindCustomMagic("60002");
  ASSERT_NE(b, nullptr);
  EXPECT_EQ((*b)[316], 63);
  EXPECT_EQ((*b)[253], 20);
  EXPECT_EQ((*b)[381], 9);
  EXPECT_EQ(FindCustomMagic("60003"), nullptr);

  const TCustomMonsterData* m = FindCustomMonster("168");
  ASSERT_NE(m, nullptr);
  EXPECT_EQ((*m)[3281 + 21 * 10], 20);
  EXPECT_EQ((*m)[143 * 12 + 79], 63);
  EXPECT_EQ((*m)[1859 + 237 * 5 + 172], 63);
  const TCustomNpcData* n = FindCustomNpc("70");
  ASSERT_NE(n, nullptr);
  EXPECT_EQ((*n)[95 + 288 * 7 + 72 * 3 + 8], 63);
}

TEST_F(DataLoadersTest, FilterItemNamesByCategory) {
  int filterLoads = 0;
  auto loadFilter = [&] { ++filterLoads; };
  ASSERT_TRUE(plat::fs::ForceDirectories("Notes"));
  // With no file the loader returns false and creates an empty one, which is why the folder had to
  // exist. The callback runs in this case too.
  EXPECT_FALSE(LoadFilterItemNames(kAllCategories, loadFilter));
  EXPECT_EQ(Get("Notes\\FilterItemNameList.txt"), "");
  EXPECT_EQ(filterLoads, 1);

  // Spaces and tabs both separate fields. A colour without an effect, as in 70, leaves the effect
  // at -1, and a colour that is not a number, as in x, becomes 147.
  Put("Notes\\FilterItemNameList.txt",
      ";name rare pick show play category colour,effect\r\n"
      "金创药 0 1 1 0 药品类 250,3\r\n"
      "屠龙 1\t0 1 1 武器类\t70\r\n"
      "药品类礼包 0 0 0 0 其他类 x\r\n");
  EXPECT_TRUE(LoadFilterItemNames(kAllCategories, loadFilter));
  EXPECT_EQ(filterLoads, 2);
  ASSERT_EQ(FilterItems.size(), 3u);
  const TShowItem* potion = FindFilterItem("金创药");
  ASSERT_NE(potion, nullptr);
  EXPECT_FALSE(potion->RareHint);
  EXPECT_TRUE(potion->AutoPickup);
  EXPECT_TRUE(potion->ShowName);
  EXPECT_FALSE(potion->AutoPlayPickup);
  EXPECT_EQ(potion->Category, "药品类");
  EXPECT_EQ(potion->ColorIndex, 250);
  EXPECT_EQ(potion->EffectIndex, 3);
  const TShowItem* sword = FindFilterItem("屠龙");
  ASSERT_NE(sword, nullptr);
  EXPECT_TRUE(sword->RareHint);
  EXPECT_EQ(sword->ColorIndex, 70);
  EXPECT_EQ(sword->EffectIndex, -1);
  EXPECT_EQ(FindFilterItem("药品类礼包")->ColorIndex, 147);

  // Loading by category replaces the list instead of adding to it, and the callback may be null.
  EXPECT_TRUE(LoadFilterItemNames("药品类", nullptr));
  ASSERT_EQ(FilterItems.size(), 2u);  // by category, and by a name that holds it
  EXPECT_EQ(FilterItems[0].Name, "金创药");
  EXPECT_EQ(FilterItems[1].Name, "药品类礼包");
}

// Names repeat in other case: the first line wins; the trail byte of a
// two-byte character keeps its case ("癆" and "癮" differ only there).
TEST_F(DataLoadersTest, FindFilterItemTakesTheFirstNameIgnoringCase) {
  Put("Notes\\FilterItemNameList.txt",
      "Sword 0 0 0 0 a\r\nSWORD 0 0 0 0 b\r\n癆 0 0 0 0 c\r\n屠龙 0 0 0 0 d\r\nsword 0 0 0 0 e\r\n");
  ASSERT_TRUE(LoadFilterItemNames(kAllCategories, nullptr));
  struct Case {
    const char* name;
    const char* category;  // of the entry found; "-" for none
  };
  // Whole names are compared without trimming, so a trailing space or a missing last letter finds
  // nothing.
  for (const Case& c : {Case{"sword", "a"}, Case{"SWORD", "a"}, Case{"sWoRd", "a"}, Case{"癆", "c"},
                        Case{"癮", "-"}, Case{"屠龙", "d"}, Case{"Sword ", "-"}, Case{"Swor", "-"}, Case{"", "-"}}) {
    const TShowItem* found = FindFilterItem(c.name);
    EXPECT_EQ(found ? found->Category : "-", c.category) << c.name;
  }
}

// The index follows every change of the list, however it is made.
TEST_F(DataLoadersTest, FindFilterItemFollowsEveryChangeOfTheList) {
  TShowItem a, b;
  a.Name = "Alpha";
  b.Name = "Beta";
  // The lookup returns a pointer into the list, so addresses can be compared. Going through
  // as_const keeps this read from being a mutable access to the list.
  auto entry = [](std::size_t i) { return &std::as_const(FilterItems)[i]; };
  FilterItems = {a, b};
  EXPECT_EQ(FindFilterItem("beta"), entry(1));
  // An index left over from the previous lookup would still answer with entry 1.
  FilterItems[0].Name = "BETA";  // renamed in place: now the first of that name
  EXPECT_EQ(FindFilterItem("beta"), entry(0));
  EXPECT_EQ(FindFilterItem("alpha"), nullptr);
  FilterItems.push_back(a);
  EXPECT_EQ(FindFilterItem("alpha"), entry(2));
  FilterItems.clear();
  EXPECT_EQ(FindFilterItem("beta"), nullptr);
  FilterItems.push_back(b);
  FilterItems.push_back(b);
  EXPECT_EQ(FindFilterItem("BETA"), entry(0));
}

// Each row is asked for its values by column name: with as many columns as
// rows, the one whole row loads and the short ones are passed over.
// bench/list_growth_bench measures how loading grows with the file.
TEST_F(DataLoadersTest, ATableOfManyColumnsLoads) {
  Put("Notes\\StdEffect.sdb", test_support::WideEffectTable(8000));
  LoadStdEffects();
  ASSERT_EQ(StdEffects.size(), 1u);
}

TEST_F(DataLoadersTest, EnteringGameTables) {
  std::vector<std::string> explain{"old"}, chg{"old"}, suit{"old"};
  LoadExplainTexts(explain);
  LoadChgSkillDescs(chg);
  EXPECT_EQ(explain, std::vector<std::string>{"old"});  // missing files change nothing
  EXPECT_EQ(chg, std::vector<std::string>{"old"});
  EXPECT_FALSE(plat::fs::FileExists("Data\\explain2.dat"));

  // Loading replaces the old entry. Unlike in CommandItems, lines that start with a semicolon
  // stay. The empty line and the line of spaces in ChgSkillDesc.dat come out as a single empty
  // entry.
  Put("Data\\explain2.dat", " a \r\n\r\n;b\r\n");
  Put("Data\\ChgSkillDesc.dat", " x=1 \r\n\r\n   \r\n;c\r\n");
  Put("Notes\\EqualSuitDescList.dat", "s\r\n");
  LoadExplainTexts(explain);
  LoadChgSkillDescs(chg);
  LoadEqualSuitDescs(suit);
  EXPECT_EQ(explain, (std::vector<std::string>{"a", "", ";b"}));
  EXPECT_EQ(chg, (std::vector<std::string>{"x=1", "", ";c"}));
  EXPECT_EQ(suit, std::vector<std::string>{"s"});
}

TEST_F(DataLoadersTest, ShutdownEmptiesTablesAndPendingItems) {
  // Pending items are not read from any file here, yet shutdown must drop them along with the
  // tables.
  AddPendingItem(MakeItem("x", 1));
  Put("Data\\CommandItems.dat", "a\r\n");
  std::string error;
  ASSERT_TRUE(DataUnitStartup(error));
  EXPECT_EQ(CommandItems.size(), 1u);
  DataUnitShutdown();
  EXPECT_TRUE(CommandItems.empty());
  EXPECT_TRUE(PendingItems.empty());
}

}  // namespace
