/*
 * Tests the buttons and training bars beside the skill rows of the state windows. What a row's
 * button does depends on the page and the skill: it binds the energy stone, raises a talent or
 * opens the strengthen window with a jade taken from the bag. The tests fill the global lists,
 * choose the page and refresh it before clicking, because the rows take their skills from that
 * refresh.
 */
#include <gtest/gtest.h>

#include "client/state/bag_operations.h"
#include "client/windows/character/state_drawing.h"
#include "tests/client/windows/character/character_fixture.h"

namespace {

using SkillRowsTest = CharacterTest;

TEST_F(SkillRowsTest, TheStoneBindingWaitsSixSecondsAndOnlyForTheBoundSkill) {
  EnergyStoneSlotOn = true;
  SkillFButtonsOn = true;
  MagicList.push_back(MakeSkill(12, "刺杀剑术"));
  MagicList.push_back(MakeSkill(13, "半月弯刀"));
  StatePage = 3;
  TStateWindow& w = family->State;
  w.RefreshPage();
  w.RowClick(w.RowButtons[0]);
  EXPECT_TRUE(requests.sent.empty());  // no stone in the slot
  EnergyStone = MakeItem("聚能石", 66, 9001);
  w.RowClick(w.RowButtons[4]);  // the stone row's button is inert
  w.RowClick(w.RowButtons[0]);
  EXPECT_EQ(requests.sent, (std::vector<std::string>{"stone 12 9001 1"}));
  // The server binds it.
  EnergyStoneMagicId = 12;
  // The test plays the server's part: the stone is bound to skill 12 and the waiting time starts
  // now.
  EnergyStoneTick = plat::clock::GetTickCount();
  requests.sent.clear();
  w.RowClick(w.RowButtons[1]);  // another skill: nothing
  // Exactly 6000 ms is still too early; the extra millisecond below lets the request through.
  clock.Advance(6000);
  w.RowClick(w.RowButtons[0]);
  EXPECT_TRUE(requests.sent.empty());
  clock.Advance(1);
  w.RowClick(w.RowButtons[0]);
  EXPECT_EQ(requests.sent, (std::vector<std::string>{"stone 12 9001 1"}));
}

TEST_F(SkillRowsTest, TalentsAreRaisedOnlyWhenTheRebirthLevelIsReached) {
  auto talent = MakeSkill(181, "天赋", 2);
  // The needed level is the base in NeedLevel[0] plus the skill's level times the step in
  // MaxTrain[0], so 19 is refused and 20 accepted.
  talent->NeedLevel[0] = 10;
  talent->MaxTrain[0] = 5;  // needs 10 + 2 x 5 = 20
  InnerForceMagics.push_back(std::move(talent));
  InnerForceMagics.push_back(MakeSkill(182, "满级", 15));
  StatePage = 4;
  TStateWindow& w = family->State;
  w.RefreshPage();
  RebirthLevel = 19;
  w.RowClick(w.RowButtons[0]);
  EXPECT_TRUE(requests.sent.empty());
  RebirthLevel = 20;
  w.RowClick(w.RowButtons[0]);
  w.RowClick(w.RowButtons[1]);  // level 15 is never raised
  EXPECT_EQ(requests.sent, (std::vector<std::string>{"train 181 1"}));
  HeroActor = &hero;
  HeroInnerForceMagics.push_back(MakeSkill(183, "英雄天赋", 0));
  HeroStatePage = 4;
  family->HeroState.RefreshPage();
  family->HeroState.RowClick(family->HeroState.RowButtons[0]);
  ASSERT_FALSE(requests.sent.empty());
  // The last number of the request names the owner: 1 for the player, 2 for the hero.
  EXPECT_EQ(requests.sent.back(), "train 183 2");
}

TEST_F(SkillRowsTest, ATrainingBarNeverDividesByZeroOrChangesTheList) {
  auto high = MakeSkill(12, "刺杀剑术", 7);  // past the four thresholds
  high->TrainPoints = 50;
  MagicList.push_back(std::move(high));
  auto zero = MakeSkill(13, "半月弯刀", 1);
  zero->MaxTrain[1] = 0;
  zero->TrainPoints = 9;
  MagicList.push_back(std::move(zero));
  StatePage = 3;
  TStateWindow& w = family->State;
  w.RefreshPage();
  for (TDButton* b : w.ExpBars) w.ExpDirectPaint(b, nullptr);
  // A level past the table is limited for the lookup alone; painting must not write the limited
  // value back into the skill.
  EXPECT_EQ(MagicList[0]->Level, 7);
  EXPECT_EQ(SkillMaxTrain(*MagicList[0], 7), 400);  // the last threshold
  // A maximum of 0 gives an empty bar instead of a division. Otherwise the width is in proportion,
  // 100 x 250 / 500 = 50, and points above the maximum stop at the full width.
  EXPECT_EQ(BarWidth(100, 9, 0), 0);
  EXPECT_EQ(BarWidth(100, 250, 500), 50);
  EXPECT_EQ(BarWidth(100, 900, 500), 100);
  w.ExpMouseMove(w.ExpBars[0]);
  ASSERT_EQ(overlay.hints.size(), 1u);
  EXPECT_EQ(overlay.hints[0].text, "经验值:50/400");
}

TEST_F(SkillRowsTest, TheRowButtonOpensTheStrengthenWindowWithTheFirstJade) {
  MagicList.push_back(MakeSkill(112, "三重剑", 3));  // fully trained
  auto skill = MakeSkill(111, "二重剑", 2);
  skill->TrainPoints = 120;
  skill->Effect = 10;
  MagicList.push_back(std::move(skill));
  TGameItem jade = MakeItem("乾坤玉壁", 65, 9100);
  jade.Def.Variant = 2;
  BagItems[3] = jade;
  BagItems[12] = jade;
  // The two jades differ in their make index alone, which tells below which of them was taken.
  BagItems[12].MakeIndex = 9101;
  StatePage = 3;
  TStateWindow& w = family->State;
  w.RefreshPage();
  w.RowClick(w.RowButtons[0]);
  EXPECT_FALSE(family->Strengthen.DStrengthen->Visible);
  w.RowClick(w.RowButtons[1]);
  EXPECT_TRUE(family->Strengthen.DStrengthen->Visible);
  EXPECT_EQ(StrengthenMagicId, 111);
  EXPECT_EQ(StrengthenExp, 120);
  // Level 2 reads the third training threshold, 300; the level 3 skill above it opens nothing.
  EXPECT_EQ(StrengthenExpMax, 300);
  EXPECT_EQ(StrengthenIcon, 20);
  EXPECT_EQ(StrengthenOwner, "人物");
  EXPECT_EQ(StrengthenItem.MakeIndex, 9100);  // the belt slot is searched first
  EXPECT_TRUE(ItemIsEmpty(BagItems[3]));

  // From the hero's window the belt is never searched.
  family->Strengthen.DStrengthen->SetVisible(false);  // the jade goes back to the bag
  ASSERT_TRUE(ItemIsEmpty(StrengthenItem));
  HeroActor = &hero;
  HeroMagicList.push_back(MakeSkill(111, "二重剑", 1));
  HeroStatePage = 3;
  family->HeroState.RefreshPage();
  const int back = FindBagItem(jade);
  ASSERT_GE(back, 0);
  family->HeroState.RowClick(family->HeroState.RowButtons[0]);
  EXPECT_EQ(StrengthenOwner, "英雄");
  // The expected jade depends on where the first one landed. Slots below 6 are the belt, which the
  // hero's search skips, so it then finds 9101 in slot 12.
  EXPECT_EQ(StrengthenItem.MakeIndex, back < 6 ? 9101 : 9100);
}

}  // namespace
