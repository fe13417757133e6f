#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "platform/fs/file_stream.h"

// Byte-level helpers shared by the image-library readers.
namespace library_file {

// Largest image count an index may declare.
inline constexpr int32_t kMaxImageCount = 888888;

template <class T>
T Load(const uint8_t* p) {
  T v;
  std::memcpy(&v, p, sizeof v);  // files are little-endian, as is the host
  return v;
}

// Reads exactly `count` bytes at `offset`; false when the file holds fewer.
bool ReadAt(plat::fs::FileStream& file, int64_t offset, void* buffer, std::size_t count);

// Reads the pixel data of an entry that starts at `offset`: `need` raw bytes
// when `packed` is 0, else `packed` bytes of a zlib stream that must inflate
// to at least `need` bytes. False when the data runs past the end of the file
// or does not inflate to enough bytes.
bool ReadPixelData(plat::fs::FileStream& file, int64_t offset, uint32_t packed, std::size_t need,
                   std::vector<uint8_t>& out);

}  // namespace library_file
