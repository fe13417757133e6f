/*
 * Checks tick arithmetic and reading against a manual clock, which stands in for real time while
 * it exists, and the real clock by loose bounds.
 */
#include "platform/clock/clock.h"

#include <gtest/gtest.h>

using plat::clock::GetTickCount;
using plat::clock::ManualClock;

TEST(Clock, ManualClockDrivesTicksAndNests) {
  ManualClock outer(100);
  EXPECT_EQ(GetTickCount(), 100u);
  outer.Advance(5);
  EXPECT_EQ(GetTickCount(), 105u);
  {
    ManualClock inner(7);
    // Sleep moves the innermost manual clock, 7 + 3 = 10, while the outer one keeps its 105.
    plat::clock::Sleep(3);
    EXPECT_EQ(GetTickCount(), 10u);
  }
  EXPECT_EQ(GetTickCount(), 105u);
}

TEST(Clock, TicksSinceWraps) {
  // Unsigned subtraction carries across the wrap: 5 ticks up to zero and 5 after it make 10.
  EXPECT_EQ(plat::clock::TicksSince(5u, 0xFFFFFFFBu), 10u);
  ManualClock clock(0xFFFFFFFFu);
  uint32_t start = GetTickCount();
  clock.Advance(2);
  EXPECT_EQ(plat::clock::TicksSince(GetTickCount(), start), 2u);
}

TEST(Clock, RealClockMoves) {
  uint32_t a = GetTickCount();
  plat::clock::Sleep(2);
  EXPECT_GE(plat::clock::TicksSince(GetTickCount(), a), 1u);
}

// The coarse tick reads the manual clock alike, and never runs ahead of the
// full tick (both count from the same start).
TEST(Clock, CoarseTickFollowsTheManualClockAndLagsTheFullTick) {
  {
    ManualClock clock(4242);
    EXPECT_EQ(plat::clock::GetCoarseTickCount(), 4242u);
  }
  for (int i = 0; i < 1000; ++i) {
    // Read first, so time passing between the two reads cannot make the coarse tick the larger.
    const uint32_t coarse = plat::clock::GetCoarseTickCount();
    ASSERT_LE(coarse, GetTickCount());
  }
}

TEST(Clock, LocalNowIsAValidDate) {
  const plat::clock::LocalTime t = plat::clock::LocalNow();
  EXPECT_GE(t.Year, 2000);
  EXPECT_TRUE(t.Month >= 1 && t.Month <= 12);
  EXPECT_TRUE(t.Day >= 1 && t.Day <= 31);
  EXPECT_TRUE(t.Millisecond >= 0 && t.Millisecond < 1000);
}
