/*
 * Checks the drinking contest window and the window where wine is offered to an NPC. The tests
 * call the handlers a server answer would reach, click the widgets, and advance the clock before
 * each paint, because painting is what moves the animations on. A contest round goes from a hand
 * choice and its request to the sliding result, then, for result 1 with a jar left, to a running
 * light that picks a jar and asks to drink it. Requests are read back as text from services.sent,
 * while the wine slots, the bag and the item on the cursor are globals shared with other windows.
 */
#include "client/state/bag_operations.h"
#include "client/state/library_table.h"
#include "client/windows/npc_social/social_widgets.h"
#include "client/world/actor.h"
#include "tests/client/windows/npc_social/npc_game_fixture.h"

namespace {

using Sent = std::vector<std::string>;

// The defaults, kind 60 and shape 0, are what the wine slots accept; other values build items they
// refuse. The id ends up in MakeIndex, which the request names.
TGameItem Wine(int32_t id, uint8_t kind = 60, uint16_t shape = 0) {
  TGameItem item{};
  item.Def.Name.Assign("烧酒");
  item.Def.Kind = kind;
  item.Def.Shape = shape;
  item.MakeIndex = id;
  return item;
}

class DrinkWindowTest : public NpcGameTest {
 protected:
  void SetUp() override {
    NpcGameTest::SetUp();
    me.Name = "勇士";
    PlayerActor = &me;
    // This id is the first number in the requests expected below, as in "fist 77 1".
    CurMerchantId = 77;
  }
  void TearDown() override {
    // PlayerActor points at a member of this fixture, so it is cleared before the fixture goes
    // away.
    PlayerActor = nullptr;
    NpcGameTest::TearDown();
  }
  void Contest() { drink().GameOpen(1, 1, "酒鬼"); }
  // One paint Ms after the last.
  void Step(uint32_t Ms = 151) {
    // The clock has to move first: the paint then sees enough time gone for one animation step.
    // The light and the drinking are stepped by 151 ms, the result slide by 51 ms.
    clock_.Advance(Ms);
    Paint();
  }
  // Paints until the result slide has ended.
  void EndSlide() {
    // A whole slide takes 36 steps (5 in, 30 held, 1 to end), so 40 is enough and a slide that
    // never ends cannot hang the test.
    for (int i = 0; i < 40 && drink().DrinkShowingResult; ++i) Step(51);
  }
  TActor me;
};

TEST_F(DrinkWindowTest, AnEmptyTagHidesTheContest) {
  Contest();
  drink().SetDrinkNpcText(1, "来<>吧");
  Paint();
  EXPECT_FALSE(drink().DPlayDrink->Visible);
}

TEST_F(DrinkWindowTest, AJarClickAsksWhoDrinksAndDropsTheUpperLinks) {
  Contest();
  drink().SetDrinkNpcText(1, "喝<再来/@again>吧");
  Paint();
  ASSERT_EQ(drink().DrinkLinks.size(), 1u);
  // A link starts where the text before it ends, counted from the text's left edge at 120.
  EXPECT_EQ(drink().DrinkLinks[0].Left, 120 + SocialTextWidth("喝"));
  EXPECT_EQ(drink().DrinkLinks[0].Top, 46);
  // Set by hand so that the jar click is accepted; in a round, sending the hand choice sets it.
  drink().DrinkCupsActive = true;
  Click(*drink().Jars[3]);
  EXPECT_EQ(drink().DrinkSelCup, 3);
  EXPECT_EQ(drink().DrinkText[1], "这坛酒给谁喝好呢？  <对方/@@@对方> <自己/@@@自己>");
  Paint();
  ASSERT_EQ(drink().DrinkLinks.size(), 2u);  // the upper text's link is gone until it is set again
  EXPECT_EQ(drink().DrinkLinks[0].Command, "@@@对方");
  EXPECT_EQ(drink().DrinkLinks[1].Top, 274);
  // A click on a link goes to the main window's choice.
  const TClickPoint self = drink().DrinkLinks[1];
  // Link positions are relative to the window, so its corner is added; one pixel more lands inside
  // the link.
  ClickAt(drink().DPlayDrink->GLeft + self.Left + 1, drink().DPlayDrink->GTop + self.Top + 1);
  EXPECT_EQ(services.sent, (Sent{"choice 77 @@@自己"}));
  // Taking the chosen jar off the table.
  drink().TakeChosenCup();
  EXPECT_FALSE(drink().Jars[3]->Visible);
  EXPECT_EQ(drink().DrinkCups, (std::vector<int32_t>{0, 1, 2, 4, 5}));
}

// The result slides in by 30 pixels a step up to 150, is held 30 more
// steps and ends on the step after them: each step checked.
TEST_F(DrinkWindowTest, TheResultSlidesInIsHeldThirtyStepsAndEndsOnTheNext) {
  Contest();
  Paint();
  drink().DrinkCups.clear();
  drink().Round(0, 2, 2);
  const int slide[] = {30, 60, 90, 120, 150};
  for (int x : slide) {
    Step(51);
    ASSERT_TRUE(drink().DrinkShowingResult);
    EXPECT_EQ(drink().DrinkNumX, x);
  }
  // The position stays at 150 while the hold counter runs from 1 to 30; the result is still
  // showing at 30.
  for (int held = 1; held <= 30; ++held) {
    Step(51);
    ASSERT_TRUE(drink().DrinkShowingResult) << "held " << held;
    EXPECT_EQ(drink().DrinkNumHold, held);
  }
  Step(51);
  EXPECT_FALSE(drink().DrinkShowingResult);
  EXPECT_FALSE(drink().DPlayDrinkWhoWin->Visible);
}

TEST_F(DrinkWindowTest, HandsWaitForTheSlideAndAfterResult0ForTheState) {
  Contest();
  Paint();  // the buttons take their pictures' sizes
  Click(*drink().Hands[1]);
  EXPECT_EQ(drink().DrinkFistChoice, 1);
  EXPECT_TRUE(drink().DPlayFist->Visible);
  Paint();
  Click(*drink().DPlayFist);
  EXPECT_EQ(services.sent, (Sent{"fist 77 1"}));
  EXPECT_TRUE(drink().DrinkCupsActive);

  struct Case {
    uint16_t result;
    bool handsAfterSlide;
  } cases[] = {{0, false}, {2, true}, {1, true}};
  for (const Case& c : cases) {
    drink().DrinkCups.clear();  // result 1 then starts no light
    drink().Round(0, 2, c.result);
    // 4 is a marker: an accepted click on hand 0 would overwrite it with 0.
    drink().DrinkFistChoice = 4;
    drink().DPlayDrinkFistClick(drink().Hands[0]);  // during the slide: refused
    EXPECT_EQ(drink().DrinkFistChoice, 4) << c.result;
    drink().DDrink1Click(drink().Jars[0]);
    // 7 lies outside the six jars, 0 to 5, and stands while none is chosen; an accepted click
    // would have made it 0.
    EXPECT_EQ(drink().DrinkSelCup, 7) << c.result;
    EndSlide();
    EXPECT_FALSE(drink().DrinkShowingResult);
    EXPECT_FALSE(drink().DrinkRolling);
    drink().DPlayDrinkFistClick(drink().Hands[0]);
    EXPECT_EQ(drink().DrinkFistChoice == 0, c.handsAfterSlide) << c.result;
    // After result 0 the hands stay refused when the slide ends, and a State call opens them
    // again.
    if (c.result == 0) {
      drink().State(1, 0, 10, 0);
      drink().DPlayDrinkFistClick(drink().Hands[0]);
      EXPECT_EQ(drink().DrinkFistChoice, 0);
    }
  }
  EXPECT_EQ(services.sent.size(), 1u);  // result 1 with no jar left sends nothing
}

TEST_F(DrinkWindowTest, TheRunningLightStopsAtTheChosenJarInItsThirdLap) {
  for (int32_t jar : {0, 5}) {
    Contest();
    services.sent.clear();
    // With a single jar left, the light has one possible target, which makes its stopping place
    // predictable.
    drink().DrinkCups = {jar};
    drink().Round(0, 1, 1);
    EndSlide();
    ASSERT_TRUE(drink().DrinkRolling);
    EXPECT_EQ(drink().DrinkCups.size(), 0u);
    drink().DDrink1Click(drink().Jars[1]);  // the light runs: refused
    EXPECT_TRUE(services.sent.empty());
    for (int frame = 0; frame < 40 && drink().DrinkRolling; ++frame) Step(151);
    // From place -1, one place a step: two laps and the jar's place make 13 + jar steps.
    EXPECT_FALSE(drink().DrinkRolling);
    EXPECT_EQ(drink().DrinkRollLaps, 2);
    EXPECT_EQ(drink().DrinkRollPos, jar);
    EXPECT_FALSE(drink().Jars[jar]->Visible);
    // The request goes out one step after the light has stopped, not on the stopping step itself.
    Step(151);
    EXPECT_EQ(services.sent, (Sent{"drink 77 0 0"}));
  }
}

TEST_F(DrinkWindowTest, DrinkingEndsAfter11Or15StepsAndOnlyThenMovesTheBar) {
  struct Case {
    uint16_t level;
    int steps;
  } cases[] = {{50, 11}, {92, 11}, {93, 15}};
  // Reopening the contest puts the levels back to 0, which the check inside the loop relies on for
  // the second and third case.
  for (const Case& c : cases) {
    Contest();
    drink().State(0, 0, 0, c.level);  // the player drinks
    int steps = 0;
    while (drink().DrinkAnim != 0 && steps < 30) {
      // Checked before each step, so the bar may change on the last step at the earliest.
      EXPECT_EQ(drink().DrinkLevels[1], 0);
      Step(151);
      ++steps;
    }
    EXPECT_EQ(steps, c.steps);
    EXPECT_EQ(drink().DrinkLevels[1], c.level);
  }
}

// Both drinkers stand sober up to a level of 92; at 93 their sober pictures
// give way to the drunk frames.
TEST_F(DrinkWindowTest, TheSoberPicturesLastUpToLevel92) {
  Contest();
  for (const uint16_t level : {92, 93}) {
    SCOPED_TRACE(level);
    drink().DrinkLevels[0] = drink().DrinkLevels[1] = level;
    Paint();
    // The quads of the first paint are thrown away, so the counts below cover a single paint.
    Quads();
    Paint();
    const auto quads = Quads();
    const std::size_t sober = level <= 92 ? 1 : 0;
    EXPECT_EQ(QuadsOf(quads, LibraryId::Prguse2_16, 342 + drink().DrinkNpcKind).size(), sober);
    EXPECT_EQ(QuadsOf(quads, LibraryId::Prguse2_16, 337).size(), sober);
  }
}

TEST_F(DrinkWindowTest, ALevelAbove100FillsTheBarAndNoMore) {
  Contest();
  drink().DrinkLevels[0] = 200;
  drink().DrinkLevels[1] = 50;
  Paint();
  Quads();
  Paint();
  const auto bars = QuadsOf(Quads(), LibraryId::Prguse2_16, 369);
  ASSERT_EQ(bars.size(), 2u);
  // The bar is two pixels wide per level: 50 gives 100, and 200 is cut to the full 200 instead of
  // 400.
  EXPECT_EQ(bars[0].w, 200);
  EXPECT_EQ(bars[1].w, 100);
}

TEST_F(DrinkWindowTest, DrinkingWithASlotEmptyMakesTheNpcComplain) {
  drink().GameOpen(2, 0, "酒鬼");
  struct Case {
    bool first, second;
    std::string text;
  } cases[] = {{true, false, "年轻人，你请我喝酒，怎么自己不喝呢？"}, {false, true, "年轻人，你不是请我喝酒吗？我的酒呢？"}};
  // Slot 0 holds the NPC's wine and slot 1 the player's, so the complaint depends on which one is
  // empty.
  for (const Case& c : cases) {
    DrinkItems[0] = c.first ? Wine(1) : TGameItem{};
    DrinkItems[1] = c.second ? Wine(2) : TGameItem{};
    drink().DPleaseDrinkDrinkClick();
    EXPECT_EQ(drink().DrinkText[0], c.text);
  }
  EXPECT_TRUE(services.sent.empty());
  DrinkItems[0] = Wine(11);
  DrinkItems[1] = Wine(12);
  drink().DPleaseDrinkDrinkClick();
  // The request names the wines by MakeIndex, the NPC's first.
  EXPECT_EQ(services.sent, (Sent{"please 77 11 12"}));
}

TEST_F(DrinkWindowTest, WineSlotsTakeOnlyWineFromTheBagOrTheOtherSlot) {
  struct Case {
    // A source of 0 or more is a bag place and -46 is the other wine slot. Sources -99, -97 and
    // -20 are refused even with real wine in hand, and a bag item is refused for a wrong shape or
    // kind.
    int32_t source;
    TGameItem item;
    bool taken;
  } cases[] = {{5, Wine(1), true},          {-46, Wine(1), true},        {5, Wine(1, 60, 2), false},
               {-99, Wine(1), false},       {-97, Wine(1), false},       {-20, Wine(1), false},
               {5, Wine(1, 0), false}};
  for (const Case& c : cases) {
    // Emptied for each case, so wine taken in an earlier one cannot pass for this one's.
    ZeroItem(DrinkItems[0]);
    HoldingItem = true;
    HeldItemSource = c.source;
    HeldItem = c.item;
    drink().DPDrink1Click(drink().WineSlots[0]);
    EXPECT_EQ(!ItemIsEmpty(DrinkItems[0]), c.taken) << c.source;
    EXPECT_EQ(HoldingItem, !c.taken) << c.source;
  }
  // An occupied slot swaps with the held wine.
  DrinkItems[0] = Wine(1);
  HoldingItem = true;
  HeldItemSource = 7;
  HeldItem = Wine(2);
  drink().DPDrink1Click(drink().WineSlots[0]);
  EXPECT_EQ(DrinkItems[0].MakeIndex, 2);
  EXPECT_EQ(HeldItem.MakeIndex, 1);
  // The wine now on the cursor counts as coming from slot 0 (-45), no longer from bag place 7.
  EXPECT_EQ(HeldItemSource, -45);
}

TEST_F(DrinkWindowTest, ReturnedWineLeavesTheSlotsSoClosingCannotReturnItTwice) {
  drink().GameOpen(2, 0, "酒鬼");
  DrinkItems[0] = Wine(31);
  DrinkItems[1] = Wine(32);
  drink().ExchangeBack();
  EXPECT_TRUE(ItemIsEmpty(DrinkItems[0]));
  EXPECT_TRUE(ItemIsEmpty(DrinkItems[1]));
  drink().DPleaseDrinkExitClick();
  int wines = 0;
  // Closing returns the slots' wine too, so slots left filled by ExchangeBack would give four
  // wines here instead of two.
  for (const TGameItem& item : BagItems) wines += !ItemIsEmpty(item) && item.Def.Kind == 60;
  EXPECT_EQ(wines, 2);
  EXPECT_FALSE(drink().DWPleaseDrink->Visible);
}

TEST_F(DrinkWindowTest, ClosingSendsNothingAndTheNextOpeningSetsAllSixJars) {
  Contest();
  drink().DrinkSelCup = 2;
  drink().TakeChosenCup();
  Paint();
  Click(*drink().DPlayDrinkClose);
  EXPECT_FALSE(drink().DPlayDrink->Visible);
  EXPECT_TRUE(services.sent.empty());
  Contest();
  EXPECT_TRUE(drink().Jars[2]->Visible);
  EXPECT_EQ(drink().DrinkCups.size(), 6u);
  // 3 is none of the results 0, 1 and 2 that the rounds above use, so a fresh contest shows no
  // earlier outcome.
  EXPECT_EQ(drink().DrinkResult, 3);
  EXPECT_EQ(drink().DrinkNpcName, "酒鬼");
}

// The chosen jar leaves the table at both ends of the six; no jar past them.
TEST_F(DrinkWindowTest, TheFirstAndTheSixthJarLeaveTheTableNoneBeyond) {
  // 0 and 5 are the ends of the valid range; 6 is the first value past it and must leave all six
  // jars visible and listed.
  for (int32_t cup : {0, 5, 6}) {
    SCOPED_TRACE(cup);
    Contest();
    drink().DrinkSelCup = static_cast<uint8_t>(cup);
    drink().TakeChosenCup();
    std::vector<int32_t> left;
    for (int32_t i = 0; i < 6; ++i) {
      EXPECT_EQ(drink().Jars[static_cast<std::size_t>(i)]->Visible, i != cup) << i;
      if (i != cup) left.push_back(i);
    }
    EXPECT_EQ(drink().DrinkCups, left);
  }
}

}  // namespace
