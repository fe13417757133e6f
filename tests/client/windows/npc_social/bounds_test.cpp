#include <gtest/gtest.h>

#include "client/state/client_globals.h"
#include "tests/client/windows/npc_social/trade_fixture.h"

// The first and last slot of the trade windows' tables, the first one past
// them, and the selection each change keeps or drops.

namespace {

using NpcSocialBoundsTest = TradeTest;

// The own stall's twenty cells: a click selects a filled cell up to the
// last; clearing the selected slot drops the selection, clearing another
// keeps it, a slot past the stall changes nothing.
TEST_F(NpcSocialBoundsTest, TheStallsLastCellIsSelectedAndClearedWithItsSelection) {
  TBoothWindow& b = booth();
  StallItems[0] = MakeItem("木剑", 5, 21);
  StallItems[19] = MakeItem("宝刀", 5, 22);
  b.DGridBoothGridSelect(4, 3);  // cell 19
  EXPECT_EQ(b.StallSelected, 19);
  b.StallSlotClear(18);
  EXPECT_EQ(b.StallSelected, 19);
  b.StallSlotClear(20);
  EXPECT_EQ(b.StallSelected, 19);
  EXPECT_FALSE(ItemIsEmpty(StallItems[19]));
  b.StallSlotClear(19);
  EXPECT_EQ(b.StallSelected, kNoStallSlot);
  EXPECT_TRUE(ItemIsEmpty(StallItems[19]));
  b.DGridBoothGridSelect(0, 0);
  EXPECT_EQ(b.StallSelected, 0);
  b.DGridBoothGridSelect(4, 3);  // empty now: nothing selected
  EXPECT_EQ(b.StallSelected, kNoStallSlot);
  EXPECT_FALSE(ItemIsEmpty(StallItems[0]));

  b.ViewStallSelected = 19;
  b.ViewStallSlotClear(20);
  EXPECT_EQ(b.ViewStallSelected, 19);
  b.ViewStallSlotClear(0);
  EXPECT_EQ(b.ViewStallSelected, 19);
  b.ViewStallSlotClear(19);
  EXPECT_EQ(b.ViewStallSelected, kNoStallSlot);
}

}  // namespace
