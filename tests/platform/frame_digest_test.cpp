#include "platform/gfx/frame_digest.h"

#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <vector>

using plat::gfx::FrameDigest;

namespace {

uint64_t DigestOf(const std::vector<uint8_t>& bytes) {
  FrameDigest d;
  d.Mix(bytes.data(), bytes.size());
  return d.Value();
}

}  // namespace

// Equal calls give equal digests; a change of any bit, whether in the words
// or in the bytes after them, or of the order of two calls, gives another.
TEST(FrameDigest, EveryBitAndTheOrderOfTheCallsCount) {
  std::vector<uint8_t> bytes(21);
  for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<uint8_t>(i * 37 + 5);
  const uint64_t base = DigestOf(bytes);
  EXPECT_EQ(DigestOf(bytes), base);
  std::set<uint64_t> seen{base};
  for (size_t i = 0; i < bytes.size(); ++i)
    for (int bit = 0; bit < 8; ++bit) {
      std::vector<uint8_t> changed = bytes;
      changed[i] ^= static_cast<uint8_t>(1 << bit);
      EXPECT_TRUE(seen.insert(DigestOf(changed)).second) << "byte " << i << " bit " << bit;
    }
  FrameDigest ab, ba;
  ab.Mix(uint32_t{1});
  ab.Mix(uint32_t{2});
  ba.Mix(uint32_t{2});
  ba.Mix(uint32_t{1});
  EXPECT_NE(ab.Value(), ba.Value());
  EXPECT_NE(DigestOf({}), DigestOf({0}));
}
