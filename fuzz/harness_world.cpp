/*
 * Loads the input as a map file, reading the cells only once the header is accepted, because the
 * cell read depends on it.
 */
#include "client/world/map_reader.h"
#include "fuzz/harness.h"
#include "tests/support/map_writer.h"

namespace fuzz {

void RunMapFile(Input data) {
  GameFolder();
  WriteGameFile("Map/f.map", AsText(data));
  plat::fs::FileStream file;
  if (!file.Open("Map\\f.map", plat::fs::FileStream::Mode::Read)) return;
  TMapHeader header;
  if (ReadMapHeader(file, header) != TMapRead::Ok) return;
  std::vector<TMapCell> cells;
  (void)ReadMapCells(file, header, cells);
}

std::vector<std::string> SeedsMapFile() {
  std::vector<std::string> out;
  for (uint8_t format : {0, 2, 3}) {
    test_support::MapWriter map(6, 5, format);
    map.FillTiles(3, 2);
    // These coordinates stay below both 6 and 5, so they fall inside the map.
    map.Wall(1, 1);
    map.Door(2, 3, 1, 2);
    map.Animate(4, 4, 3, 1, true);
    out.push_back(map.Bytes());
  }
  return out;
}

}  // namespace fuzz
