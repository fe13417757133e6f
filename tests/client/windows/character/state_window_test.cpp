/*
 * Exercises the player's and the hero's state windows, two TStateWindow objects that run the same
 * code over different TStateSide references to client globals. The tests either click through the
 * handlers or write the globals directly and call RefreshPage, then read control visibility,
 * positions and page counters. Options set with SetConfigByte decide whether some pages and views
 * can be reached. The last tests check where placement puts the windows and that the hero's side
 * refers to the hero's own globals.
 */
#include <gtest/gtest.h>

#include "client/windows/frm_dlg_bar_windows.h"
#include "tests/client/windows/character/character_fixture.h"

namespace {

using StateWindowTest = CharacterTest;

// Reads the Visible flag of each direct child, not that of the window itself, so the page test
// below need not open the window.
std::vector<std::string> Shown(const TStateWindow& w) {
  std::vector<std::string> out;
  for (TDControl* c : w.Win->DControls)
    if (c->Visible) out.push_back(c->Name);
  return out;
}

bool Has(const std::vector<std::string>& v, const std::string& s) {
  return std::find(v.begin(), v.end(), s) != v.end();
}

TEST_F(StateWindowTest, TheBottomBarOpensTheStateWindowOnItsPage) {
  ASSERT_NE(form->BarWindows, nullptr);
  StateFashionView = 1;
  StatePage = 2;
  // The second argument decides about the fashion view: false keeps the 1 set above, true on the
  // next call puts it back to 0.
  form->BarWindows->ToggleStateWindow(3, false);  // the skill button
  EXPECT_TRUE(family->State.Win->Visible);
  EXPECT_EQ(StatePage, 3);
  EXPECT_EQ(StateFashionView, 1);
  EXPECT_TRUE(family->State.Mags[0]->Visible);
  form->BarWindows->ToggleStateWindow(0, true);  // the state button: closes, page 0, equipment view
  EXPECT_FALSE(family->State.Win->Visible);
  EXPECT_EQ(StatePage, 0);
  EXPECT_EQ(StateFashionView, 0);

  // The hero's button does nothing without a hero and refreshes its page with one.
  form->BarWindows->ToggleHeroStateWindow();
  EXPECT_FALSE(family->HeroState.Win->Visible);
  HeroActor = &hero;
  HeroStatePage = 3;
  // The page is written directly and the row buttons are switched on, so RowButtons[0] can only be
  // visible if opening the window also refreshed its page.
  HeroSkillFButtonsOn = true;
  form->BarWindows->ToggleHeroStateWindow();
  EXPECT_TRUE(family->HeroState.Win->Visible);
  EXPECT_TRUE(family->HeroState.RowButtons[0]->Visible);
  EXPECT_EQ(form->FindControl("DStateHero"), family->HeroState.Win.get());
}

TEST_F(StateWindowTest, EachPageShowsItsControls) {
  TStateWindow& w = family->State;
  SetConfigByte(43, 1);
  struct Case {
    int page, view;
    std::vector<std::string> shown, hidden;
  };
  // In these rows the skill lines appear on pages 3 and 4, but the experience bars on page 3 only.
  // View 1 of page 0 trades the click-property buttons for the fashion control. A control named in
  // neither list is not checked.
  const Case cases[] = {
      {0, 0, {"DSWDress", "DSWHelmetL", "DStatePageEx", "DClickProperties", "DClickProperties1"}, {"DSFashion", "DStMag1"}},
      {0, 1, {"DSWDress", "DSFashion", "DStatePageEx"}, {"DClickProperties", "DClickProperties2"}},
      {1, 0, {}, {"DSWDress", "DStPageUp", "DStMag1", "DStateExp1"}},
      {2, 0, {"DStPageUp", "DStPageDown"}, {"DStMag1", "DSWDress"}},
      {3, 0, {"DStMag1", "DStMag5", "DStateExp5", "DStPageDown"}, {"DStateF1", "DSWDress"}},
      {4, 0, {"DStMag1", "DStPageUp"}, {"DStateExp1", "DStateF1"}},
  };
  for (const Case& c : cases) {
    StatePage = c.page;
    StateFashionView = c.view;
    // Writing the globals changes no control; RefreshPage applies page and view to the Visible
    // flags.
    w.RefreshPage();
    const auto shown = Shown(w);
    for (const auto& n : c.shown) EXPECT_TRUE(Has(shown, n)) << c.page << " " << n;
    for (const auto& n : c.hidden) EXPECT_FALSE(Has(shown, n)) << c.page << " " << n;
  }
}

TEST_F(StateWindowTest, TabsPageBothWindowsAndTheBeastPageNeedsTheServer) {
  TStateWindow& w = family->State;
  w.TabClick(w.Tabs[5]);
  EXPECT_EQ(StatePage, 0);  // the server has not enabled page 5
  SetConfigByte(36, 1);
  w.TabClick(w.Tabs[5]);
  EXPECT_EQ(StatePage, 5);
  w.TabClick(w.Tabs[2]);
  EXPECT_EQ(StatePage, 2);
  AttrSubPage = 1;
  // Clicking the tab of the page already open takes its sub-page back from 1 to 0.
  w.TabClick(w.Tabs[2]);
  EXPECT_EQ(AttrSubPage, 0);

  // The hero's window has tabs 0 to 4 only, so there is no page 5 to reach. Its clicks must leave
  // the player's page alone.
  ASSERT_EQ(family->HeroState.Tabs.size(), 5u);
  family->HeroState.TabClick(family->HeroState.Tabs[4]);
  EXPECT_EQ(HeroStatePage, 4);
  EXPECT_EQ(StatePage, 2);

  // The view tab: upper half the equipment, lower half the fashion view, only when enabled.
  StatePage = 0;
  // The handler takes y in the same coordinates as the tab's GTop: 60 below it falls in the lower
  // half, 10 below it in the upper.
  w.PageExClick(0, w.PageEx->GTop + 60);
  EXPECT_EQ(StateFashionView, 0);
  SetConfigByte(39, 1);
  w.PageExClick(0, w.PageEx->GTop + 60);
  EXPECT_EQ(StateFashionView, 1);
  w.PageExClick(0, w.PageEx->GTop + 10);
  EXPECT_EQ(StateFashionView, 0);
}

TEST_F(StateWindowTest, PageButtonsStopAtTheLastPageOfEachList) {
  // page selects both the list to fill and the counter to read; last is where that counter must
  // stop.
  struct Case {
    bool hero, stone;
    int page;
    int count;
    int last;
  };
  // The results fit count / 4 for stone rows on page 3 in both windows (8 gives 2, 7 gives 1),
  // count / 5 for the player's five-row pages (5 gives 1) and (count - 1) / 5 for the hero's (5
  // gives 0). Page 2 has sub-pages 0 and 1 even with an empty list.
  const Case cases[] = {
      {false, false, 3, 5, 1},  // exactly five skills page down to an empty second page
      {true, false, 3, 5, 0},   // not on the hero's window
      {false, true, 3, 6, 1},   {false, false, 3, 6, 1}, {false, true, 4, 5, 1},
      {true, true, 4, 5, 0},    {false, false, 2, 0, 1},
      // four stone rows a page: four skills page down once, three not at all
      {false, true, 3, 4, 1},   {false, true, 3, 3, 0},  {true, true, 3, 8, 2}, {true, true, 3, 7, 1},
  };
  for (const Case& c : cases) {
    EnergyStoneSlotOn = c.stone;
    if (c.hero) HeroActor = &hero;
    TStateWindow& w = c.hero ? family->HeroState : family->State;
    TSkillList& list = c.page == 4 ? (c.hero ? HeroInnerForceMagics : InnerForceMagics) : (c.hero ? HeroMagicList : MagicList);
    list.clear();
    for (int i = 0; i < c.count; ++i) list.push_back(MakeSkill(static_cast<uint16_t>(180 + i), "技"));
    // Side.Page is a reference, so this writes StatePage or HeroStatePage without a branch here.
    w.Side.Page = c.page;
    w.RefreshPage();
    int32_t& field = c.page == 2 ? w.Side.AttrSubPage : c.page == 3 ? w.Side.MagicPage : w.Side.InnerForcePage;
    // The counter is not reset between rows, so a row may start on the page an earlier one left.
    // Four presses go past the highest expected page, 2, so it is the limit that stops them.
    for (int i = 0; i < 4; ++i) w.PageButtonClick(w.PageDown);
    EXPECT_EQ(field, c.last) << c.hero << c.stone << c.page << " " << c.count;
    w.PageButtonClick(w.PageUp);
    // One press up goes from 2 to 1 or from 1 to 0, and from 0 it stays at 0.
    EXPECT_EQ(field, std::max(c.last - 1, 0));
    list.clear();
  }
}

TEST_F(StateWindowTest, TheStoneSlotMovesTheFifthRowToTheTop) {
  TStateWindow& w = family->State;
  StatePage = 3;
  EnergyStoneSlotOn = true;
  w.RefreshPage();
  // Rows are 42 pixels apart. With the stone, row 4 takes the top place at 105 and row 0 moves
  // down to 105 + 42 = 147; without it row 4 is back at 105 + 4 * 42 = 273. The bar and button of
  // row 4 must move along with it.
  EXPECT_EQ(w.Mags[4]->GTop, 105);
  EXPECT_EQ(w.Mags[0]->GTop, 147);
  EXPECT_EQ(w.ExpBars[4]->GTop, 124);
  EXPECT_EQ(w.ExpBars[4]->GLeft, 144);
  EXPECT_EQ(w.RowButtons[4]->GTop, 103);
  EnergyStoneSlotOn = false;
  w.RefreshPage();
  EXPECT_EQ(w.Mags[4]->GTop, 273);
  EXPECT_EQ(w.Mags[0]->GTop, 105);
}

TEST_F(StateWindowTest, TheFashionToggleOnlyAsksTheServer) {
  family->State.FashionClick();
  HeroActor = &hero;
  family->HeroState.FashionClick();
  // The requests differ only in the owner number, 1 for the player and 2 for the hero. The
  // player's flag stays false after the click, because the click itself does not change it.
  EXPECT_EQ(requests.sent, (std::vector<std::string>{"item 20116 1 0 ", "item 20116 2 0 "}));
  EXPECT_FALSE(FashionShown);
}

TEST_F(StateWindowTest, PaintingTalentsLeavesTheListAsTheServerSentIt) {
  InnerForceMagics.push_back(MakeSkill(181, "内功", 17));
  StatePage = 4;
  family->State.RefreshPage();
  family->State.Win->SetVisible(true);
  // The paint handler is called directly, without a surface. It reads the shared skill list, so a
  // level adjusted for display must not be written back into it.
  family->State.WinDirectPaint(nullptr);
  EXPECT_EQ(InnerForceMagics[0]->Level, 17);
  EXPECT_EQ(MagicTopIndex, 0);
}

}  // namespace

