// The writer's files read back with the client's own map reader.
#include <gtest/gtest.h>

#include <cstring>

#include "client/world/map_reader.h"
#include "tests/support/map_writer.h"
#include "tests/support/temp_folder.h"

namespace test_support {
namespace {

// Writes a small map in four formats, reads it from disk and compares each cell with the writer's
// own copy. Header and cells are read in that order from the same open file, as the cell reader
// needs the header's size and format.
TEST(MapWriterTest, TheClientsReaderReadsEveryFormat) {
  TempFolder folder;
  for (uint8_t format : {0, 2, 5, 9}) {
    MapWriter map(5, 3, format);
    map.FillTiles(1, 2, 4);
    map.SmallTile(3, 2, 6, 2, 4, 3);
    map.Object(4, 1, 12, 7);
    map.Door(4, 1, 5, 2, true);
    map.Animate(2, 2, 3, 1, true);
    const std::string path = (folder.path() / ("m" + std::to_string(format) + ".map")).string();
    ASSERT_TRUE(map.Write(path));
    plat::fs::FileStream file;
    ASSERT_TRUE(file.Open(path, plat::fs::FileStream::Mode::Read));
    TMapHeader header{};
    ASSERT_EQ(ReadMapHeader(file, header), TMapRead::Ok);
    EXPECT_EQ(header.Width, 5);
    EXPECT_EQ(header.Height, 3);
    EXPECT_EQ(header.Format, format);
    std::vector<TMapCell> cells;
    ASSERT_EQ(ReadMapCells(file, header, cells), TMapRead::Ok) << int(format);
    // 5 x 3 cells. The check also keeps the indexing below within bounds.
    ASSERT_EQ(cells.size(), 15u);
    const std::size_t record = MapRecordSize(format);
    for (int x = 0; x < 5; ++x)
      for (int y = 0; y < 3; ++y) {
        MapCellRecord expected{};
        std::memcpy(&expected, &map.At(x, y), record);  // what the record size carries; the rest reads as zero
        // Cells are stored column by column, so (x, y) is at x * height + y: cell (4, 1) is number
        // 4 * 3 + 1 = 13.
        EXPECT_EQ(std::memcmp(&cells[static_cast<std::size_t>(x) * 3 + y], &expected, sizeof expected), 0)
            << int(format) << " cell " << x << "," << y;
      }
  }
}

}  // namespace
}  // namespace test_support
