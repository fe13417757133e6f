#pragma once

#include <cstdint>

// Values of the graphics device layer. Numbers follow the classic Direct3D 9
// numbering so that callers and stored data that carry them stay valid.
namespace plat::gfx {

// Pixel formats.
enum class Format : int32_t {
  Unknown = 0,
  R8G8B8 = 20,
  A8R8G8B8 = 21,
  X8R8G8B8 = 22,
  R5G6B5 = 23,
  X1R5G5B5 = 24,
  A1R5G5B5 = 25,
  A4R4G4B4 = 26,
  R3G3B2 = 27,
  A8 = 28,
  A8R3G3B2 = 29,
  X4R4G4B4 = 30,
  D16 = 80,
};

// Bytes per pixel of the colour formats textures can have; 0 for the others.
int BytesPerPixel(Format format);

// Memory pools. Default-pool resources are lost with the device and must be
// released before a reset; managed ones survive it.
enum class Pool : int32_t { Default = 0, Managed = 1, SystemMem = 2 };

enum class Result {
  Ok,
  DeviceLost,      // cannot draw now; wait
  DeviceNotReset,  // lost, may be reset now
  InvalidCall,
  NotAvailable,
  OutOfMemory,
};

enum class SwapEffect : uint32_t { None = 0, Discard = 1, Flip = 2, Copy = 3 };

constexpr uint32_t kPresentIntervalDefault = 0;
constexpr uint32_t kPresentIntervalOne = 1;
constexpr uint32_t kPresentIntervalImmediate = 0x80000000u;
constexpr uint32_t kPresentFlagLockableBackBuffer = 1;

struct PresentParams {
  int backBufferWidth = 0;
  int backBufferHeight = 0;
  Format backBufferFormat = Format::Unknown;
  int backBufferCount = 0;
  int multiSampleType = 0;
  int multiSampleQuality = 0;
  SwapEffect swapEffect = SwapEffect::None;
  void* deviceWindow = nullptr;
  bool windowed = false;
  bool enableAutoDepthStencil = false;
  Format autoDepthStencilFormat = Format::Unknown;
  uint32_t flags = 0;
  int fullScreenRefreshRate = 0;
  uint32_t presentationInterval = kPresentIntervalDefault;
};

struct DisplayMode {
  int width = 0;
  int height = 0;
  int refreshRate = 0;
  Format format = Format::Unknown;
};

// What the device can do (the few figures callers look at).
struct Caps {
  int maxTextureWidth = 0;
  int maxTextureHeight = 0;
  uint32_t pixelShaderVersion = 0;  // 0x0101 for 1.1
  uint32_t maxPrimitiveCount = 0;
  uint32_t maxVertexIndex = 0;
};

// Render states with their numbers.
enum class RenderState : uint32_t {
  ZEnable = 7,
  AlphaTestEnable = 15,
  SrcBlend = 19,
  DestBlend = 20,
  CullMode = 22,
  AlphaRef = 24,
  AlphaFunc = 25,
  AlphaBlendEnable = 27,
  Lighting = 137,
};

enum class Blend : uint32_t {
  Zero = 1,
  One = 2,
  SrcColor = 3,
  InvSrcColor = 4,
  SrcAlpha = 5,
  InvSrcAlpha = 6,
  DestAlpha = 7,
  InvDestAlpha = 8,
  DestColor = 9,
  InvDestColor = 10,
};

enum class Cull : uint32_t { None = 1, Cw = 2, Ccw = 3 };

enum class Cmp : uint32_t {
  Never = 1,
  Less = 2,
  Equal = 3,
  LessEqual = 4,
  Greater = 5,
  NotEqual = 6,
  GreaterEqual = 7,
  Always = 8,
};

// Texture stage states and the stage operations.
enum class StageState : uint32_t {
  ColorOp = 1,
  ColorArg1 = 2,
  ColorArg2 = 3,
  AlphaOp = 4,
  AlphaArg1 = 5,
  AlphaArg2 = 6,
  ColorArg0 = 26,
  AlphaArg0 = 27,
};

enum class TextureOp : uint32_t {
  Disable = 1,
  SelectArg1 = 2,
  SelectArg2 = 3,
  Modulate = 4,
  Modulate2x = 5,
  Modulate4x = 6,
  Add = 7,
  MultiplyAdd = 25,
};

enum class TextureArg : uint32_t { Diffuse = 0, Current = 1, Texture = 2 };

enum class SamplerState : uint32_t { MagFilter = 5, MinFilter = 6, MipFilter = 7 };

enum class Filter : uint32_t { None = 0, Point = 1, Linear = 2 };

enum class Transform : uint32_t { View = 2, Projection = 3 };

enum class Primitive : uint32_t {
  PointList = 1,
  LineList = 2,
  LineStrip = 3,
  TriangleList = 4,
  TriangleStrip = 5,
  TriangleFan = 6,
};

// Vertices needed for `count` primitives of `type`.
uint32_t VerticesFor(Primitive type, uint32_t count);

// Clear flags.
constexpr uint32_t kClearTarget = 1;
constexpr uint32_t kClearZBuffer = 2;
constexpr uint32_t kClearStencil = 4;

struct Viewport {
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
  float minZ = 0.0f;
  float maxZ = 1.0f;
};

struct Rect {
  int left = 0;
  int top = 0;
  int right = 0;
  int bottom = 0;
};

// The one vertex layout: position, diffuse colour (A8R8G8B8), one set of
// texture coordinates; 24 bytes, as streams are laid out.
struct Vertex {
  float x, y, z;
  uint32_t color;
  float u, v;
};
static_assert(sizeof(Vertex) == 24);
constexpr uint32_t kVertexStride = sizeof(Vertex);

}  // namespace plat::gfx
