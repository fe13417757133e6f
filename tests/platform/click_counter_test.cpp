#include "platform/app/click_counter.h"

#include <gtest/gtest.h>

#include <cstdint>

using plat::app::ClickCounter;

TEST(ClickCounter, RunsOfPressesByTimePlaceAndButton) {
  struct Press {
    int button, x, y;
    uint32_t time;
    int count;
  };
  const Press presses[] = {
      {0, 10, 10, 1000, 1},
      {0, 12, 9, 1500, 2},     // at the double-click time
      {0, 12, 9, 1600, 3},     // a third press goes on counting
      {0, 12, 9, 2101, 1},     // one past the time: a new run
      {1, 12, 9, 2150, 1},     // another button has its own run
      {0, 44, 9, 2200, 2},     // at the radius
      {0, 77, 9, 2250, 1},     // one past it
      {0, 77, 41, 2300, 2},
      {0, 77, 74, 2350, 1},
      {0, 0, 0, 0xFFFFFF00u, 1},
      {0, 0, 0, 0x40, 2},      // the server's clock wrapped between them
      {9, 0, 0, 0x50, 1},      // a button past the known ones
  };
  ClickCounter counter;
  for (const Press& p : presses) {
    SCOPED_TRACE(p.time);
    EXPECT_EQ(counter.Press(p.button, p.x, p.y, p.time), p.count);
  }
}
