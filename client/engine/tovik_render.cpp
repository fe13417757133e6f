/*
 * Draws 2D primitives through one shared vertex buffer. Gfx_BeginScene picks the target and locks
 * the buffer, drawing calls append to it, and Gfx_FinishScene flushes, ends the scene and presents
 * the back buffer. Batched calls go through JoinBatch, which flushes when kind, texture or blend
 * code changes or the buffer is full; shapes go through DrawImmediate, which flushes first and
 * then draws from its own array. Both ways keep primitives in the order of the calls. Code that
 * changes device state has to flush beforehand, or pending primitives would be drawn with the new
 * state.
 */
#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>
#include <optional>

#include "client/engine/blend_codes.h"
#include "client/engine/tovik_impl.h"
#include "client/engine/tovik_texture.h"

using plat::gfx::Matrix;
using plat::gfx::Primitive;
using plat::gfx::RenderState;
using plat::gfx::Result;
using plat::gfx::StageState;

namespace {

constexpr uint32_t Value(auto e) { return static_cast<uint32_t>(e); }

// The other limits follow from these 4000 vertices: 1000 quads, 2000 lines or 1333 triangles.
constexpr int kVertexCapacity = 4000;
constexpr uint32_t kVertexBufferBytes = kVertexCapacity * sizeof(TTovikVertex);  // 96000
constexpr int kQuadCapacity = 1000;
// Six 16-bit indices for each quad. The highest index is 3999, well inside 16 bits.
constexpr uint32_t kIndexBufferBytes = kQuadCapacity * 6 * 2;  // 12000
// A flush comes once more than 1332 triangles are pending, so at most 1333 are held, using 3999 of
// the 4000 vertices.
constexpr int kTriangleFlushAbove = 1332;
constexpr int kLineCapacity = 2000;

// Fields not set here keep the defaults of TTovikVertex.
TTovikVertex MakeVertex(float X, float Y, uint32_t Color) {
  TTovikVertex v;
  v.X = X;
  v.Y = Y;
  v.Color = Color;
  return v;
}

}  // namespace

void TTovikImpl::BuildProjection(int W, int H) {
  // Puts the origin at the top left with Y pointing down. Y is negated and moved up by the height,
  // so with H = 600 a Y of 0 lands at 600.5, near the top of the 0 to 600 range. The net shift of
  // half a pixel left and up lines texels up with pixels, as Direct3D 9 rasterizing needs.
  ProjectionMatrix = Matrix::Scaling(1, -1, 1) * Matrix::Translation(-0.5f, H + 0.5f, 0) *
                     Matrix::OrthoOffCenterLH(0, static_cast<float>(W), 0, static_cast<float>(H), 0, 1);
}

