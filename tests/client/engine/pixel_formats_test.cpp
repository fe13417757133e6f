/*
 * Checks the pixel helpers against fixed tables of stored bits and 0xAARRGGBB colours. Single
 * pixels go through ReadPixel and WritePixel, which pick the layout by a small index, while the
 * row converters are checked on short arrays. Narrow channels lose their low bits on writing and
 * are stretched to the full 0 to 255 range on reading, so many write cases expect a colour back
 * that differs from the one put in.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "client/engine/default_palette.h"
#include "client/engine/pixel_formats.h"

TEST(PixelFormats, SwapAndFormatIndex) {
  // Alpha and green keep their places, only 0x11 and 0x33 trade theirs, so swapping twice gives
  // the first value back.
  EXPECT_EQ(SwapRedBlue(0x80112233u), 0x80332211u);
  EXPECT_EQ(SwapRedBlue(SwapRedBlue(0x12345678u)), 0x12345678u);
  struct Case {
    int format;
    uint8_t index;
  };
  // Formats 20 and 0 both expect 11, the index shared by values without a layout of their own.
  const Case cases[] = {{27, 0}, {23, 1}, {22, 2}, {24, 3}, {30, 4}, {21, 5},
                        {25, 6}, {26, 7}, {29, 8}, {28, 10}, {20, 11}, {0, 11}};
  for (Case c : cases) EXPECT_EQ(FormatIndex(c.format), c.index) << c.format;
}

TEST(PixelFormats, ReadWidensEachChannel) {
  struct Case {
    uint8_t index;
    uint32_t stored;
    uint32_t read;
  };
  // The stored bits decide the layout, whatever the name suggests: R3G3B2 has two bits of red on
  // top, then three of green and three of blue. Four-bit channels repeat their digit, so 0x8F31
  // reads as 88, FF, 33, 11.
  const Case cases[] = {
      {kPixelX8R8G8B8, 0x00123456, 0xFF123456},  // no alpha reads opaque
      {kPixelA8R8G8B8, 0x80123456, 0x80123456},
      {kPixelA1R5G5B5, 0x7FFF, 0x00FFFFFF},      // alpha bit clear, white
      {kPixelA1R5G5B5, 0xE400, 0xFFCE0000},      // red 25 -> 206
      {kPixelR5G6B5, 0x07E0, 0xFF00FF00},
      {kPixelA4R4G4B4, 0x8F31, 0x88FF3311},
      {kPixelR3G3B2, 0xC0, 0xFFFF0000},          // red in bits 6-7
      {kPixelR3G3B2, 0x07, 0xFF0000FF},          // blue in bits 0-2
      {kPixelA8R3G3B2, 0x7F38, 0x7F00FF00},
      {kPixelA2R2G2B2, 0xC3, 0xFF0000FF},
      {kPixelA8, 0x40, 0x40FFFFFF},
      {kPixelNone, 0x1234, 0xFFFFFFFF},
  };
  for (const Case& c : cases) {
    uint32_t p = c.stored;
    // The index is a uint8_t, which a stream would print as a character, hence the int.
    EXPECT_EQ(ReadPixel(&p, c.index), c.read) << int(c.index) << " " << std::hex << c.stored;
  }
}

TEST(PixelFormats, WriteCutsToTopBitsAndReadsBackWidened) {
  struct Case {
    uint8_t index;
    uint32_t color;
    uint32_t stored;
    uint32_t readBack;
  };
  // The unused bits differ by format: X8R8G8B8 stores 0xFF in its top byte, while X1R5G5B5 and
  // X4R4G4B4 leave theirs clear. All three read back opaque.
  const Case cases[] = {
      {kPixelA1R5G5B5, 0xFFC80000, 0xE400, 0xFFCE0000},  // red 200 reads back 206
      {kPixelX1R5G5B5, 0xFF0000FF, 0x001F, 0xFF0000FF},  // bit 15 clear
      {kPixelR5G6B5, 0xFF00FF00, 0x07E0, 0xFF00FF00},
      {kPixelA4R4G4B4, 0x88FF3311, 0x8F31, 0x88FF3311},
      {kPixelX4R4G4B4, 0x00FF0000, 0x0F00, 0xFFFF0000},
      {kPixelX8R8G8B8, 0x00123456, 0xFF123456, 0xFF123456},
      {kPixelA8R8G8B8, 0x00123456, 0x00123456, 0x00123456},
      {kPixelR3G3B2, 0xFFFF0000, 0xC0, 0xFFFF0000},
      {kPixelA8R3G3B2, 0x7F00FF00, 0x7F38, 0x7F00FF00},
      {kPixelA2R2G2B2, 0xC0FF0000, 0xF0, 0xFFFF0000},
      {kPixelA8, 0x40123456, 0x40, 0x40FFFFFF},
  };
  for (const Case& c : cases) {
    // Starting from zero lets the whole-word compare also catch stray bits set beyond a narrow
    // pixel's own bytes.
    uint32_t p = 0;
    WritePixel(c.color, &p, c.index);
    EXPECT_EQ(p, c.stored) << int(c.index);
    EXPECT_EQ(ReadPixel(&p, c.index), c.readBack) << int(c.index);
  }
  uint32_t untouched = 0xDEADBEEF;
  // A pixel without a format must leave its destination alone.
  WritePixel(0xFFFFFFFF, &untouched, kPixelNone);
  EXPECT_EQ(untouched, 0xDEADBEEFu);
}

TEST(PixelFormats, RowConverters) {
  const uint16_t rgb565[] = {0x0000, 0x0001, 0xFFFF, 0xF800, 0x07E0};
  uint16_t out[5];
  Row565To1555(rgb565, out, 5);
  // Black, 0x0000, stays 0 with the alpha bit clear, and any other listed value gets bit 15. Green
  // drops its lowest bit: 0x07E0 holds 63, which becomes 31 and gives 0x83E0.
  EXPECT_EQ(std::vector<uint16_t>(out, out + 5), (std::vector<uint16_t>{0x0000, 0x8001, 0xFFFF, 0xFC00, 0x83E0}));

  uint8_t indices[] = {0, 255};
  uint16_t pal[2];
  PaletteRowTo1555(indices, pal, 2);
  uint32_t c = DefaultPalette[255];
  // Index 0 comes out fully clear, while index 255 gets the alpha bit and the top five bits of
  // each palette channel.
  EXPECT_EQ(pal[0], 0);
  EXPECT_EQ(pal[1], 0x8000 | (((c >> 16) & 0xFF) >> 3) << 10 | (((c >> 8) & 0xFF) >> 3) << 5 | ((c & 0xFF) >> 3));

  const uint32_t argb[] = {0xFF123456, 0x80FFFFFF};
  uint16_t o4[2];
  Row8888To4444(argb, o4, 2);
  // Each channel keeps its top four bits: FF, 12, 34, 56 become F, 1, 3, 5.
  EXPECT_EQ(o4[0], 0xF135);
  EXPECT_EQ(o4[1], 0x8FFF);
}
