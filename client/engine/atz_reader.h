#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "client/engine/image_entry.h"
#include "client/engine/library_file.h"
#include "platform/fs/file_stream.h"

// The header of an .atz atlas and the entries found by walking it.
struct TAtzIndex {
  std::array<uint8_t, 1036> Header{};  // magic, count, unused, palette (R, G, B, unused)
  bool Wide = false;                   // 16-bit images (ATZ1)
  int32_t ImageCount = 0;              // the header's count
  std::vector<uint32_t> Offsets;       // entries found; none for an "EFD" header
};

// Reads the header and walks the entries from offset 1036, at most the
// header's count of them and never past the end of the file. Nothing when the
// magic is neither ATZ0, ATZ1 (case ignored) nor begins with EFD, or the count
// is out of range.
std::optional<TAtzIndex> ReadAtzIndex(plat::fs::FileStream& file);

// The entry at `offset`; false when there is no loadable image there.
// `entry.Data` keeps the capacity of earlier reads.
bool ReadAtzEntry(library_file::ReadContext& context, plat::fs::FileStream& file, uint32_t offset, bool wide, TImageEntry& entry);
