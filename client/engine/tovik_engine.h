#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>

#include "client/engine/geometry.h"
#include "platform/gfx/device.h"

// The 2D engine: one object per process that owns the graphics device bound to
// the main window, with scenes, batched quads, primitives, blend codes,
// textures and render targets.

// The device's vertex: position in pixels of the current target, colour
// A8R8G8B8, texture coordinates.
struct TTovikVertex {
  float X = 0, Y = 0, Z = 0;
  uint32_t Color = 0;
  float TX = 0, TY = 0;
};
static_assert(sizeof(TTovikVertex) == 24);

class ITovikTexture;
class ITovikTarget;
using TovikTexturePtr = std::shared_ptr<ITovikTexture>;
using TovikTargetPtr = std::shared_ptr<ITovikTarget>;

struct TTovikQuad {
  TTovikVertex V[4];  // top-left, top-right, bottom-right, bottom-left
  TovikTexturePtr Tex;
  int32_t Blend = 0;
};

struct TTovikTriple {
  TTovikVertex V[3];
  TovikTexturePtr Tex;
  int32_t Blend = 0;
};

// A texture handed out by the engine.
class ITovikTexture {
 public:
  virtual ~ITovikTexture() = default;
  virtual void GetD3DTexture(std::shared_ptr<plat::gfx::Texture>& tex) = 0;
  // Replaces the held device texture (nullptr releases it).
  virtual void SetD3DTexture(std::shared_ptr<plat::gfx::Texture> tex) = 0;
  // The size asked for when Requested, else the surface's (0 without one).
  virtual int Width(bool Requested) = 0;
  virtual int Height(bool Requested) = 0;
  // The first pixel of the locked area (rows Width(false) * 4 bytes apart),
  // or nullptr; only 32-bit textures lock.
  virtual void* Lock(bool ReadOnly, int Left, int Top, int W, int H) = 0;
  virtual void Unlock() = 0;
  virtual void Nop() = 0;
};

// A render target: a texture that scenes can draw into.
class ITovikTarget {
 public:
  virtual ~ITovikTarget() = default;
  virtual int Width() = 0;
  virtual int Height() = 0;
  virtual void GetTexture(TovikTexturePtr& Tex) = 0;
  virtual void GetTextureAgain(TovikTexturePtr& Tex) = 0;
  virtual void GetDepthSurface(std::shared_ptr<plat::gfx::Surface>& Surface) = 0;
  virtual void ReleaseSurfaces() = 0;
  virtual void RestoreSurfaces() = 0;
};

class ITovikEngine;

// Callbacks 1..6: 1 frame (true ends the loop), 2 render, 5 restore.
using TEngineCallback = std::function<bool()>;
using TReadyHandler = std::function<void(ITovikEngine* Sender, bool& Ok, std::string& Reason)>;
using TCloseHandler = std::function<void(ITovikEngine* Sender)>;
using TDeviceHandler = std::function<void(ITovikEngine* Sender, int Event)>;
using TDriverFactory = std::function<std::unique_ptr<plat::gfx::Driver>()>;

// The version CreateEngine answers to.
constexpr int kTovikVersion = 352;

// Device events.
constexpr int kDeviceResetting = 258;  // surfaces are about to be released
constexpr int kDeviceRestored = 259;   // after a successful reset
constexpr int kScreenResized = 260;    // after ResizeScreen changed the size

// State ids of SetNumber/SetFlag/SetWindow/SetText and their getters.
constexpr int kStateScreenWidth = 9;
constexpr int kStateScreenHeight = 10;
constexpr int kStateScreenBPP = 11;
constexpr int kStateWindowed = 12;
constexpr int kStateZBuffer = 13;
constexpr int kStateLogFile = 16;
constexpr int kStateFrameRate = 23;
constexpr int kStateRunInactive = 24;
constexpr int kStateFlag25 = 25;
constexpr int kStateHostWindow = 27;
constexpr int kStateLinearFilter = 28;
constexpr int kStateFlag30 = 30;

