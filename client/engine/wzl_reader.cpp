/*
 * Reads the offset index of an image library and then single images by offset. A caller takes an
 * offset from ReadWzxIndex and hands it to ReadWzlEntry, which picks the pixel format, checks the
 * size and has the reader deliver the pixel data.
 */
#include "client/engine/wzl_reader.h"

#include <algorithm>

#include "client/engine/library_file.h"

using library_file::Load;

std::optional<TWzxIndex> ReadWzxIndex(plat::fs::FileStream& file) {
  TWzxIndex index;
  if (!library_file::ReadAt(file, 0, index.Header.data(), index.Header.size())) return std::nullopt;
  const int32_t count = Load<int32_t>(index.Header.data() + 44);
  if (count < 0 || count > library_file::kMaxImageCount) return std::nullopt;
  index.ImageCount = count;
  // Only the offsets the file holds: a count claims nothing by itself.
  const int64_t held = std::clamp<int64_t>((file.Size() - 48) / 4, 0, count);
  index.Offsets.assign(static_cast<std::size_t>(held), 0);
  if (held > 0 && !library_file::ReadAt(file, 48, index.Offsets.data(), static_cast<std::size_t>(held) * 4)) {
    index.Offsets.clear();
  }
  return index;
}

bool ReadWzlEntry(library_file::ReadContext& context, plat::fs::FileStream& file, uint32_t offset, TImageEntry& entry) {
  if (offset == 0) return false;
  library_file::EntryReader reader(context, file);
  if (!reader.Start(offset, 16)) return false;
  const uint8_t* head = reader.Header();
  switch (head[0]) {
    case 0:
    case 3: entry.Pixels = TEntryPixels::Palette8; break;
    case 5: entry.Pixels = head[1] == 9 ? TEntryPixels::Rgb565Alpha : TEntryPixels::Rgb565; break;
    case 9: entry.Pixels = TEntryPixels::Argb8888; break;
    default: return false;
  }
  entry.Width = Load<int16_t>(head + 4);
  entry.Height = Load<int16_t>(head + 6);
  entry.PX = Load<int16_t>(head + 8);
  entry.PY = Load<int16_t>(head + 10);
  const uint32_t packed = Load<uint32_t>(head + 12);
  // The signed sizes are checked before StoredPixelBytes turns them into a byte count. The entry
  // is already partly filled here, so its contents mean nothing after a false return.
  if (!ValidEntrySize(entry.Width, entry.Height)) return false;
  if (entry.Pixels == TEntryPixels::Argb8888 && packed == 0) return false;
  const std::size_t need = StoredPixelBytes(entry.Pixels, entry.Width, entry.Height);
  if (!reader.PixelData(packed, need, entry)) return false;
  return true;
}
