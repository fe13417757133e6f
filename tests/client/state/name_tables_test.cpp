/*
 * Checks lookups that turn numbers into names or into other numbers, mostly at the edges of their
 * ranges. The text functions write into a string passed in, and they differ on bad input: some
 * leave the old text and others empty it. The tests start from a filled string to tell the two
 * apart.
 */
#include "client/state/name_tables.h"

#include <gtest/gtest.h>

#include <string>

TEST(NameTables, SkillBonusNamesAtTheEdges) {
  std::string s = "keep";
  GetSkillBonusName(0, s);
  // Names exist for 1 to 22; outside that range the string keeps its old text.
  EXPECT_EQ(s, "keep");
  GetSkillBonusName(23, s);
  EXPECT_EQ(s, "keep");
  GetSkillBonusName(1, s);
  EXPECT_EQ(s, "攻杀剑法攻击+");
  GetSkillBonusName(11, s);
  EXPECT_EQ(s, "魔法盾+");
  GetSkillBonusName(22, s);
  EXPECT_EQ(s, "火镰狂舞暴击+");
}

TEST(NameTables, GemTexts) {
  struct Case {
    int kind, level;
    const char* text;
  } cases[] = {
      {0, 1, ""},
      {1, 3, "(暴击石)[3级]"},
      {14, 9, "(刺术石)[9级]"},
      {15, 3, ""},
      {16, 2, "暴*暴击石[2级]"},
      {30, 4, "合*无[4级]"},
      {225, 1, "无*无[1级]"},
      {226, 1, ""},
      {240, 3, ""},
      {250, 1, ""},
      {251, 5, "(神秘石)[5级]"},
      {255, 12, "(神力石)[12级]"},
  };
  // Kinds without a text must clear the string, so "old" may not survive.
  for (const Case& c : cases) {
    std::string s = "old";
    GetGemText(static_cast<uint8_t>(c.kind), static_cast<uint8_t>(c.level), s);
    EXPECT_EQ(s, c.text) << c.kind;
  }
}

TEST(NameTables, BaseMagicIdGroupsOfThree) {
  struct Case {
    int id, base;
  } cases[] = {{109, 109}, {110, 7}, {112, 7}, {113, 12}, {139, 17}, {140, 3},
               {160, 83}, {164, 87}, {166, 87}, {167, 167}, {0, 0}};
  // From 110 on, three ids in a row share one base: 110 to 112 give 7. The last group ends at 166,
  // so 167 is returned unchanged.
  for (const Case& c : cases) EXPECT_EQ(BaseMagicId(static_cast<uint16_t>(c.id)), c.base) << c.id;
}

TEST(NameTables, BaseMagicEffectRanges) {
  struct Case {
    int effect, base;
  } cases[] = {{200, 200}, {201, 113}, {203, 113}, {204, 115}, {243, 0}, {244, 0},
               {245, 0},   {248, 11},  {249, 24},  {250, 31},  {255, 28}, {7, 7}};
  for (const Case& c : cases) {
    EXPECT_EQ(BaseMagicEffect(static_cast<uint8_t>(c.effect)), c.base) << c.effect;
  }
}

TEST(NameTables, ChineseNumerals) {
  struct Case {
    int n;
    const char* text;
  } cases[] = {
      {0, ""},          {5, "五"},            {10, "一十"},       {25, "二十五"},
      {100, "一百"},    {105, "一百零五"},    {110, "一百一十"},  {1000, "一千"},
      {1005, "一千零五"}, {1050, "一千零五十"}, {9999, "九千九百九十九"},
  };
  for (const Case& c : cases) {
    std::string s = "old";
    NumberToChinese(c.n, s);
    EXPECT_EQ(s, c.text) << c.n;
  }
  // Zero empties the string, but numbers above 9999 or below zero leave it as it was.
  std::string s = "old";
  NumberToChinese(10000, s);
  EXPECT_EQ(s, "old");
  NumberToChinese(-3, s);
  EXPECT_EQ(s, "old");
}

TEST(NameTables, MinutesAndSeconds) {
  std::string s;
  // Seconds are not padded: 125 is 2 * 60 + 5 and gives "2:5".
  FormatMinSec(125, s);
  EXPECT_EQ(s, "2:5");
  FormatMinSec(59, s);
  EXPECT_EQ(s, "0:59");
  FormatMinSec(0, s);
  EXPECT_EQ(s, "0:0");
}
