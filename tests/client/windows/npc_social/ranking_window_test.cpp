#include "client/state/client_globals.h"
#include "client/state/library_table.h"
#include "client/widgets/d_edit.h"
#include "client/windows/frm_dlg_bar_windows.h"
#include "tests/client/windows/glyph_font.h"
#include "tests/client/windows/npc_social/social_fixture.h"

namespace {

TRankEntry Entry(int32_t rank, const std::string& name, uint16_t level) {
  TRankEntry e{};
  e.Rank = rank;
  e.Level = level;
  e.Name.Assign(name);
  return e;
}

class RankingWindowTest : public SocialTest {
 protected:
  TRankingWindow& win() { return *SocialWindows.Ranking; }
  std::vector<std::string> Shown(const std::vector<TDButton*>& buttons) {
    std::vector<std::string> out;
    for (TDButton* b : buttons)
      if (b->Visible) out.push_back(b->Name);
    return out;
  }
  // A press and release of a button at a point of the window.
  void Press(TMouseButton button, int x, int y) {
    const TDWindow& w = *win().DLevelOrder;
    form->DBackground.MouseDown(button, button == plat::app::mbLeft ? plat::app::ssLeft : plat::app::ssRight,
                                w.GLeft + x, w.GTop + y);
    form->DBackground.MouseUp(button, 0, w.GLeft + x, w.GTop + y);
  }
  void FillPlayerPage(int rows) {
    RankKind = 0;
    RankSubKind = 1;
    IndividualRankLists[1].clear();
    for (int i = 0; i < rows; ++i) IndividualRankLists[1].push_back(Entry(i + 1, "玩家" + std::to_string(i), 40));
  }
};

TEST_F(RankingWindowTest, TheBarButtonOpensThePlayerListsAndAsksForNothing) {
  RankGroup = 1;
  RankSub = 3;
  FillPlayerPage(3);
  form->BarWindows->ToggleRankingWindow();
  EXPECT_TRUE(win().DLevelOrder->Visible);
  EXPECT_EQ(win().RankMode, 0);
  EXPECT_EQ(Shown(win().PlayerListButtons),
            (std::vector<std::string>{"DColonyHeroOrder", "DWarriorOrder", "DWizerdOrder", "DTaoistOrder"}));
  EXPECT_TRUE(IndividualRankLists[1].empty());
  form->BarWindows->ToggleRankingWindow();  // hides: mode 0 again
  EXPECT_FALSE(win().DLevelOrder->Visible);

  AssassinEnabled = true;
  form->BarWindows->ToggleRankingWindow();
  EXPECT_EQ(Shown(win().PlayerListButtons).size(), 5u);
  EXPECT_TRUE(requests.sent.empty());
}

TEST_F(RankingWindowTest, TabsListsAndPagesSendTheirRequests) {
  AssassinEnabled = true;
  form->BarWindows->ToggleRankingWindow();
  Paint();
  requests.sent.clear();
  Click(*win().DHeroOrder);
  EXPECT_EQ(win().RankMode, 1);
  EXPECT_EQ(Shown(win().HeroListButtons).size(), 4u);
  EXPECT_TRUE(Shown(win().PlayerListButtons).empty());
  Click(*win().HeroListButtons[2]);
  Click(*win().DIndividualOrder);
  Click(*win().PlayerListButtons[4]);  // the assassins: sub-list 5 from now on
  RankPage = 0;
  RankPageCount = 3;
  FillPlayerPage(2);
  Paint();
  Click(*win().DLevelOrderPrev);  // page 0: nothing, the rows stay
  EXPECT_EQ(IndividualRankLists[1].size(), 2u);
  Click(*win().DLevelOrderNext);
  EXPECT_TRUE(IndividualRankLists[1].empty());
  RankPage = 2;
  Click(*win().DLevelOrderNext);  // the last page: nothing
  Click(*win().DLevelOrderPrev);
  Click(*win().PageButtons[0]);
  RankPageCount = 0;
  Click(*win().PageButtons[3]);  // no pages: the same as "my ranking"
  RankSelected = 4;
  Click(*win().PageButtons[4]);
  EXPECT_EQ(RankSelected, 0);
  Click(*win().DMasterOrder);
  EXPECT_EQ(requests.sent, (std::vector<std::string>{"rank 0 1 3", "rank 0 0 5", "rank 1 0 5", "rank 1 0 5",
                                                     "rank 0 0 5", "rank -1 0 5", "rank -1 0 5", "rank 0 2 0"}));
  EXPECT_EQ(win().RankMode, 4);
}

TEST_F(RankingWindowTest, RowClicksSelectWhisperAndView) {
  form->BarWindows->ToggleRankingWindow();
  win().RankMode = 2;
  win().ShowRankingMode();
  FillPlayerPage(12);
  IndividualRankLists[1][9].Name.Assign("a一二三四五六七八九十");  // 21 bytes: a whole character would not fit
  IndividualRankLists[1][3].Name.Assign("一二三四五六七八九十a");
  struct Case {
    int x, y;
    int selected;  // -1: nothing happens
  } cases[] = {{24, 118, 0}, {304, 330, 9}, {100, 331, -1}, {23, 200, -1}, {305, 200, -1}, {100, 184, 3}};
  for (const Case& c : cases) {
    RankSelected = -1;
    Press(plat::app::mbRight, c.x, c.y);
    EXPECT_EQ(RankSelected, c.selected) << c.x << "," << c.y;
  }
  ASSERT_FALSE(requests.sent.empty());
  EXPECT_EQ(requests.sent.back(), "view 0 一二三四五六七八九十a");
  auto* say = dynamic_cast<TDEdit*>(form->FindControl("DEditsay"));
  ASSERT_NE(say, nullptr);
  FocusedControl = nullptr;
  Press(plat::app::mbLeft, 100, 184);
  EXPECT_TRUE(say->Visible);
  EXPECT_EQ(say->GetText(), "/一二三四五六七八九十 ");
  EXPECT_EQ(FocusedControl, say);
  Press(plat::app::mbLeft, 100, 320);
  EXPECT_EQ(say->GetText(), "/a一二三四五六七八九 ");

  // The master list: a right click only selects.
  RankKind = 2;
  MasterRankList.assign(2, TMasterRankEntry{});
  requests.sent.clear();
  Press(plat::app::mbRight, 100, 140);
  EXPECT_EQ(RankSelected, 1);
  EXPECT_TRUE(requests.sent.empty());
}

TEST_F(RankingWindowTest, RowsAndTheListPictureAreDrawn) {
  RankKind = 1;
  RankSubKind = 2;
  THeroRankEntry e{};
  e.Rank = 7;
  e.Level = 1005;
  e.Name.Assign("主人");
  e.HeroName.Assign("英雄");
  HeroRankLists[2] = {e, e};
  RankSelected = 1;
  const auto texts = TRankingWindow::RowTexts(0, 0);
  ASSERT_EQ(texts.size(), 8u);
  EXPECT_EQ(texts[0], (TSocialText{38, 120, "7", 0xFFFFFF}));
  EXPECT_EQ(texts[1], (TSocialText{70, 120, "英雄", 0xFFFFFF}));
  EXPECT_EQ(texts[2], (TSocialText{165, 120, "主人", 0xFFFFFF}));
  EXPECT_EQ(texts[7], (TSocialText{275, 142, "1星5", 0x00FFFF}));

  form->BarWindows->ToggleRankingWindow();
  win().RankMode = 2;
  Paint();
  Quads();
  Paint();
  const TDWindow& w = *win().DLevelOrder;
  const auto pane = QuadsOf(Quads(), LibraryId::Prguse3_16, 423);
  ASSERT_EQ(pane.size(), 1u);
  EXPECT_EQ(pane[0].x, w.GLeft + 25);
  EXPECT_EQ(pane[0].y, w.GTop + 91);
}

class RankingRowTextTest : public WithGlyphFont<RankingWindowTest> {
 protected:
  // The glyphs the window draws in its rows' band.
  std::size_t RowGlyphs() {
    Paint();
    Quads();
    Paint();
    const TDWindow& w = *win().DLevelOrder;
    std::size_t n = 0;
    for (const DrawnQuad& q : Glyphs(Quads())) n += q.y >= w.GTop + 118 && q.y <= w.GTop + 330;
    return n;
  }
};

// A page on hand draws its rows in the list modes (2..4) only, never under
// the list buttons of modes 0 and 1.
TEST_F(RankingRowTextTest, OnlyTheListModesDrawTheRowsOfAPageOnHand) {
  form->BarWindows->ToggleRankingWindow();
  const struct {
    int mode;
    bool rows;
  } cases[] = {{0, false}, {1, false}, {2, true}, {3, true}, {4, true}};
  for (const auto& c : cases) {
    win().RankMode = c.mode;
    win().ShowRankingMode();
    FillPlayerPage(3);  // the answer to a list asked before
    EXPECT_EQ(RowGlyphs() > 0, c.rows) << c.mode;
  }
}

// The list asked for before the window was closed arrives while it shows its
// list buttons again: no row's text, no list picture, no row to click.
TEST_F(RankingRowTextTest, AChoiceModeShowsNoRowsEvenWhenAPageArrives) {
  form->BarWindows->ToggleRankingWindow();
  Click(*win().PlayerListButtons[0]);
  form->BarWindows->ToggleRankingWindow();
  form->BarWindows->ToggleRankingWindow();  // reopened on the list buttons
  Paint();
  Quads();
  Paint();
  const std::size_t face = Quads().size();  // the window, its buttons and their captions
  FillPlayerPage(3);                         // the answer to the list asked before
  Paint();
  const auto drawn = Quads();
  EXPECT_EQ(drawn.size(), face);
  EXPECT_TRUE(QuadsOf(drawn, LibraryId::Prguse3_16, 423).empty());
  for (uint32_t color : {0xFFFFFFu, 0x00FFFFu})
    for (const GlyphText& t : Texts(drawn, color)) EXPECT_EQ(t.text.find("玩家"), std::string::npos) << t;
  EXPECT_EQ(RowGlyphs(), 0u);
  RankSelected = -1;
  Press(plat::app::mbRight, 100, 120);
  EXPECT_EQ(RankSelected, -1);
  EXPECT_EQ(requests.sent, (std::vector<std::string>{"rank 0 0 1"}));
  // The same page in the list mode is read back as text.
  win().RankMode = 2;
  win().ShowRankingMode();
  FillPlayerPage(3);
  Paint();
  Quads();
  Paint();
  bool named = false;
  for (const GlyphText& t : Texts(Quads(), 0xFFFFFF)) named = named || t.text == "玩家0";
  EXPECT_TRUE(named);
}

// Next and Prev checked press by press at both ends of the pages: a single
// page moves neither way; the last page moves only back, the first only on.
TEST_F(RankingWindowTest, EachPagePressAsksOnlyInsideThePages) {
  form->BarWindows->ToggleRankingWindow();
  win().RankMode = 2;
  RankGroup = 0;
  RankSub = 1;
  const struct {
    int page, pages;
    bool next;
    const char* sent;  // nil: nothing asked
  } steps[] = {{0, 1, true, nullptr},  {0, 1, false, nullptr},      {0, 3, false, nullptr},
               {0, 3, true, "rank 1 0 1"}, {2, 3, true, nullptr},   {2, 3, false, "rank 1 0 1"},
               {1, 3, true, "rank 2 0 1"}};
  for (const auto& s : steps) {
    RankPage = s.page;
    RankPageCount = s.pages;
    requests.sent.clear();
    win().DLevelOrderNextClick(s.next ? win().DLevelOrderNext : win().DLevelOrderPrev);
    EXPECT_EQ(requests.sent, s.sent ? std::vector<std::string>{s.sent} : std::vector<std::string>{})
        << "page " << s.page << " of " << s.pages << (s.next ? ", next" : ", prev");
  }
}

// A row click counts inside 24..304 by 118..330 of the window and on a row
// the page holds: each edge alone, its first and last point inside and the
// first one past it, with the other coordinate well inside.
TEST_F(RankingWindowTest, ARowClickCountsOnlyInsideEachEdge) {
  form->BarWindows->ToggleRankingWindow();
  win().RankMode = 2;
  win().ShowRankingMode();
  const struct {
    int rows, x, y;
    int selected;  // -1: nothing happens
  } cases[] = {{10, 24, 200, 3},  {10, 23, 200, -1}, {10, 304, 200, 3}, {10, 305, 200, -1}, {10, 150, 118, 0},
               {10, 150, 117, -1}, {10, 150, 139, 0}, {10, 150, 140, 1}, {10, 150, 330, 9}, {10, 150, 331, -1},
               {3, 150, 162, 2},   {3, 150, 184, -1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.rows << " rows at " << c.x << "," << c.y);
    FillPlayerPage(c.rows);
    RankSelected = -1;
    requests.sent.clear();
    Press(plat::app::mbRight, c.x, c.y);
    EXPECT_EQ(RankSelected, c.selected);
    EXPECT_EQ(requests.sent, c.selected < 0 ? std::vector<std::string>{}
                                            : std::vector<std::string>{"view 0 玩家" + std::to_string(c.selected)});
  }
}

// A hero row names two characters: a left click whispers to the owner, a
// right click asks to view the hero.
TEST_F(RankingWindowTest, AHeroRowWhispersToTheOwnerAndViewsTheHero) {
  form->BarWindows->ToggleRankingWindow();
  win().RankMode = 3;
  win().ShowRankingMode();
  RankKind = 1;
  RankSubKind = 4;
  THeroRankEntry e{};
  e.Rank = 1;
  e.Name.Assign("主人");
  e.HeroName.Assign("英雄");
  HeroRankLists[4] = {e};
  Press(plat::app::mbRight, 100, 120);
  EXPECT_EQ(requests.sent, (std::vector<std::string>{"view 1 英雄"}));
  auto* say = dynamic_cast<TDEdit*>(form->FindControl("DEditsay"));
  ASSERT_NE(say, nullptr);
  Press(plat::app::mbLeft, 100, 120);
  EXPECT_EQ(say->GetText(), "/主人 ");
}

}  // namespace
