/*
 * Declares the engine object that callers reach through ITovikEngine, with its lifecycle,
 * settings, drawing and texture calls and the state they share. Drawing calls collect primitives
 * in a locked vertex buffer, and a change of kind, texture or blend code flushes them to the
 * device. The tracking fields for these three must match what the device holds, because calls skip
 * state that seems unchanged. Device resources are dropped and rebuilt around a reset, while
 * settings and registered targets stay.
 */
#pragma once

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "client/engine/tovik_engine.h"
#include "platform/gfx/shader.h"

// A forward declaration is enough, since the class handles targets only through pointers.
class TTarget;

// The engine object behind ITovikEngine.
class TTovikImpl final : public ITovikEngine, public std::enable_shared_from_this<TTovikImpl> {
 public:
  // The object must be owned by a shared_ptr, as CreateEngine does with make_shared. Textures get
  // weak_from_this, which is empty for an engine that isn't shared.
  TTovikImpl();
  ~TTovikImpl() override;

  bool StartUp() override;
  void CloseDown() override;
  bool System_Start() override;
  std::string LastErrorText() override { return LastError; }
  void WriteLog(const std::string& Text) override;
  void WriteLogFormat(const char* Format, ...) override;
  void SaveScreenshot(const std::string& FileName) override;
  void SaveScreenshotAs(const std::string& FileName, int FileFormat) override;
  void SetFlag(int Id, bool Value) override;
  void SetCallback(int Id, TEngineCallback Callback) override;
  void SetWindow(int Id, void* Window) override;
  void SetNumber(int Id, int Value) override;
  void SetText(int Id, const std::string& Text) override;
  void SetReadyHandler(int Id, TReadyHandler Handler) override;
  void SetCloseHandler(int Id, TCloseHandler Handler) override;
  void SetDeviceHandler(int Id, TDeviceHandler Handler) override;
  bool GetFlag(int Id) override;
  TEngineCallback GetCallback(int Id) override;
  void* GetWindow(int Id) override;
  int GetNumber(int Id) override;
  std::string GetText(int Id) override;
  TReadyHandler GetReadyHandler(int Id) override;
  TCloseHandler GetCloseHandler(int Id) override;
  TDeviceHandler GetDeviceHandler(int Id) override;
  void IniWriteInt(const std::string& Section, const std::string& Name, int Value) override;
  int IniReadInt(const std::string& Section, const std::string& Name, int Default) override;
  void IniWriteFloat(const std::string& Section, const std::string& Name, float Value) override;
  float IniReadFloat(const std::string& Section, const std::string& Name, float Default) override;
  void IniWriteString(const std::string& Section, const std::string& Name, const std::string& Value) override;
  std::string IniReadString(const std::string& Section, const std::string& Name,
                            const std::string& Default) override;
  void RandomSeed(int Seed) override;
  int RandomInt(int Min, int Max) override;
  float RandomFloat(float Min, float Max) override;
  // The sum of the frame deltas in seconds, after long stalls have been shortened, so it can run
  // behind the real clock.
  float ElapsedTime() override { return Time; }
  float FrameDelta() override { return Delta; }
  int FramesPerSecond() override { return static_cast<int>(FPS); }
  bool Gfx_CheckDevice() override;

  bool Gfx_BeginScene(const TovikTargetPtr& Target) override;
  void Gfx_FinishScene() override;
  void Gfx_ClearTarget(uint32_t Color) override;
  void RenderTriangleList(std::span<const TTovikVertex> Vertices, const TovikTexturePtr& Tex, int Blend) override;
  void RenderBatchedLine(float X1, float Y1, float X2, float Y2, uint32_t Color, float Z) override;
  void DrawCircle(float X, float Y, float Radius, uint32_t Color, bool Filled, int Blend) override;
  void DrawTriangle(float X1, float Y1, float X2, float Y2, float X3, float Y3, uint32_t Color, bool Filled,
                    int Blend) override;
  void DrawEllipse(float X, float Y, float RadiusX, float RadiusY, uint32_t Color, bool Filled, int Blend) override;
  void DrawArc(float X, float Y, float Radius, float StartAngle, float EndAngle, uint32_t Color, bool Closed,
               bool Filled, int Blend) override;
  void DrawGradientLine(float X1, float Y1, float X2, float Y2, uint32_t Color1, uint32_t Color2,
                        int Blend) override;
  void DrawQuad(float X1, float Y1, float X2, float Y2, float X3, float Y3, float X4, float Y4, uint32_t Color1,
                uint32_t Color2, uint32_t Color3, uint32_t Color4, bool Filled, int Blend) override;
  void DrawPolygon(std::span<const TPoint> Points, uint32_t Color, bool Filled, int Blend, int Count) override;
  void DrawTriangles(std::span<const TPoint> Points, uint32_t Color, int Blend, int Count) override;
  void DrawRectangle(float X, float Y, float Width, float Height, uint32_t Color, bool Filled, int Blend) override;
  void RenderTriple(const TTovikTriple& Triple) override;
  void RenderQuad(const TTovikQuad& Quad) override;
  TTovikVertex* BeginBatch(int Kind, const TovikTexturePtr& Tex, int Blend, int& MaxPrims) override;
  void EndBatch(int Count) override;
  void SetClipRect(int X, int Y, int Width, int Height) override;
  void SetViewTransform(float X, float Y, float DX, float DY, float Rotation, float ScaleX, float ScaleY) override;

