/*
 * Checks what the engine hands to the device, using a device that records each draw with its
 * vertices, texture and states instead of showing pixels. Drawing calls of the same kind, texture
 * and blend code collect in a batch, which goes out when one of these changes, when the buffer is
 * full, on an explicit flush or when the scene finishes. The tests therefore finish or flush first
 * and read the recorded draws afterwards. Further tests cover scene rules, render target
 * projection, clipping and the device states behind each blend code.
 */
#include <gtest/gtest.h>

#include "client/engine/blend_codes.h"
#include "client/engine/tovik_engine.h"
#include "tests/support/recording_engine.h"

using orv::test::RecordingEngine;
using plat::gfx::Blend;
using plat::gfx::Primitive;
using plat::gfx::RecordedDraw;
using plat::gfx::TextureOp;

namespace {

// A 10 x 10 quad at the given x, white so that the vertex colour changes nothing. A null texture
// is allowed and gives an untextured quad.
TTovikQuad MakeQuad(TovikTexturePtr tex, int blend, float x = 0) {
  TTovikQuad q;
  q.V[0] = {x, 0, 0, 0xFFFFFFFF, 0, 0};
  q.V[1] = {x + 10, 0, 0, 0xFFFFFFFF, 1, 0};
  q.V[2] = {x + 10, 10, 0, 0xFFFFFFFF, 1, 1};
  q.V[3] = {x, 10, 0, 0xFFFFFFFF, 0, 1};
  q.Tex = std::move(tex);
  q.Blend = blend;
  return q;
}

// Sets no texture, so in the batch tests a triple differs from the quads in texture as well as in
// kind.
TTovikTriple MakeTriple(int blend) {
  TTovikTriple t;
  t.V[1].X = 5;
  t.V[2].Y = 5;
  t.Blend = blend;
  return t;
}

// Opens the scene and then clears the record, so that index 0 is the test's own first draw. The
// check is an EXPECT because the ASSERT macros return from the function, which a constructor does
// not permit.
struct Scene : RecordingEngine {
  Scene() {
    engine->CreateTexture(16, 16, texA);
    engine->CreateTexture(16, 16, texB);
    EXPECT_TRUE(engine->Gfx_BeginScene(nullptr));
    Device().ClearRecord();
  }
  const std::vector<RecordedDraw>& Draws() { return Device().Draws(); }
  TovikTexturePtr texA, texB;
};

}  // namespace

