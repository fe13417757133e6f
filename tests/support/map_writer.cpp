/*
 * Holds a map as an array of cell records and turns it into a map file: a header with size and
 * format, then one record for each cell. Cells are set through the drawing methods, directly or by
 * ParseMapDescription, which runs a text of one command per line. Picture numbers are stored plus
 * one, so that 0 means no picture, and the top bit of several fields is a flag. The format only
 * decides how much of each record is written, so it may be set before or after the cells.
 */
#include "tests/support/map_writer.h"

#include <cstring>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace test_support {

// Bytes copies this many bytes from each MapCellRecord, so no size here may exceed that of the
// struct.
std::size_t MapRecordSize(uint8_t format) {
  if (format == 2) return 14;
  if (format >= 3 && format <= 7) return 36;
  return 12;
}

MapWriter::MapWriter(uint16_t width, uint16_t height, uint8_t format)
    : width_(width), height_(height), format_(format), cells_(std::size_t{width} * height, MapCellRecord{}) {}

MapCellRecord& MapWriter::At(int x, int y) {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) throw std::out_of_range("map cell outside the map");
  // Cells are stored column by column: with a height of 10, cell (2, 3) is at index 23.
  return cells_[static_cast<std::size_t>(x) * height_ + static_cast<std::size_t>(y)];
}

const MapCellRecord& MapWriter::At(int x, int y) const { return const_cast<MapWriter*>(this)->At(x, y); }

void MapWriter::Tile(int x, int y, int n, uint8_t lib) {
  MapCellRecord& c = At(x, y);
  // The wall bit 0x8000 is kept, so Tile and Wall may come in either order: tile 4 on a walled
  // cell gives 0x8005. A negative n clears the picture but not the wall. With 15 bits for n + 1,
  // the highest usable n is 0x7FFE.
  c.BackgroundImage = static_cast<uint16_t>((c.BackgroundImage & 0x8000) | (n < 0 ? 0 : (n + 1) & 0x7FFF));
  c.BackgroundLib = lib;
}

void MapWriter::FillTiles(int n, int variants, uint8_t lib) {
  // Keeps the remainder below from dividing by zero. Only cells with even x and y get a tile, and
  // the variants run diagonally: with 3 of them, cell (2, 2) gets n + 2.
  if (variants < 1) variants = 1;
  for (int x = 0; x < width_; x += 2)
    for (int y = 0; y < height_; y += 2) Tile(x, y, n + (x / 2 + y / 2) % variants, lib);
}

void MapWriter::SmallTile(int x, int y, int n, uint8_t lib, uint8_t frames, uint8_t step) {
  MapCellRecord& c = At(x, y);
  // All 16 bits hold the picture here, as this field carries no flag.
  c.MiddleImage = static_cast<uint16_t>(n < 0 ? 0 : n + 1);
  c.MiddleLib = lib;
  c.MiddleFrames = frames;
  c.MiddleStep = step;
}

void MapWriter::Object(int x, int y, int n, uint8_t lib, bool blocked) {
  MapCellRecord& c = At(x, y);
  // Replaces the flag along with the picture, so a later call with blocked false opens the cell
  // again. Object 9, blocked, gives 0x800A.
  c.FrontImage = static_cast<uint16_t>((blocked ? 0x8000 : 0) | (n < 0 ? 0 : (n + 1) & 0x7FFF));
  c.ObjectLib = lib;
}

void MapWriter::Wall(int x, int y) { At(x, y).BackgroundImage |= 0x8000; }

void MapWriter::Door(int x, int y, int index, int open_offset, bool open) {
  MapCellRecord& c = At(x, y);
  // The top bit is set for each door, so index 0 still gives 0x80. Only 7 bits of the index are
  // kept: 130 becomes 2.
  c.DoorByte = static_cast<uint8_t>(0x80 | (index & 0x7F));
  c.DoorState = static_cast<uint8_t>((open ? 0x80 : 0) | (open_offset & 0x7F));
}

void MapWriter::Animate(int x, int y, int frames, int delay, bool light) {
  MapCellRecord& c = At(x, y);
  c.AnimByte = static_cast<uint8_t>((light ? 0x80 : 0) | (frames & 0x7F));
  c.AnimDelay = static_cast<uint8_t>(delay);
}

std::string MapWriter::Bytes() const {
  const std::size_t record = MapRecordSize(format_);
  // Zero-filled, so header bytes not set below stay 0.
  std::string out(kMapHeaderSize + cells_.size() * record, '\0');
  // Low byte first: a width of 300 is written as 0x2C, 0x01.
  out[0] = static_cast<char>(width_ & 0xFF);
  out[1] = static_cast<char>(width_ >> 8);
  out[2] = static_cast<char>(height_ & 0xFF);
  out[3] = static_cast<char>(height_ >> 8);
  out[kMapFormatOffset] = static_cast<char>(format_);
  for (std::size_t i = 0; i < cells_.size(); ++i)
    std::memcpy(out.data() + kMapHeaderSize + i * record, &cells_[i], record);
  return out;
}