// Batch kinds.
constexpr int kBatchLines = 2;
constexpr int kBatchTriangles = 3;
constexpr int kBatchQuads = 4;

class ITovikEngine {
 public:
  virtual ~ITovikEngine() = default;

  // Lifecycle and states.
  virtual bool StartUp() = 0;
  virtual void CloseDown() = 0;
  virtual bool System_Start() = 0;
  virtual std::string LastErrorText() = 0;
  virtual void WriteLog(const std::string& Text) = 0;
  virtual void WriteLogFormat(const char* Format, ...) = 0;
  virtual void SaveScreenshot(const std::string& FileName) = 0;
  virtual void SaveScreenshotAs(const std::string& FileName, int FileFormat) = 0;
  virtual void SetFlag(int Id, bool Value) = 0;
  virtual void SetCallback(int Id, TEngineCallback Callback) = 0;
  virtual void SetWindow(int Id, void* Window) = 0;
  virtual void SetNumber(int Id, int Value) = 0;
  virtual void SetText(int Id, const std::string& Text) = 0;
  virtual void SetReadyHandler(int Id, TReadyHandler Handler) = 0;
  virtual void SetCloseHandler(int Id, TCloseHandler Handler) = 0;
  virtual void SetDeviceHandler(int Id, TDeviceHandler Handler) = 0;
  virtual bool GetFlag(int Id) = 0;
  virtual TEngineCallback GetCallback(int Id) = 0;
  virtual void* GetWindow(int Id) = 0;
  virtual int GetNumber(int Id) = 0;
  virtual std::string GetText(int Id) = 0;
  virtual TReadyHandler GetReadyHandler(int Id) = 0;
  virtual TCloseHandler GetCloseHandler(int Id) = 0;
  virtual TDeviceHandler GetDeviceHandler(int Id) = 0;
  virtual void IniWriteInt(const std::string& Section, const std::string& Name, int Value) = 0;
  virtual int IniReadInt(const std::string& Section, const std::string& Name, int Default) = 0;
  virtual void IniWriteFloat(const std::string& Section, const std::string& Name, float Value) = 0;
  virtual float IniReadFloat(const std::string& Section, const std::string& Name, float Default) = 0;
  virtual void IniWriteString(const std::string& Section, const std::string& Name, const std::string& Value) = 0;
  virtual std::string IniReadString(const std::string& Section, const std::string& Name,
                                    const std::string& Default) = 0;
  virtual void RandomSeed(int Seed) = 0;
  virtual int RandomInt(int Min, int Max) = 0;
  virtual float RandomFloat(float Min, float Max) = 0;
  virtual float ElapsedTime() = 0;
  virtual float FrameDelta() = 0;
  virtual int FramesPerSecond() = 0;
  virtual bool Gfx_CheckDevice() = 0;

