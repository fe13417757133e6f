/*
 * Checks how colours are packed for each bit count and how palette entries are read into those
 * forms.
 */
#include "client/state/palette.h"

#include <gtest/gtest.h>

TEST(Palette, MakeColorForms) {
  // Five, six and five bits are kept: 255 gives 31 in the top bits, 0xF800, and 128 gives 32 in
  // the middle, 0x0400.
  EXPECT_EQ(MakeColor(255, 128, 0, 16), 0xFC00);
  EXPECT_EQ(MakeColor(255, 128, 0, 32), 0x00FF8000);
  EXPECT_EQ(MakeColor(255, 128, 0, 8), 0x000080FF);
  EXPECT_EQ(MakeColor(255, 128, 0, 24), 0x000080FF);  // any other bit count
  EXPECT_EQ(MakeColor(255, 255, 255, 16), 0xFFFF);
  EXPECT_EQ(MakeColor(7, 3, 7, 16), 0);  // bits below each channel's width drop
}

TEST(Palette, ColorsComeFromTheImagePaletteAtBothEnds) {
  EXPECT_EQ(PaletteEntries[249][0], 0x00);  // blue, green, red, 0
  EXPECT_EQ(PaletteEntries[249][2], 0xFF);
  EXPECT_EQ(PaletteEntries[249][3], 0);
  EXPECT_EQ(PaletteColor(249, 8), 0x000000FF);
  EXPECT_EQ(PaletteColor(249, 32), 0x00FF0000);
  EXPECT_EQ(PaletteColor(0, 8), 0);
  EXPECT_EQ(PaletteColor(1, 8), 0x00000080);  // entry 1 is $800000
  EXPECT_EQ(PaletteColor(1, 32), 0x00800000);
  EXPECT_EQ(PaletteColor(255, 32), 0x00FFFFFF);
  EXPECT_EQ(PaletteColor(255, 16), 0xFFFF);
}