bool MapWriter::Write(const std::filesystem::path& path) const {
  // A path that can't be opened leaves the stream failed; the write then does nothing and the
  // result is false.
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  const std::string bytes = Bytes();
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  return static_cast<bool>(out);
}

// On failure the result is empty and error tells the line; on success error is left as it was.
std::optional<MapWriter> ParseMapDescription(std::string_view text, std::string& error) {
  std::optional<MapWriter> map;
  std::istringstream lines{std::string(text)};
  std::string line;
  int number = 0;
  while (std::getline(lines, line)) {
    // Counted before blank and comment lines are skipped, so messages give the line's place in the
    // text.
    ++number;
    if (const std::size_t hash = line.find('#'); hash != std::string::npos) line.erase(hash);
    std::istringstream in(line);
    std::string cmd;
    if (!(in >> cmd)) continue;
    std::vector<long> a;
    std::string word;
    bool open = false;
    while (in >> word) {
      // May stand anywhere after the command and takes no place among the numbers; only door uses
      // it.
      if (word == "open") {
        open = true;
        continue;
      }
      try {
        std::size_t used = 0;
        a.push_back(std::stol(word, &used));
        // stol stops at the first character that is no digit: "12x" uses 2 of 3 characters and is
        // refused here.
        if (used != word.size()) throw std::invalid_argument(word);
      } catch (const std::exception&) {
        error = "line " + std::to_string(number) + ": not a number: " + word;
        return std::nullopt;
      }
    }
    auto need = [&](std::size_t least, std::size_t most) {
      if (a.size() >= least && a.size() <= most) return true;
      error = "line " + std::to_string(number) + ": wrong number of values for " + cmd;
      return false;
    };
    auto arg = [&](std::size_t i, long fallback) { return i < a.size() ? a[i] : fallback; };
    try {
      if (cmd == "size") {
        if (!need(2, 2)) return std::nullopt;
        if (a[0] < 1 || a[1] < 1 || a[0] > 0xFFFF || a[1] > 0xFFFF) {
          error = "line " + std::to_string(number) + ": bad size";
          return std::nullopt;
        }
        // A second size starts a new map, and the cells and format set so far are lost.
        map.emplace(static_cast<uint16_t>(a[0]), static_cast<uint16_t>(a[1]));
        continue;
      }
      if (!map) {
        error = "line " + std::to_string(number) + ": size must come first";
        return std::nullopt;
      }
      const auto lib = [&](std::size_t i) { return static_cast<uint8_t>(arg(i, 0)); };
      const int x = static_cast<int>(arg(0, 0)), y = static_cast<int>(arg(1, 0));
      if (cmd == "format") {
        if (!need(1, 1)) return std::nullopt;
        map->set_format(static_cast<uint8_t>(a[0]));
      } else if (cmd == "fill") {
        if (!need(1, 3)) return std::nullopt;
        map->FillTiles(static_cast<int>(a[0]), static_cast<int>(arg(1, 1)), lib(2));
      } else if (cmd == "tile") {
        if (!need(3, 4)) return std::nullopt;
        map->Tile(x, y, static_cast<int>(a[2]), lib(3));
      } else if (cmd == "small") {
        if (!need(3, 6)) return std::nullopt;
        map->SmallTile(x, y, static_cast<int>(a[2]), lib(3), static_cast<uint8_t>(arg(4, 0)),
                       static_cast<uint8_t>(arg(5, 0)));
      } else if (cmd == "object") {
        if (!need(3, 5)) return std::nullopt;
        // An object blocks its cell unless a fifth value of 0 is given.
        map->Object(x, y, static_cast<int>(a[2]), lib(3), arg(4, 1) != 0);
      } else if (cmd == "wall") {
        if (!need(2, 2)) return std::nullopt;
        map->Wall(x, y);
      } else if (cmd == "walls") {
        if (!need(4, 4)) return std::nullopt;
        // Walls the outline of a rectangle: "2 2 5 4" marks rows 2 and 4 from x = 2 to 5, then
        // columns 2 and 5 from y = 2 to 4. Corners are set twice, which changes nothing.
        for (long i = a[0]; i <= a[2]; ++i) map->Wall(static_cast<int>(i), y), map->Wall(static_cast<int>(i), static_cast<int>(a[3]));
        for (long j = a[1]; j <= a[3]; ++j) map->Wall(x, static_cast<int>(j)), map->Wall(static_cast<int>(a[2]), static_cast<int>(j));
      } else if (cmd == "door") {
        if (!need(4, 4)) return std::nullopt;
        map->Door(x, y, static_cast<int>(a[2]), static_cast<int>(a[3]), open);
      } else if (cmd == "light") {
        if (!need(4, 4)) return std::nullopt;
        map->Animate(x, y, static_cast<int>(a[2]), static_cast<int>(a[3]), true);
      } else {
        error = "line " + std::to_string(number) + ": unknown command " + cmd;
        return std::nullopt;
      }
    } catch (const std::out_of_range&) {
      // Thrown by At for a cell command; the map built so far is given up.
      error = "line " + std::to_string(number) + ": cell outside the map";
      return std::nullopt;
    }
  }
  // Reached by a text that is empty or holds only comments.
  if (!map) error = "no size given";
  return map;
}

}  // namespace test_support
