#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "client/engine/image_entry.h"
#include "client/engine/library_file.h"
#include "platform/fs/file_stream.h"

// The index of a .wzl library, as its .wzx holds it.
struct TWzxIndex {
  std::array<uint8_t, 48> Header{};
  int32_t ImageCount = 0;
  // One entry offset per image; offsets the file does not hold yet (a library
  // being downloaded) are 0.
  std::vector<uint32_t> Offsets;
};

// Reads a .wzx. Nothing when its header is short or its count is negative or
// larger than any library holds.
std::optional<TWzxIndex> ReadWzxIndex(plat::fs::FileStream& file);

// The .wzl entry at `offset`; false when there is no loadable image there.
// (offset 0, an unknown format, a size out of range, data past the end of the
// file, a stream that does not inflate to the rows).
bool ReadWzlEntry(library_file::ReadContext& context, plat::fs::FileStream& file, uint32_t offset, TImageEntry& entry);
