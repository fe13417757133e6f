/*
 * Loads a map in two steps that share one header: the first call reads the 52 bytes, and the
 * second sizes and reads the cells from them, so the header has to be read first. Both seek for
 * themselves, and both clear their output before the first check that can fail.
 */
#include "client/world/map_reader.h"

#include <cstring>

TMapRead ReadMapHeader(plat::fs::FileStream& File, TMapHeader& Header) {
  std::memset(&Header, 0, sizeof Header);
  if (File.Seek(0, plat::fs::FileStream::Origin::Begin) != 0) return TMapRead::ShortHeader;
  TMapHeader read{};
  if (File.Read(&read, sizeof read) != sizeof read) return TMapRead::ShortHeader;
  Header = read;
  return TMapRead::Ok;
}

TMapRead ReadMapCells(plat::fs::FileStream& File, const TMapHeader& Header, std::vector<TMapCell>& Cells) {
  Cells.clear();
  const std::size_t width = Header.Width;
  const std::size_t height = Header.Height;
  const std::size_t count = width * height;
  // The bound is 67108864 / 36 = 1864135 cells: 1000 x 1000 passes, while 1400 x 1400 = 1960000 is
  // refused before any cell memory is taken.
  if (count > kMaxMapCellBytes / sizeof(TMapCell)) return TMapRead::TooLarge;
  const std::size_t recordSize = MapRecordSize(Header.Format);
  const int64_t needed = static_cast<int64_t>(kMapHeaderSize + count * recordSize);
  if (File.Size() < needed) return TMapRead::ShortCells;
  if (File.Seek(static_cast<int64_t>(kMapHeaderSize), plat::fs::FileStream::Origin::Begin) !=
      static_cast<int64_t>(kMapHeaderSize))
    return TMapRead::ShortCells;

  std::vector<TMapCell> cells(count);  // zero-filled
  if (recordSize == sizeof(TMapCell)) {
    const std::size_t bytes = count * sizeof(TMapCell);
    if (File.Read(cells.data(), bytes) != bytes) return TMapRead::ShortCells;
  } else {
    // One column of records at a time, each into the head of its cell.
    std::vector<uint8_t> column(height * recordSize);
    for (std::size_t x = 0; x < width; ++x) {
      if (File.Read(column.data(), column.size()) != column.size()) return TMapRead::ShortCells;
      for (std::size_t y = 0; y < height; ++y)
        std::memcpy(&cells[x * height + y], column.data() + y * recordSize, recordSize);
    }
  }
  // Handed over only after the last read, so a short read midway leaves Cells empty.
  Cells = std::move(cells);
  return TMapRead::Ok;
}