// Builds what a new or freshly reset device lacks: surfaces, buffers, common states and
// transforms. Expects ReleaseSceneResources to have run before a reset, and returns false at the
// first buffer that can't be made.
bool TTovikImpl::CreateSceneResources() {
  ScreenSurface = Device->GetRenderTarget();
  ScreenDepthSurface = Device->GetDepthStencilSurface();
  // The device draws into the back buffer again.
  CurrentTarget.reset();
  for (TTarget* t : Targets) t->RestoreSurfaces();

  if (Device->CreateVertexBuffer(kVertexBufferBytes, plat::gfx::Pool::Default, VertexBuffer) != Result::Ok) {
    SetError("Can't create D3D vertex buffer");
    return false;
  }
  Device->SetStreamSource(VertexBuffer);

  if (Device->CreateIndexBuffer(kIndexBufferBytes, plat::gfx::Pool::Default, IndexBuffer) != Result::Ok) {
    SetError("Can't create D3D index buffer");
    return false;
  }
  void* p = IndexBuffer->Lock(0, 0);
  if (!p) {
    SetError("Can't lock D3D index buffer");
    return false;
  }
  uint16_t indices[kQuadCapacity * 6];
  for (int q = 0; q < kQuadCapacity; ++q) {
    uint16_t b = static_cast<uint16_t>(4 * q);
    uint16_t* i = indices + 6 * q;
    // Two triangles share the diagonal from corner 0 to corner 2. Quad 0 gives 0 1 2 2 3 0 and
    // quad 1 gives 4 5 6 6 7 4. The pattern never changes, so the buffer is filled just once for
    // each device set-up.
    i[0] = b;
    i[1] = b + 1;
    i[2] = b + 2;
    i[3] = b + 2;
    i[4] = b + 3;
    i[5] = b;
  }
  std::memcpy(p, indices, sizeof indices);
  IndexBuffer->Unlock();
  Device->SetIndices(IndexBuffer);

  using plat::gfx::Blend;
  Device->SetRenderState(RenderState::CullMode, Value(plat::gfx::Cull::None));
  Device->SetRenderState(RenderState::Lighting, 0);
  Device->SetRenderState(RenderState::AlphaBlendEnable, 1);
  Device->SetRenderState(RenderState::SrcBlend, Value(Blend::SrcAlpha));
  Device->SetRenderState(RenderState::DestBlend, Value(Blend::InvSrcAlpha));
  // Drops pixels whose alpha is 0, so that fully transparent parts don't write depth either.
  Device->SetRenderState(RenderState::AlphaTestEnable, 1);
  Device->SetRenderState(RenderState::AlphaRef, 1);
  Device->SetRenderState(RenderState::AlphaFunc, Value(plat::gfx::Cmp::GreaterEqual));

  using plat::gfx::TextureArg;
  using plat::gfx::TextureOp;
  Device->SetTextureStageState(0, StageState::ColorOp, Value(TextureOp::Modulate));
  Device->SetTextureStageState(0, StageState::ColorArg1, Value(TextureArg::Texture));
  Device->SetTextureStageState(0, StageState::ColorArg2, Value(TextureArg::Diffuse));
  Device->SetTextureStageState(0, StageState::AlphaOp, Value(TextureOp::Modulate));
  Device->SetTextureStageState(0, StageState::AlphaArg1, Value(TextureArg::Texture));
  Device->SetTextureStageState(0, StageState::AlphaArg2, Value(TextureArg::Diffuse));
  using plat::gfx::Filter;
  using plat::gfx::SamplerState;
  Device->SetSamplerState(0, SamplerState::MipFilter, Value(Filter::Point));
  Device->SetSamplerState(0, SamplerState::MagFilter, Value(LinearFilter ? Filter::Linear : Filter::Point));
  Device->SetSamplerState(0, SamplerState::MinFilter, Value(LinearFilter ? Filter::Linear : Filter::Point));

  PrepareBlendCodes();

  // These fields must agree with the states set above, because JoinBatch skips the device calls
  // when nothing seems to differ.
  BatchCount = 0;
  BatchKind = kBatchQuads;
  CurrentBlend = 2;
  FCurrentTexture.reset();
  Device->SetTransform(plat::gfx::Transform::View, ViewMatrix);
  Device->SetTransform(plat::gfx::Transform::Projection, ProjectionMatrix);
  return true;
}

