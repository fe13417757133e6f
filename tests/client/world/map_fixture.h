#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "client/engine/download_requests.h"
#include "client/world/map.h"
#include "client/world/path_finder.h"
#include "platform/fs/fs.h"
#include "tests/support/map_writer.h"
#include "tests/support/temp_folder.h"

// Records what the map asks of the resource server.
struct RecordingDownloads final : IDownloadRequests {
  bool RequestLibraryDownload(const std::string& name, int kind) override {
    requests.push_back(std::to_string(kind) + ":" + name);
    return true;
  }
  bool RequestImageDownload(const std::string&, int, int) override { return true; }
  std::vector<std::string> requests;
};

static_assert(sizeof(test_support::MapCellRecord) == sizeof(TMapCell));

// The bytes of a .map file from the map writer: Width x Height cells of
// `format`, each the cell that `cell` gives (its first 12, 14 or 36 bytes).
inline std::string MapBytes(uint16_t width, uint16_t height, uint8_t format,
                            const std::function<TMapCell(int, int)>& cell = {}) {
  test_support::MapWriter writer(width, height, format);
  if (cell) {
    for (int x = 0; x < width; ++x)
      for (int y = 0; y < height; ++y) {
        const TMapCell c = cell(x, y);
        std::memcpy(&writer.At(x, y), &c, sizeof c);
      }
  }
  return writer.Bytes();
}

// A fresh game folder with GameMap and PathFinder made.
class MapTest : public ::testing::Test {
 protected:
  void SetUp() override {
    plat::fs::SetRoot(folder_.path());
    ASSERT_TRUE(plat::fs::ForceDirectories("Map"));
    PathFinder = std::make_unique<TTarselMap>();
    GameMap = std::make_unique<TMap>(downloads_);
  }
  void TearDown() override {
    GameMap.reset();
    PathFinder.reset();
    plat::fs::SetRoot({});
  }
  static void PutMap(const std::string& name, const std::string& bytes) {
    ASSERT_TRUE(plat::fs::WriteFile("Map\\" + name + ".map", bytes));
  }
  TMap& map() { return *GameMap; }

  RecordingDownloads downloads_;

 private:
  TempFolder folder_;
};