TEST(TovikBatch, QuadsLinesAndTrianglesSplitAtTheirLimits) {
  struct Case {
    const char* name;
    int kind, count;
    std::vector<uint32_t> draws;
  };
  // Draw counts are in primitives, two triangles for each quad. The limits all fit 4000 vertices:
  // 1000 quads of 4, 2000 lines of 2, and 1333 triangles of 3, which use 3999. One item more must
  // open a second draw and not be lost.
  const std::vector<Case> cases = {
      {"1000 quads", 4, 1000, {2000}},     {"1001 quads", 4, 1001, {2000, 2}},
      {"1333 triangles", 3, 1333, {1333}}, {"1334 triangles", 3, 1334, {1333, 1}},
      {"2000 lines", 2, 2000, {2000}},     {"2001 lines", 2, 2001, {2000, 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Scene s;
    for (int i = 0; i < c.count; ++i) {
      // The position changes from quad to quad but texture and blend do not, so only a full buffer
      // can split the batch.
      if (c.kind == 4) s.engine->RenderQuad(MakeQuad(s.texA, 2, static_cast<float>(i)));
      if (c.kind == 3) s.engine->RenderTriple(MakeTriple(2));
      if (c.kind == 2) s.engine->RenderBatchedLine(0, 0, 5, 5, 0xFFFFFFFF, 0);
    }
    // Sends the unfinished last batch; without it the remainder would be missing from the record.
    s.engine->Gfx_FinishScene();
    std::vector<uint32_t> counts;
    for (const RecordedDraw& d : s.Draws()) counts.push_back(d.count);
    EXPECT_EQ(counts, c.draws);
  }
}

TEST(TovikBatch, QuadsKeepTheirVerticesAndTexture) {
  Scene s;
  s.engine->RenderQuad(MakeQuad(s.texA, 123, 0));
  s.engine->RenderQuad(MakeQuad(s.texA, 123, 20));
  s.engine->Gfx_FinishScene();
  ASSERT_EQ(s.Draws().size(), 1u);
  const RecordedDraw& d = s.Draws()[0];
  EXPECT_EQ(d.type, Primitive::TriangleList);
  std::shared_ptr<plat::gfx::Texture> tex;
  s.texA->GetD3DTexture(tex);
  EXPECT_EQ(d.texture, tex.get());
  ASSERT_EQ(d.vertices.size(), 12u);
  // Quad q is drawn as corners 0, 1, 2 and 2, 3, 0.
  std::vector<float> xs;
  for (const plat::gfx::Vertex& v : d.vertices) xs.push_back(v.x);
  // The corners of a quad have x 0, 10, 10, 0, so the order 0, 1, 2, 2, 3, 0 gives 0, 10, 10, 10,
  // 0, 0; the second quad is the same shifted by 20.
  EXPECT_EQ(xs, (std::vector<float>{0, 10, 10, 10, 0, 0, 20, 30, 30, 30, 20, 20}));
  EXPECT_TRUE(d.toBackBuffer);
}

TEST(TovikBatch, ChangeOfTextureBlendOrKindFlushes) {
  Scene s;
  s.engine->RenderQuad(MakeQuad(s.texA, 2));
  s.engine->RenderQuad(MakeQuad(s.texA, 123));  // same texture, other blend
  s.engine->RenderQuad(MakeQuad(s.texB, 123));  // other texture
  s.engine->RenderTriple(MakeTriple(123));       // other kind
  s.engine->SetClipRect(0, 0, 0, 0);             // flushes too
  s.engine->RenderQuad(MakeQuad(nullptr, 123));
  s.engine->Gfx_FinishScene();
  // Four textured or plain shapes before the clip call and one quad after it make five draws;
  // SetClipRect sends what is waiting but adds no draw of its own.
  ASSERT_EQ(s.Draws().size(), 5u);
  EXPECT_EQ(s.Draws()[0].destBlend, static_cast<uint32_t>(Blend::InvSrcAlpha));
  EXPECT_EQ(s.Draws()[1].texture, s.Draws()[0].texture);
  EXPECT_NE(s.Draws()[2].texture, s.Draws()[1].texture);
  // Quads and triples both reach the device as triangle lists, so the missing texture is what
  // marks this draw as the triple.
  EXPECT_EQ(s.Draws()[3].type, Primitive::TriangleList);
  EXPECT_EQ(s.Draws()[3].texture, nullptr);
  EXPECT_EQ(s.Draws()[4].texture, nullptr);
}

TEST(TovikBatch, LongListsAndPolygonsStayInsideBuffers) {
  Scene s;
  // 5000 vertices hold 1666 whole triangles, sent as 1333 + 333; the two vertices left over are
  // dropped.
  std::vector<TTovikVertex> list(5000);
  s.engine->RenderTriangleList(list, nullptr, 2);
  std::vector<TPoint> points{{0, 0}, {10, 0}, {10, 10}, {0, 10}};
  s.engine->DrawPolygon(points, 0xFFFFFFFF, true, 2, 100);     // Count beyond the array
  s.engine->DrawPolygon(points, 0xFFFFFFFF, false, 2, 3);      // outline of the first three
  s.engine->DrawTriangles(points, 0xFFFFFFFF, 2, 7);           // one whole triangle
  s.engine->Gfx_FinishScene();
  ASSERT_EQ(s.Draws().size(), 5u);
  EXPECT_EQ(s.Draws()[0].count, 1333u);
  EXPECT_EQ(s.Draws()[1].count, 333u);
  EXPECT_EQ(s.Draws()[2].type, Primitive::TriangleFan);
  // The count of 100 is cut to the 4 points there are, and a fan of 4 points has 2 triangles.
  EXPECT_EQ(s.Draws()[2].count, 2u);
  EXPECT_EQ(s.Draws()[3].type, Primitive::LineStrip);
  // Three points plus a return to the first make 3 lines. The third point has x 10, so ending on x
  // 0 proves that the outline is closed.
  EXPECT_EQ(s.Draws()[3].count, 3u);
  EXPECT_EQ(s.Draws()[3].vertices.back().x, 0.0f);  // back to the first point
  // The count of 7 is cut to 4 points, which hold one triangle and a spare point.
  EXPECT_EQ(s.Draws()[4].count, 1u);
}

TEST(TovikBatch, CirclesUseOneSegmentPerPixelOfRadius) {
  Scene s;
  s.engine->DrawCircle(50, 50, 0.4f, 0xFFFFFFFF, true, 2);
  s.engine->DrawCircle(50, 50, 5000, 0xFFFFFFFF, true, 2);
  s.engine->DrawCircle(50, 50, 4, 0xFFFFFFFF, false, 2);
  s.engine->DrawArc(50, 50, 4, 0, 90, 0xFFFFFFFF, false, false, 2);
  s.engine->Gfx_FinishScene();
  // Four calls but three draws: a radius of 0.4 gives no segment at all, so nothing is sent.
  ASSERT_EQ(s.Draws().size(), 3u);
  // The radius of 5000 would ask for 5000 segments; the number is capped at 1000.
  EXPECT_EQ(s.Draws()[0].count, 1000u);
  EXPECT_EQ(s.Draws()[1].type, Primitive::LineStrip);
  EXPECT_EQ(s.Draws()[1].count, 5u);  // closed ring
  EXPECT_EQ(s.Draws()[2].count, 4u);  // the arc alone
  // The arc ends at 90 degrees, where y is 50 + 4 * sin(90) = 54, so angles turn towards larger y.
  EXPECT_FLOAT_EQ(s.Draws()[2].vertices.back().y, 54.0f);
}

TEST(TovikScene, BeginTwiceFailsAndDrawingNeedsAScene) {
  RecordingEngine r;
  // Drawn before any scene, this quad must be discarded and not kept for the scene opened next,
  // which is why the record is still empty at the end.
  r.engine->RenderQuad(MakeQuad(nullptr, 2));
  EXPECT_EQ(r.engine->VertexArray(), nullptr);
  ASSERT_TRUE(r.engine->Gfx_BeginScene(nullptr));
  // The refused second begin leaves the first scene open, so a single finish is enough to close
  // it.
  EXPECT_FALSE(r.engine->Gfx_BeginScene(nullptr));
  EXPECT_EQ(r.engine->LastErrorText(), "Gfx_BeginScene: Scene is already being rendered");
  r.engine->Gfx_FinishScene();
  EXPECT_EQ(r.engine->VertexArray(), nullptr);
  EXPECT_TRUE(r.Device().Draws().empty());
}

TEST(TovikScene, TargetScenesGetTheirOwnProjectionAndDoNotPresent) {
  RecordingEngine r;
  TovikTargetPtr target;
  r.engine->CreateTarget(128, 64, false, target);
  ASSERT_TRUE(r.engine->Gfx_BeginScene(target));
  r.engine->RenderQuad(MakeQuad(nullptr, 2));
  r.engine->Gfx_FinishScene();
  ASSERT_EQ(r.Device().Draws().size(), 1u);
  const RecordedDraw& d = r.Device().Draws()[0];
  EXPECT_FALSE(d.toBackBuffer);
  EXPECT_EQ(d.viewport.width, 128);
  // Pixel (x, y) lands on the centre of pixel (x, y) counted from the top.
  auto p = plat::gfx::TransformPoint(d.projection, 0, 0, 0);
  // Projected coordinates run from -1 to 1 with y pointing up. Adding 1, halving and scaling by
  // 128 gives pixels from the left; using 1 - y does the same from the top.
  EXPECT_FLOAT_EQ((p[0] + 1) / 2 * 128, -0.5f);
  EXPECT_FLOAT_EQ((1 - p[1]) / 2 * 64, -0.5f);
  EXPECT_EQ(r.Device().CountCalls(plat::gfx::RecordedCall::Present), 0);

  TovikTexturePtr none;
  r.engine->TargetTexture(nullptr, none);
  EXPECT_EQ(none, nullptr);
  // Both getters must hand out the same texture object, not a second wrapper around it.
  TovikTexturePtr t1, t2;
  target->GetTexture(t1);
  target->GetTextureAgain(t2);
  EXPECT_EQ(t1, t2);
}

TEST(TovikScene, ClipRectIsCutToTheTarget) {
  struct Case {
    int x, y, w, h;
    plat::gfx::Viewport expect;
  };
  // A width of 0 selects the whole target, whatever the height. Otherwise the edges are cut: -10
  // with width 30 ends at 20, and -5 with height 40 ends at 35, leaving 20 x 35. A rectangle
  // beginning at 900, past the right edge, keeps its x but has width 0.
  const Case cases[] = {
      {0, 0, 0, 5, {0, 0, 800, 600}},        {10, 20, 30, 40, {10, 20, 30, 40}},
      {-10, -5, 30, 40, {0, 0, 20, 35}},     {790, 590, 30, 40, {790, 590, 10, 10}},
      {900, 10, 30, 40, {900, 10, 0, 40}},
  };
  for (const Case& c : cases) {
    RecordingEngine r;
    ASSERT_TRUE(r.engine->Gfx_BeginScene(nullptr));
    r.engine->SetClipRect(c.x, c.y, c.w, c.h);
    plat::gfx::Viewport v = r.Device().GetViewport();
    EXPECT_EQ(v.x, c.expect.x);
    EXPECT_EQ(v.y, c.expect.y);
    EXPECT_EQ(v.width, c.expect.width);
    EXPECT_EQ(v.height, c.expect.height);
    r.engine->Gfx_FinishScene();
  }
}

TEST(TovikBlend, EveryCodeSetsItsFactorsAndStageOperations) {
  using B = Blend;
  using O = TextureOp;
  struct Case {
    int code;
    B src, dst;
    O color, alpha;
    bool shader;
  };
  const O M = O::Modulate;
  // The order of rows matters: 101 sets no factors of its own and is expected to show those left
  // by 100, so a row put between them would change its result.
  const Case cases[] = {
      {1, B::SrcAlpha, B::One, O::Add, M, false},
      {2, B::SrcAlpha, B::InvSrcAlpha, M, M, false},
      {100, B::One, B::One, M, M, false},
      {101, B::One, B::One, M, M, false},  // no row: keeps the previous factors
      {102, B::SrcAlpha, B::One, M, M, false},
      {103, B::SrcColor, B::InvSrcColor, M, M, false},
      {104, B::SrcColor, B::One, M, M, false},
      {105, B::InvDestColor, B::Zero, M, M, false},
      {106, B::SrcColor, B::SrcColor, M, M, false},
      {107, B::Zero, B::SrcColor, M, M, false},
      {108, B::Zero, B::InvSrcColor, M, M, false},
      {109, B::Zero, B::SrcAlpha, M, M, false},
      {110, B::Zero, B::InvSrcAlpha, M, M, false},
      {111, B::DestColor, B::DestColor, M, M, false},
      {112, B::InvSrcColor, B::InvSrcColor, M, M, false},
      {113, B::InvDestColor, B::InvDestColor, M, M, false},
      {114, B::SrcAlpha, B::InvSrcAlpha, O::Modulate2x, M, false},
      {115, B::SrcAlpha, B::InvSrcAlpha, O::Modulate4x, M, false},
      {116, B::SrcAlpha, B::InvSrcAlpha, M, M, true},
      {117, B::DestColor, B::One, O::Modulate2x, M, false},
      {118, B::DestColor, B::One, O::Modulate4x, M, false},
      {119, B::SrcAlpha, B::One, O::Modulate2x, M, false},
      {120, B::SrcAlpha, B::InvSrcAlpha, O::MultiplyAdd, M, false},
      {121, B::InvDestColor, B::InvSrcColor, M, M, false},
      {122, B::One, B::Zero, M, O::Disable, false},
      {123, B::SrcAlpha, B::InvSrcAlpha, M, M, false},
      {124, B::InvDestColor, B::One, M, M, false},
  };
  // One scene serves all rows, so states left by one code carry over to the next; a code that
  // fails to undo the shader or a stage operation shows up in the row after it.
  Scene s;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    s.engine->RenderQuad(MakeQuad(s.texA, c.code));
    // Forces this row's draw out now, so that the last recorded draw belongs to this code.
    s.engine->FlushBatch(false);
    ASSERT_FALSE(s.Draws().empty());
    const RecordedDraw& d = s.Draws().back();
    EXPECT_EQ(d.srcBlend, static_cast<uint32_t>(c.src));
    EXPECT_EQ(d.destBlend, static_cast<uint32_t>(c.dst));
    EXPECT_EQ(d.colorOp, static_cast<uint32_t>(c.color));
    EXPECT_EQ(d.alphaOp, static_cast<uint32_t>(c.alpha));
    EXPECT_EQ(d.pixelShader, c.shader);
    EXPECT_EQ(d.blendEnable, 1u);
    // Blending and the alpha test stay on for every code. With a reference of 1 and GreaterEqual,
    // a pixel of alpha 0 is dropped. Code 122 still copies transparent texels because its alpha
    // operation is disabled, which keeps the texel's alpha out of the test.
    EXPECT_EQ(d.alphaTest, 1u);
    EXPECT_EQ(d.alphaRef, 1u);
    EXPECT_EQ(d.alphaFunc, static_cast<uint32_t>(plat::gfx::Cmp::GreaterEqual));
  }
  // With culling off, shapes are drawn whichever way their corners turn.
  EXPECT_EQ(s.engine->GetDevice()->GetRenderState(plat::gfx::RenderState::CullMode),
            static_cast<uint32_t>(plat::gfx::Cull::None));
  s.engine->Gfx_FinishScene();
}