bool TTovikImpl::Gfx_BeginScene(const TovikTargetPtr& Target) {
  // Comes first because it may reset the device, which returns drawing to the back buffer and
  // clears CurrentTarget.
  if (!Gfx_CheckDevice()) return false;
  if (FVertexArray) {
    SetError("Gfx_BeginScene: Scene is already being rendered");
    return false;
  }
  // With the same target as last time this block is skipped, so the view and projection set during
  // the previous scene stay in force.
  if (Target != CurrentTarget) {
    std::shared_ptr<plat::gfx::Surface> color, depth;
    int w = ScreenWidth, h = ScreenHeight;
    if (Target) {
      TovikTexturePtr tex;
      Target->GetTexture(tex);
      std::shared_ptr<plat::gfx::Texture> d3d;
      if (tex) tex->GetD3DTexture(d3d);
      // Drawing goes into the top level of the target's own texture.
      if (d3d) color = d3d->GetSurfaceLevel0();
      Target->GetDepthSurface(depth);
      w = Target->Width();
      h = Target->Height();
    } else {
      color = ScreenSurface;
      depth = ScreenDepthSurface;
    }
    // A target without a texture has no colour surface and fails here. CurrentTarget isn't changed
    // yet, so the next call tries the switch again.
    if (!color || Device->SetRenderTarget(color) != Result::Ok) {
      SetError("Gfx_BeginScene: Can't set render target");
      return false;
    }
    // Depth testing follows the target: a texture target needs its own depth surface, the screen
    // goes by the ZBuffer setting.
    Device->SetRenderState(RenderState::ZEnable, (Target ? depth != nullptr : ZBuffer) ? 1 : 0);
    BuildProjection(w, h);
    Device->SetTransform(plat::gfx::Transform::Projection, ProjectionMatrix);
    ViewMatrix = Matrix::Identity();
    Device->SetTransform(plat::gfx::Transform::View, ViewMatrix);
    CurrentTarget = Target;
  }
  Device->BeginScene();
  // From here on the scene counts as open, and drawing calls that need the buffer stop being
  // ignored.
  FVertexArray = static_cast<TTovikVertex*>(VertexBuffer->Lock(0, 0));
  return true;
}

void TTovikImpl::Gfx_FinishScene() {
  if (!Device) return;
  FlushBatch(true);
  Device->EndScene();
  // Only the back buffer is shown. A texture target is finished when its scene ends.
  if (!CurrentTarget) Device->Present();
}

void TTovikImpl::Gfx_ClearTarget(uint32_t Color) {
  if (!Device) return;
  bool depth;
  if (CurrentTarget) {
    std::shared_ptr<plat::gfx::Surface> surface;
    CurrentTarget->GetDepthSurface(surface);
    depth = surface != nullptr;
  } else {
    depth = ZBuffer;
  }
  // The depth bit is passed only when a depth buffer exists, as Direct3D rejects a clear of one
  // that is missing. 1.0 is the far end of the depth range.
  Device->Clear(plat::gfx::kClearTarget | (depth ? plat::gfx::kClearZBuffer : 0), Color, 1.0f, 0);
}

// Null unbinds. FCurrentTexture has to change together with the device, since later batches
// compare against it.
void TTovikImpl::BindTexture(const TovikTexturePtr& Tex) {
  std::shared_ptr<plat::gfx::Texture> d3d;
  if (Tex) Tex->GetD3DTexture(d3d);
  Device->SetTexture(0, d3d);
  FCurrentTexture = Tex;
}

// Draws the pending primitives and opens the buffer for more, or leaves it closed when EndScene is
// set. Kind, texture and blend code stay as they are, so the same batch can go on.
void TTovikImpl::FlushBatch(bool EndScene) {
  if (!FVertexArray) return;
  // An empty buffer stays locked, which makes repeated flushes cheap. At the end of a scene it
  // must be unlocked even when empty.
  if (BatchCount == 0 && !EndScene) return;
  // The device can't draw from a buffer that is still locked.
  VertexBuffer->Unlock();
  if (BatchCount > 0) {
    uint32_t n = static_cast<uint32_t>(BatchCount);
    switch (BatchKind) {
      case kBatchLines: Device->DrawPrimitive(Primitive::LineList, 0, n); break;
      case kBatchTriangles: Device->DrawPrimitive(Primitive::TriangleList, 0, n); break;
      // The index buffer turns 4 vertices into 2 triangles: 3 quads use 12 vertices and draw 6
      // triangles.
      case kBatchQuads: Device->DrawIndexedPrimitive(Primitive::TriangleList, 0, 0, 4 * n, 0, 2 * n); break;
    }
  }
  BatchCount = 0;
  // Locking again may return another address, so pointers taken before the flush are no longer
  // valid.
  FVertexArray = EndScene ? nullptr : static_cast<TTovikVertex*>(VertexBuffer->Lock(0, 0));
}

