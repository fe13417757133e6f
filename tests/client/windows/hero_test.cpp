/*
 * Checks the hero panel by painting one widget at a time and reading back its quads, and by
 * calling its click and mouse-move handlers and reading the recorded requests and hints. The panel
 * takes its data from globals such as HeroActor, HeroReady, HeroRage and HeroAttackMode, so a test
 * sets those, paints or calls a handler, then looks at the outcome. SetUp writes the picture
 * libraries before it opens them and builds the panel on two plain windows. The globals outlive a
 * test, which is why several tests put theirs back at the end.
 */
#include <gtest/gtest.h>

#include "client/widgets/d_window.h"
#include "client/windows/hero_panel.h"
#include "client/world/actor.h"
#include "tests/client/windows/bar_fixture.h"

namespace {

class HeroPanelTest : public BarTest {
 protected:
  void SetUp() override {
    BarTest::SetUp();
    // The tests expect these sizes back: picture 386 is 80 wide, so a full bar is a quad 80 wide.
    WriteSparseLibrary("Prguse3_16", 390, {{366, {40, 40}}, {370, {40, 40}}, {385, {176, 82}}, {386, {80, 6}},
                                           {387, {80, 6}}, {388, {80, 6}}, {389, {82, 82}}});
    // Pictures 672 and 673 are 100 high, so a full rage gauge has 100 rows.
    WriteSparseLibrary("ui", 674, {{671, {20, 148}}, {672, {16, 100}}, {673, {16, 100}}});
    OpenAll();
    panel_.Create(&background_, &bottom_);
    hero_.Stats.Level = 3;
    HeroActor = &hero_;
  }
  // HeroActor points at hero_, a member of the fixture, so it is cleared before the fixture goes
  // away.
  void TearDown() override {
    HeroActor = nullptr;
    BarTest::TearDown();
  }
  // The first Quads() throws away what was recorded earlier, so the result holds this one paint of
  // w.
  std::vector<DrawnQuad> Paint(TDControl* w) {
    Quads();
    w->DirectPaint(Screen());
    return Quads();
  }

