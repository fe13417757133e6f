#pragma once

// The OpenGL device's resources: textures and the spare storage they reuse,
// surfaces, buffers and pixel shaders, and the context they share with the
// device. Used by gl_device.cpp alone.

#include <SDL.h>
#include <epoxy/gl.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "platform/gfx/device_base.h"
#include "platform/gfx/frame_digest.h"
#include "platform/gfx/shader.h"

namespace plat::gfx::gl {

constexpr uint32_t Value(auto e) { return static_cast<uint32_t>(e); }

// Texture names whose storage (one level of one size and format) outlived
// their texture, each with the texture's memory copy, kept for the next
// texture of the same kind: it reuses both instead of the driver and the heap
// allocating and freeing them again. The oldest go first once more than
// kBudget bytes (storage and memory copies) are kept; a texture of more than
// kLargest bytes is not kept at all (a rare huge picture would hold memory
// for a next one of its size that seldom comes). Nothing here allocates once
// every kind has been seen.
class SpareTextures {
 public:
  static constexpr size_t kBudget = size_t{32} << 20;
  static constexpr size_t kLargest = kBudget / 4;
  struct Key {
    int width, height;
    Format format;
    bool operator<(const Key& o) const {
      return std::tie(width, height, format) < std::tie(o.width, o.height, o.format);
    }
  };
  struct Spare {
    GLuint name = 0;  // 0: none
    std::vector<uint8_t> pixels;
  };

  // The newest spare kept for `key` (name 0: none).
  Spare Take(const Key& key) {
    auto it = byKey_.find(key);
    if (it == byKey_.end() || it->second.empty()) return {};
    Kept& kept = it->second.back();
    Spare spare{kept.name, std::move(kept.pixels)};
    bytes_ -= kept.bytes;
    it->second.pop_back();
    return spare;
  }

  // Keeps `name` (with storage for `key`) and `pixels` (a memory copy, or
  // only its capacity), or deletes the name when it is over kLargest.
  void Give(const Key& key, GLuint name, std::vector<uint8_t> pixels) {
    const size_t bytes =
        static_cast<size_t>(key.width) * key.height * BytesPerPixel(key.format) + pixels.capacity();
    if (bytes > kLargest) {
      glDeleteTextures(1, &name);
      return;
    }
    while (bytes_ + bytes > kBudget) DropOldest();
    byKey_[key].push_back({name, ++serial_, bytes, std::move(pixels)});
    bytes_ += bytes;
  }

  void Clear() {
    for (auto& [key, list] : byKey_)
      for (Kept& kept : list) glDeleteTextures(1, &kept.name);
    byKey_.clear();
    bytes_ = 0;
  }

 private:
  struct Kept {
    GLuint name;
    uint64_t serial;  // order of giving
    size_t bytes;
    std::vector<uint8_t> pixels;
  };
  // Each kind's list runs oldest first: the oldest of all heads one of them.
  void DropOldest() {
    std::vector<Kept>* oldest = nullptr;
    for (auto& [key, list] : byKey_)
      if (!list.empty() && (!oldest || list.front().serial < oldest->front().serial)) oldest = &list;
    if (!oldest) return;
    glDeleteTextures(1, &oldest->front().name);
    bytes_ -= oldest->front().bytes;
    oldest->erase(oldest->begin());
  }