void TTovikImpl::JoinBatch(int Kind, const TovikTexturePtr& Tex, int Blend, bool Full) {
  if (BatchKind == Kind && !Full && Tex == FCurrentTexture && Blend == CurrentBlend) return;
  // The flush must come before the new kind, blend code and texture are set, because the pending
  // primitives belong to the old ones.
  FlushBatch(false);
  BatchKind = Kind;
  if (Blend != CurrentBlend) SetBlendMode(Blend);
  if (Tex != FCurrentTexture) BindTexture(Tex);
}

void TTovikImpl::RenderQuad(const TTovikQuad& Quad) {
  if (!FVertexArray) return;
  JoinBatch(kBatchQuads, Quad.Tex, Quad.Blend, BatchCount >= kQuadCapacity);
  // Read the pointer and count only after JoinBatch, which may have flushed, moved the buffer and
  // set the count to 0.
  std::memcpy(FVertexArray + 4 * BatchCount, Quad.V, sizeof Quad.V);
  ++BatchCount;
}

void TTovikImpl::RenderTriple(const TTovikTriple& Triple) {
  if (!FVertexArray) return;
  JoinBatch(kBatchTriangles, Triple.Tex, Triple.Blend, BatchCount > kTriangleFlushAbove);
  std::memcpy(FVertexArray + 3 * BatchCount, Triple.V, sizeof Triple.V);
  ++BatchCount;
}

void TTovikImpl::RenderBatchedLine(float X1, float Y1, float X2, float Y2, uint32_t Color, float Z) {
  if (!FVertexArray) return;
  // Batched lines use no texture and blend code 2, so mixing them with textured quads causes a
  // flush at each switch.
  JoinBatch(kBatchLines, nullptr, 2, BatchCount >= kLineCapacity);
  TTovikVertex* v = FVertexArray + 2 * BatchCount;
  v[0] = MakeVertex(X1, Y1, Color);
  v[0].Z = Z;
  v[1] = MakeVertex(X2, Y2, Color);
  v[1].Z = Z;
  ++BatchCount;
}

// Longer lists are drawn in runs that fit the vertex buffer.
void TTovikImpl::RenderTriangleList(std::span<const TTovikVertex> Vertices, const TovikTexturePtr& Tex, int Blend) {
  if (!FVertexArray) return;
  // Full is passed as true so that the copy below can start at the head of an empty buffer.
  JoinBatch(kBatchTriangles, Tex, Blend, true);
  size_t triangles = Vertices.size() / 3;
  // 1333 triangles fit at once, so a list of 3000 is drawn as 1333, 1333 and 334. One or two
  // vertices left over at the end are ignored.
  constexpr size_t kRun = kVertexCapacity / 3;
  for (size_t first = 0; first < triangles; first += kRun) {
    size_t n = std::min(kRun, triangles - first);
    std::memcpy(FVertexArray, Vertices.data() + 3 * first, 3 * n * sizeof(TTovikVertex));
    BatchCount = static_cast<int32_t>(n);
    FlushBatch(false);
  }
}

// Lets the caller write vertices straight into the buffer, up to MaxPrims primitives, and then
// report the number through EndBatch. Other drawing calls must not come between the two, as they
// write to the same place. Returns null with MaxPrims 0 outside a scene or for an unknown kind.
TTovikVertex* TTovikImpl::BeginBatch(int Kind, const TovikTexturePtr& Tex, int Blend, int& MaxPrims) {
  MaxPrims = 0;
  if (!FVertexArray) return nullptr;
  if (Kind < kBatchLines || Kind > kBatchQuads) return nullptr;
  JoinBatch(Kind, Tex, Blend, true);
  // The kind doubles as the number of vertices in one primitive, so triangles get 4000 / 3 = 1333.
  MaxPrims = kVertexCapacity / Kind;
  return FVertexArray;
}

