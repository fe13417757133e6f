#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/gfx/device_base.h"

// A device that draws nothing but records what it is asked: every call in
// order, every draw with its vertices and the states it ran under. It keeps
// the classic device's rules (no reset while default-pool resources or back
// buffer references are held, no drawing outside a scene or from a locked
// buffer) and can be made to lose itself.
namespace plat::gfx {

struct RecordedCall {
  enum Kind {
    RenderState,
    StageState,
    SamplerState,
    SetTexture,
    SetPixelShader,
    SetTransform,
    SetViewport,
    SetRenderTarget,
    Clear,
    BeginScene,
    EndScene,
    Draw,
    Present,
    Reset,
  };
  Kind kind;
  uint32_t id = 0;     // state number, transform, or primitive type
  uint32_t value = 0;  // state value, clear colour, or primitive count
};

struct RecordedDraw {
  Primitive type;
  uint32_t count;                // primitives
  std::vector<Vertex> vertices;  // in drawing order (indices resolved)
  Texture* texture;              // stage 0 texture or nullptr
  bool pixelShader;              // a pixel shader was bound
  Surface* target;               // render target drawn into
  bool toBackBuffer;
  uint32_t srcBlend, destBlend, colorOp, alphaOp, alphaTest, alphaRef, alphaFunc, blendEnable;
  Viewport viewport;
  Matrix view, projection;
};

class RecordingDevice : public DeviceBase {
 public:
  explicit RecordingDevice(const PresentParams& params);

  // Loss: "lost" draws nothing and refuses reset; "not reset" accepts reset.
  void LoseDevice() { level_ = Result::DeviceLost; }
  void AllowReset() { level_ = Result::DeviceNotReset; }
  void SetAvailableTextureMem(uint32_t bytes) { textureMem_ = bytes; }
  // Makes the next resource creations of this kind fail (for error paths).
  void FailTextureCreation(bool fail) { failTextures_ = fail; }
  void FailBufferCreation(bool fail) { failBuffers_ = fail; }

  const std::vector<RecordedCall>& Calls() const { return calls_; }
  const std::vector<RecordedDraw>& Draws() const { return draws_; }
  // The areas of level 0 sent to the card by texture unlocks, in order.
  const std::vector<Rect>& Uploads() const { return *uploads_; }
  void ClearRecord();
  int CountCalls(RecordedCall::Kind kind) const;
  // Default-pool resources still alive.
  int LiveDefaultPoolResources();
  int ResetCount() const { return resets_; }

  Result TestCooperativeLevel() override { return level_; }
  Result Reset(PresentParams& params) override;
  uint32_t GetAvailableTextureMem() override { return textureMem_; }
  Result CreateTexture(int width, int height, int levels, bool renderTarget, Format format, Pool pool,
                       std::shared_ptr<Texture>& texture) override;
  Result CreateDepthStencilSurface(int width, int height, Format format, std::shared_ptr<Surface>& surface) override;
  Result CreateVertexBuffer(uint32_t bytes, Pool pool, std::shared_ptr<VertexBuffer>& buffer) override;
  Result CreateIndexBuffer(uint32_t bytes, Pool pool, std::shared_ptr<IndexBuffer>& buffer) override;
  Result CreatePixelShader(const ShaderCode& code, std::shared_ptr<PixelShader>& shader) override;
  std::shared_ptr<Surface> GetBackBuffer() override { return backBuffer_; }
  std::shared_ptr<Surface> GetDepthStencilSurface() override { return depth_; }
  Result SetRenderTarget(const std::shared_ptr<Surface>& surface) override;
  void SetRenderState(RenderState state, uint32_t value) override;
  void SetTextureStageState(int stage, StageState state, uint32_t value) override;
  void SetSamplerState(int sampler, SamplerState state, uint32_t value) override;
  void SetTexture(int stage, const std::shared_ptr<Texture>& texture) override;
  void SetPixelShader(const std::shared_ptr<PixelShader>& shader) override;
  void SetTransform(Transform which, const Matrix& matrix) override;
  void SetViewport(const Viewport& viewport) override;
  Result Clear(uint32_t flags, uint32_t color, float z, uint32_t stencil) override;
  Result BeginScene() override;
  Result EndScene() override;
  Result Present() override;
  // The back buffer holds the colour it was last cleared to (draws are not
  // rasterised).
  Result ReadBackBuffer(std::vector<uint32_t>& pixels, int& width, int& height) override;

 protected:
  Result Submit(Primitive type, uint32_t count, const uint8_t* vertices, uint32_t vertexCount,
                const uint16_t* indices, int baseVertex) override;

 private:
  void MakeSurfaces();
  void Track(const std::shared_ptr<void>& resource, Pool pool);

  Result level_ = Result::Ok;
  uint32_t textureMem_ = 64u << 20;
  bool failTextures_ = false;
  bool failBuffers_ = false;
  std::shared_ptr<Surface> backBuffer_;
  std::shared_ptr<Surface> depth_;
  uint32_t backBufferColor_ = 0;
  std::vector<std::weak_ptr<void>> defaultPool_;
  std::vector<RecordedCall> calls_;
  std::vector<RecordedDraw> draws_;
  std::shared_ptr<std::vector<Rect>> uploads_ = std::make_shared<std::vector<Rect>>();  // textures outlive the device
  int resets_ = 0;
};

// Display modes and device creation for the recording device. Tests set the
// desktop mode (or make reading it fail) and the mode list first.
class RecordingDriver : public Driver {
 public:
  RecordingDriver();
  void SetDesktopMode(const DisplayMode& mode, bool readable = true) {
    desktop_ = mode;
    desktopReadable_ = readable;
  }
  void SetModes(std::vector<DisplayMode> modes) { modes_ = std::move(modes); }
  void FailDeviceCreation(bool fail) { failDevice_ = fail; }

  Result GetAdapterDisplayMode(DisplayMode& mode) override;
  std::vector<DisplayMode> AdapterModes(Format format) override;
  Result CreateDevice(void* focusWindow, PresentParams& params, std::unique_ptr<Device>& device) override;

 private:
  DisplayMode desktop_;
  bool desktopReadable_ = true;
  std::vector<DisplayMode> modes_;
  bool failDevice_ = false;
};

}  // namespace plat::gfx
