/*
 * Checks the list's index operations and its lock between two threads, then the actor tick
 * interval and two name tables.
 */
#include <gtest/gtest.h>

#include <memory>
#include <mutex>
#include <thread>

#include "shared/game_settings.h"
#include "shared/lists.h"

namespace {

// unique_ptr elements prove that items are moved, never copied.
TEST(TGList, ListOperationsAndLock) {
  TGList<std::unique_ptr<int>> list;
  list.Add(std::make_unique<int>(1));
  list.Add(std::make_unique<int>(3));
  list.Insert(1, std::make_unique<int>(2));
  ASSERT_EQ(list.Count(), 3);
  EXPECT_EQ(*list[1], 2);
  list.Delete(0);
  EXPECT_EQ(*list[0], 2);

  // The lock is held across the whole critical section of another thread.
  TGList<int> shared;
  // Taken before the thread starts, so 1 is always added ahead of 2.
  shared.Lock();
  std::thread other([&] {
    std::lock_guard<TGList<int>> guard(shared);
    shared.Add(2);
  });
  shared.Add(1);
  shared.UnLock();
  other.join();
  ASSERT_EQ(shared.Count(), 2);
  EXPECT_EQ(shared[0], 1);
  EXPECT_EQ(shared.IndexOf(2), 1);
  EXPECT_EQ(shared.IndexOf(7), -1);
}

// The interval is 91 - n, held at 0: 41 gives 50, 92 gives 0.
TEST(GameSettings, ActorTickInterval) {
  const struct {
    uint8_t n;
    int32_t want;
  } cases[] = {{0, 91}, {41, 50}, {91, 0}, {92, 0}, {200, 0}};
  for (const auto& c : cases) {
    SetActorTickInterval(c.n);
    EXPECT_EQ(ActorTickInterval, c.want) << int{c.n};
  }
  // Puts the global back for later tests.
  SetActorTickInterval(0);
  EXPECT_EQ(ShopCategoryNames[0], "(全部分类)");
  EXPECT_EQ(ReturnItemNames[6], "地牢逃脱卷");
}

}  // namespace
