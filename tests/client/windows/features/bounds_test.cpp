#include <gtest/gtest.h>
#include <functional>

#include <string>
#include <utility>
#include <vector>

#include "client/state/bag_operations.h"
#include "tests/client/windows/features/feature_fixture.h"

// The first and last value of each range the feature windows take, and the
// first one past it.

namespace {

using FeatureBoundsTest = FeatureTest;

// Every flag on: buttons 1 to 5 fill the first row, 6 to 10 the second,
// the tenth in the second row's last column.
TEST_F(FeatureBoundsTest, TenActivityButtonsFillBothRowsToTheLastSlot) {
  GameScreenWidth = 1024;
  MiniMapSize = 0;
  ServerConfig.ShowActivity10 = 1;
  for (uint8_t& flag : ServerConfig.ShowActivities) flag = 1;
  TActivityBar& bar = f->Activities;
  for (int i = 1; i <= 9; ++i) bar.DActivities[i]->SetVisible(ActivityButtonFlag(i));
  bar.DActivities[10]->SetVisible(ActivityButtonFlag(0));
  f->RelayoutActivityBar();
  for (int i = 1; i <= 10; ++i) {
    SCOPED_TRACE(i);
    ASSERT_TRUE(bar.DActivities[i]->Visible);
    EXPECT_EQ(bar.DActivities[i]->GLeft, 1024 - 85 - 54 * ((i - 1) % 5));
    EXPECT_EQ(bar.DActivities[i]->GTop, i <= 5 ? 30 : 90);
  }
  EXPECT_FALSE(ActivityButtonFlag(10));  // past the nine flags
  ServerConfig.ShowActivities[8] = 0;
  EXPECT_FALSE(ActivityButtonFlag(9));
  EXPECT_TRUE(ActivityButtonFlag(1));
  ServerConfig.ShowActivities[0] = 0;
  EXPECT_FALSE(ActivityButtonFlag(1));
}

// Gem slots for 2 to 7 sockets, centred on x 134; one socket, or more than
// seven, shows only the first slot.
TEST_F(FeatureBoundsTest, GemSlotsForTheFirstAndLastSocketCounts) {
  struct Case {
    uint8_t sockets;
    std::vector<int> xs;
  } cases[] = {
      {1, {134}}, {2, {114, 154}}, {7, {14, 54, 94, 134, 174, 214, 254}}, {8, {134}},
  };
  f->OpenCraftWindow(5, "");
  for (const Case& c : cases) {
    SCOPED_TRACE(int{c.sockets});
    ResetClientState();
    TGameItem gear = MakeItem("木剑", 5, 7001);
    gear.Def.Sockets = c.sockets;
    HoldingItem = true;
    HeldItemSource = 10;
    HeldItem = gear;
    f->Mosaic.DMosaicSlotClick(0);
    ASSERT_EQ(MosaicItems[0].MakeIndex, 7001);
    for (int i = 1; i < 8; ++i) {
      const bool shown = i <= static_cast<int>(c.xs.size());
      EXPECT_EQ(f->Mosaic.DMosaicSlots[i]->Visible, shown) << i;
      if (shown) {
        EXPECT_EQ(f->Mosaic.DMosaicSlots[i]->GLeft, c.xs[i - 1]) << i;
        EXPECT_EQ(f->Mosaic.DMosaicSlots[i]->GTop, 99);
      }
    }
    f->Mosaic.DMosaicSlotClick(0);  // taken out again
    ResetClientState();
  }
}

// The refine window's two option tabs answer from their first to their
// last line.
TEST_F(FeatureBoundsTest, TheRefineOptionsAnswerBetweenTheirEdges) {
  const std::pair<int, int> cases[] = {{2, 0}, {62, 0}, {1, 5}, {63, 5}, {76, 5}, {77, 1}, {142, 1}, {143, 5}};
  for (auto [y, mode] : cases) {
    f->Refine.DaysMode = 5;
    f->Refine.DaysOptionsClick(y);
    EXPECT_EQ(f->Refine.DaysMode, mode) << y;
  }
}

// Folded and unfolded again with every flag on: all ten buttons come back,
// the ninth flag's button and the tenth included.
TEST_F(FeatureBoundsTest, UnfoldingBringsBackEveryFlaggedButtonToTheTenth) {
  ServerConfig.ShowActivity10 = 1;
  for (uint8_t& flag : ServerConfig.ShowActivities) flag = 1;
  TActivityBar& bar = f->Activities;
  bar.DActivities0Click();
  ASSERT_EQ(bar.DActivities[0]->Tag, 1);
  bar.DActivities0Click();
  ASSERT_EQ(bar.DActivities[0]->Tag, 0);
  for (int i = 1; i <= 10; ++i) EXPECT_TRUE(bar.DActivities[i]->Visible) << i;
  EXPECT_EQ(bar.DActivities[9]->GTop, 90);
  EXPECT_EQ(bar.DActivities[10]->GLeft, GameScreenWidth - 85 - 54 * 4);
}

// A slot takes an item held from its own window's slots, from the first to
// the last of them, and none from one past either end.
TEST_F(FeatureBoundsTest, EachWindowsSlotsTakeTheirOwnSourcesToBothEndsAndNoneBeyond) {
  TGameItem gear = MakeItem("木剑", 5, 7001);
  gear.Def.Sockets = 2;
  const struct {
    const char* window;
    std::function<void()> click;
    TGameItem* slot;
    int32_t low, high;
  } cases[] = {
      {"refine", [&] { f->Refine.DaysItemsClick(1); }, &RefineItems[1], -66, -61},
      {"merge", [&] { f->Merge.DFitintoSlotClick(2); }, &MergeItems[2], -69, -67},
      {"inlay", [&] { f->Mosaic.DMosaicSlotClick(0); }, &MosaicItems[0], -54, -47},
      {"listing", [&] { f->Auction.DButtonSelllItem1Click(); }, &AuctionSellItem, -255, -255},
  };
  for (const auto& c : cases) {
    for (auto [source, takes] : {std::pair{c.low - 1, false}, std::pair{c.low, true}, std::pair{c.high, true},
                                 std::pair{c.high + 1, false}}) {
      SCOPED_TRACE(std::string(c.window) + " " + std::to_string(source));
      ResetClientState();
      HoldingItem = true;
      HeldItemSource = source;
      HeldItem = gear;
      c.click();
      EXPECT_EQ(!ItemIsEmpty(*c.slot), takes);
      EXPECT_EQ(HoldingItem, !takes);
    }
  }
  ResetClientState();
}

// The start and buy-out prices take the highest 32-bit value and refuse the
// next one, each price on its own.
TEST_F(FeatureBoundsTest, AuctionPricesReachTheHighest32BitValueAndNoFurther) {
  const struct {
    const char* start;
    const char* buyout;
    const char* sent;  // nullptr: nothing sent
  } cases[] = {
      {"2147483647", "2147483647", "auction 2147483647 2147483647 9001"},
      {"2147483648", "1000", nullptr},
      {"100", "2147483648", nullptr},
      {"0", "0", "auction 0 0 9001"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.start) + " " + c.buyout);
    requests.sent.clear();
    AuctionListingPending = false;
    AuctionSellItem = MakeItem("屠龙刀", 5, 9001);
    f->Auction.DEditSelllItem1->SetText(c.start);
    f->Auction.DEditSelllItem3->SetText(c.buyout);
    clock.Advance(301);
    f->Auction.DButtonSellItemOkClick();
    EXPECT_EQ(requests.sent, c.sent ? std::vector<std::string>{c.sent} : std::vector<std::string>{});
    EXPECT_EQ(AuctionListingPending, c.sent != nullptr);
  }
}

}  // namespace
