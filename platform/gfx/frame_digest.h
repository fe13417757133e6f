#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

// A digest of what a frame draws, built from the calls and their arguments:
// frames with the same digest draw the same pixels, so a frame whose digest is
// the one shown need not be drawn or presented again. Eight bytes at a time
// (FNV-1a over words, then the remaining bytes), each step folding the high
// bits down so that a change in any bit reaches all of them.
namespace plat::gfx {

class FrameDigest {
 public:
  FrameDigest() = default;
  explicit FrameDigest(uint64_t seed) { Mix(seed); }

  void Mix(const void* data, size_t bytes) {
    const auto* b = static_cast<const unsigned char*>(data);
    size_t i = 0;
    for (; i + 8 <= bytes; i += 8) {
      uint64_t w;
      std::memcpy(&w, b + i, 8);
      Step(w);
    }
    for (; i < bytes; ++i) Step(b[i]);
  }
  template <typename T>
  void Mix(const T& value) {
    Mix(&value, sizeof value);
  }
  uint64_t Value() const { return value_; }

 private:
  static constexpr uint64_t kPrime = 1099511628211ull;
  void Step(uint64_t w) {
    value_ = (value_ ^ w) * kPrime;
    value_ ^= value_ >> 31;
  }
  uint64_t value_ = 1469598103934665603ull;
};

}  // namespace plat::gfx
