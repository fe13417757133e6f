#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/gfx/matrix.h"
#include "platform/gfx/shader.h"
#include "platform/gfx/types.h"

// The graphics device: what the 2D engine asks of the graphics card, with the
// meaning of the classic Direct3D 9 device. Resources are shared objects;
// dropping the last reference releases them.
namespace plat::gfx {

class Texture;

// One colour or depth surface: the back buffer, a depth-stencil surface or
// level 0 of a texture.
class Surface {
 public:
  virtual ~Surface() = default;
  int Width() const { return width_; }
  int Height() const { return height_; }
  Format GetFormat() const { return format_; }
  // The texture this surface is level 0 of (nullptr for others).
  Texture* OwnerTexture() const { return owner_; }

 protected:
  Surface(int w, int h, Format f, Texture* owner) : width_(w), height_(h), format_(f), owner_(owner) {}

 private:
  int width_, height_;
  Format format_;
  Texture* owner_;
};

struct LockedRect {
  void* bits = nullptr;  // first pixel of the locked area; nullptr when the lock failed
  int pitch = 0;         // bytes from one row to the next
};

// A texture in one of the engine's formats. Level 0 of an ordinary texture can
// be locked: its pixels live in memory in the texture's own format and are
// handed to the card when unlocked. Render-target textures cannot be locked.
// A backend may let a texture's memory copy go while the card holds the
// texels (see LockReplace); the next lock brings it back.
class Texture {
 public:
  virtual ~Texture() = default;
  int Width() const { return width_; }
  int Height() const { return height_; }
  int Levels() const { return levels_; }
  Format GetFormat() const { return format_; }
  Pool GetPool() const { return pool_; }
  bool IsRenderTarget() const { return renderTarget_; }

  // Locks `area` of level 0 (the whole level for nullptr). A second lock
  // before Unlock fails.
  LockedRect Lock(const Rect* area, bool readOnly);
  // Locks the whole of level 0 for new contents: the bits start all zero,
  // nothing of the earlier texels stays. Without `zeroed` the caller writes
  // every texel and the bits start undefined.
  LockedRect LockReplace(bool zeroed = true);
  Result Unlock();
  // Fills levels 1.. from level 0.
  virtual void GenerateMipSubLevels() {}
  virtual std::shared_ptr<Surface> GetSurfaceLevel0() = 0;

  // Level 0's pixels as stored (rows of Width() * BytesPerPixel bytes); empty
  // while the memory copy is let go.
  const std::vector<uint8_t>& Pixels() const { return pixels_; }

 protected:
  // `reuse`, when it has level 0's size, becomes the memory copy (zeroed)
  // instead of a new allocation. Without `holdPixels` the memory copy is made
  // on first need (a backend that can replace without it).
  Texture(int w, int h, int levels, Format f, Pool pool, bool renderTarget, std::vector<uint8_t> reuse = {},
          bool holdPixels = true);
  // Hands the memory copy out (the texture is being destroyed).
  std::vector<uint8_t> TakePixels() { return std::move(pixels_); }
  // Makes the memory copy if it is let go: zeros, then RestorePixels.
  void EnsurePixels();
  size_t LevelBytes() const;
  bool Replacing() const { return replacing_; }
  // Called by Unlock after a writable lock of `area`.
  virtual void Upload(const Rect& area) = 0;
  // A buffer of level 0's size (all zero when `zeroed`) that takes the
  // writes of LockReplace instead of the memory copy; nullptr: the memory
  // copy takes them.
  virtual uint8_t* ReplaceBuffer(bool /*zeroed*/) { return nullptr; }
  // Called by Unlock after LockReplace into ReplaceBuffer(); the memory copy
  // is let go afterwards.
  virtual void UploadReplaced() {}
  // Fills the memory copy (zero on entry) from where the texels are held.
  virtual void RestorePixels(std::vector<uint8_t>& /*pixels*/) {}

 private:
  int width_, height_, levels_;
  Format format_;
  Pool pool_;
  bool renderTarget_;
  std::vector<uint8_t> pixels_;
  bool held_ = true;  // pixels_ is the memory copy
  bool locked_ = false;
  bool lockedReadOnly_ = false;
  bool replacing_ = false;
  Rect lockedArea_;
};

// Vertex and index memory. Lock hands out the buffer's bytes; drawing reads
// them after Unlock.
class Buffer {
 public:
  virtual ~Buffer() = default;
  uint32_t Size() const { return static_cast<uint32_t>(bytes_.size()); }
  Pool GetPool() const { return pool_; }
  // Locks `size` bytes from `offset` (0 and 0: the whole buffer); nullptr
  // when out of range or already locked.
  void* Lock(uint32_t offset, uint32_t size);
  Result Unlock();
  bool IsLocked() const { return locked_; }
  const uint8_t* Data() const { return bytes_.data(); }

 protected:
  Buffer(uint32_t size, Pool pool) : bytes_(size), pool_(pool) {}
  virtual void Changed() {}

 private:
  std::vector<uint8_t> bytes_;
  Pool pool_;
  bool locked_ = false;
};

class VertexBuffer : public Buffer {
 protected:
  using Buffer::Buffer;
};

// 16-bit indices.
class IndexBuffer : public Buffer {
 protected:
  using Buffer::Buffer;
};

class PixelShader {
 public:
  virtual ~PixelShader() = default;
  const ShaderCode& Code() const { return code_; }

 protected:
  explicit PixelShader(ShaderCode code) : code_(std::move(code)) {}

