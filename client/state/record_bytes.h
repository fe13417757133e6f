#pragma once

#include <bit>
#include <cstddef>
#include <cstring>
#include <string>
#include <type_traits>

// Fixed-layout records taken from packet bodies and files. The destination is
// zeroed first, so a short source leaves zeros rather than stale bytes; bytes
// beyond the record are ignored. Returns true when the source held the whole
// record.
template <class T>
bool CopyRecordFromBytes(T& out, const void* data, std::size_t size) {
  static_assert(std::is_trivially_copyable_v<T>);
  std::memset(static_cast<void*>(&out), 0, sizeof(T));
  const std::size_t n = size < sizeof(T) ? size : sizeof(T);
  if (n > 0) std::memcpy(static_cast<void*>(&out), data, n);
  return size >= sizeof(T);
}

// The record's bytes exactly as stored (for the wire and the bag cache).
template <class T>
std::string RecordBytes(const T& rec) {
  static_assert(std::is_trivially_copyable_v<T>);
  return std::string(reinterpret_cast<const char*>(&rec), sizeof(T));
}

static_assert(std::endian::native == std::endian::little,
              "records are stored little-endian");
