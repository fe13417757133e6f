/*
 * Checks the map writer at the level of single bytes and the text description that builds the same
 * kind of map. One cell is given a different value in each part, so a value written to the wrong
 * offset shows up. The description tests then compare cells in memory and make sure that faulty
 * text gives no map but an error.
 */
#include "tests/support/map_writer.h"

#include <gtest/gtest.h>

namespace test_support {
namespace {

uint8_t Byte(const std::string& s, std::size_t at) { return static_cast<uint8_t>(s.at(at)); }
// Low byte first.
unsigned Word(const std::string& s, std::size_t at) { return Byte(s, at) | Byte(s, at + 1) << 8; }

TEST(MapWriterTest, HeaderAndCellRecordsOfEveryFormat) {
  struct Case {
    uint8_t format;
    std::size_t record;
  } cases[] = {{0, 12}, {1, 12}, {2, 14}, {3, 36}, {5, 36}, {7, 36}, {8, 12}, {9, 12}, {255, 12}};
  for (const Case& c : cases) {
    MapWriter map(3, 2, c.format);
    map.Tile(1, 0, 40, 3);
    map.Wall(1, 0);
    map.SmallTile(1, 0, 7, 4, 6, 2);
    map.Object(1, 0, 99, 5, false);
    map.Door(1, 0, 9, 3, true);
    map.Animate(1, 0, 4, 1, true);
    map.At(1, 0).CellLight = 2;
    map.Object(2, 1, 0, 0, true);
    const std::string f = map.Bytes();
    // A 52-byte header and 3 x 2 = 6 cell records.
    ASSERT_EQ(f.size(), 52 + 6 * c.record) << int(c.format);
    EXPECT_EQ(Word(f, 0), 3u);
    EXPECT_EQ(Word(f, 2), 2u);
    EXPECT_EQ(Byte(f, 28), c.format);
    for (std::size_t i = 4; i < 52; ++i) {
      if (i != 28) {
        EXPECT_EQ(Byte(f, i), 0) << i;
      }
    }
    const std::size_t r = 52 + (1 * 2 + 0) * c.record;  // cell (1, 0), column-major
    // Image numbers are stored one higher, so 40 becomes 41, and the top bit marks the wall.
    EXPECT_EQ(Word(f, r + 0), 0x8000u | 41);
    EXPECT_EQ(Word(f, r + 2), 8u);
    EXPECT_EQ(Word(f, r + 4), 100u);
    // The top bit is set on the door's number, and on its second value as well because the door is
    // open.
    EXPECT_EQ(Byte(f, r + 6), 0x80 | 9);
    EXPECT_EQ(Byte(f, r + 7), 0x80 | 3);
    EXPECT_EQ(Byte(f, r + 8), 0x80 | 4);
    EXPECT_EQ(Byte(f, r + 9), 1);
    EXPECT_EQ(Byte(f, r + 10), 5);
    EXPECT_EQ(Byte(f, r + 11), 2);
    // The two library numbers are checked just where the record is long enough to hold them.
    if (c.record >= 14) {
      EXPECT_EQ(Byte(f, r + 12), 3);
      EXPECT_EQ(Byte(f, r + 13), 4);
    }
    if (c.record == 36) {
      EXPECT_EQ(Byte(f, r + 18), 2);
      EXPECT_EQ(Byte(f, r + 20), 6);
    }
    const std::size_t last = 52 + (2 * 2 + 1) * c.record;  // cell (2, 1)
    // Image 0 is stored as 1, which keeps it apart from the 0 of a cell without an image. The
    // blocking object sets the top bit here, in the front word, and not in the background word.
    EXPECT_EQ(Word(f, last + 4), 0x8001u);
    EXPECT_EQ(Word(f, last + 0), 0u);
  }
}

TEST(MapWriterTest, DescriptionBuildsTheSameCells) {
  std::string error;
  auto map = ParseMapDescription(
      "size 6 4   # a small room\n"
      "format 5\n"
      "fill 10 2 1\n"
      "small 1 1 3\n"
      "object 2 2 17 4 0\n"
      "walls 0 0 5 3\n"
      "door 3 0 2 5 open\n"
      "light 4 2 8 3\n",
      error);
  ASSERT_TRUE(map) << error;
  EXPECT_EQ(map->format(), 5);
  EXPECT_EQ(map->At(0, 0).BackgroundImage, 0x8000 | 11);
  EXPECT_EQ(map->At(2, 0).BackgroundImage, 0x8000 | 12);  // next variant, and on the wall
  EXPECT_EQ(map->At(2, 2).BackgroundImage, 11);
  EXPECT_EQ(map->At(1, 1).BackgroundImage, 0);  // tiles only at even cells
  EXPECT_EQ(map->At(0, 0).BackgroundLib, 1);
  EXPECT_EQ(map->At(1, 1).MiddleImage, 4);
  EXPECT_EQ(map->At(2, 2).FrontImage, 18);
  EXPECT_EQ(map->At(2, 2).ObjectLib, 4);
  EXPECT_EQ(map->At(3, 0).DoorByte, 0x82);
  EXPECT_EQ(map->At(3, 0).DoorState, 0x85);
  // The "light" line fills the animation fields: 8 with the top bit set, and 3 as the delay.
  EXPECT_EQ(map->At(4, 2).AnimByte, 0x88);
  EXPECT_EQ(map->At(4, 2).AnimDelay, 3);
  // The walls follow the edge of the rectangle: (5, 2) lies on it, (4, 2) inside. Masking leaves
  // out the tile that (4, 2) has.
  EXPECT_EQ(map->At(5, 2).BackgroundImage & 0x8000, 0x8000);
  EXPECT_EQ(map->At(4, 2).BackgroundImage & 0x8000, 0);
}

TEST(MapWriterTest, BadDescriptionsAreRefused) {
  // In order: a tile before any size, an unknown word, a cell outside the map, a word for a
  // number, a width of zero, a missing number, and no text at all.
  const char* bad[] = {"tile 0 0 1\n", "size 2 2\nfrobnicate 1\n", "size 2 2\ntile 5 0 1\n", "size 2 2\ntile 0 0 x\n",
                       "size 0 2\n", "size 2 2\nwall 1\n", ""};
  for (const char* text : bad) {
    std::string error;
    EXPECT_FALSE(ParseMapDescription(text, error)) << text;
    EXPECT_FALSE(error.empty()) << text;
  }
}

}  // namespace
}  // namespace test_support
