#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "client/state/client_globals.h"
#include "client/state/world_values.h"
#include "client/windows/character/item_set_hint.h"
#include "tests/client/windows/character/bag_fixture.h"

namespace {

// One table line: number, part count, title, eleven parts, five bonuses, the
// skill line and the extra line.
std::string Line(const std::string& number, const std::string& total, const std::string& title,
                 const std::vector<std::string>& parts, const std::vector<std::string>& bonuses,
                 const std::string& skill = "", const std::string& extra = "") {
  std::string s = number + "," + total + "," + title;
  for (size_t i = 0; i < 11; ++i) s += "," + (i < parts.size() ? parts[i] : std::string());
  for (size_t i = 0; i < 5; ++i) s += "," + (i < bonuses.size() ? bonuses[i] : std::string());
  return s + "," + skill + "," + extra;
}

TGameItem Worn(const std::string& name, uint8_t kind, uint16_t suit) {
  TGameItem item = MakeItem(name, kind, 1);
  item.Def.Suit = suit;
  return item;
}

class SetHintTest : public ::testing::Test {
 protected:
  SetHintTest() {
    for (TGameItem& e : equip) ZeroItem(e);
  }
  TGameItem equip[15];
  const std::vector<std::string> table = {
      "; number,parts,title,...",
      "",
      Line("7", "8", "天龙套装", {"天龙战甲", "", "", "天龙头盔", "天龙项链", "天龙手镯", "天龙手镯", "天龙戒指",
                                 "天龙戒指", "", ""},
           {"2件:攻击+2", "3件:防御+3", "4件:魔法+4", "8件:生命+80"}, "3超级野蛮等级+", "5件:幸运+1"),
      Line("9", "2", "其他套装", {"", "", "", "", "", "", "", "其他戒指"}, {"2件:攻击+1"}),
      Line("9", "2", "玄武套装", {"玄武战衣", "", "", "", "", "", "", "玄武戒指"}, {"2件:攻击+5"}),
      Line("x", "1", "无号套装", {"", "", "", "", "", "", "", "无号戒指"}, {}),
  };
};

TEST_F(SetHintTest, CountsWornPartsAndColoursReachedBonuses) {
  equip[0] = Worn("天龙战甲(神)", 10, 7);  // a bracketed suffix counts as the dress
  equip[4] = Worn("天龙头盔", 15, 7);
  equip[8] = Worn("天龙戒指", 22, 7);
  equip[7] = Worn("天龙戒指", 22, 6);  // another set's number: not counted
  const std::string text = SetHintText(table, Worn("天龙戒指", 22, 7), equip, 1, 0);
  EXPECT_EQ(text,
            "天龙套装(3/8)$000BFFFF\\天龙战甲$0063F876\\天龙头盔$0063F876\\天龙项链\\天龙手镯\\天龙手镯\\"
            "天龙戒指$0063F876\\天龙戒指\\~【套装属性】$000BFFFF\\2件:攻击+2$00EFB110\\3件:防御+3$00EFB110\\"
            "4件:魔法+4\\8件:生命+80\\3超级野蛮等级+1$0093B5D7\\5件:幸运+1\\");
  // The hero's box has no skill and no extra line; a viewed player's has them
  // unless its mode is 1 or 2.
  const std::string hero = SetHintText(table, Worn("天龙戒指", 22, 7), equip, 2, 0);
  EXPECT_EQ(hero.find("超级野蛮"), std::string::npos);
  EXPECT_EQ(hero.find("幸运"), std::string::npos);
  EXPECT_NE(SetHintText(table, Worn("天龙戒指", 22, 7), equip, 3, 0).find("幸运"), std::string::npos);
  EXPECT_EQ(SetHintText(table, Worn("天龙戒指", 22, 7), equip, 3, 2).find("幸运"), std::string::npos);
}

TEST_F(SetHintTest, PicksTheFirstLineWithTheNumberAndTheName) {
  struct Case {
    TGameItem item;
    std::string title;  // empty: no box
  };
  const Case cases[] = {
      {Worn("玄武戒指", 22, 9), "玄武套装(0/2)"},      // the first line of set 9 lacks the name
      {Worn("玄武战衣(雷)", 10, 9), "玄武套装(0/2)"},  // a dress by the part before its bracket
      {Worn("无号戒指", 22, 0), "无号套装(0/1)"},      // set number 0 and a field that is no number
      {Worn("玄武戒指", 22, 8), ""},                   // no line of that number
      {Worn("不在表中", 22, 9), ""},
  };
  for (const Case& c : cases) {
    const std::string text = SetHintText(table, c.item, equip, 1, 0);
    if (c.title.empty()) {
      EXPECT_EQ(text, "") << ItemName(c.item);
    } else {
      EXPECT_EQ(text.rfind(c.title, 0), 0u) << ItemName(c.item) << " " << text;
    }
  }
}

TEST_F(SetHintTest, SkillLineShowsTheBoostOfWeaponAndDress) {
  for (int s : {0, 4, 8}) equip[s] = Worn(s == 0 ? "天龙战甲" : s == 4 ? "天龙头盔" : "天龙戒指", 10, 7);
  equip[1] = Worn("屠龙", 5, 2);  // the weapon value of 超级野蛮
  EXPECT_NE(SetHintText(table, Worn("天龙戒指", 22, 7), equip, 1, 0).find("3超级野蛮等级+2(+1)$0093B5D7\\"),
            std::string::npos);
  // Below the line's own count the level is 1, uncoloured.
  equip[4] = equip[8] = TGameItem{};
  const std::string low = SetHintText(table, Worn("天龙戒指", 22, 7), equip, 1, 0);
  EXPECT_NE(low.find("\\3超级野蛮等级+1\\"), std::string::npos) << low;
}

TEST_F(SetHintTest, BoxGoesBesideTheItemHintFromTheLoadedTable) {
  RecordingBagServices services;
  EqualSuitDescs = table;
  for (TGameItem& e : EquipItems) ZeroItem(e);
  BuildSetHint(services, 400, 300, Worn("天龙戒指", 22, 7), 1, true);
  BuildSetHint(services, 100, 300, Worn("天龙戒指", 22, 7), 1, false);
  BuildSetHint(services, 100, 300, Worn("木剑", 5, 7), 1, false);
  ASSERT_EQ(services.second.size(), 2u);
  EXPECT_EQ(services.second[0].x, 246);
  EXPECT_EQ(services.second[1].x, 254);
  EXPECT_EQ(services.second[0].y, 300);
  EXPECT_EQ(services.second[0].color, 0x232323u);
  EqualSuitDescs.clear();
}

// Bonus lines one to five are each coloured once their count is reached; a
// count of two digits is read whole.
TEST_F(SetHintTest, EachOfTheFiveBonusLinesAndTwoDigitCounts) {
  const std::vector<std::string> five = {Line("5", "11", "五件套", {"甲", "", "", "", "", "", "", "戒"},
                                              {"1件:一", "1件:二", "1件:三", "1件:四", "1件:五"}),
                                         Line("6", "11", "十件套", {"", "", "", "", "", "", "", "链"},
                                              {"10件:十", "1件:一"}, "", "10件:外")};
  equip[8] = Worn("戒", 22, 5);
  EXPECT_EQ(SetHintText(five, Worn("戒", 22, 5), equip, 1, 0),
            "五件套(1/11)$000BFFFF\\甲\\戒$0063F876\\~【套装属性】$000BFFFF\\1件:一$00EFB110\\1件:二$00EFB110\\"
            "1件:三$00EFB110\\1件:四$00EFB110\\1件:五$00EFB110\\");
  equip[8] = Worn("链", 22, 6);
  EXPECT_EQ(SetHintText(five, Worn("链", 22, 6), equip, 1, 0),
            "十件套(1/11)$000BFFFF\\链$0063F876\\~【套装属性】$000BFFFF\\10件:十\\1件:一$00EFB110\\10件:外\\");
}

// Each part field belongs to its own slot: the right bracelet's field (the
// sixth) to slot 6, the left one's (the seventh) to slot 5, the rings' the
// same way.
TEST_F(SetHintTest, EachPartFieldCountsItsOwnSlot) {
  const std::vector<std::string> parts = {Line("4", "11", "分件套",
                                               {"衣", "盔", "链", "冠", "镯R", "镯L", "戒R", "戒L", "带", "靴", "饰"}, {})};
  const char* const names[11] = {"衣", "盔", "链", "冠", "镯R", "镯L", "戒R", "戒L", "带", "靴", "饰"};
  const int slots[11] = {0, 2, 13, 4, 3, 6, 5, 8, 7, 10, 11};
  for (int p = 0; p < 11; ++p) {
    SCOPED_TRACE(names[p]);
    for (TGameItem& e : equip) ZeroItem(e);
    equip[slots[p]] = Worn(names[p], 22, 4);
    const std::string text = SetHintText(parts, Worn(names[p], 22, 4), equip, 1, 0);
    EXPECT_EQ(text.rfind("分件套(1/11)", 0), 0u) << text;
    EXPECT_NE(text.find(std::string("\\") + names[p] + "$0063F876\\"), std::string::npos) << text;
  }
}

// The kinds that show a set box, and their neighbours that do not.
TEST_F(SetHintTest, SetBoxKindsAndTheirNeighbours) {
  for (int k : {10, 11, 15, 16, 19, 20, 21, 22, 23, 24, 26, 30, 52, 54, 62, 64}) EXPECT_TRUE(IsSetHintKind(k)) << k;
  for (int k : {0, 9, 12, 14, 17, 18, 25, 27, 29, 31, 51, 53, 55, 61, 63, 65}) EXPECT_FALSE(IsSetHintKind(k)) << k;
}

}  // namespace
