/*
 * Finds the images of an atlas by walking it from front to back, since an entry's position follows
 * from the sizes of the entries before it. ReadAtzIndex checks the magic and the count and records
 * the offsets; ReadAtzEntry loads one picture, given such an offset and the index's Wide flag. A
 * walk that meets a bad entry stops and keeps what it has, so Offsets can be shorter than
 * ImageCount.
 */
#include "client/engine/atz_reader.h"

#include <limits>

#include "client/engine/library_file.h"

using library_file::Load;

namespace {

constexpr int64_t kFirstEntry = 1036;
constexpr int64_t kEntryHeader = 20;

char Upper(uint8_t c) { return static_cast<char>(c >= 'a' && c <= 'z' ? c - 32 : c); }

}  // namespace

std::optional<TAtzIndex> ReadAtzIndex(plat::fs::FileStream& file) {
  TAtzIndex index;
  if (!library_file::ReadAt(file, 0, index.Header.data(), index.Header.size())) return std::nullopt;
  const uint8_t* h = index.Header.data();
  const bool atz = Upper(h[0]) == 'A' && Upper(h[1]) == 'T' && Upper(h[2]) == 'Z';
  const bool efd = Upper(h[0]) == 'E' && Upper(h[1]) == 'F' && Upper(h[2]) == 'D';
  if (!efd && !(atz && (h[3] == '0' || h[3] == '1'))) return std::nullopt;
  const int32_t count = Load<int32_t>(h + 4);
  if (count < 0 || count > library_file::kMaxImageCount) return std::nullopt;
  index.ImageCount = count;
  // An EFD header passes with its count, but its entries are not walked.
  if (efd) return index;
  index.Wide = h[3] == '1';
  const int64_t pixelSize = index.Wide ? 2 : 1;
  const int64_t size = file.Size();
  int64_t pos = kFirstEntry;
  for (int32_t i = 0; i < count; ++i) {
    uint8_t head[8];
    // Offsets are stored in 32 bits, so the walk also ends once a position no longer fits.
    if (pos > std::numeric_limits<uint32_t>::max() || pos + kEntryHeader > size ||
        !library_file::ReadAt(file, pos, head, sizeof head)) {
      break;
    }
    const int32_t w = Load<int32_t>(head);
    const int32_t hgt = Load<int32_t>(head + 4);
    if (w < 0 || hgt < 0) break;
    const int64_t pixels = int64_t{w} * hgt;
    if (pixels > size) break;
    // A 10 x 4 image at 1036 puts the next entry at 1096, or at 1136 when Wide.
    const int64_t next = pos + kEntryHeader + pixels * pixelSize;
    if (next > size) break;
    index.Offsets.push_back(static_cast<uint32_t>(pos));
    pos = next;
  }
  return index;
}

bool ReadAtzEntry(library_file::ReadContext& context, plat::fs::FileStream& file, uint32_t offset, bool wide, TImageEntry& entry) {
  library_file::EntryReader reader(context, file);
  if (!reader.Start(offset, kEntryHeader)) return false;
  const uint8_t* head = reader.Header();
  const int32_t w = Load<int32_t>(head + 0);
  const int32_t h = Load<int32_t>(head + 4);
  if (!ValidEntrySize(w, h)) return false;
  entry.Width = w;
  entry.Height = h;
  entry.PX = Load<int32_t>(head + 8);
  entry.PY = Load<int32_t>(head + 12);
  entry.Pixels = wide ? TEntryPixels::Atz555 : TEntryPixels::AtzPalette8;
  const std::size_t need = StoredPixelBytes(entry.Pixels, w, h);
  // On failure here entry already holds the new size, position and format.
  if (!reader.PixelData(0, need, entry)) return false;
  return true;
}