namespace {

// The state windows and the windows placed beside them follow the surface size.
TEST_F(StateWindowTest, PlacementFollowsTheSurfaceSize) {
  struct Case {
    int W, H;
    const char* name;
    int x, y, w, h;
  };
  // DStateWin keeps its distance from the right edge: 800 - 300 = 500 and 1024 - 300 = 724.
  const Case cases[] = {
      {800, 600, "DStateWin", 500, 0, 298, 376},     {800, 600, "DAnimalWin", 240, 55, 262, 282},
      {800, 600, "DJewelryWin", 290, 160, 211, 184}, {1024, 768, "DStateWin", 724, 0, 298, 376},
      {1024, 768, "DStateHero", 691, 0, 298, 376},   {1024, 768, "DStrengthen", 300, 100, 256, 253},
      {1024, 768, "DKsOk", 296, 120, 40, 30},         {1024, 768, "DSWRingR", 23, 277, 34, 31},
      {1024, 768, "DSHHelmetL", 201, 317, 34, 31},    {1024, 768, "DStPageDown", 243, 323, 24, 15},
  };
  for (const Case& c : cases) {
    GameScreenWidth = static_cast<uint16_t>(c.W);
    GameScreenHeight = static_cast<uint16_t>(c.H);
    // Positions are worked out during placement, so both calls must follow the change of the
    // surface size.
    form->PlaceLoginWindows();
    form->PlaceGameWindows();
    TDControl* w = form->FindControl(c.name);
    ASSERT_TRUE(w) << c.name;
    EXPECT_EQ(w->GLeft, c.x) << c.name << " at " << c.W;
    EXPECT_EQ(w->GTop, c.y) << c.name << " at " << c.W;
    EXPECT_EQ(w->GWidth, c.w) << c.name << " at " << c.W;
    EXPECT_EQ(w->GHeight, c.h) << c.name << " at " << c.W;
  }
  // Placing the window again and again must not show it.
  EXPECT_FALSE(form->FindControl("DStateWin")->Visible);
}

// Each field of the hero's side is the hero's own value, never the player's:
// every one of them at its own place.
TEST_F(StateWindowTest, TheHerosSideReadsEveryFieldFromTheHero) {
  // Addresses are compared rather than values: two globals that both hold zero would look equal by
  // value even if the side referred to the wrong one.
  const TStateSide h = HeroSide();
  EXPECT_TRUE(h.Hero);
  EXPECT_EQ(h.Owner(), 2);
  EXPECT_EQ(&h.Page, &HeroStatePage);
  EXPECT_EQ(&h.FashionView, &HeroFashionView);
  EXPECT_EQ(&h.AttrSubPage, &HeroAttrSubPage);
  EXPECT_EQ(&h.MagicPage, &HeroMagicPage);
  EXPECT_EQ(&h.InnerForcePage, &HeroInnerForcePage);
  EXPECT_EQ(&h.MagicTopIndex, &HeroMagicTopIndex);
  // These members compare as pointers to the first element of the hero's arrays.
  EXPECT_EQ(h.Equip, HeroEquipItems);
  EXPECT_EQ(h.Fashion, HeroFashionItems);
  EXPECT_EQ(h.Anims, HeroEquipEffectAnims);
  EXPECT_EQ(&h.Holding, &HeroHoldingItem);
  EXPECT_EQ(&h.HeldSource, &HeroHeldItemSource);
  EXPECT_EQ(&h.Held, &HeroHeldItem);
  EXPECT_EQ(&h.Waiting, &HeroWaitingItem);
  EXPECT_EQ(&h.AutoEquip, &HeroAutoEquipping);
  EXPECT_EQ(&h.Hint, &HeroHintItem);
  EXPECT_EQ(&h.Magics, &HeroMagicList);
  EXPECT_EQ(&h.InnerForce, &HeroInnerForceMagics);
  EXPECT_EQ(&h.Stone, &HeroEnergyStone);
  EXPECT_EQ(&h.StoneMagicId, &HeroEnergyStoneMagicId);
  EXPECT_EQ(&h.StoneTick, &HeroEnergyStoneTick);
  EXPECT_EQ(&h.RebirthActive, &HeroRebirthActive);
  EXPECT_EQ(&h.SkillButtonsOn, &HeroSkillFButtonsOn);
  EXPECT_EQ(&h.RebirthLevel, &HeroRebirthLevel);
  EXPECT_EQ(&h.FashionShown, &HeroFashionShown);
  // The windows themselves must have been built on the matching sides, not just the HeroSide
  // function be right.
  EXPECT_EQ(&family->HeroState.Side.Page, &HeroStatePage);
  EXPECT_EQ(&family->State.Side.Page, &StatePage);
}

}  // namespace
