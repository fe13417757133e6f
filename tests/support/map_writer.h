#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace test_support {

#pragma pack(push, 1)
// A cell as the 36-byte record; the 12- and 14-byte records are its first
// 12 and 14 bytes.
struct MapCellRecord {
  uint16_t BackgroundImage;  // bit 15 blocked; tile number + 1
  uint16_t MiddleImage;      // small tile number + 1
  uint16_t FrontImage;       // bit 15 blocked; object number + 1
  uint8_t DoorByte;          // bit 7 door; door index
  uint8_t DoorState;         // bit 7 open; number added while open
  uint8_t AnimByte;          // bit 7 blended with a light; frame count
  uint8_t AnimDelay;
  uint8_t ObjectLib;
  uint8_t CellLight;
  uint8_t BackgroundLib;
  uint8_t MiddleLib;
  uint8_t Reserved14[4];
  uint8_t MiddleStep;
  uint8_t Reserved19;
  uint8_t MiddleFrames;
  uint8_t Reserved21[15];
};
#pragma pack(pop)
static_assert(sizeof(MapCellRecord) == 36);
static_assert(offsetof(MapCellRecord, BackgroundLib) == 12 && offsetof(MapCellRecord, MiddleStep) == 18 &&
              offsetof(MapCellRecord, MiddleFrames) == 20);

inline constexpr std::size_t kMapHeaderSize = 52;
inline constexpr std::size_t kMapFormatOffset = 28;

// Record size of a header format byte: 2 -> 14, 3..7 -> 36, else 12.
std::size_t MapRecordSize(uint8_t format);

// Builds a .map file: 52-byte header (width, height, format byte at 28),
// then the cells column-major (cell (x, y) is record x * height + y).
class MapWriter {
 public:
  MapWriter(uint16_t width, uint16_t height, uint8_t format = 2);

  uint16_t width() const { return width_; }
  uint16_t height() const { return height_; }
  uint8_t format() const { return format_; }
  void set_format(uint8_t format) { format_ = format; }

  // The cell at (x, y); out-of-range cells throw std::out_of_range.
  MapCellRecord& At(int x, int y);
  const MapCellRecord& At(int x, int y) const;

  // Tile number n (0-based) of tile library `lib` (-1 clears).
  void Tile(int x, int y, int n, uint8_t lib = 0);
  // Every cell's background tile: n + (x / 2 + y / 2) % variants at even cells.
  void FillTiles(int n, int variants = 1, uint8_t lib = 0);
  void SmallTile(int x, int y, int n, uint8_t lib = 0, uint8_t frames = 0, uint8_t step = 0);
  // Object number n of object library `lib`, blocking its cell when `blocked`.
  void Object(int x, int y, int n, uint8_t lib = 0, bool blocked = true);
  // A blocked cell with nothing drawn.
  void Wall(int x, int y);
  // A cell of door `index` (1..127); while open `open_offset` is added to its object number.
  void Door(int x, int y, int index, int open_offset, bool open = false);
  // Animated object (frames, each lasting delay + 1 steps), blended and lit when `light`.
  void Animate(int x, int y, int frames, int delay, bool light);

  std::string Bytes() const;
  bool Write(const std::filesystem::path& path) const;

 private:
  uint16_t width_, height_;
  uint8_t format_;
  std::vector<MapCellRecord> cells_;
};

// Reads a description, one command a line ("#" starts a comment):
//   size W H | format F | fill N [VARIANTS [LIB]] | tile X Y N [LIB]
//   small X Y N [LIB [FRAMES STEP]] | object X Y N [LIB [0|1 blocked]]
//   wall X Y | walls X0 Y0 X1 Y1 (the rectangle's edge) | door X Y INDEX OFFSET [open]
//   light X Y FRAMES DELAY
// "size" comes first. On failure gives nothing and sets `error`.
std::optional<MapWriter> ParseMapDescription(std::string_view text, std::string& error);

}  // namespace test_support
