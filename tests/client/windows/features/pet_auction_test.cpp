#include <gtest/gtest.h>

#include <cstring>
#include <tuple>

#include "client/state/bag_operations.h"
#include "client/windows/frm_dlg_bar_windows.h"
#include "tests/client/widgets/widget_fixture.h"
#include "tests/client/windows/features/feature_fixture.h"

namespace {

class PetAuctionTest : public FeatureTest {
 protected:
  static TSkillEntry Pet(uint8_t Level, int32_t Points, int32_t T40, int32_t T44, int32_t T48) {
    TSkillEntry s{};
    s.MagicId = 179;
    s.Level = Level;
    s.TrainPoints = Points;
    s.MaxTrain[0] = T40, s.MaxTrain[1] = T44, s.MaxTrain[2] = T48;
    return s;
  }
  TAuctionWindows& auction() { return f->Auction; }
  static void Lot(int I, const std::string& Seller, int32_t Bid, int32_t Buyout, const TGameItem& Item) {
    AuctionEntries[I].Seller.Assign(Seller);
    AuctionEntries[I].CurrentBid = Bid;
    AuctionEntries[I].BuyoutPrice = Buyout;
    AuctionEntries[I].Item = Item;
  }
};

TEST_F(PetAuctionTest, ThePetsTrainingTargetByLevel) {
  struct Case {
    TSkillEntry pet;
    int32_t target;
  };
  const Case cases[] = {
      {Pet(5, 10, 100, 0, 50), 100},     // no second value: the first at every level
      {Pet(99, 10, 100, 0, 50), 100},
      {Pet(5, 10, 100, 1, 50), 300},     // (5 - 1) x 50 + 100
      {Pet(1, 10, 100, 1, 50), 100},
      {Pet(98, 10, 100, 1, 50), 4950},   // the last level below "Max": 97 x 50 + 100
      {Pet(99, 10, 100, 1, 50), 0},      // "Max"
  };
  for (const Case& c : cases) EXPECT_EQ(PetTrainTarget(c.pet), c.target) << int(c.pet.Level);
  TSkillEntry pet = Pet(3, 0, 0, 0, 0);
  const uint16_t step = 4, base = 20;
  std::memcpy(reinterpret_cast<unsigned char*>(&pet) + 30, &step, 2);
  std::memcpy(reinterpret_cast<unsigned char*>(&pet) + 66, &base, 2);
  EXPECT_EQ(PetBonusPerLevel(pet), 4);
  EXPECT_EQ(PetBonusBase(pet), 20);
}

TEST_F(PetAuctionTest, FeedAndPickUpShareTheTenMsCommandGuard) {
  f->Pet.DBPandaWinOkClick();
  f->Pet.DBPandaWinOkClick();
  f->Pet.DCheckPandaPick->Checked = true;
  f->Pet.DCheckPandaPickClick();  // within 10 ms of the feed
  clock.Advance(11);
  f->Pet.DCheckPandaPickClick();
  EXPECT_EQ(requests.sent, (std::vector<std::string>{"msg 20634 0 0 0 0", "msg 20628 0 1 1 0"}));
  // The bottom bar's pet status button toggles the window; its close button hides it.
  form->BarWindows->TogglePandaWindow();
  EXPECT_TRUE(f->Pet.DWPandaWin->Visible);
  f->Pet.DBPandaWinCloseClick();
  EXPECT_FALSE(f->Pet.DWPandaWin->Visible);
}

TEST_F(PetAuctionTest, AListedItemStaysTheServersUntilItsAnswer) {
  BagItems[10] = MakeItem("屠龙刀", 5, 9001);
  Hold(BagItems[10], 10);
  EmptyItem(BagItems[10]);
  auction().ServerItemOpen(2, 10, 5, 3);
  ASSERT_TRUE(auction().DWindowSellItem->Visible);
  auction().DButtonSelllItem1Click();
  ASSERT_EQ(AuctionSellItem.MakeIndex, 9001);
  auction().DEditSelllItem3->SetText("70000");
  auction().DButtonSellItemOkClick();
  EXPECT_EQ(requests.sent, (std::vector<std::string>{"auction 100 70000 9001"}));
  // Closing now keeps the item; it cannot be taken out or listed again.
  auction().DButtonSellItemCloseClick();
  EXPECT_FALSE(auction().DWindowSellItem->Visible);
  EXPECT_EQ(FindBagItem(MakeItem("屠龙刀", 5, 9001)), -1);
  EXPECT_EQ(AuctionSellItem.MakeIndex, 9001);
  auction().DButtonSelllItem1Click();
  EXPECT_FALSE(HoldingItem);
  clock.Advance(301);
  auction().DButtonSellItemOkClick();
  EXPECT_EQ(requests.sent.size(), 1u);
  // Refused: back to the bag.
  auction().ServerItemClear(2, 0);
  EXPECT_GE(FindBagItem(MakeItem("屠龙刀", 5, 9001)), 0);
  EXPECT_TRUE(ItemIsEmpty(AuctionSellItem));
  EXPECT_FALSE(AuctionListingPending);

  // Accepted: the server keeps it. An empty price sends nothing.
  AuctionSellItem = MakeItem("盾", 15, 9002);
  auction().DEditSelllItem1->SetText("");
  clock.Advance(301);
  auction().DButtonSellItemOkClick();
  EXPECT_EQ(requests.sent.size(), 1u);
  auction().DEditSelllItem1->SetText("50");
  clock.Advance(301);
  auction().DButtonSellItemOkClick();
  ASSERT_FALSE(requests.sent.empty());
  EXPECT_EQ(requests.sent.back(), "auction 50 70000 9002");
  auction().ServerItemClear(1, 1);
  EXPECT_TRUE(ItemIsEmpty(AuctionSellItem));
  EXPECT_EQ(FindBagItem(MakeItem("盾", 15, 9002)), -1);
  EXPECT_EQ(AuctionQueueCount, 1);

  // Not listed: closing the window gives it back at once.
  AuctionSellItem = MakeItem("靴", 24, 9003);
  auction().DButtonSellItemCloseClick();
  EXPECT_GE(FindBagItem(MakeItem("靴", 24, 9003)), 0);
}

TEST_F(PetAuctionTest, PriceEditsTakeDigitsAndBackSpaceOnly) {
  for (auto [key, kept] : {std::pair{'5', true}, std::pair{'0', true}, std::pair{'a', false}, std::pair{'\b', true},
                           std::pair{'-', false}, std::pair{'\r', false}}) {
    char k = key;
    auction().DEditSelllItem1KeyPress(k);
    EXPECT_EQ(k != 0, kept) << int(key);
  }
  EXPECT_EQ(auction().DEditSelllItem1->GetText(), "100");
  EXPECT_EQ(auction().DEditSelllItem3->GetText(), "1000");
  EXPECT_EQ(auction().DEditSelllItem1->MaxLength, 8);
}

// The price edits are framed one pixel outside, by focus and mouse.
TEST_F(PetAuctionTest, PriceEditsDrawTheirFrame) {
  FakeHost host;
  IWidgetHost* saved = WidgetHost;
  WidgetHost = &host;
  for (TDEdit* e : {auction().DEditSelllItem1, auction().DEditSelllItem3}) {
    const int x = e->ParentToScreenX(e->GLeft) - 1, y = e->ParentToScreenY(e->GTop) - 1;
    const std::string at = "frame " + std::to_string(x) + "," + std::to_string(y) + " 62x23 ";
    for (auto [focus, over, colour] : {std::tuple{false, false, 0x638494}, std::tuple{false, true, 0x387B9C},
                                       std::tuple{true, true, 0x5993BD}}) {
      FocusedControl = focus ? e : nullptr;
      MouseOverControl = over ? e : nullptr;
      host.drawn.clear();
      e->OnDirectPaint(e, nullptr);
      EXPECT_EQ(host.drawn, std::vector<std::string>{at + std::to_string(colour)}) << e->Name;
    }
  }
  FocusedControl = MouseOverControl = nullptr;
  WidgetHost = saved;
}

TEST_F(PetAuctionTest, BiddingNeedsALotOnSaleAndTheCountDownRuns) {
  auction().DButtonSellOkClick(0);
  EXPECT_TRUE(requests.sent.empty());
  Lot(0, "商人甲", 200, 900, MakeItem("玉佩", 19, 9100));
  auction().DButtonSellOkClick(0);
  auction().DButtonSellOkClick(1);  // within 100 ms
  clock.Advance(101);
  auction().DButtonSellOkClick(1);
  EXPECT_EQ(requests.sent, (std::vector<std::string>{"msg 20644 0 0 0 0", "msg 20644 0 1 0 0"}));

  // The open buttons and the quick-bid button ask for the market.
  clock.Advance(11);
  auction().DButtonSellClick();
  clock.Advance(11);
  auction().DButtonSellItemClick();
  ASSERT_GT(requests.sent.size(), 3u);
  EXPECT_EQ(requests.sent[2], "msg 20635 0 0 0 0");
  EXPECT_EQ(requests.sent[3], "msg 20636 0 0 0 0");

  auction().ServerOpen(3, 10);
  EXPECT_TRUE(auction().DWindowSell->Visible);
  for (int second = 3; second > 0; --second) {
    auction().StepCountdown();
    EXPECT_TRUE(auction().DButtonSelllItem6->Visible) << second;
    clock.Advance(1001);
    auction().StepCountdown();
  }
  EXPECT_EQ(AuctionSecondsLeft, 0);
  auction().StepCountdown();
  EXPECT_FALSE(auction().DButtonSelllItem6->Visible);
  // Leaving the game drops the lots and the listed item without the bag.
  AuctionSellItem = MakeItem("戒指", 22, 9101);
  f->CloseWindows();
  EXPECT_FALSE(AuctionEntryExists(0));
  EXPECT_TRUE(ItemIsEmpty(AuctionSellItem));
  EXPECT_EQ(FindBagItem(MakeItem("戒指", 22, 9101)), -1);
}

// The quick-bid button stays through the count-down when the player closes
// the market window, also for the next lot, and its click asks for the
// market again.
TEST_F(PetAuctionTest, TheQuickBidButtonOutlivesTheClosedMarketAndOpensItAgain) {
  TDButton& quickBid = *auction().DButtonSelllItem6;
  TDButton& close = *auction().DButtonSellClose;
  auction().ServerOpen(3, 10);
  auction().StepCountdown();
  ASSERT_TRUE(quickBid.Visible);
  close.OnClick(&close, 0, 0);
  EXPECT_FALSE(auction().DWindowSell->Visible);
  auction().StepCountdown();
  EXPECT_TRUE(quickBid.Visible);
  for (int i = 0; i < 3; ++i) {
    clock.Advance(1001);
    auction().StepCountdown();
  }
  auction().StepCountdown();
  EXPECT_FALSE(quickBid.Visible);
  auction().ServerList(5, 0);  // the next lot
  auction().StepCountdown();
  EXPECT_TRUE(quickBid.Visible);
  clock.Advance(11);
  quickBid.OnClick(&quickBid, 0, 0);
  EXPECT_EQ(requests.sent, (std::vector<std::string>{"msg 20635 0 0 0 0"}));
}

// The count-down steps once more than 1000 ms have passed since its last
// step: 999 and 1000 ms step nothing, 1001 ms one second; the step renews
// the tick.
TEST_F(PetAuctionTest, TheCountDownStepsOnlyPastEachFullSecond) {
  const struct {
    uint32_t after;  // ms since the last step or the opening
    int32_t left;    // seconds left afterwards
  } steps[] = {{999, 5}, {1, 5}, {1, 4}, {999, 4}, {1, 4}, {1, 3}, {1000, 3}, {1, 2}, {5000, 1}};
  auction().ServerOpen(5, 10);
  for (const auto& s : steps) {
    clock.Advance(s.after);
    auction().StepCountdown();
    EXPECT_EQ(AuctionSecondsLeft, s.left) << "after " << s.after;
  }
}

// Each auction answer sets its own fields: none takes another's value.
TEST_F(PetAuctionTest, EachAuctionAnswerSetsItsOwnFields) {
  auction().ServerItemOpen(4, 10, 5, 3);
  EXPECT_TRUE(auction().DWindowSellItem->Visible);
  EXPECT_EQ(AuctionQueueCount, 4);
  EXPECT_EQ(AuctionBidStep, 10);
  EXPECT_EQ(AuctionFee, 5);
  EXPECT_EQ(AuctionMinutes, 3);
  auction().ServerOpen(30, 7);
  EXPECT_TRUE(auction().DWindowSell->Visible);
  EXPECT_EQ(AuctionSecondsLeft, 30);
  EXPECT_EQ(AuctionBidStep, 7);
  auction().ServerList(20, 6);
  EXPECT_EQ(AuctionSecondsLeft, 20);
  EXPECT_EQ(AuctionQueueCount, 6);
  auction().ServerItemClear(2, 1);
  EXPECT_EQ(AuctionQueueCount, 2);
  EXPECT_EQ(AuctionFee, 5);
  EXPECT_EQ(AuctionMinutes, 3);
  // Leaving the game ends the count-down: the quick-bid button stays hidden.
  f->CloseWindows();
  EXPECT_EQ(AuctionSecondsLeft, 0);
  auction().StepCountdown();
  EXPECT_FALSE(auction().DButtonSelllItem6->Visible);
}

// Bids go to the lot on sale, entry 0: the next lots alone take none.
TEST_F(PetAuctionTest, BidsNeedTheLotOnSaleNotTheNextOnes) {
  for (int entry : {1, 2}) {
    std::memset(AuctionEntries, 0, sizeof AuctionEntries);
    Lot(entry, "商人乙", 300, 800, MakeItem("玉佩", 19, 9200));
    clock.Advance(101);
    auction().DButtonSellOkClick(0);
    clock.Advance(101);
    auction().DButtonSellOkClick(1);
    EXPECT_TRUE(requests.sent.empty()) << entry;
  }
  std::memset(AuctionEntries, 0, sizeof AuctionEntries);
}

// The pick-up box sends its state in Param, each way, and 1 in Tag.
TEST_F(PetAuctionTest, ThePickUpBoxSendsItsStateEachWay) {
  for (bool checked : {false, true}) {
    f->Pet.DCheckPandaPick->Checked = checked;
    clock.Advance(11);
    f->Pet.DCheckPandaPickClick();
  }
  EXPECT_EQ(requests.sent, (std::vector<std::string>{"msg 20628 0 0 1 0", "msg 20628 0 1 1 0"}));
}

// The clearing answer keeps the listed item with the server for Series 1
// only; Series 0 and 2 give it back to the bag. Each empties the slot.
TEST_F(PetAuctionTest, OnlySeries1OfTheClearingAnswerKeepsTheListedItem) {
  for (auto [series, back] : {std::pair{0, true}, std::pair{1, false}, std::pair{2, true}}) {
    SCOPED_TRACE(series);
    const TGameItem item = MakeItem("盾", 15, 9100 + series);
    AuctionSellItem = item;
    AuctionListingPending = true;
    auction().ServerItemClear(3, static_cast<uint16_t>(series));
    EXPECT_EQ(FindBagItem(item) >= 0, back);
    EXPECT_TRUE(ItemIsEmpty(AuctionSellItem));
    EXPECT_FALSE(AuctionListingPending);
    EXPECT_EQ(AuctionQueueCount, 3);
  }
}

}  // namespace
