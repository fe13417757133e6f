/*
 * Holds the format and primitive arithmetic and the locking rules for textures and buffers. A
 * texture keeps a system-memory copy of its pixels, which held_ marks as present; Lock restores it
 * when needed and Unlock passes the changed area to Upload. LockReplace may write into memory from
 * ReplaceBuffer instead, after which the copy is dropped. A resource takes one lock at a time.
 */
#include <algorithm>
#include <cstring>

#include "platform/gfx/device.h"

namespace plat::gfx {

int BytesPerPixel(Format format) {
  switch (format) {
    case Format::A8R8G8B8:
    case Format::X8R8G8B8:
      return 4;
    case Format::R5G6B5:
    case Format::X1R5G5B5:
    case Format::A1R5G5B5:
    case Format::A4R4G4B4:
    case Format::X4R4G4B4:
      return 2;
    case Format::A8:
      return 1;
    default:
      // Zero marks a format without a pixel size here, which texture creation can use to refuse
      // it.
      return 0;
  }
}

uint32_t VerticesFor(Primitive type, uint32_t count) {
  switch (type) {
    case Primitive::PointList: return count;
    case Primitive::LineList: return count * 2;
    // A strip of 3 lines needs 4 vertices, but an empty one needs none, not 1.
    case Primitive::LineStrip: return count == 0 ? 0 : count + 1;
    case Primitive::TriangleList: return count * 3;
    case Primitive::TriangleStrip:
    case Primitive::TriangleFan: return count == 0 ? 0 : count + 2;
  }
  return 0;
}

Texture::Texture(int w, int h, int levels, Format f, Pool pool, bool renderTarget, std::vector<uint8_t> reuse,
                 bool holdPixels)
    : width_(w), height_(h), levels_(levels), format_(f), pool_(pool), renderTarget_(renderTarget) {
  if (renderTarget) return;
  const size_t bytes = LevelBytes();
  if (!holdPixels) {
    pixels_ = std::move(reuse);  // kept for its capacity
    pixels_.clear();
    held_ = false;
  } else if (reuse.size() == bytes) {
    pixels_ = std::move(reuse);
    std::memset(pixels_.data(), 0, bytes);
  } else {
    pixels_.assign(bytes, 0);
  }
}

size_t Texture::LevelBytes() const { return static_cast<size_t>(width_) * height_ * BytesPerPixel(format_); }

void Texture::EnsurePixels() {
  if (held_ || renderTarget_) return;
  pixels_.assign(LevelBytes(), 0);
  held_ = true;
  RestorePixels(pixels_);
}

LockedRect Texture::Lock(const Rect* area, bool readOnly) {
  if (renderTarget_ || locked_) return {};
  Rect r = area ? *area : Rect{0, 0, width_, height_};
  // Right and bottom are exclusive: a 64-wide texture accepts right = 64 but not an empty area.
  if (r.left < 0 || r.top < 0 || r.right > width_ || r.bottom > height_ || r.left >= r.right || r.top >= r.bottom)
    return {};
  EnsurePixels();
  int bpp = BytesPerPixel(format_);
  locked_ = true;
  lockedReadOnly_ = readOnly;
  lockedArea_ = r;
  LockedRect out;
  out.pitch = width_ * bpp;
  // The pitch spans the full row even for a partial lock. At 64 pixels of 4 bytes, area corner (8,
  // 2) starts at 2 * 256 + 32 = 544.
  out.bits = pixels_.data() + static_cast<size_t>(r.top) * out.pitch + static_cast<size_t>(r.left) * bpp;
  return out;
}

LockedRect Texture::LockReplace(bool zeroed) {
  if (renderTarget_ || locked_) return {};
  LockedRect out;
  out.pitch = width_ * BytesPerPixel(format_);
  out.bits = ReplaceBuffer(zeroed);
  replacing_ = out.bits != nullptr;
  // Without a replacement buffer the texture's own copy is used, and Unlock uploads the whole
  // level.
  if (!replacing_) {
    if (held_) {
      if (zeroed) std::memset(pixels_.data(), 0, pixels_.size());
    } else {
      pixels_.assign(LevelBytes(), 0);
      held_ = true;
    }
    out.bits = pixels_.data();
  }
  locked_ = true;
  lockedReadOnly_ = false;
  lockedArea_ = Rect{0, 0, width_, height_};
  return out;
}

Result Texture::Unlock() {
  if (!locked_) return Result::InvalidCall;
  locked_ = false;
  if (replacing_) {
    replacing_ = false;
    // The copy no longer matches the replaced picture, so the next Lock must go through
    // EnsurePixels.
    held_ = false;
    pixels_.clear();
    UploadReplaced();
  } else if (!lockedReadOnly_) {
    Upload(lockedArea_);
  }
  return Result::Ok;
}

void* Buffer::Lock(uint32_t offset, uint32_t size) {
  if (locked_) return nullptr;
  if (offset == 0 && size == 0) size = Size();
  // Subtracting avoids wraparound: offset 16 plus size 0xFFFFFFF8 would wrap to 8 and seem to fit.
  if (offset > Size() || size > Size() - offset) return nullptr;
  locked_ = true;
  return bytes_.data() + offset;
}

Result Buffer::Unlock() {
  if (!locked_) return Result::InvalidCall;
  locked_ = false;
  Changed();
  return Result::Ok;
}

}  // namespace plat::gfx
