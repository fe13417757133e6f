/*
 * Checks that a look number selects a library and an index within it, and that the picture getters
 * return null when there is no library to read.
 */
#include "client/state/state_item_image.h"

#include <gtest/gtest.h>

#include "client/state/library_table.h"

// Between 20000 and 49999 the index is the look less 20000, so 49999 gives 29999.
TEST(StateItemImage, LookBands) {
  struct Case {
    int look, library, index;
  } cases[] = {
      {49999, LibraryId::StateEffect, 29999},
      {50000, LibraryId::L_StateItem, 0},
      {20000, LibraryId::StateEffect, 0},
      {19999, -1, -1},
      {10000, -1, -1},
      {9999, LibraryId::StateItem, 9999},
      {0, LibraryId::StateItem, 0},
  };
  for (const Case& c : cases) {
    const StateImageRef ref = StateItemImageOf(c.look);
    EXPECT_EQ(ref.Library, c.library) << c.look;
    EXPECT_EQ(ref.Index, c.index) << c.look;
  }
}

TEST(StateItemImage, NoPictureWithoutALibrary) {
  int px = 5, py = 6;
  EXPECT_EQ(GetStateItemImage(15000, px, py), nullptr);
  EXPECT_EQ(GetStateItemImage(100, px, py), nullptr);  // libraries not made
  EXPECT_EQ(GetStateItemImageOnly(60000), nullptr);
}
