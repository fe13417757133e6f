#include <SDL.h>
#include <epoxy/gl.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "platform/gfx/device_base.h"
#include "platform/gfx/frame_digest.h"
#include "platform/gfx/gl_device.h"
#include "platform/gfx/gl_present.h"
#include "platform/gfx/gl_draw_geometry.h"
#include "platform/gfx/gl_programs.h"
#include "platform/gfx/gl_stage_rules.h"
#include "platform/gfx/gl_resources.h"
#include "platform/gfx/pixel_rows.h"
#include "platform/gfx/window_damage.h"

// The OpenGL 3.3 core device. Every colour surface, the back buffer included,
// is a texture in a framebuffer object (texture targets stored top row
// first, the back buffer with its rows upwards as the window's); Present
// copies the back buffer into the window. One generated program per combination of
// stage-0 operations and pixel shader does what the fixed stages did, then the
// alpha test. Positions are shifted by half a pixel so that the classic
// convention (pixel centres on whole coordinates) draws the same pixels.
namespace plat::gfx {
namespace {

using namespace gl;

class GlDevice : public DeviceBase {
 public:
  GlDevice(std::shared_ptr<GlContext> ctx, const PresentParams& params) : DeviceBase(params), ctx_(std::move(ctx)) {
    glGenVertexArrays(1, &vao_);
    glBindVertexArray(vao_);
    glGenBuffers(1, &vbo_);
    glGenBuffers(1, &ibo_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo_);
    glEnableVertexAttribArray(0);
    glEnableVertexAttribArray(1);
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, kVertexStride, reinterpret_cast<void*>(0));
    glVertexAttribPointer(1, 4, GL_UNSIGNED_BYTE, GL_TRUE, kVertexStride, reinterpret_cast<void*>(12));
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, kVertexStride, reinterpret_cast<void*>(16));
    GLint maxSize = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxSize);
    caps_.maxTextureWidth = caps_.maxTextureHeight = maxSize;
    GLboolean db = GL_FALSE;
    glGetBooleanv(GL_DOUBLEBUFFER, &db);
    doubleBuffered_ = db == GL_TRUE;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    GLint bits[3] = {0, 0, 0};
    GLenum buffer = doubleBuffered_ ? GL_BACK_LEFT : GL_FRONT_LEFT;
    glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, buffer, GL_FRAMEBUFFER_ATTACHMENT_RED_SIZE, &bits[0]);
    glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, buffer, GL_FRAMEBUFFER_ATTACHMENT_GREEN_SIZE, &bits[1]);
    glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, buffer, GL_FRAMEBUFFER_ATTACHMENT_BLUE_SIZE, &bits[2]);
    windowRgb8_ = bits[0] == 8 && bits[1] == 8 && bits[2] == 8;
    MakeBackBuffer();
    RestoreDefaults(backBuffer_);
    ApplyPresentation();
    ChooseDirect();
    ctx_->runHeld = [this] { RunHeld(false); };
  }

  ~GlDevice() override {
    ctx_->runHeld = nullptr;
    held_.clear();
    ctx_->MakeCurrent();
    DropBindings();
    backBuffer_.reset();
    depth_.reset();
    backTexture_.reset();
    for (auto& [key, program] : programs_) glDeleteProgram(program.name);
    ctx_->spares.Clear();
    glDeleteBuffers(1, &vbo_);
    glDeleteBuffers(1, &ibo_);
    glDeleteVertexArrays(1, &vao_);
    ctx_->alive = false;
    SDL_GL_MakeCurrent(ctx_->window, nullptr);
    SDL_GL_DeleteContext(ctx_->context);
  }

  Result TestCooperativeLevel() override { return Result::Ok; }
  uint64_t FramesShown() const { return framesShown_; }

  Result BeginScene() override {
    Result r = DeviceBase::BeginScene();
    if (r == Result::Ok) {
      ChooseDirect(true);
    }
    return r;
  }

  void Prepare(const std::vector<StageSetup>& setups) override {
    ctx_->MakeCurrent();
    for (StageSetup s : setups) {
      ProgramForSetup(s, false);
      if (!fastPaths_) continue;
      ProgramForSetup(s, true);
      // Sources of full alpha need no alpha test.
      s.alphaFunc = Value(Cmp::Always);
      ProgramForSetup(s, true);
      ProgramForSetup(s, false);
    }
  }

  // A render target's scene ends: while no back-buffer draw waits, what is
  // held runs now (so that the rasterizer works while the next scene is
  // built), but for targets that come out as they are.
  Result EndScene() override {
    Result r = DeviceBase::EndScene();
    if (r == Result::Ok && !heldBackBuffer_ && renderTarget_ != backBuffer_) RunHeld(true);
    return r;
  }

  void SetShortcuts(bool on) override {
    RunHeld(false);
    fastPaths_ = on;
    ctx_->shortcuts = on;
    if (!InScene()) ChooseDirect(true);
  }

  Result Reset(PresentParams& params) override {
    ctx_->MakeCurrent();
    RunHeld(false);
    shownValid_ = false;
    gl_ = {};
    DropBindings();
    params_ = params;
    MakeBackBuffer();
    RestoreDefaults(backBuffer_);
    ApplyPresentation();
    ChooseDirect();
    return Result::Ok;
  }

  uint32_t GetAvailableTextureMem() override {
    ctx_->MakeCurrent();
    GLint kb[4] = {0, 0, 0, 0};
    if (epoxy_has_gl_extension("GL_NVX_gpu_memory_info")) {
      glGetIntegerv(0x9049 /* current available */, kb);
      return static_cast<uint32_t>(std::min<int64_t>(int64_t{kb[0]} * 1024, 0xFFFFFFFFll));
    }
    if (epoxy_has_gl_extension("GL_ATI_meminfo")) {
      glGetIntegerv(0x87FC /* texture free memory */, kb);
      return static_cast<uint32_t>(std::min<int64_t>(int64_t{kb[0]} * 1024, 0xFFFFFFFFll));
    }
    return 0;
  }

  Result CreateTexture(int width, int height, int levels, bool renderTarget, Format format, Pool pool,
                       std::shared_ptr<Texture>& texture) override {
    texture.reset();
    PixelLayout layout;
    if (width <= 0 || height <= 0 || width > caps_.maxTextureWidth || height > caps_.maxTextureHeight ||
        !LayoutOf(format, layout))
      return Result::InvalidCall;
    if (renderTarget && (pool != Pool::Default || format == Format::A8)) return Result::InvalidCall;
    if (levels == 0) {
      levels = 1;
      for (int s = std::max(width, height); s > 1; s /= 2) ++levels;
    }
    ctx_->MakeCurrent();
    SpareTextures::Spare spare;
    if (GlTexture::Recyclable(renderTarget, levels, *ctx_))
      spare = ctx_->spares.Take(GlTexture::SpareKey(width, height, format));
    texture = std::make_shared<GlTexture>(ctx_, width, height, levels, format, pool, renderTarget, std::move(spare));
    return Result::Ok;
  }

  Result CreateDepthStencilSurface(int width, int height, Format format, std::shared_ptr<Surface>& surface) override {
    surface.reset();
    if (width <= 0 || height <= 0 || format != Format::D16) return Result::InvalidCall;
    ctx_->MakeCurrent();
    surface = std::make_shared<GlDepthSurface>(ctx_, width, height);
    return Result::Ok;
  }

  Result CreateVertexBuffer(uint32_t bytes, Pool pool, std::shared_ptr<VertexBuffer>& buffer) override {
    buffer.reset();
    if (bytes == 0) return Result::InvalidCall;
    buffer = std::make_shared<GlVertexBuffer>(bytes, pool);
    return Result::Ok;
  }

  Result CreateIndexBuffer(uint32_t bytes, Pool pool, std::shared_ptr<IndexBuffer>& buffer) override {
    buffer.reset();
    if (bytes == 0) return Result::InvalidCall;
    buffer = std::make_shared<GlIndexBuffer>(bytes, pool);
    return Result::Ok;
  }

  Result CreatePixelShader(const ShaderCode& code, std::shared_ptr<PixelShader>& shader) override {
    shader = std::make_shared<GlPixelShader>(code);
    return Result::Ok;
  }

  std::shared_ptr<Surface> GetBackBuffer() override { return backBuffer_; }
  std::shared_ptr<Surface> GetDepthStencilSurface() override { return depth_; }

  Result Clear(uint32_t flags, uint32_t color, float z, uint32_t) override {
    if ((flags & kClearZBuffer) && !DepthFor(renderTarget_.get())) flags &= ~kClearZBuffer;
    if (Holding() && (flags & kClearTarget)) {
      RunIfManyHeld();
      GlTexture& t = TargetTexture(*renderTarget_);
      FrameDigest d;
      if (Whole(viewport_, t)) {
        d.Mix(t.Width());
        d.Mix(t.Height());
      } else {
        d.Mix(t.content);
        d.Mix(viewport_);
      }
      d.Mix(color);
      t.content = d.Value();
      Hold(true, flags, color, z, Primitive::TriangleList, 0, nullptr, 0, nullptr, 0);
      return Result::Ok;
    }
    RunHeld(false);
    return ClearNow(flags, color, z);
  }

  Result ClearNow(uint32_t flags, uint32_t color, float z) {
    ctx_->MakeCurrent();
    BindTarget();
    // A clear of the whole target needs no scissor (and is cheaper without).
    bool whole = viewport_.x == 0 && viewport_.y == 0 && viewport_.width == renderTarget_->Width() &&
                 viewport_.height == renderTarget_->Height();
    if (!whole) {
      glEnable(GL_SCISSOR_TEST);
      glScissor(viewport_.x, WindowRowOf(viewport_.y, viewport_.height), viewport_.width, viewport_.height);
    }
    GLbitfield mask = 0;
    if (flags & kClearTarget) {
      const uint32_t alpha = color >> 24;
      TargetTexture(*renderTarget_).NoteDrawnAlpha(alpha == 0 || alpha == 0xFF, whole);
      glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
      glClearColor(((color >> 16) & 0xFF) / 255.0f, ((color >> 8) & 0xFF) / 255.0f, (color & 0xFF) / 255.0f,
                   (color >> 24) / 255.0f);
      mask |= GL_COLOR_BUFFER_BIT;
    }
    if (flags & kClearZBuffer) {
      glDepthMask(GL_TRUE);
      glClearDepth(z);
      mask |= GL_DEPTH_BUFFER_BIT;
    }
    if (mask) glClear(mask);
    glDisable(GL_SCISSOR_TEST);
    return Result::Ok;
  }

  Result Present() override {
    if (InScene()) return Result::InvalidCall;
    ctx_->MakeCurrent();
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(ctx_->window, &w, &h);
    // A frame that draws what the window shows is neither drawn nor shown
    // again; nor is what it draws into targets that come out as they are.
    GlTexture& back = *backTexture_;
    const uint64_t damage = WindowDamageCount();
    const bool sameFrame = shownValid_ && back.content == shown_ && w == shownW_ && h == shownH_ &&
                           damage == shownDamage_ && !back.readChanging;
    RunHeld(true, sameFrame);
    if (sameFrame) return Result::Ok;
    ++framesShown_;
    shown_ = back.content;
    shownValid_ = true;
    shownW_ = w;
    shownH_ = h;
    shownDamage_ = damage;
    if (direct_) {
      SDL_GL_SwapWindow(ctx_->window);
      drawnSincePresent_ = false;
      // The window's back buffer is undefined after the swap.
      back.content = back.executed = ctx_->NewId();
      return Result::Ok;
    }
    glBindFramebuffer(GL_READ_FRAMEBUFFER, backTexture_->Framebuffer());
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    glDisable(GL_SCISSOR_TEST);
    PresentKeepingShape(backTexture_->Width(), backTexture_->Height(), w, h);
    SDL_GL_SwapWindow(ctx_->window);
    boundFbo_ = static_cast<GLuint>(-1);
    return Result::Ok;
  }

  Result ReadBackBuffer(std::vector<uint32_t>& pixels, int& width, int& height) override {
    ctx_->MakeCurrent();
    RunHeld(false);
    width = backTexture_->Width();
    height = backTexture_->Height();
    pixels.assign(static_cast<size_t>(width) * height, 0);
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    if (direct_) {
      // A discarded back buffer is gone once presented (a single-buffered
      // window keeps it); the window's rows run upwards.
      if (!drawnSincePresent_ && doubleBuffered_) {
        pixels.clear();
        width = height = 0;
        return Result::NotAvailable;
      }
      glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    } else {
      glBindFramebuffer(GL_READ_FRAMEBUFFER, backTexture_->Framebuffer());
    }
    // The back buffer's rows run upwards, as the window's.
    glReadPixels(0, 0, width, height, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV, pixels.data());
    FlipRows(pixels, width, height);
    if (backTexture_->Opaque())
      for (uint32_t& p : pixels) p |= 0xFF000000u;
    boundFbo_ = static_cast<GLuint>(-1);
    return Result::Ok;
  }

 protected:
  Result Submit(Primitive type, uint32_t count, const uint8_t* vertices, uint32_t vertexCount,
                const uint16_t* indices, int baseVertex) override {
    if (Holding()) {
      RunIfManyHeld();
      ctx_->MakeCurrent();
      GlTexture& t = TargetTexture(*renderTarget_);
      FrameDigest d;
      d.Mix(t.content);
      if (auto* tex = static_cast<GlTexture*>(BoundTexture().get())) {
        tex->Name();  // storage from the memory copy as it is now
        if (tex->IsRenderTarget() && tex->content != tex->executed) tex->readChanging = true;
        tex->heldUse = true;
        d.Mix(tex->ContentId());
      }
      if (auto* ps = static_cast<GlPixelShader*>(BoundPixelShader().get())) d.Mix(ps->id);
      Hold(false, 0, 0, 0, type, count, vertices, vertexCount, indices, baseVertex);
      const Held& h = held_.back();
      d.Mix(h.state.renderStates);
      d.Mix(h.state.stageStates);
      d.Mix(h.state.samplerStates);
      d.Mix(h.state.view);
      d.Mix(h.state.projection);
      d.Mix(h.state.viewport);
      d.Mix(type);
      d.Mix(count);
      d.Mix(baseVertex);
      d.Mix(h.vertices.data(), h.vertices.size());
      d.Mix(h.indices.data(), h.indices.size() * sizeof(uint16_t));
      t.content = d.Value();
      return Result::Ok;
    }
    RunHeld(false);
    return SubmitNow(type, count, vertices, vertexCount, indices, baseVertex);
  }

  Result SubmitNow(Primitive type, uint32_t count, const uint8_t* vertices, uint32_t vertexCount,
                   const uint16_t* indices, int baseVertex) {
    ctx_->MakeCurrent();
    BindTarget();
    if (!ApplyState(Draw{type, count, vertices, vertexCount, indices, baseVertex})) return Result::InvalidCall;
    TargetTexture(*renderTarget_).NoteDrawnAlpha(sourceAlphaBinary_, false);
    GLenum mode = GL_TRIANGLES;
    switch (type) {
      case Primitive::PointList: mode = GL_POINTS; break;
      case Primitive::LineList: mode = GL_LINES; break;
      case Primitive::LineStrip: mode = GL_LINE_STRIP; break;
      case Primitive::TriangleList: mode = GL_TRIANGLES; break;
      case Primitive::TriangleStrip: mode = GL_TRIANGLE_STRIP; break;
      case Primitive::TriangleFan: mode = GL_TRIANGLE_FAN; break;
    }
    uint32_t n = VerticesFor(type, count);
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertexCount) * kVertexStride, vertices, GL_STREAM_DRAW);
    if (indices) {
      glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(n) * 2, indices, GL_STREAM_DRAW);
      glDrawElementsBaseVertex(mode, static_cast<GLsizei>(n), GL_UNSIGNED_SHORT, nullptr, baseVertex);
    } else {
      glDrawArrays(mode, 0, static_cast<GLsizei>(n));
    }
    return Result::Ok;
  }

 private:
  using Draw = gl::Draw;

  // A clear or draw held back until the frame is presented (or something
  // needs its pixels earlier), with everything it is drawn with.
  struct Held {
    bool clear;
    uint32_t flags, color;
    float z;
    Primitive type;
    uint32_t count, vertexCount;
    int baseVertex;
    std::vector<uint8_t> vertices;
    std::vector<uint16_t> indices;
    StateBlock state;
  };

  static constexpr size_t kHeldMost = 4096;
  // Draws are held back while shortcuts are on and nothing keeps depth.
  bool Holding() const { return fastPaths_ && !depth_; }

  static GlTexture& TargetTexture(Surface& target) { return *static_cast<GlSurface&>(target).keep_; }
  static bool Whole(const Viewport& v, const GlTexture& t) {
    return v.x == 0 && v.y == 0 && v.width == t.Width() && v.height == t.Height();
  }

  // A program that draws into targets without presenting has them run now and then.
  void RunIfManyHeld() {
    if (held_.size() >= kHeldMost) RunHeld(false);
  }

  void Hold(bool clear, uint32_t flags, uint32_t color, float z, Primitive type, uint32_t count,
            const uint8_t* vertices, uint32_t vertexCount, const uint16_t* indices, int baseVertex) {
    if (renderTarget_ == backBuffer_) heldBackBuffer_ = true;
    Held& h = held_.emplace_back();
    h.clear = clear;
    h.flags = flags;
    h.color = color;
    h.z = z;
    h.type = type;
    h.count = count;
    h.vertexCount = vertexCount;
    h.baseVertex = baseVertex;
    if (vertices) h.vertices.assign(vertices, vertices + static_cast<size_t>(vertexCount) * kVertexStride);
    if (indices) h.indices.assign(indices, indices + VerticesFor(type, count));
    SaveState(h.state);
  }

  // Runs the held-back clears and draws in their order. At a present or the
  // end of a target's scene (`atPresent`) those into a target that comes out
  // holding what it holds now are left out: render targets whose digest is
  // back where it was and that nothing read meanwhile, and the back buffer
  // when `sameFrame`.
  void RunHeld(bool atPresent, bool sameFrame = false) {
    if (held_.empty() || running_) return;
    running_ = true;
    ctx_->MakeCurrent();
    StateBlock saved;
    SaveState(saved);
    auto leftOut = [&](GlTexture& t) {
      if (!atPresent) return false;
      if (&t == backTexture_.get()) return sameFrame;
      return t.content == t.executed && !t.readChanging;
    };
    PlanHeld();
    for (size_t b = 0; b < plan_.size(); ++b) {
      const std::vector<uint32_t>& batch = plan_[b];
      const Held& h = held_[batch.front()];
      GlTexture& t = TargetTexture(*h.state.target);
      if (leftOut(t)) continue;
      if (!h.clear && batch.size() == 1 && b + 1 < plan_.size() && plan_[b + 1].size() == 1 &&
          DrawFolded(h, held_[plan_[b + 1].front()])) {
        ++b;
        continue;
      }
      if (h.clear && b + 1 < plan_.size() && ClearedAroundCopy(h, plan_[b + 1])) {
        ++b;
        continue;
      }
      if (!h.clear && PlanCopy(batch)) {
        RunCopy();
        continue;
      }
      LoadState(h.state);
      if (h.clear) {
        ClearNow(h.flags, h.color, h.z);
      } else if (batch.size() == 1) {
        SubmitNow(h.type, h.count, h.vertices.empty() ? nullptr : h.vertices.data(), h.vertexCount,
                  h.indices.empty() ? nullptr : h.indices.data(), h.baseVertex);
      } else {
        // One draw of the batch's triangles in their order.
        mergedVertices_.clear();
        mergedIndices_.clear();
        uint32_t count = 0, vertexCount = 0;
        for (uint32_t k : batch) {
          const Held& m = held_[k];
          mergedVertices_.insert(mergedVertices_.end(), m.vertices.begin(), m.vertices.end());
          for (uint16_t index : m.indices)
            mergedIndices_.push_back(static_cast<uint16_t>(vertexCount + m.baseVertex + index));
          count += m.count;
          vertexCount += m.vertexCount;
        }
        SubmitNow(h.type, count, mergedVertices_.data(), vertexCount,
                  h.indices.empty() ? nullptr : mergedIndices_.data(), 0);
      }
    }
    LoadState(saved);
    for (const Held& h : held_) {
      GlTexture& t = TargetTexture(*h.state.target);
      if (&t == backTexture_.get() && sameFrame && atPresent) t.content = t.executed;
      t.executed = t.content;
      t.readChanging = false;
      if (auto* tex = static_cast<GlTexture*>(h.state.texture.get())) {
        tex->heldUse = false;
        tex->readChanging = false;
      }
    }
    held_.clear();
    heldBackBuffer_ = false;
    running_ = false;
  }

  // Of the held draws into one target in a row (clears and draws that cannot
  // join others end a row), a draw joins the last batch before it drawn
  // with the same states and texture when it covers no pixel of a draw after
  // that batch: the pixels are those of drawing one by one, with fewer
  // draws. Each batch of `plan_` holds indices into held_, in their order.
  void PlanHeld() {
    plan_.clear();
    if (!fastPaths_) {
      for (uint32_t i = 0; i < held_.size(); ++i) plan_.push_back({i});
      return;
    }
    constexpr size_t kLookBack = 64;
    constexpr uint32_t kMostVertices = 60000;  // 16-bit indices
    size_t rowStart = 0;
    const Surface* rowTarget = nullptr;
    std::vector<Rect> bounds(held_.size());
    std::vector<uint32_t> vertices;  // per batch
    std::vector<Joinable> kinds(held_.size());
    for (uint32_t i = 0; i < held_.size(); ++i) {
      const Held& h = held_[i];
      const bool joinable = !h.clear && h.type == Primitive::TriangleList && h.vertexCount < kMostVertices &&
                            h.count > 0 && JoinableKind(h, kinds[i], bounds[i]);
      if (!joinable) {
        plan_.push_back({i});
        vertices.push_back(0);
        rowStart = plan_.size();
        rowTarget = nullptr;
        continue;
      }
      if (h.state.target.get() != rowTarget) {
        rowStart = plan_.size();
        rowTarget = h.state.target.get();
      }
      // The last batch of the same kind in the row, and no draw after it in the way.
      size_t found = plan_.size();
      for (size_t b = plan_.size(); b > rowStart && plan_.size() - b < kLookBack; --b) {
        const uint32_t first = plan_[b - 1].front();
        if (SameKind(held_[first], kinds[first], h, kinds[i])) {
          found = b - 1;
          break;
        }
      }
      bool room = found < plan_.size() && vertices[found] + h.vertexCount <= kMostVertices;
      for (size_t b = found + 1; room && b < plan_.size(); ++b)
        for (uint32_t k : plan_[b])
          if (!Empty(Intersect(bounds[k], bounds[i]))) {
            room = false;
            break;
          }
      if (room) {
        plan_[found].push_back(i);
        vertices[found] += h.vertexCount;
      } else {
        plan_.push_back({i});
        vertices.push_back(h.vertexCount);
      }
    }
  }

  // The held draw `h`, its states loaded, takes one level of a bound texture
  // with full alpha through white vertices, the alpha test passing it, with
  // no shader, depth or culling: what folded and copied draws start from.
  bool TexelsOneForOne(const Held& h, GlTexture*& tex, Draw& draw, StageSetup& setup) {
    LoadState(h.state);
    tex = static_cast<GlTexture*>(BoundTexture().get());
    if (!tex || tex->Levels() != 1 || BoundPixelShader() || DepthFor(renderTarget_.get()) ||
        GetRenderState(RenderState::CullMode) != Value(Cull::None))
      return false;
    draw = Draw{h.type, h.count, h.vertices.empty() ? nullptr : h.vertices.data(), h.vertexCount,
                h.indices.empty() ? nullptr : h.indices.data(), h.baseVertex};
    setup = CurrentSetup(true);
    return AllWhite(draw) && SourceAlphaFull(draw, tex, false) &&
           AlphaTestPasses(0xFF, GetRenderState(RenderState::AlphaRef) & 0xFF, setup.alphaFunc);
  }
  // A copy of texels that writes them as they are, followed by a draw that
  // multiplies exactly the same pixels by texels of another texture (the
  // light map laid over the frame): drawn as one, the copy's colour times
  // the other texel, without reading the target back. Both take their texels
  // one for one, with full alpha and white vertices.
  bool DrawFolded(const Held& copy, const Held& multiply) {
    if (!fastPaths_ || multiply.clear || copy.state.target != multiply.state.target) return false;
    auto eightBit = [](Format f) { return f == Format::A8R8G8B8 || f == Format::X8R8G8B8; };
    if (!eightBit(copy.state.target->GetFormat()) || ProductRounding() <= 0) return false;
    Piece over{};
    GlTexture* light = nullptr;
    auto fits = [&](const Held& h, bool multiplies, Piece& piece, GlTexture*& tex) {
      Draw draw;
      StageSetup setup;
      if (!TexelsOneForOne(h, tex, draw, setup) || !eightBit(tex->GetFormat())) return false;
      const bool blending = GetRenderState(RenderState::AlphaBlendEnable) != 0;
      const uint32_t src = GetRenderState(RenderState::SrcBlend), dst = GetRenderState(RenderState::DestBlend);
      if (multiplies) {
        if (!blending || src != Value(Blend::Zero) || dst != Value(Blend::SrcColor) ||
            !Modulates(setup.colorOp, setup.colorArg1, setup.colorArg2) ||
            !Modulates(setup.alphaOp, setup.alphaArg1, setup.alphaArg2))
          return false;
      } else if (!OverwritesWithFullAlpha(blending, src, dst)) {
        return false;
      }
      std::vector<Piece> pieces;
      if (!Pieces(draw, Mapping(true), tex->Width(), tex->Height(), pieces) || pieces.size() != 1 || !pieces[0].exact) return false;
      piece = pieces[0];
      return true;
    };
    Piece under{};
    GlTexture* frame = nullptr;
    const bool folds = fits(multiply, true, over, light) && fits(copy, false, under, frame) &&
                       std::memcmp(&under.pixels, &over.pixels, sizeof under.pixels) == 0;
    if (!folds) return false;
    // The copy's texel coordinates turned into the light map's.
    Product product{light,
                    {static_cast<float>(frame->Width()) / light->Width(),
                     static_cast<float>(frame->Height()) / light->Height(),
                     static_cast<float>(over.kx - under.kx) / light->Width(),
                     static_cast<float>(over.ky - under.ky) / light->Height()}};
    product_ = &product;
    SubmitNow(copy.type, copy.count, copy.vertices.empty() ? nullptr : copy.vertices.data(), copy.vertexCount,
              copy.indices.empty() ? nullptr : copy.indices.data(), copy.baseVertex);
    product_ = nullptr;
    return true;
  }
  // Draws that only put texels of an opaque 8-bit render target one for one
  // onto another of the same format and storage (white, full alpha, no
  // blending but overwriting, nothing that changes the colour) are copied
  // without the rasterizer: the same colours; the target's alpha is never
  // read. Fills copies_, copySource_ and copyTarget_ when the batch is one.
  bool PlanCopy(const std::vector<uint32_t>& batch) {
    if (!fastPaths_ || !ctx_->copyImage) return false;
    copies_.clear();
    GlTexture* source = nullptr;
    GlTexture* target = nullptr;
    for (uint32_t k : batch) {
      const Held& h = held_[k];
      if (h.clear) return false;
      GlTexture* tex = nullptr;
      Draw draw;
      StageSetup setup;
      if (!TexelsOneForOne(h, tex, draw, setup)) return false;
      GlTexture& dest = TargetTexture(*renderTarget_);
      if (renderTarget_ == backBuffer_ || tex == &dest || !tex->IsRenderTarget() ||
          tex->GetFormat() != Format::X8R8G8B8 || dest.GetFormat() != Format::X8R8G8B8 ||
          (source && (tex != source || &dest != target)) || !TakesTexelColour(setup) ||
          !OverwritesWithFullAlpha(GetRenderState(RenderState::AlphaBlendEnable) != 0,
                                   GetRenderState(RenderState::SrcBlend), GetRenderState(RenderState::DestBlend)))
        return false;
      std::vector<Piece> pieces;
      if (!Pieces(draw, Mapping(true), tex->Width(), tex->Height(), pieces)) return false;
      for (const Piece& p : pieces) {
        if (Empty(p.pixels)) continue;
        if (!p.exact || p.pixels.left + p.kx < 0 || p.pixels.top + p.ky < 0 || p.pixels.right + p.kx > tex->Width() ||
            p.pixels.bottom + p.ky > tex->Height())
          return false;
        copies_.push_back(p);
      }
      source = tex;
      target = &dest;
    }
    copySource_ = source;
    copyTarget_ = target;
    return !copies_.empty();
  }
  void RunCopy() {
    const GLuint from = copySource_->Name(), to = copyTarget_->Name();
    for (const Piece& p : copies_)
      glCopyImageSubData(from, GL_TEXTURE_2D, 0, p.pixels.left + p.kx, p.pixels.top + p.ky, 0, to, GL_TEXTURE_2D, 0,
                         p.pixels.left, p.pixels.top, 0, p.pixels.right - p.pixels.left,
                         p.pixels.bottom - p.pixels.top, 1);
  }
  // A clear of a whole texture target followed by such a copy onto it: the
  // copy, then the clear of what it leaves (where its pieces tile a
  // rectangle). The two meet no pixel, so the copy does not wait for the
  // clear, nor for what the rasterizer is drawing elsewhere.
  bool ClearedAroundCopy(const Held& clear, const std::vector<uint32_t>& next) {
    if (clear.flags != kClearTarget || held_[next.front()].state.target != clear.state.target) return false;
    LoadState(clear.state);
    GlTexture& t = TargetTexture(*renderTarget_);
    if (renderTarget_ == backBuffer_ || !Whole(viewport_, t) || !PlanCopy(next)) return false;
    Rect box;
    if (!TiledBox(copies_, box)) return false;
    RunCopy();
    LoadState(clear.state);
    for (const Rect& r : StripsAround(box, t.Width(), t.Height())) {
      if (Empty(r)) continue;
      viewport_ = Viewport{r.left, r.top, r.right - r.left, r.bottom - r.top, viewport_.minZ, viewport_.maxZ};
      ClearNow(clear.flags, clear.color, clear.z);
    }
    return true;
  }
  std::vector<Piece> copies_;
  GlTexture* copySource_ = nullptr;
  GlTexture* copyTarget_ = nullptr;

  // Which of kProductRounding (1 or 2) gives exactly what blending one 8-bit
  // channel by another gives on this driver, found once by drawing every
  // pair both ways; 0 when neither does.
  int ProductRounding() {
    if (productRounding_ >= 0) return productRounding_;
    productRounding_ = ProbeProductRounding(vao_, vbo_);
    boundFbo_ = static_cast<GLuint>(-1);
    gl_ = {};
    return productRounding_;
  }
  int productRounding_ = -1;  // -1: not found yet

  struct Product {
    GlTexture* texture;
    float uv1[4];  // scale and offset from the first texture's coordinates
  };
  const Product* product_ = nullptr;

  // What decides how a held draw is drawn beyond its states; `ok` when it
  // can join a batch.
  struct Joinable {
    bool ok = false, white = false, exact = false, fullAlpha = false;
  };
  bool JoinableKind(const Held& h, Joinable& kind, Rect& bounds) {
    if (h.indices.empty() ? h.vertexCount != 3 * h.count : h.indices.size() != 3 * size_t{h.count}) return false;
    for (uint16_t index : h.indices)
      if (h.baseVertex + index < 0 || h.baseVertex + index >= static_cast<int64_t>(h.vertexCount)) return false;
    LoadState(h.state);
    const Draw draw{h.type, h.count, h.vertices.data(), h.vertexCount,
                    h.indices.empty() ? nullptr : h.indices.data(), h.baseVertex};
    const DrawMapping mapping = Mapping(false);
    double x0 = 1e9, y0 = 1e9, x1 = -1e9, y1 = -1e9;
    for (uint32_t v = 0; v < h.vertexCount; ++v) {
      Mapped p;
      if (!MapVertex(draw, mapping, v, 1, 1, p) || !std::isfinite(p.wx) || !std::isfinite(p.wy)) return false;
      x0 = std::min(x0, p.wx), x1 = std::max(x1, p.wx), y0 = std::min(y0, p.wy), y1 = std::max(y1, p.wy);
    }
    if (x0 < -1e8 || y0 < -1e8 || x1 > 1e8 || y1 > 1e8) return false;
    // A pixel more on every side: edges on the border of a pixel.
    bounds = Rect{static_cast<int>(std::floor(x0)) - 1, static_cast<int>(std::floor(y0)) - 1,
                  static_cast<int>(std::ceil(x1)) + 1, static_cast<int>(std::ceil(y1)) + 1};
    auto* tex = static_cast<GlTexture*>(h.state.texture.get());
    kind.white = AllWhite(draw);
    kind.exact = tex && tex->Levels() == 1 && TexelExact(draw, mapping, tex->Width(), tex->Height());
    kind.fullAlpha = SourceAlphaFull(draw, tex, BoundPixelShader() != nullptr);
    kind.ok = true;
    return true;
  }
  static bool SameKind(const Held& a, const Joinable& ka, const Held& b, const Joinable& kb) {
    if (!ka.ok || !kb.ok || a.clear || b.clear || ka.white != kb.white || ka.exact != kb.exact ||
        ka.fullAlpha != kb.fullAlpha || a.type != b.type || a.indices.empty() != b.indices.empty())
      return false;
    const StateBlock& x = a.state;
    const StateBlock& y = b.state;
    return x.texture == y.texture && x.shader == y.shader && x.target == y.target &&
           x.renderStates == y.renderStates && x.stageStates == y.stageStates && x.samplerStates == y.samplerStates &&
           std::memcmp(&x.view, &y.view, sizeof x.view) == 0 &&
           std::memcmp(&x.projection, &y.projection, sizeof x.projection) == 0 && x.viewport.x == y.viewport.x &&
           x.viewport.y == y.viewport.y && x.viewport.width == y.viewport.width &&
           x.viewport.height == y.viewport.height && x.viewport.minZ == y.viewport.minZ &&
           x.viewport.maxZ == y.viewport.maxZ;
  }

  struct Uniforms {
    Matrix matrix;
    float halfPixel[2];
    float flipY, alphaRef;
    float uv1[4];
  };
  struct Program {
    GLuint name = 0;
    GLint matrix = -1, halfPixel = -1, flipY = -1, tex = -1, alphaRef = -1, tex1 = -1, uv1 = -1;
    Uniforms uniforms{};
    bool uniformsSet = false;
  };
  // What the context was last set to (-1 and 0: not known).
  struct GlStateCache {
    GLuint program = 0;
    int blend = -1, cull = -1, depth = -1;
    GLenum srcBlend = 0, dstBlend = 0;
    GLint viewport[4] = {-1, -1, -1, -1};
    float depthRange[2] = {-1, -1};
  };

  void MakeBackBuffer() {
    Format f = params_.backBufferFormat == Format::Unknown ? Format::X8R8G8B8 : params_.backBufferFormat;
    params_.backBufferFormat = f;
    backBuffer_.reset();
    backTexture_ = std::make_shared<GlTexture>(ctx_, params_.backBufferWidth, params_.backBufferHeight, 1, f,
                                               Pool::Default, true, SpareTextures::Spare{});
    backBuffer_ = backTexture_->GetSurfaceLevel0();
    depth_.reset();
    if (params_.enableAutoDepthStencil)
      depth_ = std::make_shared<GlDepthSurface>(ctx_, params_.backBufferWidth, params_.backBufferHeight);
    boundFbo_ = static_cast<GLuint>(-1);
  }

  // The back buffer is drawn straight into the window when the window holds
  // exactly its pixels (same size, 8 bits per colour, no alpha or depth of
  // its own to keep) and keeps them as long as the back buffer must: it need
  // not survive Present, or the window has one buffer that is never swapped.
  // Otherwise it is a texture copied to the window by Present. On a change
  // (`carry`), held-back draws run where they were meant to go and a back
  // buffer that survives Present takes its pixels along.
  void ChooseDirect(bool carry = false) {
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(ctx_->window, &w, &h);
    const bool discarded = params_.swapEffect == SwapEffect::Discard || params_.swapEffect == SwapEffect::Flip;
    const bool direct = fastPaths_ && (discarded || !doubleBuffered_) && windowRgb8_ &&
                        params_.backBufferFormat == Format::X8R8G8B8 && !depth_ && w == params_.backBufferWidth &&
                        h == params_.backBufferHeight;
    if (direct == direct_ || !carry) {
      direct_ = direct;
      return;
    }
    RunHeld(false);
    if (!discarded) {
      // Both store their rows upwards: the top rows that both have.
      const int W = backTexture_->Width(), H = backTexture_->Height();
      const int cw = std::min(w, W), ch = std::min(h, H);
      const GLuint texture = backTexture_->Framebuffer();
      glBindFramebuffer(GL_READ_FRAMEBUFFER, direct ? texture : 0);
      glBindFramebuffer(GL_DRAW_FRAMEBUFFER, direct ? 0 : texture);
      glDisable(GL_SCISSOR_TEST);
      if (direct)
        glBlitFramebuffer(0, H - ch, cw, H, 0, h - ch, cw, h, GL_COLOR_BUFFER_BIT, GL_NEAREST);
      else
        glBlitFramebuffer(0, h - ch, cw, h, 0, H - ch, cw, H, GL_COLOR_BUFFER_BIT, GL_NEAREST);
      boundFbo_ = static_cast<GLuint>(-1);
    }
    direct_ = direct;
  }

  bool DrawsDirect() const { return direct_ && renderTarget_ == backBuffer_; }
  // The back buffer (the window's or a texture) stores its rows upwards as
  // the window does, so that Present copies it as it is; texture targets
  // are stored top row first.
  bool RowsUpward() const { return renderTarget_ == backBuffer_; }

  // The GL row of the top of an area `height` rows high starting at row `y`.
  int WindowRowOf(int y, int height) const {
    return RowsUpward() ? params_.backBufferHeight - y - height : y;
  }

  void ApplyPresentation() {
    if (params_.windowed) {
      // A windowed device leaves the screen mode it took; a window that covers
      // the desktop at its own wish keeps doing so.
      const uint32_t flags = SDL_GetWindowFlags(ctx_->window);
      if ((flags & SDL_WINDOW_FULLSCREEN_DESKTOP) == SDL_WINDOW_FULLSCREEN) SDL_SetWindowFullscreen(ctx_->window, 0);
    } else {
      SDL_DisplayMode mode{};
      mode.w = params_.backBufferWidth;
      mode.h = params_.backBufferHeight;
      SDL_SetWindowDisplayMode(ctx_->window, &mode);
      SDL_SetWindowFullscreen(ctx_->window, SDL_WINDOW_FULLSCREEN);
    }
    bool vsync = params_.windowed ? params_.swapEffect == SwapEffect::Discard
                                  : params_.presentationInterval == kPresentIntervalOne;
    SDL_GL_SetSwapInterval(vsync ? 1 : 0);
  }

  // The depth surface used with a colour surface: the automatic one for the
  // back buffer; texture targets draw without one.
  GlDepthSurface* DepthFor(Surface* target) {
    return target == backBuffer_.get() ? static_cast<GlDepthSurface*>(depth_.get()) : nullptr;
  }

  void BindTarget() {
    auto* surface = static_cast<GlSurface*>(renderTarget_.get());
    drawnSincePresent_ = true;
    GLuint fbo = DrawsDirect() ? 0 : surface->keep_->Framebuffer();
    if (fbo != boundFbo_) {
      glBindFramebuffer(GL_FRAMEBUFFER, fbo);
      GlDepthSurface* depth = DepthFor(surface);
      glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth ? depth->Name() : 0);
      boundFbo_ = fbo;
    }
    const GLint vp[4] = {viewport_.x, WindowRowOf(viewport_.y, viewport_.height), viewport_.width, viewport_.height};
    if (std::memcmp(vp, gl_.viewport, sizeof vp) != 0) {
      glViewport(vp[0], vp[1], vp[2], vp[3]);
      std::memcpy(gl_.viewport, vp, sizeof vp);
    }
    if (gl_.depthRange[0] != viewport_.minZ || gl_.depthRange[1] != viewport_.maxZ) {
      glDepthRange(viewport_.minZ, viewport_.maxZ);
      gl_.depthRange[0] = viewport_.minZ;
      gl_.depthRange[1] = viewport_.maxZ;
    }
  }

  Program* ProgramFor(const std::string& key, const std::string& body, uint32_t alphaFunc, bool textured,
                      bool white, int product) {
    auto it = programs_.find(key);
    if (it != programs_.end()) return it->second.name ? &it->second : nullptr;
    Program& p = programs_[key];
    const GLuint prog = LinkProgram(FragmentShader(body, alphaFunc, textured, white, product));
    if (!prog) return nullptr;
    p.name = prog;
    p.matrix = glGetUniformLocation(prog, "u_matrix");
    p.halfPixel = glGetUniformLocation(prog, "u_halfPixel");
    p.flipY = glGetUniformLocation(prog, "u_flipY");
    p.tex = glGetUniformLocation(prog, "u_tex");
    p.alphaRef = glGetUniformLocation(prog, "u_alphaRef");
    p.tex1 = glGetUniformLocation(prog, "u_tex1");
    p.uv1 = glGetUniformLocation(prog, "u_uv1");
    return &p;
  }

  Rect ViewportRect() const {
    const Rect target{0, 0, renderTarget_->Width(), renderTarget_->Height()};
    return Intersect(Rect{viewport_.x, viewport_.y, viewport_.x + viewport_.width, viewport_.y + viewport_.height},
                     target);
  }
  // Where draws land now: the transform, the viewport and, when asked for,
  // its pixels on the render target.
  DrawMapping Mapping(bool clipped) const {
    return {ViewMatrix() * ProjectionMatrix(), viewport_, clipped ? ViewportRect() : Rect{}};
  }

  // Stage 0's alpha is full for every fragment, given whether the texture's
  // sampled texels and the vertices' alphas are.
  bool StageAlphaFull(bool texFull, bool vertexFull) const {
    auto arg = [&](StageState which) {
      return GetTextureStageState(0, which) == Value(TextureArg::Texture) ? texFull : vertexFull;
    };
    switch (static_cast<TextureOp>(GetTextureStageState(0, StageState::AlphaOp))) {
      case TextureOp::Disable:
      case TextureOp::MultiplyAdd: return vertexFull;
      case TextureOp::SelectArg1: return arg(StageState::AlphaArg1);
      case TextureOp::SelectArg2: return arg(StageState::AlphaArg2);
      case TextureOp::Modulate:
      case TextureOp::Modulate2x:
      case TextureOp::Modulate4x: return arg(StageState::AlphaArg1) && arg(StageState::AlphaArg2);
      case TextureOp::Add: return arg(StageState::AlphaArg1) || arg(StageState::AlphaArg2);
    }
    return false;
  }

  // Whether every fragment of the draw comes out of stage 0 with full
  // alpha: the vertices' alphas are, and the texture's where it is taken.
  bool SourceAlphaFull(const Draw& draw, GlTexture* tex, bool shaded) const {
    if (shaded) return false;
    for (uint32_t i = 0; i < draw.vertexCount; ++i)
      if (draw.vertices[static_cast<size_t>(i) * kVertexStride + 15] != 0xFF) return false;
    return StageAlphaFull(!tex || tex->Opaque(), true);
  }

  // True when blending source alpha over the target can only keep the
  // source (alpha 255) or never happen (alpha 0 fails the alpha test), so the
  // draw gives the same pixels without blending.
  bool OpaqueOrDiscarded(const Draw& draw, GlTexture& tex, uint32_t alphaFunc) const {
    if (!tex.BinaryAlpha() || GetRenderState(RenderState::SrcBlend) != Value(Blend::SrcAlpha) ||
        GetRenderState(RenderState::DestBlend) != Value(Blend::InvSrcAlpha))
      return false;
    uint32_t ref = GetRenderState(RenderState::AlphaRef) & 0xFF;
    bool test;
    switch (static_cast<Cmp>(alphaFunc)) {
      case Cmp::Greater: test = ref < 255; break;
      case Cmp::GreaterEqual: test = ref >= 1; break;
      case Cmp::NotEqual: test = ref == 0; break;
      default: test = false;
    }
    if (!test) return false;
    // The alpha that reaches the blend is the texel's (times a full vertex alpha).
    uint32_t op = GetTextureStageState(0, StageState::AlphaOp);
    switch (static_cast<TextureOp>(op)) {
      case TextureOp::SelectArg1:
      case TextureOp::SelectArg2:
      case TextureOp::Disable: break;
      case TextureOp::Modulate: break;
      default: return false;
    }
    for (uint32_t i = 0; i < draw.vertexCount; ++i)
      if (draw.vertices[static_cast<size_t>(i) * kVertexStride + 15] != 0xFF) return false;
    return true;
  }

  // Every fragment's alpha is 0 or full: from texels that are (sampled one
  // each) or opaque, and vertex alphas that are; any stage operation and
  // blending of such alphas keeps them so.
  static bool SourceAlphaBinary(const Draw& draw, GlTexture* tex, bool shaded, bool nearest) {
    return !shaded && (!tex || tex->Opaque() || (nearest && tex->BinaryAlpha())) && VertexAlphasBinary(draw);
  }

  StageSetup CurrentSetup(bool textured) const {
    StageSetup s{};
    s.colorOp = GetTextureStageState(0, StageState::ColorOp);
    s.alphaOp = GetTextureStageState(0, StageState::AlphaOp);
    s.colorArg1 = GetTextureStageState(0, StageState::ColorArg1);
    s.colorArg2 = GetTextureStageState(0, StageState::ColorArg2);
    s.alphaArg1 = GetTextureStageState(0, StageState::AlphaArg1);
    s.alphaArg2 = GetTextureStageState(0, StageState::AlphaArg2);
    s.alphaFunc =
        GetRenderState(RenderState::AlphaTestEnable) ? GetRenderState(RenderState::AlphaFunc) : Value(Cmp::Always);
    s.textured = textured;
    s.shader = BoundPixelShader();
    return s;
  }

  // The program: the pixel shader, or stage 0's colour and alpha operations,
  // then the alpha test.
  Program* ProgramForSetup(const StageSetup& s, bool white, int product = 0) {
    // Draws in a row mostly use the program of the one before.
    const StageSetup& l = lastProgram_.setup;
    if (lastProgram_.program && l.colorOp == s.colorOp && l.colorArg1 == s.colorArg1 && l.colorArg2 == s.colorArg2 &&
        l.alphaOp == s.alphaOp && l.alphaArg1 == s.alphaArg1 && l.alphaArg2 == s.alphaArg2 &&
        l.alphaFunc == s.alphaFunc && l.textured == s.textured && l.shader == s.shader && lastProgram_.white == white &&
        lastProgram_.product == product)
      return lastProgram_.program;
    Program* p = ProgramByKey(s, white, product);
    lastProgram_.setup = s;  // holds the shader: its address names no other
    lastProgram_.white = white;
    lastProgram_.product = product;
    lastProgram_.program = p;
    return p;
  }
  Program* ProgramByKey(const StageSetup& s, bool white, int product) {
    std::string key, body;
    if (auto* ps = static_cast<GlPixelShader*>(s.shader.get())) {
      key = "ps:" + ps->glsl;
      body = ps->glsl;
    } else {
      key = "ff:" + std::to_string(s.colorOp) + "," + std::to_string(s.alphaOp) + "," + std::to_string(s.colorArg1) +
            "," + std::to_string(s.colorArg2) + "," + std::to_string(s.alphaArg1) + "," + std::to_string(s.alphaArg2);
      body = "  vec3 rgb = " + StageExpression(s.colorOp, ArgName(s.colorArg1, false), ArgName(s.colorArg2, false)) +
             ";\n" + "  float a = " +
             StageExpression(s.alphaOp, ArgName(s.alphaArg1, true), ArgName(s.alphaArg2, true)) + ";\n" +
             "  return vec4(rgb, a);\n";
    }
    key += ":" + std::to_string(s.alphaFunc) + (s.textured ? ":t" : ":-") + (white ? "w" : "") +
           (product ? "x" + std::to_string(product) : "");
    return ProgramFor(key, body, s.alphaFunc, s.textured, white, product);
  }

  bool ApplyState(const Draw& draw) {
    bool shaded = BoundPixelShader() != nullptr;
    auto* tex = static_cast<GlTexture*>(BoundTexture().get());
    StageSetup setup = CurrentSetup(tex != nullptr);
    uint32_t alphaFunc = setup.alphaFunc;
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, tex ? tex->Name() : 0);
    bool nearest = false;  // every fragment samples exactly one texel
    if (tex) {
      bool linear = GetSamplerState(0, SamplerState::MagFilter) == Value(Filter::Linear);
      bool minLinear = GetSamplerState(0, SamplerState::MinFilter) == Value(Filter::Linear);
      if (tex->Levels() == 1) {
        // Linear filtering at texel centres gives the texels themselves.
        if ((linear || minLinear) && fastPaths_ && TexelExact(draw, Mapping(false), tex->Width(), tex->Height())) linear = minLinear = false;
        nearest = !linear && !minLinear;
      }
      uint32_t mip = GetSamplerState(0, SamplerState::MipFilter);
      GLenum minFilter = minLinear ? GL_LINEAR : GL_NEAREST;
      if (tex->Levels() > 1 && mip != Value(Filter::None))
        minFilter = minLinear ? (mip == Value(Filter::Linear) ? GL_LINEAR_MIPMAP_LINEAR : GL_LINEAR_MIPMAP_NEAREST)
                              : (mip == Value(Filter::Linear) ? GL_NEAREST_MIPMAP_LINEAR : GL_NEAREST_MIPMAP_NEAREST);
      tex->SetSampling(linear ? GL_LINEAR : GL_NEAREST, minFilter);
    }
    sourceAlphaBinary_ = SourceAlphaBinary(draw, tex, shaded, nearest);
    sourceAlphaFull_ = SourceAlphaFull(draw, tex, shaded);
    const uint32_t alphaRef = GetRenderState(RenderState::AlphaRef) & 0xFF;
    // Full alpha passes the test everywhere, and blended over the target by
    // itself, or not at all, keeps only the source.
    const bool fullSource = fastPaths_ && sourceAlphaFull_;
    if (fullSource && AlphaTestPasses(0xFF, alphaRef, alphaFunc)) setup.alphaFunc = Value(Cmp::Always);
    const uint32_t srcBlend = GetRenderState(RenderState::SrcBlend), dstBlend = GetRenderState(RenderState::DestBlend);
    const bool overwrites = (srcBlend == Value(Blend::SrcAlpha) && dstBlend == Value(Blend::InvSrcAlpha)) ||
                            (srcBlend == Value(Blend::One) && dstBlend == Value(Blend::Zero));
    Program* p = ProgramForSetup(setup, fastPaths_ && AllWhite(draw), product_ ? productRounding_ : 0);
    if (!p) return false;
    if (gl_.program != p->name) {
      glUseProgram(p->name);
      gl_.program = p->name;
    }
    // Uniforms a program keeps are set only when they change.
    Uniforms u;
    u.matrix = ViewMatrix() * ProjectionMatrix();
    u.halfPixel[0] = viewport_.width > 0 ? 1.0f / viewport_.width : 0.0f;
    u.halfPixel[1] = viewport_.height > 0 ? -1.0f / viewport_.height : 0.0f;
    // Texture targets are stored top row first; the back buffer's rows run upwards.
    u.flipY = RowsUpward() ? 1.0f : -1.0f;
    u.alphaRef = static_cast<float>(alphaRef);
    if (product_) {
      std::copy(product_->uv1, product_->uv1 + 4, u.uv1);
      glActiveTexture(GL_TEXTURE1);
      glBindTexture(GL_TEXTURE_2D, product_->texture->Name());
      product_->texture->SetSampling(GL_NEAREST, GL_NEAREST);
      glActiveTexture(GL_TEXTURE0);
    } else {
      std::fill(u.uv1, u.uv1 + 4, 0.0f);
    }
    if (!p->uniformsSet || std::memcmp(&p->uniforms, &u, sizeof u) != 0) {
      glUniformMatrix4fv(p->matrix, 1, GL_FALSE, u.matrix.m.data());
      glUniform2f(p->halfPixel, u.halfPixel[0], u.halfPixel[1]);
      glUniform1f(p->flipY, u.flipY);
      glUniform1i(p->tex, 0);
      glUniform1f(p->alphaRef, u.alphaRef);
      if (p->tex1 >= 0) glUniform1i(p->tex1, 1);
      if (p->uv1 >= 0) glUniform4fv(p->uv1, 1, u.uv1);
      p->uniforms = u;
      p->uniformsSet = true;
    }

    if (GetRenderState(RenderState::AlphaBlendEnable) &&
        !(fastPaths_ && nearest && !shaded && OpaqueOrDiscarded(draw, *tex, alphaFunc)) &&
        !(fullSource && overwrites)) {
      SetCap(GL_BLEND, gl_.blend, true);
      const GLenum src = BlendFactor(GetRenderState(RenderState::SrcBlend)),
                   dst = BlendFactor(GetRenderState(RenderState::DestBlend));
      if (src != gl_.srcBlend || dst != gl_.dstBlend) {
        glBlendFunc(src, dst);
        gl_.srcBlend = src;
        gl_.dstBlend = dst;
      }
    } else {
      SetCap(GL_BLEND, gl_.blend, false);
    }
    switch (static_cast<Cull>(GetRenderState(RenderState::CullMode))) {
      case Cull::None: SetCap(GL_CULL_FACE, gl_.cull, false); break;
      // Clockwise on screen is counter-clockwise once turned over into GL.
      case Cull::Cw:
        SetCap(GL_CULL_FACE, gl_.cull, true);
        glFrontFace(RowsUpward() ? GL_CCW : GL_CW);
        glCullFace(GL_BACK);
        break;
      case Cull::Ccw:
        SetCap(GL_CULL_FACE, gl_.cull, true);
        glFrontFace(RowsUpward() ? GL_CW : GL_CCW);
        glCullFace(GL_BACK);
        break;
    }
    bool depth = GetRenderState(RenderState::ZEnable) != 0 && DepthFor(renderTarget_.get());
    if (depth) {
      SetCap(GL_DEPTH_TEST, gl_.depth, true);
      glDepthFunc(GL_LEQUAL);
      glDepthMask(GL_TRUE);
    } else {
      SetCap(GL_DEPTH_TEST, gl_.depth, false);
    }
    return true;
  }

  // Switches a capability whose last setting is `known` (-1: not known).
  static void SetCap(GLenum cap, int& known, bool on) {
    if (known == static_cast<int>(on)) return;
    if (on)
      glEnable(cap);
    else
      glDisable(cap);
    known = on;
  }

  std::shared_ptr<GlContext> ctx_;
  std::shared_ptr<GlTexture> backTexture_;
  std::shared_ptr<Surface> backBuffer_;
  std::shared_ptr<Surface> depth_;
  GLuint vao_ = 0, vbo_ = 0, ibo_ = 0;
  GLuint boundFbo_ = static_cast<GLuint>(-1);
  std::map<std::string, Program> programs_;
  GlStateCache gl_;
  struct {
    StageSetup setup{};
    bool white = false;
    int product = 0;
    Program* program = nullptr;
  } lastProgram_;
  bool fastPaths_ = true;
  bool doubleBuffered_ = false;
  bool windowRgb8_ = false;
  bool direct_ = false;             // the back buffer is the window's own
  bool drawnSincePresent_ = false;  // the window's back buffer holds the frame
  std::vector<Held> held_;
  std::vector<std::vector<uint32_t>> plan_;  // held_ in batches, in drawing order
  std::vector<uint8_t> mergedVertices_;
  std::vector<uint16_t> mergedIndices_;
  bool heldBackBuffer_ = false;  // held_ draws into the back buffer
  bool running_ = false;
  // Of the draw ApplyState set up: its source alpha.
  bool sourceAlphaBinary_ = true;
  bool sourceAlphaFull_ = false;
  // The frame the window shows: its digest, the drawable's size and the
  // window damage count then.
  uint64_t shown_ = 0;
  bool shownValid_ = false;
  int shownW_ = 0, shownH_ = 0;
  uint64_t shownDamage_ = 0;
  uint64_t framesShown_ = 0;
};

}  // namespace

namespace gl {
std::unique_ptr<Device> MakeGlDevice(std::shared_ptr<GlContext> ctx, const PresentParams& params) {
  return std::make_unique<GlDevice>(std::move(ctx), params);
}
}  // namespace gl

uint64_t GlFramesShown(const Device& device) {
  const auto* gl = dynamic_cast<const GlDevice*>(&device);
  return gl ? gl->FramesShown() : 0;
}

}  // namespace plat::gfx