void TTovikImpl::EndBatch(int Count) {
  int limit = BatchKind >= kBatchLines && BatchKind <= kBatchQuads ? kVertexCapacity / BatchKind : 0;
  // Only sets the count; the drawing happens at the next flush. Clamping keeps a wrong count from
  // making the device read past the buffer, and a negative one means nothing to draw.
  BatchCount = std::clamp(Count, 0, limit);
}

void TTovikImpl::DrawImmediate(int Kind, int Blend, Primitive Type, uint32_t Count,
                               const std::vector<TTovikVertex>& Vertices) {
  if (!FVertexArray) return;
  // Primitives batched earlier must reach the device first, or they would cover a shape that was
  // asked for after them.
  FlushBatch(false);
  BatchKind = Kind;
  SetBlendMode(Blend);
  if (FCurrentTexture) BindTexture(nullptr);
  // Too few vertices for the count draw nothing, but the flush and the state changes above have
  // still been made.
  if (Count > 0 && Vertices.size() >= plat::gfx::VerticesFor(Type, Count))
    Device->DrawPrimitiveUP(Type, Count, Vertices.data());
}

void TTovikImpl::DrawGradientLine(float X1, float Y1, float X2, float Y2, uint32_t Color1, uint32_t Color2,
                                  int Blend) {
  DrawImmediate(kBatchLines, Blend, Primitive::LineList, 1, {MakeVertex(X1, Y1, Color1), MakeVertex(X2, Y2, Color2)});
}

void TTovikImpl::DrawTriangle(float X1, float Y1, float X2, float Y2, float X3, float Y3, uint32_t Color, bool Filled,
                              int Blend) {
  std::vector<TTovikVertex> v{MakeVertex(X1, Y1, Color), MakeVertex(X2, Y2, Color), MakeVertex(X3, Y3, Color)};
  if (Filled) {
    DrawImmediate(kBatchLines, Blend, Primitive::TriangleList, 1, v);
  } else {
    // The first corner is repeated so that three lines close the outline.
    v.push_back(v[0]);
    DrawImmediate(kBatchLines, Blend, Primitive::LineStrip, 3, v);
  }
}

void TTovikImpl::DrawQuad(float X1, float Y1, float X2, float Y2, float X3, float Y3, float X4, float Y4,
                          uint32_t Color1, uint32_t Color2, uint32_t Color3, uint32_t Color4, bool Filled, int Blend) {
  std::vector<TTovikVertex> v{MakeVertex(X1, Y1, Color1), MakeVertex(X2, Y2, Color2), MakeVertex(X3, Y3, Color3),
                              MakeVertex(X4, Y4, Color4)};
  if (Filled) {
    // The fan makes triangles 1-2-3 and 1-3-4, so the corners must be given in order around the
    // shape.
    DrawImmediate(kBatchLines, Blend, Primitive::TriangleFan, 2, v);
  } else {
    v.push_back(v[0]);
    DrawImmediate(kBatchLines, Blend, Primitive::LineStrip, 4, v);
  }
}

void TTovikImpl::DrawRectangle(float X, float Y, float Width, float Height, uint32_t Color, bool Filled, int Blend) {
  DrawQuad(X, Y, X + Width, Y, X + Width, Y + Height, X, Y + Height, Color, Color, Color, Color, Filled, Blend);
}

// Count is cut to the points given.
void TTovikImpl::DrawPolygon(std::span<const TPoint> Points, uint32_t Color, bool Filled, int Blend, int Count) {
  size_t n = std::min(Points.size(), static_cast<size_t>(std::max(Count, 0)));
  std::vector<TTovikVertex> v;
  v.reserve(n + 1);
  for (size_t i = 0; i < n; ++i)
    v.push_back(MakeVertex(static_cast<float>(Points[i].X), static_cast<float>(Points[i].Y), Color));
  if (Filled) {
    // A fan of n points has n - 2 triangles, so 5 points give 3. It fills correctly only if the
    // whole outline is visible from the first point, as with convex shapes. Fewer than 3 points
    // draw nothing.
    DrawImmediate(kBatchLines, Blend, Primitive::TriangleFan, n >= 3 ? static_cast<uint32_t>(n - 2) : 0, v);
  } else {
    if (n > 0) v.push_back(v[0]);
    // With the first point repeated, n + 1 points make n lines. A single point draws nothing.
    DrawImmediate(kBatchLines, Blend, Primitive::LineStrip, n >= 2 ? static_cast<uint32_t>(n) : 0, v);
  }
}

