/*
 * Checks a .pak header, loads its table of entry offsets, and decodes single entries through
 * EntryReader, which shares its read-ahead window between calls.
 */
#include "client/engine/pak_reader.h"

#include <string_view>

#include "client/engine/library_file.h"

using library_file::Load;

namespace {
// The literal is split because \x13 would otherwise take the following 7 as another hex digit.
constexpr std::string_view kPakMagic = "\x13" "7Qorvu Stored files";
}

TPakOpen ReadPakIndex(plat::fs::FileStream& file, TPakIndex& index) {
  if (!library_file::ReadAt(file, 0, index.Header.data(), index.Header.size())) return TPakOpen::NotPak;
  const std::string_view magic(reinterpret_cast<const char*>(index.Header.data()), kPakMagic.size());
  if (magic != kPakMagic) return TPakOpen::NotPak;
  const int32_t at = Load<int32_t>(index.Header.data() + 32);
  const int32_t count = Load<int32_t>(index.Header.data() + 36);
  if (count > library_file::kMaxImageCount) return TPakOpen::TooLarge;
  // Summed in 64 bits so that a large `at` cannot overflow; 10 images indexed at 64 need a file of
  // at least 104 bytes.
  if (count < 0 || at < 0 || int64_t{at} + int64_t{count} * 4 > file.Size()) return TPakOpen::NotPak;
  index.Offsets.resize(static_cast<std::size_t>(count));
  if (count > 0 && !library_file::ReadAt(file, at, index.Offsets.data(), index.Offsets.size() * 4)) {
    return TPakOpen::NotPak;
  }
  // Set only on success, although Offsets may already have been resized by a failed read.
  index.ImageCount = count;
  return TPakOpen::Ok;
}

bool ReadPakEntry(library_file::ReadContext& context, plat::fs::FileStream& file, uint32_t offset, TImageEntry& entry) {
  library_file::EntryReader reader(context, file);
  if (!reader.Start(offset, 20)) return false;
  const uint8_t* head = reader.Header();
  entry.Width = Load<int16_t>(head + 0);
  entry.Height = Load<int16_t>(head + 2);
  entry.PX = Load<int16_t>(head + 8);
  entry.PY = Load<int16_t>(head + 10);
  const int32_t size = Load<int32_t>(head + 12);
  const uint8_t mode = head[16];
  // A zero size has to stop here, since PixelData would take 0 as raw rows.
  if (!ValidEntrySize(entry.Width, entry.Height) || size <= 0) return false;
  // Mode 0 is raw 16-bit rows, 2 is a packed 32-bit stream, and other values are read as packed
  // 16-bit.
  entry.Pixels = mode == 2 ? TEntryPixels::Argb8888 : TEntryPixels::Rgb565;
  const std::size_t need = StoredPixelBytes(entry.Pixels, entry.Width, entry.Height);
  // Raw rows: the stored size must cover them.
  if (mode == 0 && static_cast<std::size_t>(size) < need) return false;
  if (!reader.PixelData(mode == 0 ? 0 : static_cast<uint32_t>(size), need, entry)) return false;
  return true;
}