  void CreateTarget(int W, int H, bool ZBuffer, TovikTargetPtr& Target) override;
  void TargetTexture(const TovikTargetPtr& Target, TovikTexturePtr& Tex) override;
  void CreateTexture(int W, int H, TovikTexturePtr& Tex) override;
  void CreateTextureEx(int W, int H, int Format, int Pool, TovikTexturePtr& Tex) override;
  void WrapTexture(int W, int H, std::shared_ptr<plat::gfx::Texture> D3DTexture, TovikTexturePtr& Tex) override;
  void Texture_FromMemory(const void* Data, int Size, bool Mipmaps, TovikTexturePtr& Tex) override;
  int TextureWidth(const TovikTexturePtr& Tex, bool Requested) override;
  int TextureHeight(const TovikTexturePtr& Tex, bool Requested) override;
  void* LockTexture(const TovikTexturePtr& Tex, bool ReadOnly, int Left, int Top, int W, int H) override;
  void UnlockTexture(const TovikTexturePtr& Tex) override;

  void ResizeScreen(int Width, int Height, int BPP) override;

  void FlushBatch(bool EndScene) override;
  int GetPrimitiveKind() override { return BatchKind; }
  // Changes the kind without flushing. Primitives still pending would be drawn as the new kind, so
  // flush first.
  void SetPrimitiveKind(int Kind) override { BatchKind = Kind; }
  void SetBlendMode(int Code) override;
  // Run while scene resources are created, and so again after a device reset.
  void PrepareBlendCodes();

  plat::gfx::Device* GetDevice() override { return Device.get(); }
  plat::gfx::Driver* GetDirect3D() override { return Direct3D.get(); }

  void UploadVertices(const TTovikVertex* Vertices, int Count) override;
  TTovikVertex* VertexArray() override { return FVertexArray; }
  TovikTexturePtr CurrentTexture() override { return FCurrentTexture; }
  // Records the texture without binding it. The next batch with the same texture skips the
  // binding, so the caller must have set it on the device itself.
  void SetCurrentTexture(const TovikTexturePtr& Tex) override { FCurrentTexture = Tex; }

  const plat::gfx::Caps* DeviceCaps() override { return &Caps; }
  uint32_t TextureMemory() override { return FTextureMemory; }

  // Read when the device is created, so a factory has to be set before StartUp to have an effect.
  void SetDriverFactory(TDriverFactory Factory) override { DriverFactory = std::move(Factory); }

  // Used by textures and targets.
  void SetError(const std::string& Text);
  // Keeps a plain pointer that resets will call through, so a target must be removed before it is
  // destroyed.
  void AddTarget(TTarget* Target) { Targets.push_back(Target); }
  void RemoveTarget(TTarget* Target);
  plat::gfx::Format BackBufferFormat();

 private:
  bool CreateDevice();
  bool ResetDevice();
  bool CreateSceneResources();
  void ReleaseSceneResources();
  bool ChooseFullScreenFormat(plat::gfx::Format Desktop, plat::gfx::Format& Best);
  void BuildProjection(int W, int H);
  void BindTexture(const TovikTexturePtr& Tex);
  // Continues the batch, or flushes it and starts one of `Kind` with `Tex`
  // and `Blend` when any of them differs or `Full`.
  void JoinBatch(int Kind, const TovikTexturePtr& Tex, int Blend, bool Full);
  // Flushes, takes the immediate kind and blend code, unbinds the texture and
  // draws `Vertices` at once.
  void DrawImmediate(int Kind, int Blend, plat::gfx::Primitive Type, uint32_t Count,
                     const std::vector<TTovikVertex>& Vertices);
  // Shared by circles, ellipses and arcs. CutRadiusY makes the vertical radius follow the limited
  // RadiusX; without Arc the angles, given in degrees, are ignored.
  void DrawRound(float X, float Y, float RadiusX, float RadiusY, bool CutRadiusY, bool Arc, float StartAngle,
                 float EndAngle, uint32_t Color, bool Closed, bool Filled, int Blend);

