/*
 * Backs image textures with a plain heap buffer of padded rows, lends it through a lock with one
 * holder at a time, and reads pixels back; the factory passes its switches on to each texture.
 */
#include "tests/support/memory_texture.h"

#include <cstring>

namespace test_support {

// Width 10 gives a pitch of 26: 20 pixel bytes, then 6 of padding.
MemoryTexture::MemoryTexture(int w, int h, int format, bool failLock, bool poison)
    : width_(w), height_(h), format_(format), pitch_(2 * w + 6), failLock_(failLock),
      bits_(new uint8_t[static_cast<std::size_t>(pitch_) * h]) {
  if (poison) std::memset(bits_.get(), 0xCD, static_cast<std::size_t>(pitch_) * h);
}

uint8_t* MemoryTexture::LockForWrite(int& pitch) {
  if (failLock_ || locked_) return nullptr;
  locked_ = true;
  pitch = pitch_;
  return bits_.get();
}

uint16_t MemoryTexture::Pixel(int x, int y) const {
  uint16_t v;
  std::memcpy(&v, bits_.get() + static_cast<std::size_t>(y) * pitch_ + 2 * x, 2);
  return v;
}

std::unique_ptr<IImageTexture> MemoryTextureFactory::CreateTexture(int W, int H, int format) {
  if (failCreate) return nullptr;
  ++created;
  return std::make_unique<MemoryTexture>(W, H, format, failLock, poison);
}

}  // namespace test_support
