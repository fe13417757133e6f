#pragma once

// Reading a .map file into the whole-map cell array.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "client/world/map_file.h"
#include "platform/fs/file_stream.h"

// The most cell memory a map may ask for (Width x Height cells of 36 bytes).
inline constexpr std::size_t kMaxMapCellBytes = std::size_t{64} << 20;

enum class TMapRead {
  Ok,
  ShortHeader,  // fewer than 52 bytes
  TooLarge,     // Width x Height cells beyond kMaxMapCellBytes
  ShortCells,   // the file ends before the last cell record
};

// Reads the 52-byte header from the start of File.
TMapRead ReadMapHeader(plat::fs::FileStream& File, TMapHeader& Header);

// Reads Header.Width x Header.Height records of the header's format, from
// byte 52 on, into Cells (column-major, zero-filled first, so 12- and 14-byte
// records leave the rest of each cell zero). The size is checked against the
// bound and the file's length before anything is read; on failure Cells is
// left empty.
TMapRead ReadMapCells(plat::fs::FileStream& File, const TMapHeader& Header, std::vector<TMapCell>& Cells);
