#include "client/engine/dx_image_texture.h"

TDXImageTexture::TDXImageTexture(int W, int H, int format) {
  texture_.SetSize(TPoint{W, H});
  texture_.SetPatternSize(TPoint{W, H});
  texture_.SetFormat(format);
  texture_.SetActive(true);
}

uint8_t* TDXImageTexture::LockForWrite(int& pitch) {
  TLockInfo info;
  if (!texture_.Lock(2, info)) return nullptr;
  pitch = info.Pitch;
  return static_cast<uint8_t*>(info.Bits);
}

uint8_t* TDXImageTexture::LockWhole(int& pitch) {
  TLockInfo info;
  if (!texture_.Lock(3, info)) return nullptr;
  pitch = info.Pitch;
  return static_cast<uint8_t*>(info.Bits);
}

std::unique_ptr<IImageTexture> TDXImageTextureFactory::CreateTexture(int W, int H, int format) {
  auto image = std::make_unique<TDXImageTexture>(W, H, format);
  if (!image->Texture()->IsReady()) return nullptr;
  return image;
}

TDXTexture* AsDXTexture(IImageTexture* Image) {
  auto* image = dynamic_cast<TDXImageTexture*>(Image);
  return image ? image->Texture() : nullptr;
}
