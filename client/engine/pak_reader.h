#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "client/engine/image_entry.h"
#include "client/engine/library_file.h"
#include "platform/fs/file_stream.h"

// The header and index of a .pak library.
struct TPakIndex {
  std::array<uint8_t, 64> Header{};
  int32_t ImageCount = 0;
  std::vector<uint32_t> Offsets;
};

enum class TPakOpen : uint8_t {
  Ok,
  NotPak,    // wrong magic, a short header, a negative count or an index past the end of the file
  TooLarge,  // a count of 888889 or more: the file is to be deleted
};

// Reads the header and the index of a .pak into `index`.
TPakOpen ReadPakIndex(plat::fs::FileStream& file, TPakIndex& index);

// The .pak entry at `offset`; false when there is no loadable image there.
// `entry.Data` keeps the capacity of earlier reads.
bool ReadPakEntry(library_file::ReadContext& context, plat::fs::FileStream& file, uint32_t offset, TImageEntry& entry);
