// The demo world's picture set against the windows' placement: every window
// and button the client places with a picture has that picture in the demo
// world, so nothing the client shows there is an empty frame.

#include <gtest/gtest.h>

#include <optional>
#include <set>
#include <sstream>
#include <string_view>
#include <vector>

#include "client/engine/wzl_reader.h"
#include "client/state/library_table.h"
#include "client/widgets/uic_file.h"
#include "client/windows/placement.h"
#include "platform/fs/fs.h"
#include "tests/support/demo_world.h"
#include "tests/support/demo_world_reading.h"
#include "tests/support/temp_folder.h"

namespace {

// The 5-6-5 pixels of picture `number` of the demo world's library `name`.
struct Pixels {
  int width = 0, height = 0;
  std::vector<uint16_t> at;  // top row first
};
Pixels ReadPixels(const std::filesystem::path& folder, const std::string& name, int number) {
  plat::fs::FileStream wzx, wzl;
  Pixels out;
  if (!wzx.Open((folder / "Data" / (name + ".wzx")).string(), plat::fs::FileStream::Mode::Read) ||
      !wzl.Open((folder / "Data" / (name + ".wzl")).string(), plat::fs::FileStream::Mode::Read))
    return out;
  const std::optional<TWzxIndex> index = ReadWzxIndex(wzx);
  library_file::ReadContext context;
  TImageEntry entry;
  if (!index || number >= index->ImageCount ||
      !ReadWzlEntry(context, wzl, index->Offsets[static_cast<std::size_t>(number)], entry) ||
      entry.Pixels != TEntryPixels::Rgb565)
    return out;
  out.width = entry.Width, out.height = entry.Height;
  const int stride = (entry.Width * 2 + 3) & ~3;
  for (int y = 0; y < entry.Height; ++y)
    for (int x = 0; x < entry.Width; ++x) {
      const std::size_t at = static_cast<std::size_t>((entry.Height - 1 - y) * stride + 2 * x);
      out.at.push_back(static_cast<uint16_t>(entry.Data[at] | entry.Data[at + 1] << 8));
    }
  return out;
}

// The bar draws these buttons only while pressed; its pictures show their
// faces where they are placed, so the player sees where to click: the right
// picture (drawn with its right edge one pixel past the screen's) and the
// whole bar, which covers it on a screen of 1024 x 768.
TEST(DemoArt, TheBarShowsTheButtonsDrawnOnlyWhilePressed) {
  TempFolder folder;
  std::string error;
  ASSERT_TRUE(test_support::BuildDemoWorld(folder.path(), nullptr, &error)) << error;
  for (const auto& [number, edge] : {std::pair{651, 199}, std::pair{650, 1024}}) {
    const Pixels bar = ReadPixels(folder.path(), "ui", number);
    ASSERT_GT(bar.width, 0) << number;
    int checked = 0;
    for (const TPlacementRow& row : GamePlacementRows()) {
      const std::string_view name = row.Name;
      if (name != "DMyState" && name != "DMyBag" && name != "DMyMagic" && name != "DOption" && name != "CallHero" &&
          name != "HeroState" && name != "HeroPackage" && name != "DBotMemo")
        continue;
      ++checked;
      const Pixels face = ReadPixels(folder.path(), kLibraryNames[static_cast<std::size_t>(row.Library)], row.Index);
      ASSERT_GT(face.width, 0) << name;
      const int left = edge + row.X.C, top = row.Y.C;
      ASSERT_TRUE(left >= 0 && top >= 0 && left + face.width <= bar.width && top + face.height <= bar.height) << name;
      int same = 0;
      for (int y = 0; y < face.height; ++y)
        for (int x = 0; x < face.width; ++x)
          same += face.at[y * face.width + x] == bar.at[(top + y) * bar.width + left + x];
      EXPECT_GT(same, face.width * face.height * 9 / 10) << name << " on " << number;
    }
    EXPECT_EQ(checked, 8);
  }
}

// The placed controls and the controls the layout file places.
TEST(DemoArt, EveryPlacedPictureIsInTheDemoWorld) {
  TempFolder folder;
  std::string error;
  ASSERT_TRUE(test_support::BuildDemoWorld(folder.path(), nullptr, &error)) << error;
  std::ostringstream missing;
  std::set<std::pair<int, int>> seen;
  for (auto rows : {LoginPlacementRows(), GamePlacementRows()}) {
    for (const TPlacementRow& row : rows) {
      if (row.Library < 0 || !seen.insert({row.Library, row.Index}).second) continue;
      const std::string name = kLibraryNames[static_cast<std::size_t>(row.Library)];
      if (!test_support::DemoWorldHasPicture(folder.path(), name, row.Index)) missing << row.Name << " (" << name << " " << row.Index << ") ";
    }
  }
  LoadLayoutOverlay((folder.path() / kUicFileName).string());
  EXPECT_FALSE(UicRecordList.Empty()) << "the demo world's layout file";
  for (const auto& [key, record] : UicRecordList.Entries()) {
    const std::string name = UicText(record.LibraryNameLength, record.LibraryName);
    if (!test_support::DemoWorldHasPicture(folder.path(), name, record.ImageIndex)) missing << key << " (" << name << " " << record.ImageIndex << ") ";
  }
  UicRecordList.Clear();
  EXPECT_EQ(missing.str(), "");
}

}  // namespace
