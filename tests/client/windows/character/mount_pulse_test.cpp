#include <gtest/gtest.h>

#include "client/state/data_loaders.h"
#include "platform/clock/clock.h"
#include "tests/client/windows/character/character_fixture.h"

namespace {

// The mount window and the pulse panels.
class MountPulseTest : public CharacterTest {
 protected:
  MountPulseTest() {
    TGameItem card = MakeItem("赤兔马牌", 30, 700);
    card.Def.Shape = 52;
    card.Def.SoulLevel = 5;  // mount level
    EquipItems[2] = card;
  }
  ~MountPulseTest() override {
    PulseState = TPulseState{};
    HeroPulseState = TPulseState{};
    PulseDescs.clear();
    for (uint8_t& s : HorseSkillState) s = 0;
  }
  TMountWindow& M() { return family->Mount; }
};

TEST_F(MountPulseTest, MountSkillsAnswerOnlyOnceTheMountsLevelReachesThem) {
  MountSkillStates[0] = 3;
  MountSkillStates[1] = 9;
  MountSkillStates[2] = 5;
  M().DHorseMouseMove(100, 248);  // skill 2 is locked
  EXPECT_EQ(HorseSkillState[1], 0);
  EXPECT_TRUE(overlay.hints.empty());
  M().DHorseMouseMove(30, 248);
  EXPECT_EQ(HorseSkillState[0], 1);
  ASSERT_EQ(overlay.hints.size(), 1u);
  EXPECT_EQ(overlay.hints[0].text, "能够随处飞跃的技能..");
  M().DHorseMouseDown(30, 248);
  M().DHorseMouseMove(200, 100);  // released elsewhere: stays pressed
  EXPECT_EQ(HorseSkillState[0], 2);
  M().DHorseClick(100, 248);
  M().DHorseClick(200, 250);
  EXPECT_EQ(requests.sent, (std::vector<std::string>{"header 20209 0 3 0"}));
  EXPECT_EQ(HorseSkillState[2], 0);
}

TEST_F(MountPulseTest, RideFeedAndTheWindowClosesWithoutACard) {
  M().DHorse1Click();
  player.Mount = 52;
  M().DHorse1Click();
  M().DHorse2Click();
  EXPECT_EQ(requests.sent, (std::vector<std::string>{"say @骑马", "say @下马", "header 20206 0 0 0"}));
  M().Open();
  ASSERT_TRUE(M().DHorse->Visible);
  EmptyItem(EquipItems[2]);
  M().DHorseDirectPaint(nullptr);
  EXPECT_FALSE(M().DHorse->Visible);
  M().Open();
  EXPECT_FALSE(M().DHorse->Visible);
}

TEST_F(MountPulseTest, TheOverviewOpensTheDragonUnderTheMouseAndScrollsOnItsStrips) {
  TPulsePanel& p = family->Pulse;
  family->State.ClickProps[0]->OnClick(family->State.ClickProps[0], 0, 0);
  EXPECT_EQ(requests.sent, (std::vector<std::string>{"header 20111 0 0 0"}));
  EXPECT_TRUE(p.Win->Visible);
  // Column p = ScrollX + x: 250 lies in dragon 1, 295 between 1 and 2.
  p.WinMouseDown(250, 100);
  EXPECT_EQ(PulseState.Hover, 11);
  p.WinMouseMove(400, 100);
  EXPECT_TRUE(overlay.hints.empty()) << "a pressed dragon suppresses the lore";
  p.WinMouseUp(295, 100);
  EXPECT_EQ(PulseState.Page, 0);
  p.WinMouseMove(400, 100);
  EXPECT_EQ(PulseState.Hover, 2);
  ASSERT_EQ(overlay.hints.size(), 1u);
  EXPECT_EQ(overlay.hints[0].text.rfind("赑屃(bì xì)\\    又名霸下。", 0), 0u);

  plat::clock::ManualClock clock(100);
  PulseState.ScrollX = 16;
  p.WinMouseMove(10, 100);
  for (int i = 0; i < 4; ++i) {
    clock.Advance(11);
    p.WinDirectPaint(nullptr);
  }
  EXPECT_EQ(PulseState.ScrollX, 0);
  StopPulseScrolling();
  p.WinMouseMove(690, 100);
  clock.Advance(11);
  p.WinDirectPaint(nullptr);
  EXPECT_EQ(PulseState.ScrollX, 8);

  PulseState.ScrollX = 1000;  // column 1000 + 500 lies in dragon 5; 1600 in dragon 6
  p.WinMouseDown(500, 100);
  EXPECT_EQ(PulseState.Hover, 15);
  p.WinMouseUp(600, 100);
  EXPECT_EQ(PulseState.Page, 6);
  EXPECT_EQ(PulseState.Group, 1);
  EXPECT_EQ(p.Groups[0]->ImageIndex, 2310);
  EXPECT_TRUE(p.To->Visible && p.Points[8]->Visible);
  EXPECT_EQ(p.Points[0]->GLeft, 567);
  p.ToClick();
  EXPECT_EQ(PulseState.Page, 0);
  EXPECT_FALSE(p.Points[0]->Visible);
  EXPECT_EQ(PulseState.Group, 1);
}

TEST_F(MountPulseTest, PointsAskTheServerAndTheTablesOfPlayerAndHeroAreApart) {
  std::vector<std::string> boxes;
  for (TPulsePanel* p : {&family->Pulse, &family->HeroPulse})
    p->ShowMessage = [&boxes](const std::string& Text) { boxes.push_back(Text); };
  TextPulsesName d;
  d.Titles[1] = "第二脉";
  d.Texts[1][4] = "第二脉第五穴";
  PulseDescs = {TextPulsesName{}, TextPulsesName{}, d};
  PulsePoints[2][1][4] = 1;  // page 3, group 2, point 5 open for the player only
  for (TPulsePanel* p : {&family->Pulse, &family->HeroPulse}) {
    p->State.ScrollX = 0;
    p->WinMouseUp(700 - 75, 100);  // column 625: dragon 3
    ASSERT_EQ(p->State.Page, 3);
    p->GroupClick(p->Groups[1]);
    p->PointClick(p->Points[4]);
  }
  EXPECT_EQ(boxes, (std::vector<std::string>{"已开启！"}));
  EXPECT_EQ(requests.sent, (std::vector<std::string>{"header 20113 3 2 5"}));
  EXPECT_EQ(family->Pulse.Groups[1]->Hint, "第二脉");
  EXPECT_EQ(family->Pulse.Points[4]->Hint, "第二脉第五穴");
  EXPECT_EQ(family->HeroPulse.Points[4]->Hint, "") << "the hero has no description lines";
  EXPECT_EQ(family->Pulse.Points[0]->GLeft, 562);
  family->Pulse.PointClick(family->Pulse.Points[3]);
  ASSERT_FALSE(requests.sent.empty());
  EXPECT_EQ(requests.sent.back(), "header 20110 3 2 4");
  // Values out of range are never used as indexes.
  EXPECT_FALSE(family->Pulse.IsOpen(10, 1, 1));
  EXPECT_FALSE(family->Pulse.IsOpen(3, 0, 5));
  PulseState.Group = 12;
  family->Pulse.PointClick(family->Pulse.Points[0]);
  EXPECT_EQ(requests.sent.size(), 2u);
}

}  // namespace
