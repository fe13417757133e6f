/*
 * Exercises the mount window and the pulse panels of the player and the hero through their mouse
 * and paint handlers. Mount skills move between idle, hovered and pressed in a shared state array,
 * and a click sends a request if the mount's level allows it. A pulse panel is either a scrolling
 * overview of dragons or the page of one dragon, and releasing the mouse on a dragon leads from
 * the first to the second. Scrolling is started by a mouse move and carried on by paint calls, so
 * those tests advance a manual clock between paints.
 */
#include <gtest/gtest.h>

#include "client/state/data_loaders.h"
#include "client/windows/character/state_drawing.h"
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
    // The windows read the worn card from this slot; one test empties it to make the mount window
    // close.
    EquipItems[2] = card;
  }
  ~MountPulseTest() override {
    // These are globals that outlive the fixture. Left as they are, a page, a scroll position or a
    // pressed skill would carry over into the next test.
    PulseState = TPulseState{};
    HeroPulseState = TPulseState{};
    PulseDescs.clear();
    for (uint8_t& s : HorseSkillState) s = 0;
  }
  TMountWindow& M() { return family->Mount; }
};

TEST_F(MountPulseTest, MountSkillsAnswerOnlyOnceTheMountsLevelReachesThem) {
  // The needed levels are 3, 9 and 5 against a mount level of 5: the first skill and the third
  // answer, equality being enough, and the second stays locked.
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
  // The states are 0 for idle, 1 for hovered and 2 for pressed. Moving away sets a hovered skill
  // back but not a pressed one.
  EXPECT_EQ(HorseSkillState[0], 2);
  M().DHorseClick(100, 248);
  M().DHorseClick(200, 250);
  // The click at 100 falls on the locked second skill and sends nothing; the one at 200 sends
  // skill number 3.
  EXPECT_EQ(requests.sent, (std::vector<std::string>{"header 20209 0 3 0"}));
  EXPECT_EQ(HorseSkillState[2], 0);
}

TEST_F(MountPulseTest, RideFeedAndTheWindowClosesWithoutACard) {
  M().DHorse1Click();
  // The same button rides or dismounts depending on whether the player already has a mount.
  player.Mount = 52;
  M().DHorse1Click();
  M().DHorse2Click();
  EXPECT_EQ(requests.sent, (std::vector<std::string>{"say @骑马", "say @下马", "header 20206 0 0 0"}));
  M().Open();
  ASSERT_TRUE(M().DHorse->Visible);
  EmptyItem(EquipItems[2]);
  // Painting notices that the card is gone and hides the window. Opening makes the same check, so
  // the second Open leaves it hidden.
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
  // A pressed dragon is stored as 10 plus its number and a hovered one as the plain number, hence
  // 11 here and 2 further down.
  EXPECT_EQ(PulseState.Hover, 11);
  p.WinMouseMove(400, 100);
  EXPECT_TRUE(overlay.hints.empty()) << "a pressed dragon suppresses the lore";
  p.WinMouseUp(295, 100);
  // The release at 295 falls in the gap between two dragons, so the overview stays.
  EXPECT_EQ(PulseState.Page, 0);
  p.WinMouseMove(400, 100);
  EXPECT_EQ(PulseState.Hover, 2);
  ASSERT_EQ(overlay.hints.size(), 1u);
  EXPECT_EQ(overlay.hints[0].text.rfind("赑屃(bì xì)\\    又名霸下。", 0), 0u);

  plat::clock::ManualClock clock(100);
  PulseState.ScrollX = 16;
  p.WinMouseMove(10, 100);
  // Two steps of 8 columns bring 16 down to 0; the other paints show that the scroll stops there.
  for (int i = 0; i < 4; ++i) {
    clock.Advance(11);
    p.WinDirectPaint(nullptr);
  }
  EXPECT_EQ(PulseState.ScrollX, 0);
  // The left strip's scrolling is ended before the mouse enters the right strip, so the next step
  // is a fresh one: 0 + 8 = 8.
  StopPulseScrolling();
  p.WinMouseMove(690, 100);
  clock.Advance(11);
  p.WinDirectPaint(nullptr);
  EXPECT_EQ(PulseState.ScrollX, 8);

  PulseState.ScrollX = 1000;  // column 1000 + 500 lies in dragon 5; 1600 in dragon 6
  p.WinMouseDown(500, 100);
  EXPECT_EQ(PulseState.Hover, 15);
  p.WinMouseUp(600, 100);
  // The dragon under the release point counts, not the pressed one: pressed on 5, released on 6,
  // page 6 opens.
  EXPECT_EQ(PulseState.Page, 6);
  EXPECT_EQ(PulseState.Group, 1);
  EXPECT_EQ(p.Groups[0]->ImageIndex, 2310);
  EXPECT_TRUE(p.To->Visible && p.Points[8]->Visible);
  EXPECT_EQ(p.Points[0]->GLeft, 567);
  p.ToClick();
  EXPECT_EQ(PulseState.Page, 0);
  EXPECT_FALSE(p.Points[0]->Visible);
  // Going back resets the page but keeps the chosen group.
  EXPECT_EQ(PulseState.Group, 1);
}