 private:
  ShaderCode code_;
};

// The states that select how a draw's pixels are worked out: stage 0's
// operations and arguments, the alpha-test comparison (Always when the test is
// off), whether a texture is bound, and the pixel shader.
struct StageSetup {
  uint32_t colorOp, colorArg1, colorArg2, alphaOp, alphaArg1, alphaArg2;
  uint32_t alphaFunc;
  bool textured;
  std::shared_ptr<PixelShader> shader;
};

class Device {
 public:
  virtual ~Device() = default;

  // Ok, DeviceLost (nothing can be drawn) or DeviceNotReset (Reset may be
  // called now).
  virtual Result TestCooperativeLevel() = 0;
  // Resets the device with new presentation parameters. Every default-pool
  // resource and every reference to the back buffer must have been released.
  // States, transforms, bindings and the viewport return to their defaults.
  virtual Result Reset(PresentParams& params) = 0;
  virtual uint32_t GetAvailableTextureMem() = 0;
  virtual const Caps& GetDeviceCaps() = 0;

  virtual Result CreateTexture(int width, int height, int levels, bool renderTarget, Format format, Pool pool,
                               std::shared_ptr<Texture>& texture) = 0;
  virtual Result CreateDepthStencilSurface(int width, int height, Format format,
                                           std::shared_ptr<Surface>& surface) = 0;
  virtual Result CreateVertexBuffer(uint32_t bytes, Pool pool, std::shared_ptr<VertexBuffer>& buffer) = 0;
  virtual Result CreateIndexBuffer(uint32_t bytes, Pool pool, std::shared_ptr<IndexBuffer>& buffer) = 0;
  virtual Result CreatePixelShader(const ShaderCode& code, std::shared_ptr<PixelShader>& shader) = 0;

  // The back buffer, the current render target 0 and the automatic depth
  // surface (nullptr when there is none).
  virtual std::shared_ptr<Surface> GetBackBuffer() = 0;
  virtual std::shared_ptr<Surface> GetRenderTarget() = 0;
  virtual std::shared_ptr<Surface> GetDepthStencilSurface() = 0;
  // Draws into `surface` (the back buffer or level 0 of a render-target
  // texture); the viewport becomes the whole surface.
  virtual Result SetRenderTarget(const std::shared_ptr<Surface>& surface) = 0;

  virtual void SetRenderState(RenderState state, uint32_t value) = 0;
  virtual uint32_t GetRenderState(RenderState state) const = 0;
  virtual void SetTextureStageState(int stage, StageState state, uint32_t value) = 0;
  virtual uint32_t GetTextureStageState(int stage, StageState state) const = 0;
  virtual void SetSamplerState(int sampler, SamplerState state, uint32_t value) = 0;
  virtual uint32_t GetSamplerState(int sampler, SamplerState state) const = 0;
  virtual void SetTexture(int stage, const std::shared_ptr<Texture>& texture) = 0;
  virtual void SetPixelShader(const std::shared_ptr<PixelShader>& shader) = 0;
  virtual void SetTransform(Transform which, const Matrix& matrix) = 0;
  virtual void SetViewport(const Viewport& viewport) = 0;
  virtual Viewport GetViewport() const = 0;
  virtual void SetStreamSource(const std::shared_ptr<VertexBuffer>& buffer) = 0;
  virtual void SetIndices(const std::shared_ptr<IndexBuffer>& buffer) = 0;

  virtual Result Clear(uint32_t flags, uint32_t color, float z, uint32_t stencil) = 0;
  virtual Result BeginScene() = 0;
  virtual Result EndScene() = 0;
  // Draws from the bound vertex buffer.
  virtual Result DrawPrimitive(Primitive type, uint32_t startVertex, uint32_t count) = 0;
  // Draws through the bound index buffer: vertex = baseVertex + index.
  virtual Result DrawIndexedPrimitive(Primitive type, int baseVertex, uint32_t minIndex, uint32_t numVertices,
                                      uint32_t startIndex, uint32_t count) = 0;
  // Draws vertices given by the caller (24-byte `Vertex` layout).
  virtual Result DrawPrimitiveUP(Primitive type, uint32_t count, const void* vertices) = 0;
  virtual Result Present() = 0;

  // Reads the back buffer: A8R8G8B8, top row first.
  virtual Result ReadBackBuffer(std::vector<uint32_t>& pixels, int& width, int& height) = 0;

  // Readies the device for drawing with each of `setups`, so that the first
  // draw with one of them costs no more than later ones.
  virtual void Prepare(const std::vector<StageSetup>& setups) { (void)setups; }
  // Shortcuts that give the same pixels by cheaper means (on by default);
  // off only to compare against.
  virtual void SetShortcuts(bool on) { (void)on; }
};

// Stands for the graphics system: the adapter's display modes and device
// creation.
class Driver {
 public:
  virtual ~Driver() = default;
  virtual Result GetAdapterDisplayMode(DisplayMode& mode) = 0;
  // The adapter's modes in `format`.
  virtual std::vector<DisplayMode> AdapterModes(Format format) = 0;
  // `focusWindow` is the window to draw into (for OpenGL an SDL_Window
  // created with SDL_WINDOW_OPENGL).
  virtual Result CreateDevice(void* focusWindow, PresentParams& params, std::unique_ptr<Device>& device) = 0;
};

enum class Backend {
  OpenGl,     // OpenGL 3.3 core on an SDL window
  Recording,  // records calls and states; for tests
};

std::unique_ptr<Driver> CreateDriver(Backend backend);

}  // namespace plat::gfx
