/*
 * Stands in for a graphics device by logging calls and copying draws instead of rendering. Most
 * setters pass the value to DeviceBase first and then append a RecordedCall, so a draw can later
 * read the current states back from the base. Submit turns those states and the resolved vertices
 * into a RecordedDraw. Creation functions register default-pool resources through Track, and Reset
 * consults that list before it replaces the surfaces. The driver at the end supplies display modes
 * and creates the device.
 */
#include "platform/gfx/recording_device.h"

#include <cstring>

namespace plat::gfx {
namespace {

constexpr uint32_t Value(auto e) { return static_cast<uint32_t>(e); }

class RecSurface : public Surface {
 public:
  RecSurface(int w, int h, Format f, Texture* owner) : Surface(w, h, f, owner) {}
};

class RecTexture : public Texture, public std::enable_shared_from_this<RecTexture> {
 public:
  RecTexture(int w, int h, int levels, Format f, Pool pool, bool rt, std::shared_ptr<std::vector<Rect>> uploads)
      : Texture(w, h, levels, f, pool, rt), uploads_(std::move(uploads)) {}
  std::shared_ptr<Surface> GetSurfaceLevel0() override {
    // The surface keeps its texture alive, as a level does.
    auto self = shared_from_this();
    // Each call makes a new Surface object, so two results for one texture do not compare equal.
    // The deleter's copy of self holds the texture, which also keeps a default-pool texture
    // counted as live while just its surface is held. shared_from_this needs the texture to be
    // owned by a shared_ptr, as CreateTexture arranges.
    auto* surface = new RecSurface(Width(), Height(), GetFormat(), this);
    return std::shared_ptr<Surface>(surface, [self](Surface* s) { delete s; });
  }

 protected:
  // The list is shared with the device and its other textures, so areas appear in the order of the
  // unlocks across textures, without saying which texture they came from.
  void Upload(const Rect& area) override { uploads_->push_back(area); }