TEST_F(MountPulseTest, PointsAskTheServerAndTheTablesOfPlayerAndHeroAreApart) {
  std::vector<std::string> boxes;
  // The callbacks refer to the local list, so they must not be called after the test body ends.
  for (TPulsePanel* p : {&family->Pulse, &family->HeroPulse})
    p->ShowMessage = [&boxes](const std::string& Text) { boxes.push_back(Text); };
  TextPulsesName d;
  d.Titles[1] = "第二脉";
  d.Texts[1][4] = "第二脉第五穴";
  // Pages, groups and points count from 1 but the tables from 0: the third entry is page 3,
  // Titles[1] is group 2 and Texts[1][4] is point 5 of that group.
  PulseDescs = {TextPulsesName{}, TextPulsesName{}, d};
  PulsePoints[2][1][4] = 1;  // page 3, group 2, point 5 open for the player only
  for (TPulsePanel* p : {&family->Pulse, &family->HeroPulse}) {
    p->State.ScrollX = 0;
    p->WinMouseUp(700 - 75, 100);  // column 625: dragon 3
    ASSERT_EQ(p->State.Page, 3);
    p->GroupClick(p->Groups[1]);
    p->PointClick(p->Points[4]);
  }
  // The same clicks on both panels part ways here. The player's point is open and yields a message
  // without a request; the hero's is closed and asks the server, with the hero's own code 20113.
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
  // A group of 12 has no table entry; the click sends nothing and the count stays at 2.
  PulseState.Group = 12;
  family->Pulse.PointClick(family->Pulse.Points[0]);
  EXPECT_EQ(requests.sent.size(), 2u);
}

// The panorama moves 8 columns per step, a step once more than 10 ms have
// passed, and stops at 2104.
TEST_F(MountPulseTest, ScrollingStepsAfterTenMillisecondsAndStopsAtTheLastColumn) {
  TPulsePanel& p = family->Pulse;
  plat::clock::ManualClock clock(1000);
  p.WinDirectPaint(nullptr);  // the tick starts here
  PulseState.ScrollX = 2088;
  p.WinMouseMove(690, 100);
  clock.Advance(10);
  p.WinDirectPaint(nullptr);
  EXPECT_EQ(PulseState.ScrollX, 2088) << "10 ms are not more than 10";
  // From 2088 the steps give 2096 and 2104, and the third is held at the limit.
  const int want[] = {2096, 2104, 2104};
  for (int w : want) {
    clock.Advance(11);
    p.WinDirectPaint(nullptr);
    EXPECT_EQ(PulseState.ScrollX, w);
  }
}

// The lore of the hovered dragon sits 160 right and 240 below the window's
// corner, in gold.
TEST_F(MountPulseTest, TheLoreHintSitsBelowThePanorama) {
  TPulsePanel& p = family->Pulse;
  PulseState.ScrollX = 0;
  p.WinMouseMove(100, 100);
  ASSERT_EQ(overlay.hints.size(), 1u);
  EXPECT_EQ(overlay.hints[0].x, p.Win->ParentToScreenX(p.Win->GLeft) + 160);
  EXPECT_EQ(overlay.hints[0].y, p.Win->ParentToScreenY(p.Win->GTop) + 240);
  EXPECT_EQ(overlay.hints[0].color, Rgb(206, 189, 123));
  EXPECT_EQ(overlay.hints[0].kind, 1);
  EXPECT_EQ(overlay.hints[0].text.rfind("狴犴(bì àn)", 0), 0u);
}