  // Scenes and drawing.
  virtual bool Gfx_BeginScene(const TovikTargetPtr& Target) = 0;
  virtual void Gfx_FinishScene() = 0;
  virtual void Gfx_ClearTarget(uint32_t Color) = 0;
  virtual void RenderTriangleList(std::span<const TTovikVertex> Vertices, const TovikTexturePtr& Tex, int Blend) = 0;
  virtual void RenderBatchedLine(float X1, float Y1, float X2, float Y2, uint32_t Color, float Z) = 0;
  virtual void DrawCircle(float X, float Y, float Radius, uint32_t Color, bool Filled, int Blend) = 0;
  virtual void DrawTriangle(float X1, float Y1, float X2, float Y2, float X3, float Y3, uint32_t Color, bool Filled,
                            int Blend) = 0;
  virtual void DrawEllipse(float X, float Y, float RadiusX, float RadiusY, uint32_t Color, bool Filled,
                           int Blend) = 0;
  virtual void DrawArc(float X, float Y, float Radius, float StartAngle, float EndAngle, uint32_t Color, bool Closed,
                       bool Filled, int Blend) = 0;
  virtual void DrawGradientLine(float X1, float Y1, float X2, float Y2, uint32_t Color1, uint32_t Color2,
                                int Blend) = 0;
  virtual void DrawQuad(float X1, float Y1, float X2, float Y2, float X3, float Y3, float X4, float Y4,
                        uint32_t Color1, uint32_t Color2, uint32_t Color3, uint32_t Color4, bool Filled,
                        int Blend) = 0;
  virtual void DrawPolygon(std::span<const TPoint> Points, uint32_t Color, bool Filled, int Blend, int Count) = 0;
  virtual void DrawTriangles(std::span<const TPoint> Points, uint32_t Color, int Blend, int Count) = 0;
  virtual void DrawRectangle(float X, float Y, float Width, float Height, uint32_t Color, bool Filled,
                             int Blend) = 0;
  virtual void RenderTriple(const TTovikTriple& Triple) = 0;
  virtual void RenderQuad(const TTovikQuad& Quad) = 0;
  virtual TTovikVertex* BeginBatch(int Kind, const TovikTexturePtr& Tex, int Blend, int& MaxPrims) = 0;
  virtual void EndBatch(int Count) = 0;
  virtual void SetClipRect(int X, int Y, int Width, int Height) = 0;
  virtual void SetViewTransform(float X, float Y, float DX, float DY, float Rotation, float ScaleX,
                                float ScaleY) = 0;

  // Textures and render targets.
  virtual void CreateTarget(int W, int H, bool ZBuffer, TovikTargetPtr& Target) = 0;
  virtual void TargetTexture(const TovikTargetPtr& Target, TovikTexturePtr& Tex) = 0;
  virtual void CreateTexture(int W, int H, TovikTexturePtr& Tex) = 0;
  virtual void CreateTextureEx(int W, int H, int Format, int Pool, TovikTexturePtr& Tex) = 0;
  virtual void WrapTexture(int W, int H, std::shared_ptr<plat::gfx::Texture> D3DTexture, TovikTexturePtr& Tex) = 0;
  virtual void Texture_FromMemory(const void* Data, int Size, bool Mipmaps, TovikTexturePtr& Tex) = 0;
  virtual int TextureWidth(const TovikTexturePtr& Tex, bool Requested) = 0;
  virtual int TextureHeight(const TovikTexturePtr& Tex, bool Requested) = 0;
  virtual void* LockTexture(const TovikTexturePtr& Tex, bool ReadOnly, int Left, int Top, int W, int H) = 0;
  virtual void UnlockTexture(const TovikTexturePtr& Tex) = 0;

  virtual void ResizeScreen(int Width, int Height, int BPP) = 0;

  // Batch control.
  virtual void FlushBatch(bool EndScene) = 0;
  virtual int GetPrimitiveKind() = 0;
  virtual void SetPrimitiveKind(int Kind) = 0;
  virtual void SetBlendMode(int Code) = 0;

  virtual plat::gfx::Device* GetDevice() = 0;
  virtual plat::gfx::Driver* GetDirect3D() = 0;

  virtual void UploadVertices(const TTovikVertex* Vertices, int Count) = 0;
  virtual TTovikVertex* VertexArray() = 0;
  virtual TovikTexturePtr CurrentTexture() = 0;
  virtual void SetCurrentTexture(const TovikTexturePtr& Tex) = 0;

  virtual const plat::gfx::Caps* DeviceCaps() = 0;
  virtual uint32_t TextureMemory() = 0;

  // Which graphics system the next StartUp creates its device with (the
  // OpenGL one unless set; tests pass the recording one).
  virtual void SetDriverFactory(TDriverFactory Factory) = 0;
};

using TovikEnginePtr = std::shared_ptr<ITovikEngine>;

// With Version 352: the one engine of the process, created on the first call
// and kept while anyone holds it; any other Version gives nullptr.
void CreateEngine(int Version, TovikEnginePtr& Engine);
