#include "client/state/palette.h"

#include <gtest/gtest.h>

#include <cstring>

TEST(Palette, MakeColorForms) {
  EXPECT_EQ(MakeColor(255, 128, 0, 16), 0xFC00);
  EXPECT_EQ(MakeColor(255, 128, 0, 32), 0x00FF8000);
  EXPECT_EQ(MakeColor(255, 128, 0, 8), 0x000080FF);
  EXPECT_EQ(MakeColor(255, 128, 0, 24), 0x000080FF);  // any other bit count
  EXPECT_EQ(MakeColor(255, 255, 255, 16), 0xFFFF);
  EXPECT_EQ(MakeColor(7, 3, 7, 16), 0);  // bits below each channel's width drop
}

TEST(Palette, ColorsComeFromTheTableAtBothEnds) {
  uint32_t rgb[256];
  for (int i = 0; i < 256; ++i) rgb[i] = static_cast<uint32_t>(i * 0x010203);
  rgb[0] = 0x000000;
  rgb[249] = 0xFF0000;
  rgb[255] = 0x123456;
  uint8_t saved[256][4];
  std::memcpy(saved, PaletteEntries, sizeof saved);
  LoadPaletteTable(rgb);
  EXPECT_EQ(PaletteEntries[249][0], 0x00);  // blue, green, red, 0
  EXPECT_EQ(PaletteEntries[249][2], 0xFF);
  EXPECT_EQ(PaletteColor(249, 8), 0x000000FF);
  EXPECT_EQ(PaletteColor(249, 32), 0x00FF0000);
  EXPECT_EQ(PaletteColor(0, 8), 0);
  EXPECT_EQ(PaletteColor(255, 32), 0x00123456);
  EXPECT_EQ(PaletteColor(255, 8), 0x00563412);
  EXPECT_EQ(PaletteEntries[255][3], 0);
  std::memcpy(PaletteEntries, saved, sizeof saved);
}
