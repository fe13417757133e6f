/*
 * Reads image entries from library files while keeping memory bounded. An EntryReader first takes
 * the header in Start, which also fixes where the pixel data begins, so PixelData has to come
 * after it. Short data goes through the shared FileWindow and longer data straight from the file.
 * Pixel data above kWholeBytes is only noted in the entry, for StreamPixels to fetch later in
 * pieces.
 */
#include "client/engine/library_file.h"


#include <algorithm>
#include <span>

#include "platform/zip/inflate.h"

namespace library_file {

namespace {

// Never shrinks, so a reused buffer can be longer than the current entry needs; callers pass on
// only its first `need` bytes.
void Grow(std::vector<uint8_t>& v, std::size_t n) {
  if (v.size() < n) v.resize(n);
}

}  // namespace

bool Inflater::Inflate(std::span<const uint8_t> stream, std::span<uint8_t> out) {
  const plat::zip::InflateResult r = plat::zip::InflateInto(stream, out);
  // A sound stream that ends short of `out` is refused too.
  if (r.status == plat::zip::InflateStatus::Ok) return r.size == out.size();
  if (r.status != plat::zip::InflateStatus::TooLarge) return false;
  // A stream that holds more than the rows: the rows are taken from its
  // start, and the rest is inflated only to check its checksum.
  const plat::zip::InflateResult start = plat::zip::InflateStart(stream, out);
  return start.status == plat::zip::InflateStatus::Ok && start.size == out.size();
}

bool ReadAt(plat::fs::FileStream& file, int64_t offset, void* buffer, std::size_t count) {
  if (offset < 0 || file.Seek(offset, plat::fs::FileStream::Origin::Begin) != offset) return false;
  return file.Read(buffer, count) == count;
}

// The returned pointer holds only until the next Peek, which may refill the buffer.
const uint8_t* FileWindow::Peek(plat::fs::FileStream& file, int64_t offset, std::size_t count) {
  if (offset < 0 || count > kSize) return nullptr;
  if (file_ != &file || offset < start_ || offset + static_cast<int64_t>(count) > start_ + static_cast<int64_t>(size_)) {
    file_ = nullptr;
    bytes_.resize(kSize);
    if (file.Seek(offset, plat::fs::FileStream::Origin::Begin) != offset) return nullptr;
    size_ = file.Read(bytes_.data(), kSize);
    start_ = offset;
    file_ = &file;
    // Near the end of the file the window stays short but usable: with 100 bytes left, a Peek of
    // 120 fails, yet one of 20 at the same offset is then served from it.
    if (size_ < count) return nullptr;
  }
  return bytes_.data() + (offset - start_);
}

bool EntryReader::Start(int64_t offset, std::size_t headerSize) {
  data_ = offset + static_cast<int64_t>(headerSize);
  const uint8_t* head = context_.window.Peek(file_, offset, headerSize);
  if (!head) return false;
  // Copied out because the Peek in PixelData may replace the window's bytes.
  std::memcpy(header_.data(), head, std::min(headerSize, header_.size()));
  return true;
}

// The ratio test rounds down: with `packed` 100, a `need` of 104231 passes and 104232 fails.
bool EntryReader::PixelData(uint32_t packed, std::size_t need, TImageEntry& entry) {
  const std::size_t size = packed == 0 ? need : packed;
  entry.InFile = false;
  // Nothing is allocated for more than the file holds: raw rows must be in
  // it (the read-ahead window has them, or the file is long enough), and a
  // stream cannot inflate to more than kMaxInflateRatio times its length.
  if (packed != 0 && need / kMaxInflateRatio > packed) return false;
  if (size <= FileWindow::kSize && need <= kWholeBytes) {
    const uint8_t* bytes = context_.window.Peek(file_, data_, size);
    if (!bytes) return false;
    Grow(entry.Data, need);
    if (packed != 0) return context_.inflater.Inflate({bytes, size}, {entry.Data.data(), need});
    std::memcpy(entry.Data.data(), bytes, need);
    return true;
  }
  if (file_.Size() - data_ < static_cast<int64_t>(size)) return false;
  // Only the length has been checked by now; a corrupt stream shows up in StreamPixels.
  if (need > kWholeBytes) {
    entry.InFile = true;
    entry.FileOffset = data_;
    entry.Packed = packed;
    return true;
  }
  Grow(entry.Data, need);
  if (packed == 0) return ReadAt(file_, data_, entry.Data.data(), need);
  std::vector<uint8_t> stream(size);
  return ReadAt(file_, data_, stream.data(), size) && context_.inflater.Inflate(stream, {entry.Data.data(), need});
}

bool StreamPixels(plat::fs::FileStream& file, const TImageEntry& entry, TEntryRows* rows) {
  constexpr std::size_t kPiece = std::size_t{256} << 10;
  const std::size_t need = StoredPixelBytes(entry.Pixels, entry.Width, entry.Height);
  std::vector<uint8_t> piece;
  // The stream's packed bytes, fetched as the inflater wants them.
  std::vector<uint8_t> packed;
  int64_t at = entry.FileOffset;
  uint32_t packedLeft = entry.Packed;
  // 70000 packed bytes arrive as 32768, 32768 and 4464. An empty span means no more input, whether
  // at the end or after a failed read.
  plat::zip::InflateReader inflater([&]() -> std::span<const uint8_t> {
    const std::size_t n = std::min<std::size_t>(packedLeft, FileWindow::kSize);
    packed.resize(n);
    if (n == 0 || !ReadAt(file, at, packed.data(), n)) return {};
    at += static_cast<int64_t>(n);
    packedLeft -= static_cast<uint32_t>(n);
    return packed;
  });
  for (std::size_t done = 0; done < need;) {
    // Without rows, 600000 bytes go as 262144, 262144 and 75712; with rows, the converter picks
    // each size.
    const std::size_t n = rows ? rows->NextBytes(kPiece) : std::min(kPiece, need - done);
    if (n == 0 || n > need - done) return false;
    piece.resize(n);
    const bool read = entry.Packed != 0 ? inflater.Read(piece)
                                        : ReadAt(file, entry.FileOffset + static_cast<int64_t>(done), piece.data(), n);
    if (!read) return false;
    if (rows) rows->Take(piece.data(), n);
    done += n;
  }
  // This can still fail after `rows` took every piece, so delivered rows count only once the
  // result is true.
  return entry.Packed == 0 || inflater.Finish();
}

}  // namespace library_file
