#include "tests/support/memory_texture.h"

#include <cstring>

namespace test_support {

MemoryTexture::MemoryTexture(int w, int h, int format, bool failLock)
    : width_(w), height_(h), format_(format), pitch_(2 * w + 6), failLock_(failLock),
      bits_(static_cast<std::size_t>(pitch_) * h, 0xCD) {}

uint8_t* MemoryTexture::LockForWrite(int& pitch) {
  if (failLock_ || locked_) return nullptr;
  locked_ = true;
  pitch = pitch_;
  return bits_.data();
}

uint16_t MemoryTexture::Pixel(int x, int y) const {
  uint16_t v;
  std::memcpy(&v, bits_.data() + static_cast<std::size_t>(y) * pitch_ + 2 * x, 2);
  return v;
}

std::unique_ptr<IImageTexture> MemoryTextureFactory::CreateTexture(int W, int H, int format) {
  if (failCreate) return nullptr;
  ++created;
  return std::make_unique<MemoryTexture>(W, H, format, failLock);
}

}  // namespace test_support