 private:
  std::shared_ptr<std::vector<Rect>> uploads_;
};

class RecVertexBuffer : public VertexBuffer {
 public:
  RecVertexBuffer(uint32_t size, Pool pool) : VertexBuffer(size, pool) {}
};
class RecIndexBuffer : public IndexBuffer {
 public:
  RecIndexBuffer(uint32_t size, Pool pool) : IndexBuffer(size, pool) {}
};
class RecPixelShader : public PixelShader {
 public:
  explicit RecPixelShader(const ShaderCode& code) : PixelShader(code) {}
};

}  // namespace

RecordingDevice::RecordingDevice(const PresentParams& params) : DeviceBase(params) {
  // The surfaces must exist before the defaults are restored, because the back buffer is handed
  // over there.
  MakeSurfaces();
  RestoreDefaults(backBuffer_);
}

void RecordingDevice::MakeSurfaces() {
  backBuffer_ = std::make_shared<RecSurface>(params_.backBufferWidth, params_.backBufferHeight,
                                             params_.backBufferFormat, nullptr);
  // Dropping the old depth surface first leaves depth_ null when none is requested, and Clear
  // relies on that to refuse a depth clear.
  depth_.reset();
  if (params_.enableAutoDepthStencil)
    depth_ = std::make_shared<RecSurface>(params_.backBufferWidth, params_.backBufferHeight,
                                          params_.autoDepthStencilFormat, nullptr);
}

void RecordingDevice::Track(const std::shared_ptr<void>& resource, Pool pool) {
  // The list holds weak pointers, so tracking never prolongs a resource's life. Resources of other
  // pools are left out and do not stand in the way of a reset.
  if (pool == Pool::Default) defaultPool_.push_back(resource);
}

int RecordingDevice::LiveDefaultPoolResources() {
  // Expired entries are purged before counting, so the list shrinks here and the size left is the
  // number still alive.
  std::erase_if(defaultPool_, [](const std::weak_ptr<void>& w) { return w.expired(); });
  return static_cast<int>(defaultPool_.size());
}

void RecordingDevice::ClearRecord() {
  calls_.clear();
  draws_.clear();
  // The vector is emptied in place, not replaced, since existing textures hold the same pointer
  // and go on appending to it.
  uploads_->clear();
}

int RecordingDevice::CountCalls(RecordedCall::Kind kind) const {
  int n = 0;
  for (const RecordedCall& c : calls_) n += c.kind == kind;
  return n;
}

Result RecordingDevice::Reset(PresentParams& params) {
  // The attempt is logged before any check, so a refused reset shows up in Calls() but not in
  // ResetCount().
  calls_.push_back({RecordedCall::Reset, 0, 0});
  if (level_ == Result::DeviceLost) return Result::DeviceLost;
  // The device's own bindings go before the counting, so that what remains is held by callers. A
  // use count of 1 on the back buffer or depth surface is the device's own member.
  DropBindings();
  if (LiveDefaultPoolResources() > 0 || backBuffer_.use_count() > 1 || (depth_ && depth_.use_count() > 1)) {
    // A refusal keeps the old surfaces and parameters but puts the states back to defaults. The
    // level becomes DeviceNotReset, so the caller can release what it holds and try again.
    RestoreDefaults(backBuffer_);
    level_ = Result::DeviceNotReset;
    return Result::InvalidCall;
  }
  // MakeSurfaces reads its sizes and formats from params_, so the new parameters must be stored
  // first.
  params_ = params;
  MakeSurfaces();
  RestoreDefaults(backBuffer_);
  level_ = Result::Ok;
  ++resets_;
  return Result::Ok;
}

Result RecordingDevice::CreateTexture(int width, int height, int levels, bool renderTarget, Format format, Pool pool,
                                      std::shared_ptr<Texture>& texture) {
  // The caller's pointer is cleared before the checks, so a failed creation leaves it null, not
  // pointing at an earlier texture. The other creation functions that can fail do the same.
  texture.reset();
  if (failTextures_ || width <= 0 || height <= 0 || BytesPerPixel(format) == 0) return Result::InvalidCall;
  if (renderTarget && pool != Pool::Default) return Result::InvalidCall;
  if (levels == 0) {
    levels = 1;
    // Zero levels asks for the full chain: 256 x 64 is halved eight times from 256 down to 1,
    // which with the first level makes 9.
    for (int s = std::max(width, height); s > 1; s /= 2) ++levels;
  }
  auto t = std::make_shared<RecTexture>(width, height, levels, format, pool, renderTarget, uploads_);
  Track(t, pool);
  texture = t;
  return Result::Ok;
}

Result RecordingDevice::CreateDepthStencilSurface(int width, int height, Format format,
                                                  std::shared_ptr<Surface>& surface) {
  surface.reset();
  if (failTextures_ || width <= 0 || height <= 0 || format != Format::D16) return Result::InvalidCall;
  surface = std::make_shared<RecSurface>(width, height, format, nullptr);
  // A depth surface takes no pool argument and counts as default-pool, so holding one blocks
  // Reset.
  Track(surface, Pool::Default);
  return Result::Ok;
}

Result RecordingDevice::CreateVertexBuffer(uint32_t bytes, Pool pool, std::shared_ptr<VertexBuffer>& buffer) {
  buffer.reset();
  if (failBuffers_ || bytes == 0) return Result::InvalidCall;
  buffer = std::make_shared<RecVertexBuffer>(bytes, pool);
  Track(buffer, pool);
  return Result::Ok;
}

Result RecordingDevice::CreateIndexBuffer(uint32_t bytes, Pool pool, std::shared_ptr<IndexBuffer>& buffer) {
  buffer.reset();
  if (failBuffers_ || bytes == 0) return Result::InvalidCall;
  buffer = std::make_shared<RecIndexBuffer>(bytes, pool);
  Track(buffer, pool);
  return Result::Ok;
}

Result RecordingDevice::CreatePixelShader(const ShaderCode& code, std::shared_ptr<PixelShader>& shader) {
  // Shaders are not tracked, so one may be held across a reset.
  shader = std::make_shared<RecPixelShader>(code);
  return Result::Ok;
}

Result RecordingDevice::SetRenderTarget(const std::shared_ptr<Surface>& surface) {
  Result r = DeviceBase::SetRenderTarget(surface);
  // Only a successful change is logged, with id 0 for the back buffer and 1 for another surface.
  if (r == Result::Ok) calls_.push_back({RecordedCall::SetRenderTarget, surface == backBuffer_ ? 0u : 1u, 0});
  return r;
}

void RecordingDevice::SetRenderState(RenderState state, uint32_t value) {
  DeviceBase::SetRenderState(state, value);
  calls_.push_back({RecordedCall::RenderState, Value(state), value});
}
void RecordingDevice::SetTextureStageState(int stage, StageState state, uint32_t value) {
  DeviceBase::SetTextureStageState(stage, state, value);
  // The stage is not part of the entry: the same state set on stage 0 and stage 1 gives identical
  // records. Setting an unchanged value is logged too.
  calls_.push_back({RecordedCall::StageState, Value(state), value});
}
void RecordingDevice::SetSamplerState(int sampler, SamplerState state, uint32_t value) {
  DeviceBase::SetSamplerState(sampler, state, value);
  calls_.push_back({RecordedCall::SamplerState, Value(state), value});
}
void RecordingDevice::SetTexture(int stage, const std::shared_ptr<Texture>& texture) {
  DeviceBase::SetTexture(stage, texture);
  // Here the id is the stage, and the value tells binding (1) from unbinding (0).
  calls_.push_back({RecordedCall::SetTexture, static_cast<uint32_t>(stage), texture ? 1u : 0u});
}
void RecordingDevice::SetPixelShader(const std::shared_ptr<PixelShader>& shader) {
  DeviceBase::SetPixelShader(shader);
  calls_.push_back({RecordedCall::SetPixelShader, 0, shader ? 1u : 0u});
}
void RecordingDevice::SetTransform(Transform which, const Matrix& matrix) {
  DeviceBase::SetTransform(which, matrix);
  calls_.push_back({RecordedCall::SetTransform, Value(which), 0});
}
void RecordingDevice::SetViewport(const Viewport& viewport) {
  DeviceBase::SetViewport(viewport);
  calls_.push_back({RecordedCall::SetViewport, 0, 0});
}

Result RecordingDevice::Clear(uint32_t flags, uint32_t color, float, uint32_t) {
  calls_.push_back({RecordedCall::Clear, flags, color});
  // A depth clear without a depth surface fails as a whole, before the colour is stored.
  if ((flags & kClearZBuffer) && !depth_) return Result::InvalidCall;
  // Clearing a texture target must not alter what ReadBackBuffer reports, so the colour is kept
  // for the back buffer alone.
  if ((flags & kClearTarget) && renderTarget_ == backBuffer_) backBufferColor_ = color;
  return Result::Ok;
}

Result RecordingDevice::BeginScene() {
  calls_.push_back({RecordedCall::BeginScene, 0, 0});
  return DeviceBase::BeginScene();
}

Result RecordingDevice::EndScene() {
  calls_.push_back({RecordedCall::EndScene, 0, 0});
  return DeviceBase::EndScene();
}

Result RecordingDevice::Present() {
  calls_.push_back({RecordedCall::Present, 0, 0});
  if (InScene()) return Result::InvalidCall;
  // Both DeviceLost and DeviceNotReset are reported as DeviceLost; TestCooperativeLevel tells them
  // apart.
  return level_ == Result::Ok ? Result::Ok : Result::DeviceLost;
}

Result RecordingDevice::ReadBackBuffer(std::vector<uint32_t>& pixels, int& width, int& height) {
  width = params_.backBufferWidth;
  height = params_.backBufferHeight;
  pixels.assign(static_cast<size_t>(width) * height, backBufferColor_);
  return Result::Ok;
}

Result RecordingDevice::Submit(Primitive type, uint32_t count, const uint8_t* vertices, uint32_t vertexCount,
                               const uint16_t* indices, int baseVertex) {
  calls_.push_back({RecordedCall::Draw, Value(type), count});
  // The request is already in Calls() by now, while Draws() gets nothing and the caller sees
  // success.
  if (level_ != Result::Ok) return Result::Ok;  // a lost device draws nothing
  RecordedDraw d;
  d.type = type;
  d.count = count;
  uint32_t n = VerticesFor(type, count);
  d.vertices.resize(n);
  for (uint32_t i = 0; i < n; ++i) {
    // With baseVertex 100 and indices 0, 2, 1 the copies come from vertices 100, 102 and 101.
    // Without indices the source runs straight from 0.
    uint32_t v = indices ? static_cast<uint32_t>(baseVertex + indices[i]) : i;
    // If fewer vertices are supplied than the primitives need, copying stops and the remaining
    // entries stay as resize made them.
    if (!indices && v >= vertexCount) break;
    std::memcpy(&d.vertices[i], vertices + static_cast<size_t>(v) * kVertexStride, kVertexStride);
  }
  // Texture and target are kept as raw pointers for comparing identity; the record does not keep
  // them alive.
  d.texture = BoundTexture().get();
  d.pixelShader = BoundPixelShader() != nullptr;
  d.target = renderTarget_.get();
  d.toBackBuffer = renderTarget_ == backBuffer_;
  d.srcBlend = GetRenderState(RenderState::SrcBlend);
  d.destBlend = GetRenderState(RenderState::DestBlend);
  d.colorOp = GetTextureStageState(0, StageState::ColorOp);
  d.alphaOp = GetTextureStageState(0, StageState::AlphaOp);
  d.alphaTest = GetRenderState(RenderState::AlphaTestEnable);
  d.alphaRef = GetRenderState(RenderState::AlphaRef);
  d.alphaFunc = GetRenderState(RenderState::AlphaFunc);
  d.blendEnable = GetRenderState(RenderState::AlphaBlendEnable);
  d.viewport = viewport_;
  d.view = ViewMatrix();
  d.projection = ProjectionMatrix();
  draws_.push_back(std::move(d));
  return Result::Ok;
}

RecordingDriver::RecordingDriver() {
  desktop_ = DisplayMode{1024, 768, 60, Format::X8R8G8B8};
  modes_ = {{800, 600, 60, Format::X8R8G8B8}, {1024, 768, 60, Format::X8R8G8B8}};
}

Result RecordingDriver::GetAdapterDisplayMode(DisplayMode& mode) {
  // On failure the caller's mode is left untouched.
  if (!desktopReadable_) return Result::NotAvailable;
  mode = desktop_;
  return Result::Ok;
}

std::vector<DisplayMode> RecordingDriver::AdapterModes(Format format) {
  std::vector<DisplayMode> out;
  for (const DisplayMode& m : modes_)
    if (m.format == format) out.push_back(m);
  return out;
}

Result RecordingDriver::CreateDevice(void* focusWindow, PresentParams& params, std::unique_ptr<Device>& device) {
  device.reset();
  // The window is only tested for null; the recording device never receives it.
  if (failDevice_ || !focusWindow || params.backBufferWidth <= 0 || params.backBufferHeight <= 0)
    return Result::InvalidCall;
  device = std::make_unique<RecordingDevice>(params);
  return Result::Ok;
}

}  // namespace plat::gfx