void TTovikImpl::DrawTriangles(std::span<const TPoint> Points, uint32_t Color, int Blend, int Count) {
  size_t n = std::min(Points.size(), static_cast<size_t>(std::max(Count, 0)));
  std::vector<TTovikVertex> v;
  v.reserve(n);
  for (size_t i = 0; i < n; ++i)
    v.push_back(MakeVertex(static_cast<float>(Points[i].X), static_cast<float>(Points[i].Y), Color));
  // Incomplete triangles are dropped: 8 points give 2.
  DrawImmediate(kBatchTriangles, Blend, Primitive::TriangleList, static_cast<uint32_t>(n / 3), v);
}

// Builds a centre vertex followed by n + 1 points along the rim, with about one segment for each
// unit of RadiusX. The layout serves as a fan when filled, and is adjusted to a line strip for
// outlines.
void TTovikImpl::DrawRound(float X, float Y, float RadiusX, float RadiusY, bool CutRadiusY, bool Arc,
                           float StartAngle, float EndAngle, uint32_t Color, bool Closed, bool Filled, int Blend) {
  // The limit of 1000 bounds the vertex count at 1002. For an ellipse only RadiusX is limited, and
  // it alone decides the number of segments.
  float r = std::min(RadiusX, 1000.0f);
  float ry = CutRadiusY ? r : RadiusY;
  int n = static_cast<int>(std::nearbyint(r));
  // Radii that round to 0 have no segments and would divide by zero below. The empty call still
  // flushes and sets the blend code.
  if (n < 1) {
    DrawImmediate(kBatchLines, Blend, Primitive::LineStrip, 0, {});
    return;
  }
  std::vector<TTovikVertex> v(n + 2);
  v[0] = MakeVertex(X, Y, Color);
  for (int i = 1; i <= n + 1; ++i) {
    // Angles are turned from degrees to radians. An arc from 0 to 90 with radius 10 has 10 steps
    // of 9 degrees, and both end angles are hit exactly.
    double a = Arc ? 2 * std::numbers::pi * (StartAngle + (i - 1) * (EndAngle - StartAngle) / n) / 360
                   : 2 * std::numbers::pi * (i - 1) / n;
    v[i] = MakeVertex(static_cast<float>(X + r * std::cos(a)), static_cast<float>(Y + ry * std::sin(a)), Color);
  }
  if (Filled) {
    DrawImmediate(kBatchLines, Blend, Primitive::TriangleFan, static_cast<uint32_t>(n), v);
    return;
  }
  // An outline doesn't need the centre, so its slot takes the last rim point and the strip starts
  // there. For a closed arc this adds the chord between the ends; for a full circle the extra line
  // has practically no length.
  v[0].X = v[n + 1].X;
  v[0].Y = v[n + 1].Y;
  if (!Arc || Closed) {
    DrawImmediate(kBatchLines, Blend, Primitive::LineStrip, static_cast<uint32_t>(n + 1), v);
  } else {
    // An open arc has no chord, so the first slot goes and n lines join the remaining n + 1
    // points.
    v.erase(v.begin());
    DrawImmediate(kBatchLines, Blend, Primitive::LineStrip, static_cast<uint32_t>(n), v);
  }
}

void TTovikImpl::DrawCircle(float X, float Y, float Radius, uint32_t Color, bool Filled, int Blend) {
  DrawRound(X, Y, Radius, Radius, true, false, 0, 0, Color, true, Filled, Blend);
}

