#include "client/engine/dx_image_texture.h"

uint8_t* TDXImageTexture::LockForWrite(int& pitch) {
  TLockInfo info;
  if (!texture_->Lock(0, info)) return nullptr;
  pitch = info.Pitch;
  return static_cast<uint8_t*>(info.Bits);
}

std::unique_ptr<IImageTexture> TDXImageTextureFactory::CreateTexture(int W, int H, int format) {
  auto t = std::make_unique<TDXTexture>(nullptr);
  t->SetSize(TPoint{W, H});
  t->SetPatternSize(TPoint{W, H});
  t->SetFormat(format);
  t->SetActive(true);
  if (!t->IsReady()) return nullptr;
  return std::make_unique<TDXImageTexture>(std::move(t));
}

TDXTexture* AsDXTexture(IImageTexture* Image) {
  auto* image = dynamic_cast<TDXImageTexture*>(Image);
  return image ? image->Texture() : nullptr;
}