// Back to the overview: the return button, the groups and the points are all
// hidden; the close button flips the window.
TEST_F(MountPulseTest, TheOverviewHidesEveryButtonOfTheDragonPage) {
  TPulsePanel& p = family->Pulse;
  p.Win->SetVisible(true);
  PulseState.ScrollX = 0;
  // A release without a press before it is enough to open the dragon's page.
  p.WinMouseUp(100, 100);
  ASSERT_EQ(PulseState.Page, 1);
  ASSERT_TRUE(p.To->Visible);
  // Checked as a precondition: if the buttons had not been shown, the checks after ToClick would
  // pass without proving anything.
  for (int k = 0; k < 9; ++k) ASSERT_TRUE(p.Groups[k]->Visible && p.Points[k]->Visible) << k;
  p.ToClick();
  EXPECT_FALSE(p.To->Visible);
  for (int k = 0; k < 9; ++k) {
    EXPECT_FALSE(p.Groups[k]->Visible) << k;
    EXPECT_FALSE(p.Points[k]->Visible) << k;
  }
  p.Close->OnClick(p.Close, 0, 0);
  EXPECT_FALSE(p.Win->Visible);
  p.Close->OnClick(p.Close, 0, 0);
  EXPECT_TRUE(p.Win->Visible);
}

// The hero's state window asks for the hero's table.
TEST_F(MountPulseTest, TheHerosPanelAsksForTheHerosTable) {
  family->HeroPulse.ClickPropertiesClick();
  family->Pulse.ClickPropertiesClick();
  EXPECT_EQ(requests.sent, (std::vector<std::string>{"header 20114 0 0 0", "header 20111 0 0 0"}));
  EXPECT_TRUE(family->HeroPulse.Win->Visible);
}

// A skill label answers from its first to its last column and row; the
// next column or row outside is nothing.
TEST_F(MountPulseTest, EachMountSkillLabelAnswersFromItsFirstToItsLastPoint) {
  const struct {
    // Both ends belong to the label. The first covers columns 26 to 82 on rows 244 to 254, so 82
    // answers 0 while 25 and 83 answer -1.
    int left, right;
  } labels[3] = {{26, 82}, {98, 154}, {170, 226}};
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    const auto& l = labels[i];
    EXPECT_EQ(M().SkillAt(l.left, 244), i);
    EXPECT_EQ(M().SkillAt(l.right, 254), i);
    EXPECT_EQ(M().SkillAt(l.left - 1, 250), -1);
    EXPECT_EQ(M().SkillAt(l.right + 1, 250), -1);
    EXPECT_EQ(M().SkillAt(l.left, 243), -1);
    EXPECT_EQ(M().SkillAt(l.right, 255), -1);
  }
}

// Under the mouse a skill shows its own hint in its own colour; leaving it
// sets it back; a click sends it and sets it back.
TEST_F(MountPulseTest, EachMountSkillHintsSendsAndIsSetBack) {
  const struct {
    int x;
    const char* hint;
    uint32_t color;
  } skills[3] = {{82, "能够随处飞跃的技能..", 0x008000},
                 {154, "增加自身防御魔御强度..", 0xFF000001},
                 {226, "隐型状态,让你逍遥自在..", 0xFF00FF}};
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    // The points are the last column and last row of each label, so moving one row down to 255
    // already leaves it.
    M().DHorseMouseMove(skills[i].x, 254);
    EXPECT_EQ(HorseSkillState[i], 1);
    ASSERT_EQ(overlay.hints.size(), 1u);
    EXPECT_EQ(overlay.hints[0].text, skills[i].hint);
    EXPECT_EQ(overlay.hints[0].color, skills[i].color);
    EXPECT_EQ(overlay.hints[0].x, M().DHorse->ParentToScreenX(M().DHorse->GLeft) + 90);
    EXPECT_EQ(overlay.hints[0].y, M().DHorse->ParentToScreenY(M().DHorse->GTop) + 225);
    M().DHorseMouseMove(skills[i].x, 255);
    EXPECT_EQ(HorseSkillState[i], 0);
    EXPECT_TRUE(overlay.hints.empty());
    // The press follows a move off the label, which shows that a skill need not be hovered first
    // to become pressed.
    M().DHorseMouseDown(skills[i].x, 254);
    EXPECT_EQ(HorseSkillState[i], 2);
    M().DHorseClick(skills[i].x, 254);
    EXPECT_EQ(HorseSkillState[i], 0);
    ASSERT_FALSE(requests.sent.empty());
    // The request numbers the skills from 1, the state array from 0.
    EXPECT_EQ(requests.sent.back(), "header 20209 0 " + std::to_string(i + 1) + " 0");
  }
}

}  // namespace
