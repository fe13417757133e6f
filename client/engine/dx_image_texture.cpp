#include "client/engine/dx_image_texture.h"

#include <compare>
#include <map>
#include <vector>

// Surfaces of freed library images, by size and format, newest last in each
// list; the oldest go first once more than kBudget bytes are kept. A surface
// is kept only while nothing else holds its texture (a batched draw, a bound
// stage), and only for the device it was made on.
class TImageSurfacePool {
 public:
  static constexpr std::size_t kBudget = std::size_t{8} << 20;

  std::unique_ptr<TDXTexture> Take(int W, int H, int format) {
    if (byKey_.empty() || !SameDevice()) return nullptr;
    auto it = byKey_.find(Key{W, H, format});
    if (it == byKey_.end() || it->second.empty()) return nullptr;
    Kept kept = std::move(it->second.back());
    it->second.pop_back();
    bytes_ -= kept.bytes;
    return std::move(kept.surface);
  }

  void Give(std::unique_ptr<TDXTexture> surface) {
    if (!surface || surface->State != 1 || !surface->EngineTexture || surface->EngineTexture.use_count() != 1) return;
    surface->Unlock();
    // Held by the engine texture and by this look-up alone.
    if (surface->D3DTexture().use_count() != 2 || !SameDevice()) return;
    const std::size_t bytes = static_cast<std::size_t>(surface->Width) * surface->Height *
                              plat::gfx::BytesPerPixel(static_cast<plat::gfx::Format>(surface->Format));
    if (bytes == 0 || bytes > kBudget) return;
    while (bytes_ + bytes > kBudget) DropOldest();
    const Key key{surface->Width, surface->Height, surface->Format};
    byKey_[key].push_back(Kept{std::move(surface), ++serial_, bytes});
    bytes_ += bytes;
  }

 private:
  struct Key {
    int w, h, format;
    auto operator<=>(const Key&) const = default;
  };
  struct Kept {
    std::unique_ptr<TDXTexture> surface;
    uint64_t serial;  // order of giving
    std::size_t bytes;
  };

  // Whether the kept surfaces belong to the device surfaces are made on now;
  // they are let go when it changed.
  bool SameDevice() {
    plat::gfx::Device* now = TextureDevice();
    if (now != device_) {
      byKey_.clear();
      bytes_ = 0;
      device_ = now;
    }
    return now != nullptr;
  }

  // Each list runs oldest first: the oldest of all heads one of them.
  void DropOldest() {
    std::vector<Kept>* oldest = nullptr;
    for (auto& [key, list] : byKey_)
      if (!list.empty() && (!oldest || list.front().serial < oldest->front().serial)) oldest = &list;
    if (!oldest) return;
    bytes_ -= oldest->front().bytes;
    oldest->erase(oldest->begin());
  }

  std::map<Key, std::vector<Kept>> byKey_;
  std::size_t bytes_ = 0;
  uint64_t serial_ = 0;
  plat::gfx::Device* device_ = nullptr;
};

TDXImageTexture::TDXImageTexture(int W, int H, int format) : texture_(std::make_unique<TDXTexture>(nullptr)) {
  texture_->SetSize(TPoint{W, H});
  texture_->SetPatternSize(TPoint{W, H});
  texture_->SetFormat(format);
  texture_->SetActive(true);
}

TDXImageTexture::TDXImageTexture(std::unique_ptr<TDXTexture> surface, std::shared_ptr<TImageSurfacePool> pool)
    : texture_(std::move(surface)), pool_(std::move(pool)) {}

TDXImageTexture::~TDXImageTexture() {
  if (pool_) pool_->Give(std::move(texture_));
}

uint8_t* TDXImageTexture::LockForWrite(int& pitch) {
  TLockInfo info;
  if (!texture_->Lock(2, info)) return nullptr;
  pitch = info.Pitch;
  return static_cast<uint8_t*>(info.Bits);
}

uint8_t* TDXImageTexture::LockWhole(int& pitch) {
  TLockInfo info;
  if (!texture_->Lock(3, info)) return nullptr;
  pitch = info.Pitch;
  return static_cast<uint8_t*>(info.Bits);
}

TDXImageTextureFactory::TDXImageTextureFactory() : pool_(std::make_shared<TImageSurfacePool>()) {}

TDXImageTextureFactory::~TDXImageTextureFactory() = default;

std::unique_ptr<IImageTexture> TDXImageTextureFactory::CreateTexture(int W, int H, int format) {
  if (auto kept = pool_->Take(W, H, format)) return std::make_unique<TDXImageTexture>(std::move(kept), pool_);
  auto surface = std::make_unique<TDXTexture>(nullptr);
  surface->SetSize(TPoint{W, H});
  surface->SetPatternSize(TPoint{W, H});
  surface->SetFormat(format);
  surface->SetActive(true);
  if (!surface->IsReady()) return nullptr;
  return std::make_unique<TDXImageTexture>(std::move(surface), pool_);
}

TDXTexture* AsDXTexture(IImageTexture* Image) {
  auto* image = dynamic_cast<TDXImageTexture*>(Image);
  return image ? image->Texture() : nullptr;
}
