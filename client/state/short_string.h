#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

// A length-prefixed text field of a fixed-layout record: one length byte,
// then `Capacity` bytes of GBK text. The length byte comes from the server or
// a file, so every read clamps it to the field's capacity.
template <std::size_t Capacity>
struct TShortString {
  static_assert(Capacity > 0 && Capacity < 256);
  uint8_t Length;
  char Text[Capacity];

  // The stored length, never beyond the field.
  std::size_t Size() const { return Length > Capacity ? Capacity : Length; }
  bool Empty() const { return Length == 0; }
  std::string Str() const { return std::string(Text, Size()); }

  // Stores `s`, cut to the capacity; the bytes after it are left as they are.
  void Assign(const std::string& s) {
    const std::size_t n = s.size() > Capacity ? Capacity : s.size();
    std::memcpy(Text, s.data(), n);
    Length = static_cast<uint8_t>(n);
  }
  // Pulls an out-of-range length byte back to the capacity.
  void ClampLength() {
    if (Length > Capacity) Length = static_cast<uint8_t>(Capacity);
  }
  // Same length byte and same text bytes (case-sensitive).
  bool SameAs(const TShortString& other) const {
    return Size() == other.Size() && std::memcmp(Text, other.Text, Size()) == 0;
  }
  bool Equals(const std::string& s) const {
    return Size() == s.size() && std::memcmp(Text, s.data(), Size()) == 0;
  }
};
