/*
 * Creates engine textures and render targets on the device and forwards size and lock calls to
 * them, answering 0 or null for an empty pointer. CreateTarget and CreateTextureEx clear the
 * caller's pointer before anything can fail, so a pointer still empty afterwards means that
 * nothing was made.
 */
#include "client/engine/tovik_impl.h"
#include "client/engine/tovik_texture.h"

using plat::gfx::Format;
using plat::gfx::Pool;
using plat::gfx::Result;

void TTovikImpl::CreateTarget(int W, int H, bool ZBuffer, TovikTargetPtr& Target) {
  Target.reset();
  if (!Device) return;
  std::shared_ptr<plat::gfx::Texture> tex;
  if (Device->CreateTexture(W, H, 1, true, BackBufferFormat(), Pool::Default, tex) != Result::Ok) {
    SetError("Can't create render target texture");
    return;
  }
  auto wrapper = std::make_shared<TTexture>(weak_from_this(), tex, W, H);
  // The target and its depth buffer take the size read back from the device texture, while the
  // wrapper keeps the request: if 800x600 came back as 1024x1024, the depth buffer is 1024x1024
  // and Width(true) still says 800.
  int realW = tex->Width(), realH = tex->Height();
  std::shared_ptr<plat::gfx::Surface> depth;
  if (ZBuffer && Device->CreateDepthStencilSurface(realW, realH, Format::D16, depth) != Result::Ok) {
    SetError("Can't create render target depth buffer");
    return;
  }
  Target = std::make_shared<TTarget>(shared_from_this(), realW, realH, wrapper, depth);
}

void TTovikImpl::TargetTexture(const TovikTargetPtr& Target, TovikTexturePtr& Tex) {
  Tex.reset();
  if (Target) Target->GetTexture(Tex);
}

void TTovikImpl::CreateTexture(int W, int H, TovikTexturePtr& Tex) {
  CreateTextureEx(W, H, static_cast<int>(Format::A8R8G8B8), static_cast<int>(Pool::Managed), Tex);
}

void TTovikImpl::CreateTextureEx(int W, int H, int Format, int Pool, TovikTexturePtr& Tex) {
  Tex.reset();
  std::shared_ptr<plat::gfx::Texture> tex;
  // The parameters Format and Pool hide the types of those names, hence the qualified casts.
  if (!Device || Device->CreateTexture(W, H, 1, false, static_cast<plat::gfx::Format>(Format),
                                       static_cast<plat::gfx::Pool>(Pool), tex) != Result::Ok) {
    SetError("Can't create texture");
    return;
  }
  Tex = std::make_shared<TTexture>(weak_from_this(), tex, W, H);
}

void TTovikImpl::WrapTexture(int W, int H, std::shared_ptr<plat::gfx::Texture> D3DTexture, TovikTexturePtr& Tex) {
  // A null device texture is accepted; the wrapper then reports a real size of 0 and Lock returns
  // null.
  Tex = std::make_shared<TTexture>(weak_from_this(), std::move(D3DTexture), W, H);
}

int TTovikImpl::TextureWidth(const TovikTexturePtr& Tex, bool Requested) {
  return Tex ? Tex->Width(Requested) : 0;
}

int TTovikImpl::TextureHeight(const TovikTexturePtr& Tex, bool Requested) {
  return Tex ? Tex->Height(Requested) : 0;
}

void* TTovikImpl::LockTexture(const TovikTexturePtr& Tex, bool ReadOnly, int Left, int Top, int W, int H) {
  return Tex ? Tex->Lock(ReadOnly, Left, Top, W, H) : nullptr;
}

void TTovikImpl::UnlockTexture(const TovikTexturePtr& Tex) {
  if (Tex) Tex->Unlock();
}
