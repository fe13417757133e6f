#pragma once

#include <memory>

#include "client/engine/dx_texture.h"
#include "client/engine/image_texture.h"

// A library image's surface as a TDXTexture: the image libraries fill it
// through IImageTexture and drawing code draws it through Texture().
class TDXImageTexture final : public IImageTexture {
 public:
  // A W x H texture of `format`, made active (check Texture()->IsReady()).
  TDXImageTexture(int W, int H, int format);

  TDXTexture* Texture() { return &texture_; }

  int Width() const override { return texture_.Width; }
  int Height() const override { return texture_.Height; }
  int Format() const override { return texture_.Format; }
  uint8_t* LockForWrite(int& pitch) override;
  uint8_t* LockWhole(int& pitch) override;
  void Unlock() override { texture_.Unlock(); }

 private:
  TDXTexture texture_{nullptr};  // held in place: one allocation per image
};

// Makes library image surfaces: managed and active, without drawing canvas
// (a library image is only ever a draw source, so draws onto it do nothing).
class TDXImageTextureFactory final : public IImageTextureFactory {
 public:
  std::unique_ptr<IImageTexture> CreateTexture(int W, int H, int format) override;
};

// The TDXTexture of a library image made by TDXImageTextureFactory; null for
// null or other images.
TDXTexture* AsDXTexture(IImageTexture* Image);