void TTovikImpl::DrawEllipse(float X, float Y, float RadiusX, float RadiusY, uint32_t Color, bool Filled, int Blend) {
  DrawRound(X, Y, RadiusX, RadiusY, false, false, 0, 0, Color, true, Filled, Blend);
}

void TTovikImpl::DrawArc(float X, float Y, float Radius, float StartAngle, float EndAngle, uint32_t Color,
                         bool Closed, bool Filled, int Blend) {
  DrawRound(X, Y, Radius, Radius, true, true, StartAngle, EndAngle, Color, Closed, Filled, Blend);
}

void TTovikImpl::SetClipRect(int X, int Y, int Width, int Height) {
  if (!Device) return;
  // Batched primitives belong to the old clip area and must be drawn before it changes.
  FlushBatch(false);
  int tw = ScreenWidth, th = ScreenHeight;
  if (CurrentTarget) {
    TovikTexturePtr tex;
    CurrentTarget->GetTexture(tex);
    tw = tex ? tex->Width(false) : 0;
    th = tex ? tex->Height(false) : 0;
  }
  // A width of 0 stands for the whole target, whatever the other values are.
  if (Width == 0) {
    X = 0;
    Y = 0;
    Width = tw;
    Height = th;
  } else {
    // Cutting at the left or top edge shortens the rectangle by the same amount: X = -10 with
    // Width 100 becomes X = 0 with Width 90.
    if (X < 0) {
      Width += X;
      X = 0;
    }
    if (Y < 0) {
      Height += Y;
      Y = 0;
    }
    if (X + Width > tw) Width = tw - X;
    if (Y + Height > th) Height = th - Y;
    // A rectangle fully outside ends up with a negative size. X = 900 on a screen 800 wide gives
    // -100, which becomes 0.
    Width = std::max(Width, 0);
    Height = std::max(Height, 0);
  }
  Device->SetViewport(plat::gfx::Viewport{X, Y, Width, Height, 0.0f, 1.0f});
  // Maps exactly the clip rectangle onto the viewport, so drawing keeps using target coordinates
  // and doesn't shift with the rectangle. It has the same flip and half-pixel shift as
  // BuildProjection, but leaves the ProjectionMatrix field alone.
  Matrix m = Matrix::Scaling(1, -1, 1) * Matrix::Translation(-0.5f, 0.5f, 0) *
             Matrix::OrthoOffCenterLH(static_cast<float>(X), static_cast<float>(X + Width),
                                      static_cast<float>(-(Y + Height)), static_cast<float>(-Y), 0, 1);
  Device->SetTransform(plat::gfx::Transform::Projection, m);
}

void TTovikImpl::SetViewTransform(float X, float Y, float DX, float DY, float Rotation, float ScaleX, float ScaleY) {
  if (!Device) return;
  FlushBatch(false);
  // A ScaleY of 0 is the request to switch the transform off.
  if (ScaleY == 0) {
    ViewMatrix = Matrix::Identity();
  } else {
    // Scales and turns around the point (X, Y), then moves by (DX, DY); the factors apply from
    // left to right. With X = 100, DX = 5, ScaleX = 2 and no rotation, x = 110 becomes 10, then
    // 20, then 125.
    ViewMatrix = Matrix::Translation(-X, -Y, 0) * Matrix::Scaling(ScaleX, ScaleY, 1) * Matrix::RotationZ(-Rotation) *
                 Matrix::Translation(X + DX, Y + DY, 0);
  }
  Device->SetTransform(plat::gfx::Transform::View, ViewMatrix);
}

