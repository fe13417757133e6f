#pragma once

#include <cstdint>
#include <memory>

#include "client/engine/image_texture.h"

namespace test_support {

// A library-image surface in plain memory, 2 bytes a pixel, rows `pitch`
// bytes apart (wider than the picture, to catch pitch mistakes).
class MemoryTexture final : public IImageTexture {
 public:
  // With `poison` every byte starts as 0xCD, so that unwritten pixels show.
  MemoryTexture(int w, int h, int format, bool failLock, bool poison = true);
  int Width() const override { return width_; }
  int Height() const override { return height_; }
  int Format() const override { return format_; }
  uint8_t* LockForWrite(int& pitch) override;
  void Unlock() override { locked_ = false; }

  uint16_t Pixel(int x, int y) const;
  int pitch() const { return pitch_; }

 private:
  int width_;
  int height_;
  int format_;
  int pitch_;
  bool failLock_;
  bool locked_ = false;
  std::unique_ptr<uint8_t[]> bits_;
};

// Makes MemoryTextures and counts them.
class MemoryTextureFactory final : public IImageTextureFactory {
 public:
  std::unique_ptr<IImageTexture> CreateTexture(int W, int H, int format) override;

  int created = 0;
  bool failCreate = false;
  bool failLock = false;
  bool poison = true;
};

}  // namespace test_support
