#include "client/engine/library_file.h"

#include "platform/zip/inflate.h"

namespace library_file {

bool ReadAt(plat::fs::FileStream& file, int64_t offset, void* buffer, std::size_t count) {
  if (offset < 0 || file.Seek(offset, plat::fs::FileStream::Origin::Begin) != offset) return false;
  return file.Read(buffer, count) == count;
}

bool ReadPixelData(plat::fs::FileStream& file, int64_t offset, uint32_t packed, std::size_t need,
                   std::vector<uint8_t>& out) {
  const int64_t available = file.Size() - offset;
  if (available < 0) return false;
  if (packed == 0) {
    if (static_cast<uint64_t>(available) < need) return false;
    out.resize(need);
    return ReadAt(file, offset, out.data(), need);
  }
  if (static_cast<uint64_t>(available) < packed) return false;
  std::vector<uint8_t> stream(packed);
  if (!ReadAt(file, offset, stream.data(), packed)) return false;
  // A stream may carry bytes past the rows; more than twice the rows is
  // taken as corrupt rather than inflated without end.
  auto inflated = plat::zip::Inflate(stream, 2 * need + 64);
  if (!inflated || inflated->size() < need) return false;
  out = std::move(*inflated);
  return true;
}

}  // namespace library_file
