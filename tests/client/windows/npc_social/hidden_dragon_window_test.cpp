/*
 * Pages through the notebook window, sends its go request and opens the NPC window that shares the
 * same Open call. The second argument of Open decides which appears: 0 shows the notebook, 3 and 5
 * the NPC picture, and 6 changes nothing.
 */
#include "client/state/library_table.h"
#include "tests/client/windows/npc_social/npc_game_fixture.h"

namespace {

class HiddenDragonTest : public NpcGameTest {};

TEST_F(HiddenDragonTest, FourPagesOnTheGoButtonTakesTheNextButtonsPlace) {
  notes().Open(4242, 0);
  THiddenDragonWindow& n = notes();
  EXPECT_EQ(CurMerchantId, 4242);
  EXPECT_TRUE(n.DHiddenDragon->Visible);
  EXPECT_FALSE(n.DHiddenDragonPrevPage->Visible);
  EXPECT_TRUE(n.DHiddenDragonNextPage->Visible);
  // The notebook opens on page 0, so four presses of Next reach the last page, 4.
  for (int page = 1; page <= 4; ++page) {
    EXPECT_FALSE(n.DGoToHiddenDragon->Visible) << page;
    Click(*n.DHiddenDragonNextPage);
    EXPECT_EQ(n.HiddenDragonPage, page);
    EXPECT_TRUE(n.DHiddenDragonPrevPage->Visible);
  }
  EXPECT_FALSE(n.DHiddenDragonNextPage->Visible);
  EXPECT_TRUE(n.DGoToHiddenDragon->Visible);
  Click(*n.DHiddenDragonPrevPage);
  EXPECT_EQ(n.HiddenDragonPage, 3);
  EXPECT_TRUE(n.DHiddenDragonNextPage->Visible);
  EXPECT_FALSE(n.DGoToHiddenDragon->Visible);

  // Each page draws its picture over the notebook.
  Quads();
  Paint();
  const auto quads = Quads();
  ASSERT_EQ(QuadsOf(quads, LibraryId::UIB, 30).size(), 1u);
  EXPECT_EQ(QuadsOf(quads, LibraryId::UIB, 30)[0].x, n.DHiddenDragon->GLeft + 43);
  EXPECT_EQ(QuadsOf(quads, LibraryId::UIB, 20).size(), 1u);
}

TEST_F(HiddenDragonTest, TheGoButtonSendsOnceAndLeavesTheNpcWindow) {
  THiddenDragonWindow& n = notes();
  // The NPC window is opened first to show that Go hides the notebook alone. The request carries
  // 4242, the id of the later Open, while the picture kind stays 3.
  n.Open(7, 3);
  n.Open(4242, 0);
  for (int i = 0; i < 4; ++i) n.DHiddenDragonNextPageClick(n.DHiddenDragonNextPage);
  Click(*n.DGoToHiddenDragon);
  EXPECT_EQ(services.sent, (std::vector<std::string>{"select 4242 @goHero1"}));
  EXPECT_FALSE(n.DHiddenDragon->Visible);
  EXPECT_TRUE(n.DHiddenDragonNpc->Visible);
  EXPECT_EQ(n.HiddenDragonNpcKind, 3);
}

TEST_F(HiddenDragonTest, AnNpcPictureAboveFiveChangesNothing) {
  THiddenDragonWindow& n = notes();
  n.Open(1, 5);
  // Hidden by hand, so that a window wrongly shown again by kind 6 would be noticed.
  n.DHiddenDragonNpc->SetVisible(false);
  n.Open(1, 6);
  EXPECT_EQ(n.HiddenDragonNpcKind, 5);
  EXPECT_FALSE(n.DHiddenDragonNpc->Visible);
  EXPECT_FALSE(n.DHiddenDragon->Visible);
  n.Open(1, 5);
  Quads();
  Paint();
  EXPECT_EQ(QuadsOf(Quads(), LibraryId::UIB, 38).size(), 1u);
}

}  // namespace
