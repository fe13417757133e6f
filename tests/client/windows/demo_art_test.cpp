// The demo world's picture set against the windows' placement: every window
// and button the client places with a picture has that picture in the demo
// world, so nothing the client shows there is an empty frame.

#include <gtest/gtest.h>

#include <optional>
#include <set>
#include <sstream>

#include "client/engine/wzl_reader.h"
#include "client/state/library_table.h"
#include "client/windows/placement.h"
#include "platform/fs/fs.h"
#include "tests/support/demo_world.h"
#include "tests/support/temp_folder.h"

namespace {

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
      plat::fs::FileStream wzx;
      std::optional<TWzxIndex> index;
      if (wzx.Open((folder.path() / "Data" / (name + ".wzx")).string(), plat::fs::FileStream::Mode::Read))
        index = ReadWzxIndex(wzx);
      const bool present = index && row.Index >= 0 && row.Index < index->ImageCount &&
                           index->Offsets[static_cast<std::size_t>(row.Index)] != 0;
      if (!present) missing << row.Name << " (" << name << " " << row.Index << ") ";
    }
  }
  EXPECT_EQ(missing.str(), "");
}

}  // namespace
