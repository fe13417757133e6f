/*
 * Keeps the device state that draws depend on and checks calls before a backend sees them. The
 * setters only store values; the three draw calls check the scene flag, the buffers and the
 * ranges, then pass plain pointers and counts to the backend's Submit. A backend calls
 * RestoreDefaults once its back buffer exists, and draws are accepted only between BeginScene and
 * EndScene.
 */
#include "platform/gfx/device_base.h"

#include <algorithm>

namespace plat::gfx {
namespace {

constexpr uint32_t Value(auto e) { return static_cast<uint32_t>(e); }

}  // namespace

// Only the parameters and the limits are filled in here; the state arrays stay zero until
// RestoreDefaults runs.
DeviceBase::DeviceBase(const PresentParams& params) : params_(params) {
  caps_.maxTextureWidth = 4096;
  caps_.maxTextureHeight = 4096;
  caps_.pixelShaderVersion = 0x0101;
  caps_.maxPrimitiveCount = 0xFFFFF;
  caps_.maxVertexIndex = 0xFFFFF;
}

void DeviceBase::RestoreDefaults(const std::shared_ptr<Surface>& backBuffer) {
  DropBindings();
  renderStates_.fill(0);
  // Depth testing starts on only when an automatic depth surface was asked for, so params_ must
  // hold the new parameters before this runs.
  renderStates_[Value(RenderState::ZEnable)] = params_.enableAutoDepthStencil ? 1 : 0;
  renderStates_[Value(RenderState::AlphaTestEnable)] = 0;
  renderStates_[Value(RenderState::SrcBlend)] = Value(Blend::One);
  renderStates_[Value(RenderState::DestBlend)] = Value(Blend::Zero);
  renderStates_[Value(RenderState::CullMode)] = Value(Cull::Ccw);
  renderStates_[Value(RenderState::AlphaRef)] = 0;
  renderStates_[Value(RenderState::AlphaFunc)] = Value(Cmp::Always);
  renderStates_[Value(RenderState::AlphaBlendEnable)] = 0;
  renderStates_[Value(RenderState::Lighting)] = 1;
  stageStates_.fill(0);
  stageStates_[Value(StageState::ColorOp)] = Value(TextureOp::Modulate);
  stageStates_[Value(StageState::ColorArg1)] = Value(TextureArg::Texture);
  stageStates_[Value(StageState::ColorArg2)] = Value(TextureArg::Current);
  stageStates_[Value(StageState::AlphaOp)] = Value(TextureOp::SelectArg1);
  stageStates_[Value(StageState::AlphaArg1)] = Value(TextureArg::Texture);
  stageStates_[Value(StageState::AlphaArg2)] = Value(TextureArg::Current);
  stageStates_[Value(StageState::ColorArg0)] = Value(TextureArg::Current);
  stageStates_[Value(StageState::AlphaArg0)] = Value(TextureArg::Current);
  samplerStates_.fill(0);
  samplerStates_[Value(SamplerState::MagFilter)] = Value(Filter::Point);
  samplerStates_[Value(SamplerState::MinFilter)] = Value(Filter::Point);
  samplerStates_[Value(SamplerState::MipFilter)] = Value(Filter::None);
  view_ = Matrix::Identity();
  projection_ = Matrix::Identity();
  renderTarget_ = backBuffer;
  viewport_ = Viewport{0, 0, backBuffer ? backBuffer->Width() : 0, backBuffer ? backBuffer->Height() : 0, 0.0f, 1.0f};
  inScene_ = false;
}

void DeviceBase::DropBindings() {
  texture_.reset();
  shader_.reset();
  stream_.reset();
  indices_.reset();
  renderTarget_.reset();
}

// The vertex and index buffers and the scene flag are not part of the block, so LoadState leaves
// them as they are at that time. The block shares ownership of the texture, shader and target,
// which keeps them alive while it holds them.
void DeviceBase::SaveState(StateBlock& block) const {
  block.renderStates = renderStates_;
  block.stageStates = stageStates_;
  block.samplerStates = samplerStates_;
  block.texture = texture_;
  block.shader = shader_;
  block.view = view_;
  block.projection = projection_;
  block.target = renderTarget_;
  block.viewport = viewport_;
}

void DeviceBase::LoadState(const StateBlock& block) {
  renderStates_ = block.renderStates;
  stageStates_ = block.stageStates;
  samplerStates_ = block.samplerStates;
  texture_ = block.texture;
  shader_ = block.shader;
  view_ = block.view;
  projection_ = block.projection;
  renderTarget_ = block.target;
  viewport_ = block.viewport;
}

void DeviceBase::SetRenderState(RenderState state, uint32_t value) {
  if (Value(state) < renderStates_.size()) renderStates_[Value(state)] = value;
}
uint32_t DeviceBase::GetRenderState(RenderState state) const {
  return Value(state) < renderStates_.size() ? renderStates_[Value(state)] : 0;
}
// Only stage and sampler 0 exist.
void DeviceBase::SetTextureStageState(int stage, StageState state, uint32_t value) {
  if (stage == 0 && Value(state) < stageStates_.size()) stageStates_[Value(state)] = value;
}
uint32_t DeviceBase::GetTextureStageState(int stage, StageState state) const {
  if (stage == 0 && Value(state) < stageStates_.size()) return stageStates_[Value(state)];
  // Stages other than 0 report both operations as disabled and their remaining states as 0.
  return state == StageState::ColorOp || state == StageState::AlphaOp ? Value(TextureOp::Disable) : 0;
}
void DeviceBase::SetSamplerState(int sampler, SamplerState state, uint32_t value) {
  if (sampler == 0 && Value(state) < samplerStates_.size()) samplerStates_[Value(state)] = value;
}
uint32_t DeviceBase::GetSamplerState(int sampler, SamplerState state) const {
  return sampler == 0 && Value(state) < samplerStates_.size() ? samplerStates_[Value(state)] : 0;
}
void DeviceBase::SetTexture(int stage, const std::shared_ptr<Texture>& texture) {
  if (stage == 0) texture_ = texture;
}
void DeviceBase::SetPixelShader(const std::shared_ptr<PixelShader>& shader) { shader_ = shader; }
void DeviceBase::SetTransform(Transform which, const Matrix& matrix) {
  if (which == Transform::View) view_ = matrix;
  if (which == Transform::Projection) projection_ = matrix;
}
void DeviceBase::SetViewport(const Viewport& viewport) { viewport_ = viewport; }
void DeviceBase::SetStreamSource(const std::shared_ptr<VertexBuffer>& buffer) { stream_ = buffer; }
void DeviceBase::SetIndices(const std::shared_ptr<IndexBuffer>& buffer) { indices_ = buffer; }

Result DeviceBase::SetRenderTarget(const std::shared_ptr<Surface>& surface) {
  if (!surface) return Result::InvalidCall;
  bool isBackBuffer = surface == GetBackBuffer();
  // Apart from the back buffer, only a surface owned by a render-target texture is accepted; a
  // surface without an owner, such as a depth surface, fails here. On failure the old target and
  // viewport stay.
  if (!isBackBuffer && (!surface->OwnerTexture() || !surface->OwnerTexture()->IsRenderTarget()))
    return Result::InvalidCall;
  renderTarget_ = surface;
  // This replaces a viewport set earlier, so a caller wanting a smaller one sets it after the
  // target.
  viewport_ = Viewport{0, 0, surface->Width(), surface->Height(), 0.0f, 1.0f};
  return Result::Ok;
}

Result DeviceBase::BeginScene() {
  // Scenes do not nest: a second BeginScene fails and leaves the first scene open.
  if (inScene_) return Result::InvalidCall;
  inScene_ = true;
  return Result::Ok;
}

Result DeviceBase::EndScene() {
  if (!inScene_) return Result::InvalidCall;
  inScene_ = false;
  return Result::Ok;
}

Result DeviceBase::DrawPrimitive(Primitive type, uint32_t startVertex, uint32_t count) {
  if (!inScene_ || !stream_ || stream_->IsLocked()) return Result::InvalidCall;
  uint64_t needed = VerticesFor(type, count);
  // The sum is 64-bit, so a huge startVertex cannot wrap past the check. Six vertices from vertex
  // 4 need (4 + 6) * 24 = 240 bytes.
  if ((startVertex + needed) * kVertexStride > stream_->Size()) return Result::InvalidCall;
  // Tested after the other checks, so an empty draw still fails when no buffer is bound or the
  // start is out of range.
  if (count == 0) return Result::Ok;
  return Submit(type, count, stream_->Data() + startVertex * kVertexStride, static_cast<uint32_t>(needed), nullptr,
                0);
}

Result DeviceBase::DrawIndexedPrimitive(Primitive type, int baseVertex, uint32_t minIndex, uint32_t numVertices,
                                        uint32_t startIndex, uint32_t count) {
  if (!inScene_ || !stream_ || !indices_ || stream_->IsLocked() || indices_->IsLocked()) return Result::InvalidCall;
  uint64_t needed = VerticesFor(type, count);
  if ((startIndex + needed) * 2 > indices_->Size()) return Result::InvalidCall;
  if (count == 0) return Result::Ok;
  const uint16_t* idx = reinterpret_cast<const uint16_t*>(indices_->Data()) + startIndex;
  uint32_t vertexCount = stream_->Size() / kVertexStride;
  // Every index is checked before anything is submitted, so one bad index rejects the whole draw
  // instead of leaving part of it drawn. The declared range applies to the raw index, the buffer's
  // bounds to the index plus baseVertex; that sum is signed because baseVertex may be negative.
  for (uint64_t i = 0; i < needed; ++i) {
    int64_t v = static_cast<int64_t>(baseVertex) + idx[i];
    if (idx[i] < minIndex || idx[i] >= minIndex + numVertices || v < 0 || v >= vertexCount)
      return Result::InvalidCall;
  }
  // Only the vertices the indices can reach are handed on.
  uint64_t reach = static_cast<uint64_t>(std::max<int64_t>(0, int64_t{baseVertex} + minIndex + numVertices));
  // The vertices are passed from the start of the buffer, and baseVertex goes along separately,
  // not yet added. With baseVertex 100, minIndex 0 and numVertices 4, reach is 104, so a buffer of
  // 1000 vertices hands on 104.
  return Submit(type, count, stream_->Data(), static_cast<uint32_t>(std::min<uint64_t>(vertexCount, reach)), idx,
                baseVertex);
}

Result DeviceBase::DrawPrimitiveUP(Primitive type, uint32_t count, const void* vertices) {
  if (!inScene_ || !vertices) return Result::InvalidCall;
  if (count == 0) return Result::Ok;
  // The size of the caller's memory is not known here, so it must hold as many vertices as
  // VerticesFor gives.
  return Submit(type, count, static_cast<const uint8_t*>(vertices), VerticesFor(type, count), nullptr, 0);
}

}  // namespace plat::gfx