// Every blend code's stage-0 set-up, textured and not, is handed to the device
// ahead of the first frame (the states set above are the common ones).
void TTovikImpl::PrepareBlendCodes() {
  using plat::gfx::TextureOp;
  if (!GrayShader) Device->CreatePixelShader(GrayShaderCode, GrayShader);
  plat::gfx::StageSetup base{};
  base.colorArg1 = base.alphaArg1 = Value(plat::gfx::TextureArg::Texture);
  base.colorArg2 = base.alphaArg2 = Value(plat::gfx::TextureArg::Diffuse);
  base.alphaFunc = Value(plat::gfx::Cmp::GreaterEqual);
  std::vector<plat::gfx::StageSetup> setups;
  for (int Code = 0; Code <= 124; ++Code) {
    std::optional<TBlendRecipe> recipe = FindBlendRecipe(Code);
    plat::gfx::StageSetup s = base;
    s.colorOp = s.alphaOp = Value(TextureOp::Modulate);
    // Gray codes keep the plain modulate operations and differ by their shader, the same split
    // that SetBlendMode makes.
    if (recipe && recipe->Gray) {
      s.shader = GrayShader;
    } else if (recipe) {
      s.colorOp = Value(recipe->ColorOp);
      s.alphaOp = Value(recipe->AlphaOp);
    } else if (Code != 0) {
      continue;  // the common states only, as code 0
    }
    for (bool textured : {true, false}) {
      s.textured = textured;
      setups.push_back(s);
    }
  }
  Device->Prepare(setups);
}

// Applies a blend code without flushing, so callers with pending primitives must flush first. The
// code is recorded even without a device.
void TTovikImpl::SetBlendMode(int Code) {
  CurrentBlend = Code;
  if (!Device) return;
  using plat::gfx::TextureOp;
  // The previous code may have left other operations, so they go back to modulate before the
  // recipe is looked at.
  Device->SetTextureStageState(0, StageState::ColorOp, Value(TextureOp::Modulate));
  Device->SetTextureStageState(0, StageState::AlphaOp, Value(TextureOp::Modulate));
  std::optional<TBlendRecipe> recipe = FindBlendRecipe(Code);
  if (recipe && recipe->Gray) {
    Device->SetRenderState(RenderState::SrcBlend, Value(recipe->Source));
    Device->SetRenderState(RenderState::DestBlend, Value(recipe->Dest));
    Device->SetTextureStageState(0, StageState::ColorOp, Value(TextureOp::Modulate));
    Device->SetTextureStageState(0, StageState::AlphaOp, Value(TextureOp::Modulate));
    Device->SetPixelShader(GrayShader);
    return;
  }
  // Removes the gray shader, which would otherwise stay active for the codes that follow.
  Device->SetPixelShader(nullptr);
  // An unknown code leaves the source and destination factors of the previous code in place.
  if (!recipe) return;
  if (recipe->SetsAlphaBlending) Device->SetRenderState(RenderState::AlphaBlendEnable, 1);
  Device->SetRenderState(RenderState::SrcBlend, Value(recipe->Source));
  Device->SetRenderState(RenderState::DestBlend, Value(recipe->Dest));
  if (recipe->ColorOp != TextureOp::Modulate) Device->SetTextureStageState(0, StageState::ColorOp, Value(recipe->ColorOp));
  if (recipe->AlphaOp != TextureOp::Modulate) Device->SetTextureStageState(0, StageState::AlphaOp, Value(recipe->AlphaOp));
}

// Copies vertices to the start of the shared buffer, at most 4000 of them. BatchCount isn't
// changed, and pending primitives would have their vertices overwritten, so flush before calling
// this in a scene.
void TTovikImpl::UploadVertices(const TTovikVertex* Vertices, int Count) {
  if (!Device || !VertexBuffer || !Vertices) return;
  size_t n = static_cast<size_t>(std::clamp(Count, 0, kVertexCapacity));
  // In an open scene the buffer is already locked, so the copy uses that pointer. Otherwise it is
  // locked just for this copy.
  if (FVertexArray) {
    std::memcpy(FVertexArray, Vertices, n * sizeof(TTovikVertex));
  } else if (void* p = VertexBuffer->Lock(0, 0)) {
    std::memcpy(p, Vertices, n * sizeof(TTovikVertex));
    VertexBuffer->Unlock();
  }
  Device->SetStreamSource(VertexBuffer);
}
