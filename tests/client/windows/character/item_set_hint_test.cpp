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

}  // namespace
