// The demo world's server button pictures carry no caption of their own: the
// client writes the server's name on them, and a caption in the picture
// would show as a second run of glyphs under it.

#include <gtest/gtest.h>

#include <cstring>
#include <optional>
#include <string>
#include <vector>
#include <set>

#include "client/engine/wzl_reader.h"
#include "platform/fs/file_stream.h"
#include "tests/support/demo_world.h"
#include "tests/support/temp_folder.h"

namespace {

// The colours of each row of the picture's face (inside a 4-pixel frame); an
// empty vector when the picture cannot be read.
std::vector<std::set<uint16_t>> RowColours(const std::filesystem::path& folder, int number) {
  plat::fs::FileStream wzx, wzl;
  if (!wzx.Open((folder / "Data" / "ChrSel_16.wzx").string(), plat::fs::FileStream::Mode::Read)) return {};
  const std::optional<TWzxIndex> index = ReadWzxIndex(wzx);
  library_file::ReadContext context;
  TImageEntry entry;
  if (!index || number >= index->ImageCount ||
      !wzl.Open((folder / "Data" / "ChrSel_16.wzl").string(), plat::fs::FileStream::Mode::Read) ||
      !ReadWzlEntry(context, wzl, index->Offsets[static_cast<std::size_t>(number)], entry) ||
      entry.Pixels != TEntryPixels::Rgb565)
    return {};
  const int stride = WidthBytes(16, entry.Width);
  std::vector<std::set<uint16_t>> rows;
  for (int y = 4; y < entry.Height - 4; ++y) {
    std::set<uint16_t>& row = rows.emplace_back();
    for (int x = 4; x < entry.Width - 4; ++x) {
      uint16_t p = 0;
      std::memcpy(&p, entry.Data.data() + static_cast<std::size_t>(y) * stride + 2 * x, 2);
      row.insert(p);
    }
  }
  return rows;
}

TEST(ServerButtonArt, TheServerButtonsAreBlankInEveryLook) {
  TempFolder folder;
  std::string error;
  ASSERT_TRUE(test_support::BuildDemoWorld(folder.path(), nullptr, &error)) << error;
  for (const int number : {394, 395, 396}) {
    const std::vector<std::set<uint16_t>> rows = RowColours(folder.path(), number);
    ASSERT_FALSE(rows.empty()) << number;
    std::set<uint16_t> face;
    for (std::size_t y = 0; y < rows.size(); ++y) {
      EXPECT_EQ(rows[y].size(), 1u) << number << " row " << y;
      face.insert(rows[y].begin(), rows[y].end());
    }
    EXPECT_GT(face.size(), 1u) << number << ": the face is a gradient";
  }
}

}  // namespace