  std::map<Key, std::vector<Kept>> byKey_;
  size_t bytes_ = 0;
  uint64_t serial_ = 0;
};

// Shared by the device and its resources; once the device is gone the
// resources no longer touch GL.
struct GlContext {
  bool alive = true;
  bool shortcuts = true;  // textures take and give SpareTextures, store texels as uploaded
  SDL_Window* window = nullptr;
  SDL_GLContext context = nullptr;
  SpareTextures spares;
  // Takes the texels of a replacing lock on their way to the card.
  std::vector<uint8_t> staging;
  bool stagingBusy = false;
  bool directState = false;  // textures can be written without binding them
  bool copyImage = false;    // texels can be copied between textures as they are
  // Runs the draws the device holds back (before a texture they read changes).
  std::function<void()> runHeld;
  uint64_t serial = 0;  // for content ids that stand for nothing but themselves
  uint64_t NewId() { return FrameDigest(++serial).Value(); }
  void MakeCurrent() const {
    if (alive && SDL_GL_GetCurrentContext() != context) SDL_GL_MakeCurrent(window, context);
  }
};

struct PixelLayout {
  GLenum internal, format, type;
  bool opaque;  // alpha reads as 1
  // The unsized form of `internal`: the driver then stores the texels as
  // `format` and `type` give them (the same bits) and uploads copy them as
  // they are instead of converting each to its own order.
  GLenum base;
};

inline bool LayoutOf(Format f, PixelLayout& out) {
  switch (f) {
    case Format::A8R8G8B8: out = {GL_RGBA8, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV, false, GL_RGBA}; return true;
    case Format::X8R8G8B8: out = {GL_RGBA8, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV, true, GL_RGBA}; return true;
    case Format::R5G6B5: out = {GL_RGB565, GL_RGB, GL_UNSIGNED_SHORT_5_6_5, true, GL_RGB}; return true;
    case Format::A1R5G5B5: out = {GL_RGB5_A1, GL_BGRA, GL_UNSIGNED_SHORT_1_5_5_5_REV, false, GL_RGBA}; return true;
    case Format::X1R5G5B5: out = {GL_RGB5_A1, GL_BGRA, GL_UNSIGNED_SHORT_1_5_5_5_REV, true, GL_RGBA}; return true;
    case Format::A4R4G4B4: out = {GL_RGBA4, GL_BGRA, GL_UNSIGNED_SHORT_4_4_4_4_REV, false, GL_RGBA}; return true;
    case Format::X4R4G4B4: out = {GL_RGBA4, GL_BGRA, GL_UNSIGNED_SHORT_4_4_4_4_REV, true, GL_RGBA}; return true;
    case Format::A8: out = {GL_R8, GL_RED, GL_UNSIGNED_BYTE, false, GL_R8}; return true;
    default: return false;
  }
}

class GlTexture;

class GlSurface : public Surface {
 public:
  GlSurface(int w, int h, Format f, Texture* owner, std::shared_ptr<GlTexture> keep)
      : Surface(w, h, f, owner), keep_(std::move(keep)) {}
  std::shared_ptr<GlTexture> keep_;
};

class GlTexture : public Texture, public std::enable_shared_from_this<GlTexture> {
 public:
  static constexpr size_t kStagingKept = size_t{1} << 20;  // a larger staging buffer is freed after use
  // Ordinary single-level textures hand their storage and memory copy on to
  // the next of their size and format: `spare` is such a pair (name 0: none).
  GlTexture(std::shared_ptr<GlContext> ctx, int w, int h, int levels, Format f, Pool pool, bool rt,
            SpareTextures::Spare spare)
      : Texture(w, h, levels, f, pool, rt, std::move(spare.pixels), !Recyclable(rt, levels, *ctx)),
        ctx_(std::move(ctx)) {
    LayoutOf(f, layout_);
    // Render targets keep the sized format they are drawn in.
    if (!rt && ctx_->shortcuts) layout_.internal = layout_.base;
    recyclable_ = Recyclable(rt, levels, *ctx_);
    binaryAlpha_ = layout_.opaque || f == Format::R5G6B5 || f == Format::A1R5G5B5 || f == Format::A8R8G8B8 ||
                   f == Format::A4R4G4B4;  // new textures are all zero
    // Alpha-only textures are never taken as binary; only the two formats
    // with full alpha are looked at when written.
    fixedBinaryAlpha_ = f != Format::A8R8G8B8 && f != Format::A4R4G4B4;
    if (f == Format::A8) binaryAlpha_ = false;
    content = executed = ctx_->NewId();
    if (spare.name) {
      // A kept name has its storage and the parameters of its format.
      name_ = spare.name;
      spareStorage_ = true;
      return;
    }
    glGenTextures(1, &name_);
    glBindTexture(GL_TEXTURE_2D, name_);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, levels - 1);
    if (f == Format::A8) {
      GLint swizzle[4] = {GL_ZERO, GL_ZERO, GL_ZERO, GL_RED};
      glTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_RGBA, swizzle);
    } else if (layout_.opaque) {
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_A, GL_ONE);
    }
    // Render targets get their storage now; ordinary textures on their first
    // upload (or use), straight from their memory copy, so that a texture
    // filled once is handed to the card once.
    if (rt) Allocate(nullptr);
  }
  ~GlTexture() override {
    if (Replacing()) ReleaseStaging();
    if (!ctx_->alive) return;
    ctx_->MakeCurrent();
    if (fbo_) glDeleteFramebuffers(1, &fbo_);
    if (recyclable_ && ctx_->shortcuts && allocated_)
      ctx_->spares.Give(SpareKey(), name_, TakePixels());
    else
      glDeleteTextures(1, &name_);
  }
  // The texture's name, with storage.
  // What the texture holds, for frame digests: a render target's digest of
  // what was drawn into it once the held-back draws have run (`executed`:
  // what it holds now); an ordinary texture's id of its texels.
  uint64_t content = 0, executed = 0;
  bool heldUse = false;      // a held-back draw reads it
  bool readChanging = false;  // a held-back draw read it while content != executed
  uint64_t ContentId() {
    if (IsRenderTarget()) return content;
    if (idStale_) {
      idStale_ = false;
      FrameDigest d;
      d.Mix(Width());
      d.Mix(Height());
      d.Mix(GetFormat());
      if (Levels() == 1 && !Pixels().empty())
        d.Mix(Pixels().data(), Pixels().size());
      else
        d.Mix(ctx_->NewId());
      content = d.Value();
    }
    return content;
  }
  GLuint Name() {
    if (!allocated_) {
      EnsurePixels();
      Allocate(Pixels().data());
    }
    return name_;
  }
  static bool Recyclable(bool rt, int levels, const GlContext& ctx) { return !rt && levels == 1 && ctx.shortcuts; }
  static SpareTextures::Key SpareKey(int w, int h, Format f) { return {w, h, f}; }
  bool Opaque() const { return layout_.opaque; }
  // Every texel's alpha is 0 or fully opaque.
  bool BinaryAlpha() const { return binaryAlpha_; }
  // A render target drawn into: a source alpha of only 0 and full, blended
  // or not with alpha that is, leaves it so; a clear of the whole target
  // starts afresh.
  void NoteDrawnAlpha(bool binary, bool whole) {
    if (layout_.opaque) return;
    binaryAlpha_ = binary && (binaryAlpha_ || whole);
  }
  // Sets the filters of the texture (bound to the active unit) and repeat
  // wrapping, unless they are set so already.
  void SetSampling(GLenum mag, GLenum min) {
    if (mag == magFilter_ && min == minFilter_) return;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, mag);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, min);
    if (magFilter_ == 0) {
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
    }
    magFilter_ = mag;
    minFilter_ = min;
  }
  // The framebuffer drawing into level 0 (made on first use).
  GLuint Framebuffer() {
    if (!fbo_) {
      Name();
      glGenFramebuffers(1, &fbo_);
      glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
      glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, name_, 0);
    }
    return fbo_;
  }
  std::shared_ptr<Surface> GetSurfaceLevel0() override {
    return std::make_shared<GlSurface>(Width(), Height(), GetFormat(), this, shared_from_this());
  }
  void GenerateMipSubLevels() override {
    if (Levels() <= 1 || !ctx_->alive) return;
    BeforeChange();
    ctx_->MakeCurrent();
    glBindTexture(GL_TEXTURE_2D, Name());
    glGenerateMipmap(GL_TEXTURE_2D);
  }

 protected:
  void Upload(const Rect& area) override {
    if (!ctx_->alive) return;
    BeforeChange();
    ctx_->MakeCurrent();
    NoteAlpha(Pixels().data(), area);
    if (!allocated_) {
      // The memory copy holds the new pixels and zeros elsewhere.
      Allocate(Pixels().data());
      return;
    }
    int bpp = BytesPerPixel(GetFormat());
    glBindTexture(GL_TEXTURE_2D, name_);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, Width());
    const uint8_t* first = Pixels().data() + (static_cast<size_t>(area.top) * Width() + area.left) * bpp;
    glTexSubImage2D(GL_TEXTURE_2D, 0, area.left, area.top, area.right - area.left, area.bottom - area.top,
                    layout_.format, layout_.type, first);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
  }

 private:
  SpareTextures::Key SpareKey() const { return SpareKey(Width(), Height(), GetFormat()); }

  // Held-back draws that read the texels run before they change.
  void BeforeChange() {
    if (heldUse && ctx_->runHeld) ctx_->runHeld();
    idStale_ = true;
  }

  // Storage for every level; level 0 from `level0` (nullptr: undefined).
  void Allocate(const uint8_t* level0) {
    allocated_ = true;
    if (spareStorage_) {
      // The whole level is written: nothing of the earlier texture stays.
      WriteLevel0(level0);
      return;
    }
    glBindTexture(GL_TEXTURE_2D, name_);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    int lw = Width(), lh = Height();
    for (int level = 0; level < Levels(); ++level) {
      glTexImage2D(GL_TEXTURE_2D, level, layout_.internal, lw, lh, 0, layout_.format, layout_.type,
                   level == 0 ? level0 : nullptr);
      lw = std::max(1, lw / 2);
      lh = std::max(1, lh / 2);
    }
  }

  // Writes the whole of level 0 into its storage; without binding where
  // the driver can (binding costs a look-up and reference counting).
  void WriteLevel0(const uint8_t* bits) {
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    if (ctx_->directState) {
      glTextureSubImage2D(name_, 0, 0, 0, Width(), Height(), layout_.format, layout_.type, bits);
      return;
    }
    glBindTexture(GL_TEXTURE_2D, name_);
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, Width(), Height(), layout_.format, layout_.type, bits);
  }

  // Replacing locks of ordinary single-level textures are written into the
  // context's staging buffer and go to the card from there: the texture
  // keeps no memory copy until one is asked for (read back from the card).
  uint8_t* ReplaceBuffer(bool zeroed) override {
    if (!recyclable_ || !ctx_->alive || ctx_->stagingBusy) return nullptr;
    ctx_->stagingBusy = true;
    if (zeroed) {
      ctx_->staging.assign(LevelBytes(), 0);
    } else if (ctx_->staging.size() < LevelBytes()) {
      ctx_->staging.resize(LevelBytes());
    }
    return ctx_->staging.data();
  }
  void UploadReplaced() override {
    if (ctx_->alive) {
      BeforeChange();
      ctx_->MakeCurrent();
      NoteAlpha(ctx_->staging.data(), Rect{0, 0, Width(), Height()});
      if (allocated_) {
        WriteLevel0(ctx_->staging.data());
      } else {
        Allocate(ctx_->staging.data());
      }
    }
    ReleaseStaging();
  }
  void RestorePixels(std::vector<uint8_t>& pixels) override {
    if (!allocated_ || !ctx_->alive) return;  // never written: all zero
    ctx_->MakeCurrent();
    glBindTexture(GL_TEXTURE_2D, name_);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glGetTexImage(GL_TEXTURE_2D, 0, layout_.format, layout_.type, pixels.data());
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
  }
  void ReleaseStaging() {
    ctx_->stagingBusy = false;
    if (ctx_->staging.capacity() > kStagingKept) std::vector<uint8_t>().swap(ctx_->staging);
  }

  // Keeps BinaryAlpha() true only while every written texel's alpha is 0 or
  // full. A write of the whole level starts afresh.
  void NoteAlpha(const uint8_t* px, const Rect& area) {
    if (fixedBinaryAlpha_) return;
    bool whole = area.left == 0 && area.top == 0 && area.right == Width() && area.bottom == Height();
    if (!whole && !binaryAlpha_) return;
    const size_t bpp = static_cast<size_t>(BytesPerPixel(GetFormat()));
    if (whole) {
      binaryAlpha_ = !SoftAlpha(px, static_cast<size_t>(Width()) * Height());
      return;
    }
    for (int y = area.top; y < area.bottom && binaryAlpha_; ++y)
      binaryAlpha_ = !SoftAlpha(px + (static_cast<size_t>(y) * Width() + area.left) * bpp, area.right - area.left);
  }

  // Whether any of `count` texels from `px` (A8R8G8B8 or A4R4G4B4) has an
  // alpha other than 0 or full. Eight bytes at a time: each texel's alpha
  // plus one stays within its texel, and only 0 and full give 1 and a carry
  // out of the alpha's width.
  bool SoftAlpha(const uint8_t* px, size_t count) const {
    const bool wide = GetFormat() == Format::A8R8G8B8;
    const int shift = wide ? 24 : 12;
    const uint64_t field = wide ? 0x000000FF000000FFull : 0x000F000F000F000Full;
    const uint64_t one = wide ? 0x0000000100000001ull : 0x0001000100010001ull;
    const uint64_t middle = wide ? 0x000000FE000000FEull : 0x000E000E000E000Eull;
    const size_t bytes = count * (wide ? 4 : 2);
    uint64_t odd = 0;
    size_t i = 0;
    for (; i + 8 <= bytes; i += 8) {
      uint64_t w;
      std::memcpy(&w, px + i, 8);
      odd |= (((w >> shift) & field) + one) & middle;
    }
    if (i < bytes) {
      uint64_t w = 0;
      std::memcpy(&w, px + i, bytes - i);  // whole texels, the rest zero (alpha 0)
      odd |= (((w >> shift) & field) + one) & middle;
    }
    return odd != 0;
  }

  std::shared_ptr<GlContext> ctx_;
  PixelLayout layout_{};
  GLuint name_ = 0;
  GLuint fbo_ = 0;
  bool allocated_ = false;
  bool recyclable_ = false;
  bool spareStorage_ = false;  // name_ came with storage from SpareTextures
  bool binaryAlpha_ = true;
  bool fixedBinaryAlpha_ = true;
  bool idStale_ = true;
  GLenum magFilter_ = 0, minFilter_ = 0;  // 0: not set yet
};

