#include "client/state/bag_operations.h"
#include "client/state/client_globals.h"
#include "tests/client/windows/npc_social/trade_fixture.h"

namespace {

class DealWindowTest : public TradeTest {
 protected:
  void Start() { deal().DealStart("对方"); }
  // The own grid's cell n.
  void Grid(int n) { deal().DDGridGridSelect(n % 5, n / 5); }
  void Tick(uint32_t ms = 1) { clock.Advance(ms); }
};

TEST_F(DealWindowTest, AnOfferedItemWaitsForItsAnswerAndTheGuardRefusesEverythingMeanwhile) {
  Start();
  EXPECT_TRUE(deal().DDealDlg->Visible);
  EXPECT_TRUE(deal().DDealRemoteDlg->Visible);
  EXPECT_EQ(deal().DDealRemoteDlg->GLeft, 800 - 336);
  EXPECT_EQ(deal().DDealDlg->GTop, 176 - 15);
  const TGameItem sword = Put(6, "木剑", 11);
  const TGameItem ring = Put(7, "戒指", 12);
  Click(6);  // picked up from the bag
  Grid(3);
  EXPECT_EQ(requests.sent, (std::vector<std::string>{"dealadd 11 木剑"}));
  EXPECT_EQ(deal().DealGuardUntil, plat::clock::GetTickCount() + kDealGuardMs);
  EXPECT_TRUE(ItemIsEmpty(DealItems[0]));
  EXPECT_EQ(ItemName(deal().DealPendingItem), "木剑");
  Click(7);
  Grid(4);  // guarded: the ring stays on the cursor
  EXPECT_TRUE(HoldingItem);
  EXPECT_EQ(requests.sent.size(), 1u);

  deal().DealAddOk();
  EXPECT_EQ(ItemName(DealItems[0]), "木剑");
  EXPECT_TRUE(ItemIsEmpty(deal().DealPendingItem));
  Tick();
  Grid(4);
  ASSERT_FALSE(requests.sent.empty());
  EXPECT_EQ(requests.sent.back(), "dealadd 12 戒指");
  deal().DealAddFail();  // refused: back into the bag
  EXPECT_GE(FindBagItem(ring), 0);
  EXPECT_FALSE(HoldingItem);
  (void)sword;
}

TEST_F(DealWindowTest, ACopyWaitingForTheServerIsNeverOverwrittenEvenAfterTheGuard) {
  Start();
  Put(6, "木剑", 11);
  Put(7, "戒指", 12);
  Click(6);
  Grid(0);
  Tick(kDealGuardMs + 1);  // no answer, the guard is over
  Click(7);
  Grid(1);
  EXPECT_TRUE(HoldingItem);
  EXPECT_EQ(ItemName(HeldItem), "戒指");
  EXPECT_EQ(ItemName(deal().DealPendingItem), "木剑");
  EXPECT_EQ(requests.sent, (std::vector<std::string>{"dealadd 11 木剑"}));
  // An offered item taken back meanwhile goes into the bag and is asked for;
  // its copy waits behind the sword's and each answer settles its own.
  ReturnHeldItem();
  DealItems[2] = MakeItem("盾", 5, 13);
  Tick(kDealGuardMs + 1);
  Grid(2);
  ASSERT_EQ(HeldItemSource, -22);
  Click(20);
  EXPECT_FALSE(HoldingItem);
  EXPECT_GE(FindBagItem(MakeItem("盾", 5, 13)), 0);
  EXPECT_EQ(requests.sent, (std::vector<std::string>{"dealadd 11 木剑", "dealdel 13 盾"}));
  EXPECT_EQ(ItemName(deal().DealPendingItem), "木剑");
  deal().DealAddOk();
  EXPECT_EQ(ItemName(DealItems[0]), "木剑");
  EXPECT_EQ(ItemName(deal().DealPendingItem), "盾");
  deal().DealDelFail();
  EXPECT_EQ(FindBagItem(MakeItem("盾", 5, 13)), -1);
  EXPECT_EQ(ItemName(DealItems[2]), "盾");  // back into the slot it left
  EXPECT_TRUE(ItemIsEmpty(DealItems[1]));
  EXPECT_TRUE(ItemIsEmpty(deal().DealPendingItem));
}

TEST_F(DealWindowTest, WithdrawnItemsGoBackToTheOfferWhenTheServerRefuses) {
  Start();
  DealItems[0] = MakeItem("木剑", 5, 11);
  Grid(0);
  EXPECT_EQ(HeldItemSource, -20);
  Click(10);  // dropped on the bag: placed there, the withdraw asked for
  EXPECT_EQ(requests.sent, (std::vector<std::string>{"dealdel 11 木剑"}));
  EXPECT_EQ(ItemName(BagItems[10]), "木剑");
  deal().DealDelFail();
  EXPECT_EQ(FindBagItem(MakeItem("木剑", 5, 11)), -1);
  EXPECT_EQ(ItemName(DealItems[0]), "木剑");
}

TEST_F(DealWindowTest, GoldFromTheBagIsOfferedThroughThePromptWithinWhatThePlayerHas) {
  Start();
  Answer({"500 金币", "1001", "abc"});
  for (int i = 0; i < 3; ++i) {
    Tick(kDealGuardMs + 1);
    bag().DGoldClick(&bag().DGold);  // the bag's gold on the cursor (-98)
    ASSERT_EQ(HeldItemSource, -98);
    Grid(2);  // dropped on the grid: the same prompt as the gold button
    EXPECT_FALSE(HoldingItem);
  }
  EXPECT_EQ(boxes, (std::vector<std::string>(3, "请输入 " + GoldName + " 数量")));
  EXPECT_EQ(requests.sent, (std::vector<std::string>{"dealgold 500"}));
  deal().DealGoldAnswer(500, 500);
  EXPECT_EQ(deal().DealGold, 500);
  EXPECT_EQ(player.Gold, 500);
  Tick();
  deal().DDGoldClick();  // the offered gold picked up (-97), put back on the bag: taken back
  EXPECT_EQ(HeldItemSource, -97);
  bag().DGoldClick(&bag().DGold);
  ASSERT_FALSE(requests.sent.empty());
  EXPECT_EQ(requests.sent.back(), "dealgold 0");
}

TEST_F(DealWindowTest, OkPutsTheHeldOfferItemBackAndLocksTheOwnSide) {
  Start();
  DealItems[0] = MakeItem("木剑", 5, 11);
  DealItems[1] = MakeItem("戒指", 5, 12);
  Grid(0);
  deal().DDealOkClick();
  EXPECT_EQ(requests.sent, (std::vector<std::string>{"dealend"}));
  EXPECT_FALSE(HoldingItem);
  EXPECT_EQ(ItemName(DealItems[0]), "木剑");  // the first free slot
  EXPECT_TRUE(deal().DealLocked);
  Tick(kDealGuardMs + 1);
  Grid(1);
  EXPECT_FALSE(HoldingItem);
  deal().DealDone();
  EXPECT_FALSE(deal().DDealDlg->Visible);
}

// Once OK locked the trade, the gold button neither picks the offered gold up
// nor takes the bag's gold: no prompt, no request, the gold where it was.
TEST_F(DealWindowTest, TheGoldButtonOfALockedTradeTakesNoGold) {
  Start();
  Answer({"200"});
  bag().DGoldClick(&bag().DGold);
  deal().DDGoldClick();
  deal().DealGoldAnswer(200, 800);
  ASSERT_EQ(deal().DealGold, 200);
  Tick();
  deal().DDealOkClick();
  ASSERT_TRUE(deal().DealLocked);
  Tick(kDealGuardMs + 1);
  requests.sent.clear();
  boxes.clear();
  Answer({"300"});
  deal().DDGoldClick();  // the offered gold stays offered
  EXPECT_FALSE(HoldingItem);
  bag().DGoldClick(&bag().DGold);
  ASSERT_EQ(HeldItemSource, -98);
  deal().DDGoldClick();  // the bag's gold stays on the cursor
  EXPECT_TRUE(HoldingItem);
  EXPECT_EQ(HeldItemSource, -98);
  EXPECT_TRUE(boxes.empty());
  EXPECT_TRUE(requests.sent.empty());
  EXPECT_EQ(deal().DealGold, 200);
  EXPECT_EQ(player.Gold, 800);
}

// A trade locked with OK and ended (done or cancelled) leaves the next trade
// in the same window open: an item, its take-back and gold are asked for.
TEST_F(DealWindowTest, TheTradeAfterALockedOneTakesItemsAgain) {
  for (const bool done : {true, false}) {
    SCOPED_TRACE(done ? "done" : "cancelled");
    requests.sent.clear();
    Tick(kDealGuardMs + 1);
    Start();
    deal().DDealOkClick();
    ASSERT_TRUE(deal().DealLocked);
    done ? deal().DealDone() : deal().DealCancelled();
    Tick(kDealGuardMs + 1);
    Start();
    Put(6, "木剑", 11);
    Click(6);
    Grid(0);
    deal().DealAddOk();
    Tick();
    Grid(0);
    Click(10);  // dropped on the bag: taken back
    deal().DealDelOk();
    Tick();
    Answer({"200"});
    bag().DGoldClick(&bag().DGold);
    Grid(2);
    EXPECT_EQ(requests.sent, (std::vector<std::string>{"dealend", "dealadd 11 木剑", "dealdel 11 木剑", "dealgold 200"}));
    deal().DealCancelled();
    ZeroItem(BagItems[10]);
  }
}

TEST_F(DealWindowTest, CancelReturnsTheOfferThePendingItemAndTheGold) {
  Start();
  DealItems[0] = MakeItem("木剑", 5, 11);
  deal().DealPendingItem = MakeItem("戒指", 5, 12);
  deal().DealGold = 300;
  deal().DealCancelled();
  EXPECT_GE(FindBagItem(MakeItem("木剑", 5, 11)), 0);
  EXPECT_GE(FindBagItem(MakeItem("戒指", 5, 12)), 0);
  EXPECT_EQ(player.Gold, 1300);
  EXPECT_EQ(deal().DealGold, 0);
  EXPECT_FALSE(deal().DDealDlg->Visible);
}

TEST_F(DealWindowTest, LeavingTheGameReturnsAnItemHeldFromTheOfferToo) {
  Start();
  DealItems[0] = MakeItem("木剑", 5, 11);
  Grid(0);
  ReturnTradeItems();
  EXPECT_FALSE(HoldingItem);
  EXPECT_GE(FindBagItem(MakeItem("木剑", 5, 11)), 0);
}

TEST_F(DealWindowTest, CloseCancelsOnlyAfterTheGuard) {
  Start();
  deal().DealGuardUntil = plat::clock::GetTickCount() + 10;
  deal().DDealCloseClick();
  EXPECT_TRUE(requests.sent.empty());
  Tick(11);
  deal().DDealCloseClick();
  EXPECT_EQ(requests.sent, (std::vector<std::string>{"dealcancel"}));
  EXPECT_FALSE(deal().DDealRemoteDlg->Visible);
}

// Both gold buttons are drawn as plain buttons: their picture, no painter of their own.
TEST_F(DealWindowTest, GoldButtonsDrawTheirPicture) {
  for (TDButton* b : {deal().DDGold, deal().DDRGold}) {
    EXPECT_EQ(b->ImageIndex, 28);
    EXPECT_FALSE(b->OnDirectPaint);
  }
}

TEST(DealNameTest, NamesAreCentredOn106PixelsFrom59) {
  for (auto [width, left] : {std::pair{0, 112}, {106, 59}, {107, 59}, {120, 52}}) EXPECT_EQ(TDealWindow::NameLeft(width), left) << width;
}

// A take-back from the offer starts the guard like an offer does: the grid
// refuses clicks until it is over.
TEST_F(DealWindowTest, ATakeBackStartsTheGuard) {
  Start();
  DealItems[9] = MakeItem("木剑", 5, 11);
  DealItems[0] = MakeItem("戒指", 5, 12);
  Grid(9);  // the tenth cell
  ASSERT_EQ(HeldItemSource, -29);
  Click(10);
  EXPECT_EQ(requests.sent, (std::vector<std::string>{"dealdel 11 木剑"}));
  EXPECT_EQ(deal().DealGuardUntil, plat::clock::GetTickCount() + kDealGuardMs);
  Grid(0);
  EXPECT_FALSE(HoldingItem);
  Tick(kDealGuardMs + 1);
  Grid(0);
  EXPECT_TRUE(HoldingItem);
  EXPECT_EQ(HeldItemSource, -20);
}

}  // namespace