  TDWindow background_;
  TDWindow bottom_;
  TActor hero_;
  THeroPanel panel_{requests_, overlay_};
};

// The width is value * 80 / max, held at 80: 25 of 100 gives 20, and 300 of 100 stays 80. A value
// of 0 draws no quad at all, and a maximum of 0 gives a full bar instead of a division by zero.
TEST_F(HeroPanelTest, BarsAtZeroFullPastAndWithoutMaximum) {
  struct Case {
    int32_t value, max;
    int width;  // -1: not drawn
  };
  for (const Case& c : {Case{0, 100, -1}, Case{100, 100, 80}, Case{300, 100, 80}, Case{25, 100, 20}, Case{5, 0, 80}}) {
    hero_.Stats.HP = c.value;
    hero_.Stats.MaxHP = c.max;
    const auto bar = QuadsOf(Paint(panel_.DHeroIcon.get()), LibraryId::Prguse3_16, 386);
    if (c.width < 0) {
      EXPECT_TRUE(bar.empty()) << c.value << "/" << c.max;
    } else {
      ASSERT_EQ(bar.size(), 1u) << c.value << "/" << c.max;
      EXPECT_EQ(bar[0].w, c.width) << c.value << "/" << c.max;
      EXPECT_EQ(bar[0].x, 75);
      EXPECT_EQ(bar[0].y, 24);
    }
  }
}

// The first argument is the sex, the second the job; the next test gets 370 from Sex 1 and Job 2
// in the same way. A sex of 2 has no portrait and gives 0.
TEST_F(HeroPanelTest, PortraitBySexAndJob) {
  EXPECT_EQ(THeroPanel::HeroIcon(0, 1), 366);
  EXPECT_EQ(THeroPanel::HeroIcon(1, 2), 370);
  EXPECT_EQ(THeroPanel::HeroIcon(2, 0), 0);
}

// Painting the portrait has a side effect: for a dead hero it sets the actor's own MP and Exp to
// 0. The 40 and 7 are set first so that the change can be seen.
TEST_F(HeroPanelTest, ADeadHerosPortraitFadesAndEmptiesItsBars) {
  hero_.Sex = 1;
  hero_.Job = 2;
  hero_.Stats.MP = 40;
  hero_.Stats.Exp = 7;
  hero_.Dead = true;
  hero_.Stats.HP = 0;
  const auto portrait = QuadsOf(Paint(panel_.DHeroRoleIcon.get()), LibraryId::Prguse3_16, 370);
  ASSERT_EQ(portrait.size(), 1u);
  EXPECT_NE(portrait[0].color >> 24, 0xFFu);  // half transparent
  EXPECT_EQ(int32_t(hero_.Stats.MP), 0);
  EXPECT_EQ(uint32_t(hero_.Stats.Exp), 0u);
}

// The icon is placed while it is painted, so GLeft is read only after a Paint: 82 with HeroReady
// set, 0 without it.
TEST_F(HeroPanelTest, FusedIconMovesTheHeroIconRight) {
  HeroReady = true;
  Paint(panel_.DHeroIcon.get());
  EXPECT_EQ(panel_.DHeroIcon->GLeft, 82);
  HeroReady = false;
  Paint(panel_.DHeroIcon.get());
  EXPECT_EQ(panel_.DHeroIcon->GLeft, 0);
}

// HeroRage is the maximum and HeroRageState the current value. The rows are their share of 100,
// held at 100, and the bottom edge stays at y 554: 50 rows start at 504, and 250 of 100 gives 100
// rows starting at 454.
TEST_F(HeroPanelTest, RageGaugeFillsFromBelowAndBlinksWhenFull) {
  HeroRage = 100;
  struct Case {
    int32_t rage;
    int rows;
  };
  for (const Case& c : {Case{0, 0}, Case{50, 50}, Case{250, 100}}) {
    HeroRageState = c.rage;
    const auto quads = Paint(panel_.DButton3.get());
    const auto gauge = QuadsOf(quads, LibraryId::ui, 672);
    const auto blink = QuadsOf(quads, LibraryId::ui, 673);
    if (c.rows == 0) {
      EXPECT_TRUE(gauge.empty());
      continue;
    }
    // A full gauge may show 672 or 673 depending on the blink, so either is accepted, but not both
    // at once.
    ASSERT_EQ(gauge.size() + blink.size(), 1u) << c.rage;
    const DrawnQuad& q = gauge.empty() ? blink[0] : gauge[0];
    EXPECT_EQ(q.h, c.rows) << c.rage;
    EXPECT_EQ(q.y, 600 - 146 + 100 - c.rows) << c.rage;
  }
  HeroRageState = 100;
  // The two paints, each 501 ms after the last step, are compared with each other, so the test
  // doesn't depend on the phase the blink starts in.
  clock_.Advance(501);
  const bool first = QuadsOf(Paint(panel_.DButton3.get()), LibraryId::ui, 673).empty();
  clock_.Advance(501);
  const bool second = QuadsOf(Paint(panel_.DButton3.get()), LibraryId::ui, 673).empty();
  EXPECT_NE(first, second);
  // With a maximum of 0 the button draws nothing at all.
  HeroRage = 0;
  EXPECT_TRUE(Paint(panel_.DButton3.get()).empty());
}

// The item leaves the hand for HeroWaitingItem, which keeps its source 10, and ItemOpReady goes
// false. The request carries the MakeIndex 44 and the name.
TEST_F(HeroPanelTest, GivingTheHeldItemToTheHero) {
  HoldingItem = true;
  HeldItem.Def.Name.Assign("Ring");
  HeldItem.MakeIndex = 44;
  HeldItemSource = 10;
  panel_.DHeroIconClick();
  EXPECT_EQ(requests_.sent, std::vector<std::string>{"toherobag 245 44 Ring"});
  EXPECT_FALSE(HoldingItem);
  EXPECT_FALSE(ItemOpReady);
  EXPECT_EQ(HeroWaitingItem.Source, 10);
}

// Only two of the five clicks send something. The fusion click is ignored before the offer, during
// the cool-down of 5 and once HeroReady is set; the OK click then sends "readymode".
TEST_F(HeroPanelTest, FusionIsAskedOnlyWhileOfferedAliveAndCooledDown) {
  panel_.DHeroAttackModeClick();  // not offered by the server
  HeroFusionAllowed = true;
  HeroAttackMode = 5;
  panel_.DHeroAttackModeClick();
  panel_.DHeroAttackModeMouseMove();
  ASSERT_EQ(overlay_.hints.size(), 1u);
  EXPECT_EQ(overlay_.hints[0].kind, 1);
  HeroAttackMode = 0;
  panel_.DHeroAttackModeClick();
  HeroReady = true;
  panel_.DHeroAttackModeClick();
  panel_.DHeroAttackModeOKClick();
  EXPECT_EQ(requests_.sent, (std::vector<std::string>{"fusion", "readymode"}));
  HeroReady = false;
}

// With MaxExp 0 the share reads 0% although Exp is 5. The list still holds one hint after the
// second call, so a new hint replaces the old one.
TEST_F(HeroPanelTest, HintsWithoutAMaximumShowNoShare) {
  hero_.Stats.MaxExp = 0;
  hero_.Stats.Exp = 5;
  panel_.DHeroIconMouseMove();
  ASSERT_EQ(overlay_.hints.size(), 1u);
  EXPECT_NE(overlay_.hints[0].text.find("经验值: 0%"), std::string::npos);
  panel_.DHeroExpMouseMove(panel_.DHeroExp.get(), 60);
  ASSERT_EQ(overlay_.hints.size(), 1u);
  EXPECT_EQ(overlay_.hints[0].text, "转生经验值: 0% ");
}

// The experience hint covers rows 0 to 45 of the bars, the rebirth hint
// rows 49 to H-98: each edge and one past it.
TEST_F(HeroPanelTest, TheExperienceAndRebirthHintsCoverTheirRows) {
  // H-98 is 502 here. The case -1 follows a shown hint, so its empty list also proves that leaving
  // the rows takes the hint away; 503 does the same for the rebirth hint.
  const struct {
    int y;
    const char* hint;  // nil: none
  } cases[] = {{0, "经验值: 0% "},     {45, "经验值: 0% "},     {-1, nullptr},          {46, nullptr},
               {48, nullptr},         {49, "转生经验值: 0% "}, {502, "转生经验值: 0% "}, {503, nullptr}};
  for (const auto& c : cases) {
    panel_.DHeroExpMouseMove(panel_.DHeroExp.get(), c.y);
    if (!c.hint) {
      EXPECT_TRUE(overlay_.hints.empty()) << c.y;
      continue;
    }
    ASSERT_EQ(overlay_.hints.size(), 1u) << c.y;
    EXPECT_EQ(overlay_.hints[0].text, c.hint) << c.y;
  }
}

// The fusion is asked with the cool-down at 0 only: its last second holds
// it back, and so does a dead hero.
TEST_F(HeroPanelTest, FusionWaitsForTheCoolDownsLastSecond) {
  HeroFusionAllowed = true;
  HeroReady = false;
  const struct {
    int32_t coolDown;
    bool dead, sent;
  } cases[] = {{1, false, false}, {0, true, false}, {0, false, true}};
  for (const auto& c : cases) {
    // Emptied for each case, so that a request from an earlier one can't pass for its own.
    requests_.sent.clear();
    HeroAttackMode = c.coolDown;
    hero_.Dead = c.dead;
    hero_.Stats.HP = c.dead ? 0 : 10;
    panel_.DHeroAttackModeClick();
    EXPECT_EQ(requests_.sent, c.sent ? std::vector<std::string>{"fusion"} : std::vector<std::string>{})
        << c.coolDown << " " << c.dead;
  }
  HeroAttackMode = 0;
}

// The fusion button's hint says why it waits, or how to use it; the
// undo button's hint how to undo it.
TEST_F(HeroPanelTest, TheFusionButtonsHintsSayWhyTheyWaitOrHowToUseThem) {
  HeroReady = false;
  // The case without an offer comes first, while no hint has been shown yet. The cool-down hint is
  // the only one of kind 1 and carries the seconds left, here 7.
  const struct {
    bool offered, dead;
    int32_t coolDown;
    const char* hint;  // nil: none
    int32_t kind;
  } cases[] = {{false, false, 0, nullptr, 0},
               {true, true, 0, " 英雄死亡 ", 0},
               {true, false, 7, " 英雄合体冷却$00FDFDFD\\~\\ 7 秒后可在次使用合体。$00FDFDFD", 1},
               {true, false, 0, " 使用[Ctrl + D]英雄合体 ", 0}};
  for (const auto& c : cases) {
    HeroFusionAllowed = c.offered;
    hero_.Dead = c.dead;
    hero_.Stats.HP = c.dead ? 0 : 10;
    HeroAttackMode = c.coolDown;
    panel_.DHeroAttackModeMouseMove();
    if (!c.hint) {
      EXPECT_TRUE(overlay_.hints.empty());
      continue;
    }
    ASSERT_EQ(overlay_.hints.size(), 1u) << c.hint;
    EXPECT_EQ(overlay_.hints[0].text, c.hint);
    EXPECT_EQ(overlay_.hints[0].kind, c.kind) << c.hint;
  }
  panel_.DHeroAttackModeOKMouseMove();
  ASSERT_EQ(overlay_.hints.size(), 1u);
  EXPECT_EQ(overlay_.hints[0].text, " 使用[Ctrl + D]解除英雄合体 ");
  // HeroAttackMode is a global, so it goes back to 0 for the tests that follow.
  HeroAttackMode = 0;
}

}  // namespace
