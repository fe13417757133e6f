#pragma once

#include <array>

#include "platform/gfx/device.h"

namespace plat::gfx {

// State keeping and call checking shared by the backends: render, stage and
// sampler states with their defaults, bindings, transforms, the viewport and
// the scene bracket. Backends draw what passes the checks.
class DeviceBase : public Device {
 public:
  void SetRenderState(RenderState state, uint32_t value) override;
  uint32_t GetRenderState(RenderState state) const override;
  void SetTextureStageState(int stage, StageState state, uint32_t value) override;
  uint32_t GetTextureStageState(int stage, StageState state) const override;
  void SetSamplerState(int sampler, SamplerState state, uint32_t value) override;
  uint32_t GetSamplerState(int sampler, SamplerState state) const override;
  void SetTexture(int stage, const std::shared_ptr<Texture>& texture) override;
  void SetPixelShader(const std::shared_ptr<PixelShader>& shader) override;
  void SetTransform(Transform which, const Matrix& matrix) override;
  void SetViewport(const Viewport& viewport) override;
  Viewport GetViewport() const override { return viewport_; }
  void SetStreamSource(const std::shared_ptr<VertexBuffer>& buffer) override;
  void SetIndices(const std::shared_ptr<IndexBuffer>& buffer) override;
  std::shared_ptr<Surface> GetRenderTarget() override { return renderTarget_; }
  Result SetRenderTarget(const std::shared_ptr<Surface>& surface) override;
  Result BeginScene() override;
  Result EndScene() override;
  Result DrawPrimitive(Primitive type, uint32_t startVertex, uint32_t count) override;
  Result DrawIndexedPrimitive(Primitive type, int baseVertex, uint32_t minIndex, uint32_t numVertices,
                              uint32_t startIndex, uint32_t count) override;
  Result DrawPrimitiveUP(Primitive type, uint32_t count, const void* vertices) override;
  const Caps& GetDeviceCaps() override { return caps_; }

  const std::shared_ptr<Texture>& BoundTexture() const { return texture_; }
  const std::shared_ptr<PixelShader>& BoundPixelShader() const { return shader_; }
  const Matrix& ViewMatrix() const { return view_; }
  const Matrix& ProjectionMatrix() const { return projection_; }
  const PresentParams& Params() const { return params_; }
  bool InScene() const { return inScene_; }

 protected:
  DeviceBase(const PresentParams& params);
  // Back to the state of a new device: defaults, no bindings, render target
  // the back buffer (which the backend sets up first).
  void RestoreDefaults(const std::shared_ptr<Surface>& backBuffer);
  // Drops every binding (before a reset).
  void DropBindings();

  // What a draw is drawn with: every state, the texture, the pixel shader,
  // the transforms, the render target and the viewport.
  struct StateBlock {
    std::array<uint32_t, 256> renderStates;
    std::array<uint32_t, 32> stageStates;
    std::array<uint32_t, 16> samplerStates;
    std::shared_ptr<Texture> texture;
    std::shared_ptr<PixelShader> shader;
    Matrix view, projection;
    std::shared_ptr<Surface> target;
    Viewport viewport;
  };
  void SaveState(StateBlock& block) const;
  void LoadState(const StateBlock& block);

  // Called for draws that passed the checks. `vertices` are `count` primitives'
  // worth in the 24-byte layout; `indices` nullptr for non-indexed draws.
  virtual Result Submit(Primitive type, uint32_t count, const uint8_t* vertices, uint32_t vertexCount,
                        const uint16_t* indices, int baseVertex) = 0;

  PresentParams params_;
  Caps caps_;
  std::shared_ptr<Surface> renderTarget_;
  Viewport viewport_;

 private:
  std::array<uint32_t, 256> renderStates_{};
  std::array<uint32_t, 32> stageStates_{};
  std::array<uint32_t, 16> samplerStates_{};
  std::shared_ptr<Texture> texture_;
  std::shared_ptr<PixelShader> shader_;
  std::shared_ptr<VertexBuffer> stream_;
  std::shared_ptr<IndexBuffer> indices_;
  Matrix view_ = Matrix::Identity();
  Matrix projection_ = Matrix::Identity();
  bool inScene_ = false;
};

}  // namespace plat::gfx