class GlDepthSurface : public Surface {
 public:
  GlDepthSurface(std::shared_ptr<GlContext> ctx, int w, int h) : Surface(w, h, Format::D16, nullptr), ctx_(ctx) {
    glGenRenderbuffers(1, &name_);
    glBindRenderbuffer(GL_RENDERBUFFER, name_);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT16, w, h);
  }
  ~GlDepthSurface() override {
    if (!ctx_->alive) return;
    ctx_->MakeCurrent();
    glDeleteRenderbuffers(1, &name_);
  }
  GLuint Name() const { return name_; }

 private:
  std::shared_ptr<GlContext> ctx_;
  GLuint name_ = 0;
};

class GlVertexBuffer : public VertexBuffer {
 public:
  GlVertexBuffer(uint32_t size, Pool pool) : VertexBuffer(size, pool) {}
};
class GlIndexBuffer : public IndexBuffer {
 public:
  GlIndexBuffer(uint32_t size, Pool pool) : IndexBuffer(size, pool) {}
};
class GlPixelShader : public PixelShader {
 public:
  explicit GlPixelShader(const ShaderCode& code) : PixelShader(code), glsl(ShaderToGlsl(code)) {
    FrameDigest d;
    d.Mix(glsl.data(), glsl.size());
    id = d.Value();
  }
  std::string glsl;
  uint64_t id = 0;
};

// The OpenGL device on a context made current on its window.
std::unique_ptr<Device> MakeGlDevice(std::shared_ptr<GlContext> ctx, const PresentParams& params);

}  // namespace plat::gfx::gl
