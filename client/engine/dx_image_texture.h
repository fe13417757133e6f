#pragma once

#include <memory>

#include "client/engine/dx_texture.h"
#include "client/engine/image_texture.h"

class TImageSurfacePool;

// A library image's surface as a TDXTexture: the image libraries fill it
// through IImageTexture and drawing code draws it through Texture().
class TDXImageTexture final : public IImageTexture {
 public:
  // A W x H texture of `format`, made active (check Texture()->IsReady()).
  TDXImageTexture(int W, int H, int format);
  // Wraps `surface`; it goes back to `pool` when the image is freed.
  TDXImageTexture(std::unique_ptr<TDXTexture> surface, std::shared_ptr<TImageSurfacePool> pool);
  ~TDXImageTexture() override;

  TDXTexture* Texture() { return texture_.get(); }

  int Width() const override { return texture_->Width; }
  int Height() const override { return texture_->Height; }
  int Format() const override { return texture_->Format; }
  uint8_t* LockForWrite(int& pitch) override;
  uint8_t* LockWhole(int& pitch) override;
  void Unlock() override { texture_->Unlock(); }

 private:
  std::unique_ptr<TDXTexture> texture_;
  std::shared_ptr<TImageSurfacePool> pool_;
};

// Makes library image surfaces: managed and active, without drawing canvas
// (a library image is only ever a draw source, so draws onto it do nothing).
// The surfaces of freed images are kept, up to a budget, for the next images
// of their size and format: libraries are loaded and aged out in waves of
// images of few sizes.
class TDXImageTextureFactory final : public IImageTextureFactory {
 public:
  TDXImageTextureFactory();
  ~TDXImageTextureFactory() override;
  std::unique_ptr<IImageTexture> CreateTexture(int W, int H, int format) override;

 private:
  std::shared_ptr<TImageSurfacePool> pool_;
};

// The TDXTexture of a library image made by TDXImageTextureFactory; null for
// null or other images.
TDXTexture* AsDXTexture(IImageTexture* Image);
