#pragma once

#include <memory>

#include "client/engine/tovik_engine.h"

class TTovikImpl;

// An engine texture: a device texture (or none) with the size it was asked for.
class TTexture final : public ITovikTexture {
 public:
  TTexture(std::weak_ptr<TTovikImpl> Engine, std::shared_ptr<plat::gfx::Texture> Tex, int W, int H)
      : Engine_(std::move(Engine)), D3DTexture(std::move(Tex)), ReqWidth(W), ReqHeight(H) {}

  void GetD3DTexture(std::shared_ptr<plat::gfx::Texture>& Tex) override { Tex = D3DTexture; }
  void SetD3DTexture(std::shared_ptr<plat::gfx::Texture> Tex) override { D3DTexture = std::move(Tex); }
  int Width(bool Requested) override;
  int Height(bool Requested) override;
  void* Lock(bool ReadOnly, int Left, int Top, int W, int H) override;
  void Unlock() override;
  void Nop() override {}

 private:
  std::weak_ptr<TTovikImpl> Engine_;

 public:
  std::shared_ptr<plat::gfx::Texture> D3DTexture;
  int32_t ReqWidth;
  int32_t ReqHeight;
};

// A render target; listed with the engine from creation to destruction so that
// its surfaces are released and restored around a device reset.
class TTarget final : public ITovikTarget {
 public:
  TTarget(std::shared_ptr<TTovikImpl> Engine, int W, int H, TovikTexturePtr Tex,
          std::shared_ptr<plat::gfx::Surface> Depth);
  ~TTarget() override;

  int Width() override { return FWidth; }
  int Height() override { return FHeight; }
  void GetTexture(TovikTexturePtr& Tex) override { Tex = Texture; }
  void GetTextureAgain(TovikTexturePtr& Tex) override { Tex = Texture; }
  void GetDepthSurface(std::shared_ptr<plat::gfx::Surface>& Surface) override { Surface = DepthSurface; }
  void ReleaseSurfaces() override;
  void RestoreSurfaces() override;

 private:
  std::weak_ptr<TTovikImpl> Engine_;

 public:
  int32_t FWidth;
  int32_t FHeight;
  TovikTexturePtr Texture;
  std::shared_ptr<plat::gfx::Surface> DepthSurface;
};