 public:
  // Fields, in the order the engine keeps them.
  uint32_t FTextureMemory = 0;
  plat::gfx::Caps Caps;
  bool Running = false;
  std::string LastError;
  // Slot 0 stays empty so that ids index the array directly. System_Start runs 1 as the frame and
  // 2 after it; ResetDevice runs 5 at its end.
  std::array<TEngineCallback, 7> Callbacks;  // 1..6
  TCloseHandler CloseHandler;
  TReadyHandler ReadyHandler;
  TDeviceHandler DeviceHandler;
  // Width and height can be set freely until a device exists; after that ResizeScreen changes them
  // along with the device.
  int32_t ScreenWidth = 800;
  int32_t ScreenHeight = 600;
  // Holds the wanted depth before the device is created and the depth in use, 16 or 32,
  // afterwards.
  int32_t ScreenBPP = 32;
  bool Windowed = false;
  bool ZBuffer = false;
  bool LinearFilter = true;
  std::string IniFile;
  std::string LogFile;
  // A positive value is a frame limit, -1 waits for the display's refresh, and 0 runs unpaced.
  int32_t FrameRate = 0;
  bool Flag25 = true;
  bool Flag30 = true;
  bool RunInactive = false;
  void* HostWindow = nullptr;
  // Points at one of the two members below, never at memory of its own, and is null until
  // CreateDevice has chosen.
  plat::gfx::PresentParams* PresentParams = nullptr;
  plat::gfx::PresentParams WindowedParams;
  plat::gfx::PresentParams FullScreenParams;
  // The order of these members matters: destruction runs backwards, so buffers and surfaces go
  // before the device, and the device before the driver.
  std::unique_ptr<plat::gfx::Driver> Direct3D;
  std::unique_ptr<plat::gfx::Device> Device;
  std::shared_ptr<plat::gfx::VertexBuffer> VertexBuffer;
  std::shared_ptr<plat::gfx::IndexBuffer> IndexBuffer;
  std::shared_ptr<plat::gfx::Surface> ScreenSurface;
  std::shared_ptr<plat::gfx::Surface> ScreenDepthSurface;
  // Not owned. The list lets a reset release and restore the surfaces of each target.
  std::vector<TTarget*> Targets;
  // Null means the back buffer. It is changed only after the device has accepted the new target.
  TovikTargetPtr CurrentTarget;
  plat::gfx::Matrix ViewMatrix = plat::gfx::Matrix::Identity();
  plat::gfx::Matrix ProjectionMatrix = plat::gfx::Matrix::Identity();
  // Start of the locked vertex buffer, and also the mark of an open scene: null outside one. The
  // address may change with each flush, so don't keep copies across drawing calls.
  TTovikVertex* FVertexArray = nullptr;
  // Counts primitives, not vertices: 3 pending quads take 12 vertices.
  int32_t BatchCount = 0;
  int32_t BatchKind = kBatchQuads;
  // The blend code last applied. Code 2 matches the source-alpha blending that
  // CreateSceneResources sets up.
  int32_t CurrentBlend = 2;
  TovikTexturePtr FCurrentTexture;
  std::shared_ptr<plat::gfx::PixelShader> GrayShader;
  // Outlives the device, so the shader object can be made again from it at any time.
  plat::gfx::ShaderCode GrayShaderCode;
  float Time = 0;
  // Delta is in seconds, while FixedDelta, Elapsed and the ticks are in milliseconds.
  float Delta = 0;
  uint32_t FixedDelta = 0;
  uint32_t FPS = 0;
  uint32_t LastFrameTick = 0;
  uint32_t FpsBaseTick = 0;
  uint32_t Elapsed = 0;
  // Frames since FpsBaseTick; copied to FPS and cleared once more than a second has passed.
  int32_t FrameCounter = 0;
  uint32_t RandomState = 0;
  TDriverFactory DriverFactory;
};
