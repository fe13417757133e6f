// The demo world's picture set against the windows' placement: every window
// and button the client places with a picture has that picture in the demo
// world, so nothing the client shows there is an empty frame.

#include <gtest/gtest.h>

#include <optional>
#include <set>
#include <sstream>

#include "client/engine/wzl_reader.h"
#include "client/state/library_table.h"
#include "client/widgets/uic_file.h"
#include "client/windows/placement.h"
#include "platform/fs/fs.h"
#include "tests/support/demo_world.h"
#include "tests/support/temp_folder.h"

namespace {

// True when the demo world's library `name` holds picture `number`.
bool HasPicture(const std::filesystem::path& folder, const std::string& name, int number) {
  plat::fs::FileStream wzx;
  std::optional<TWzxIndex> index;
  if (wzx.Open((folder / "Data" / (name + ".wzx")).string(), plat::fs::FileStream::Mode::Read))
    index = ReadWzxIndex(wzx);
  return index && number >= 0 && number < index->ImageCount && index->Offsets[static_cast<std::size_t>(number)] != 0;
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
      if (!HasPicture(folder.path(), name, row.Index)) missing << row.Name << " (" << name << " " << row.Index << ") ";
    }
  }
  LoadLayoutOverlay((folder.path() / kUicFileName).string());
  EXPECT_FALSE(UicRecordList.Empty()) << "the demo world's layout file";
  for (const auto& [key, record] : UicRecordList.Entries()) {
    const std::string name = UicText(record.LibraryNameLength, record.LibraryName);
    if (!HasPicture(folder.path(), name, record.ImageIndex)) missing << key << " (" << name << " " << record.ImageIndex << ") ";
  }
  UicRecordList.Clear();
  EXPECT_EQ(missing.str(), "");
}

}  // namespace
