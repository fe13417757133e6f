/*
 * Wraps device textures and render targets so that callers hold engine objects whose device parts
 * can be dropped and made again. Both hold the engine weakly, so neither keeps it alive and it may
 * be gone when they need it. A target registers itself with the engine on construction, and
 * RestoreSurfaces fills only what ReleaseSurfaces has emptied.
 */
#include "client/engine/tovik_texture.h"

#include "client/engine/tovik_impl.h"

using plat::gfx::Format;

int TTexture::Width(bool Requested) {
  if (Requested) return ReqWidth;
  return D3DTexture ? D3DTexture->Width() : 0;
}

int TTexture::Height(bool Requested) {
  if (Requested) return ReqHeight;
  return D3DTexture ? D3DTexture->Height() : 0;
}

void* TTexture::Lock(bool ReadOnly, int Left, int Top, int W, int H) {
  if (!D3DTexture) return nullptr;
  Format f = D3DTexture->GetFormat();
  if (f != Format::A8R8G8B8 && f != Format::X8R8G8B8) return nullptr;
  // A zero W or H locks the whole texture; otherwise Left 10 with W 20 gives a right edge of 30.
  plat::gfx::Rect area{Left, Top, Left + W, Top + H};
  plat::gfx::LockedRect locked = D3DTexture->Lock(W != 0 && H != 0 ? &area : nullptr, ReadOnly);
  if (!locked.bits) {
    if (auto engine = Engine_.lock()) engine->SetError("Can't lock texture");
    return nullptr;
  }
  return locked.bits;
}

void TTexture::Unlock() {
  if (D3DTexture) D3DTexture->Unlock();
}

TTarget::TTarget(std::shared_ptr<TTovikImpl> Engine, int W, int H, TovikTexturePtr Tex,
                 std::shared_ptr<plat::gfx::Surface> Depth)
    : Engine_(Engine), FWidth(W), FHeight(H), Texture(std::move(Tex)), DepthSurface(std::move(Depth)) {
  Engine->AddTarget(this);
}

TTarget::~TTarget() {
  if (auto engine = Engine_.lock()) engine->RemoveTarget(this);
}

void TTarget::ReleaseSurfaces() {
  // Others may still hold this wrapper, so its device texture is cleared first; resetting the
  // target's pointer alone could leave it alive through them.
  if (Texture) Texture->SetD3DTexture(nullptr);
  Texture.reset();
  DepthSurface.reset();
}

void TTarget::RestoreSurfaces() {
  auto engine = Engine_.lock();
  if (!engine || !engine->Device) return;
  if (!Texture) {
    std::shared_ptr<plat::gfx::Texture> tex;
    engine->Device->CreateTexture(FWidth, FHeight, 1, true, engine->BackBufferFormat(), plat::gfx::Pool::Default, tex);
    Texture = std::make_shared<TTexture>(engine, tex, FWidth, FHeight);
  }
  if (!DepthSurface) engine->Device->CreateDepthStencilSurface(FWidth, FHeight, Format::D16, DepthSurface);
}
