/*
 * Draws through the canvas and compares the vertices, colours and batches recorded by the
 * fixture's device with values worked out by hand. The text tests also look into the cache of the
 * TImageFont singleton, whose font setting is shared state, so they set it before drawing. Colours
 * passed as TColor hold red in the low byte while recorded vertices are A8R8G8B8, so red and blue
 * change places in many expected values.
 */
#include <gtest/gtest.h>

#include "client/engine/blend_codes.h"
#include "platform/clock/clock.h"
#include "tests/client/engine/canvas_fixture.h"

namespace {

using Points = std::vector<std::pair<float, float>>;

Points Corners(const plat::gfx::RecordedDraw& d) {
  Points v;
  for (const auto& x : d.vertices) v.emplace_back(x.x, x.y);
  return v;
}

// The texture coordinates of a quad's corners 0, 1, 2 and 3 (drawn as 0, 1,
// 2, 2, 3, 0).
Points TexCoords(const plat::gfx::RecordedDraw& d, int quad = 0) {
  // Each quad takes six vertices, so quad 1 starts at index 6; corner 3 sits at offset 4 because
  // offset 3 repeats corner 2.
  const auto* v = d.vertices.data() + 6 * quad;
  return {{v[0].u, v[0].v}, {v[1].u, v[1].v}, {v[2].u, v[2].v}, {v[4].u, v[4].v}};
}

}  // namespace

TEST(DrawCanvas, FlipsMirrorTheTextureCoordinates) {
  struct Case {
    bool flipX, flipY;
    Points tc;
  };
  // The source rectangle covers 4 of 8 columns and all 4 rows, so u ends at 0.5 and v at 1. A flip
  // swaps those ends without reaching the other half of the texture.
  const Case cases[] = {
      {false, false, {{0, 0}, {0.5f, 0}, {0.5f, 1}, {0, 1}}},
      {true, false, {{0.5f, 0}, {0, 0}, {0, 1}, {0.5f, 1}}},
      {false, true, {{0, 1}, {0.5f, 1}, {0.5f, 0}, {0, 0}}},
      {true, true, {{0.5f, 1}, {0, 1}, {0, 0}, {0.5f, 0}}},  // turned by 180 degrees
  };
  CanvasFixture f;
  auto src = f.Texture(8, 4);
  for (const Case& c : cases) f.canvas->DrawEx(src.get(), 1, 2, TRect{0, 0, 4, 4}, 123, 0xFFFFFFFF, c.flipX, c.flipY);
  const auto& d = f.Draws();
  ASSERT_EQ(d.size(), 1u);  // one texture and blend: one batch
  for (int i = 0; i < 4; ++i) EXPECT_EQ(TexCoords(d[0], i), cases[i].tc) << i;
  EXPECT_EQ(Corners(d[0])[2], (std::pair<float, float>{5, 6}));
}

TEST(DrawCanvas, ScaledDrawsPlaceTheHotSpotAndNothingDrawsFromAnEmptySource) {
  CanvasFixture f;
  auto src = f.Texture(128, 128);
  TDXTexture empty(f.canvas.get());
  // The hot spot (64, 64) lands on (200, 100) and scaling spreads out from it: 64 * 1.5 = 96 puts
  // the sides at x = 104 and 296.
  f.canvas->ScreenTexture->DrawScaled(src.get(), 0x80FFFFFF, 200, 100, 64, 64, 1.5f, 1.2f, 104);
  f.canvas->DrawScaled(&empty, 0xFFFFFFFF, 0, 0, 0, 0, 1, 1, 104);
  f.canvas->DrawEx(src.get(), 0, 0, TRect{5, 5, 5, 9}, 123, 0xFFFFFFFF, false, false);
  f.canvas->DrawEx(nullptr, 0, 0, TRect{0, 0, 5, 5}, 123, 0xFFFFFFFF, false, false);
  const auto& d = f.Draws();
  ASSERT_EQ(d.size(), 1u);
  ASSERT_EQ(d[0].vertices.size(), 6u);
  EXPECT_FLOAT_EQ(d[0].vertices[0].x, 200 - 64 * 1.5f);
  EXPECT_FLOAT_EQ(d[0].vertices[0].y, 100 - 64 * 1.2f);
  EXPECT_FLOAT_EQ(d[0].vertices[2].x, 200 + 64 * 1.5f);
  EXPECT_FLOAT_EQ(d[0].vertices[2].y, 100 + 64 * 1.2f);
  EXPECT_FLOAT_EQ(d[0].vertices[0].z, 0.5f);
  EXPECT_EQ(d[0].vertices[0].color, 0x80FFFFFFu);  // unconverted
}

TEST(DrawCanvas, ColourRecordRectanglesUseTheFirstColourOnly) {
  CanvasFixture f;
  f.canvas->FillRectBlend(TRect{1, 2, 5, 7}, TQuadColors{{0x800000FF, 0xFF00FF00, 0xFFFF0000, 0xFFFFFFFF}}, 2);
  // A colour given without alpha is drawn opaque: 0x00FF00 becomes 0xFF00FF00.
  f.canvas->FrameRectXY(1, 1, 4, 1, 0x00FF00);
  const auto& d = f.Draws();
  ASSERT_EQ(d.size(), 2u);
  EXPECT_EQ(Corners(d[0]), (Points{{1, 2}, {5, 2}, {5, 7}, {1, 7}}));
  for (const auto& v : d[0].vertices) EXPECT_EQ(v.color, 0x80FF0000u);
  EXPECT_EQ(d[1].type, plat::gfx::Primitive::LineStrip);
  EXPECT_EQ(d[1].vertices[0].color, 0xFF00FF00u);
}

TEST(DrawCanvas, ClockWipeCoversWhatTheHandHasNotSwept) {
  using plat::gfx::Primitive;
  struct Case {
    int step;
    Primitive type;
    Points points;
  };
  // R = (0, 0, 20, 10): centre (10, 5), top middle (10, 0).
  const Case cases[] = {
      {0, Primitive::TriangleFan, {{0, 0}, {20, 0}, {20, 10}, {0, 10}}},
      {3,  // 10 / 4 = 2.5 rounds to 2
       Primitive::TriangleList,
       {{0, 0}, {10, 0}, {10, 5}, {10, 5}, {12, 0}, {20, 0}, {10, 5}, {20, 0}, {20, 10},
        {10, 5}, {20, 10}, {0, 10}, {10, 5}, {0, 10}, {0, 0}}},
      {9,  // 7.5 rounds to 8
       Primitive::TriangleList,
       {{0, 0}, {10, 0}, {10, 5}, {10, 5}, {18, 0}, {20, 0}, {10, 5}, {20, 0}, {20, 10},
        {10, 5}, {20, 10}, {0, 10}, {10, 5}, {0, 10}, {0, 0}}},
      {25,  // 10 / (25 / 13) = 5.2
       Primitive::TriangleList,
       {{0, 0}, {10, 0}, {10, 5}, {10, 5}, {20, 5}, {20, 10}, {10, 5}, {20, 10}, {0, 10}, {10, 5}, {0, 10}, {0, 0}}},
      {50, Primitive::TriangleFan, {{0, 0}, {10, 0}, {10, 5}, {10, 10}, {0, 10}}},  // left half and bottom left
      {75, Primitive::TriangleFan, {{0, 0}, {10, 0}, {10, 5}, {0, 5}}},
      {90, Primitive::TriangleList, {{2, 0}, {10, 0}, {10, 5}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.step);
    CanvasFixture f;
    f.canvas->DrawClockWipe(c.step, TRect{0, 0, 20, 10}, 0x80FF0000, 2);
    const auto& d = f.Draws();
    ASSERT_EQ(d.size(), 1u);
    EXPECT_EQ(d[0].type, c.type);
    EXPECT_EQ(Corners(d[0]), c.points);
    EXPECT_EQ(d[0].vertices[0].color, 0x800000FFu);
  }
  for (int step : {100, -1}) {
    CanvasFixture f;
    f.canvas->DrawClockWipe(step, TRect{0, 0, 20, 10}, 0xFFFFFFFF, 2);
    EXPECT_TRUE(f.Draws().empty()) << step;
  }
}

TEST(DrawCanvas, GdiTextIsCachedPerTextColourAndFont) {
  plat::clock::ManualClock clock(1000);
  CanvasFixture f;
  TImageFont& fonts = TImageFont::Instance();
  fonts.CanvasFont = TFontSpec{};
  DrawGdiText(f.canvas.get(), 10, 20, u"Hello 你好", 0, 255);
  // Black and 0x050505 share one cached picture, stored under 0x050505, and alpha takes no part in
  // the lookup.
  DrawGdiText(f.canvas.get(), 10, 40, u"Hello 你好", 0x050505, 128);
  ASSERT_EQ(fonts.TextCache.size(), 1u);
  EXPECT_EQ(fonts.TextCache[0].TextColor, 0x050505);
  fonts.CanvasFont.Style = plat::font::kBold;  // another font: another picture
  DrawGdiText(f.canvas.get(), 10, 60, u"Hello 你好", 0x050505, 255);
  f.canvas->TextOutBorderedGdi(0, 0, u"Hello 你好", 0x050505, 0, 255);
  ASSERT_EQ(fonts.TextCache.size(), 3u);
  EXPECT_TRUE(fonts.TextCache[2].Outlined);

  // The first picture was made in the plain style, so the font returns to it before the text is
  // measured for comparison.
  fonts.CanvasFont.Style = 0;
  TDXTexture* pic = fonts.TextCache[0].Texture.get();
  int w = fonts.TextWidth(WideToSystem(u"Hello 你好"));
  EXPECT_EQ(pic->Width, w + 2);
  EXPECT_EQ(pic->Height, fonts.TextHeight("") + 2);
  const auto& d = f.Draws();
  ASSERT_GE(d.size(), 1u);
  EXPECT_FLOAT_EQ(d[0].vertices[2].x, 10.0f + w + 2);
  EXPECT_EQ(d[0].vertices[0].color, 0xFFFFFFFFu);
  // Vertex 6 starts the second quad. The vertices are white and carry only the alpha, because the
  // text colour is in the picture.
  EXPECT_EQ(d[0].vertices[6].color, 0x80FFFFFFu);
}

TEST(DrawCanvas, GdiTextPicturesHoldTheTextAndItsOutline) {
  CanvasFixture f;
  TImageFont& fonts = TImageFont::Instance();
  fonts.CanvasFont = TFontSpec{};
  const std::string text = "Ab中";
  f.canvas->TextOutBorderedGdi(0, 0, SystemToWide(text), 0x0000FF, 0x00FF00, 255);
  ASSERT_EQ(fonts.TextCache.size(), 1u);
  auto tex = fonts.TextCache[0].Texture->D3DTexture();
  ASSERT_TRUE(tex);
  // What the font draws at (1, 1) is text; what it draws at the four
  // neighbours and not there is outline; the rest is transparent.
  auto font = fonts.CurrentFont();
  plat::font::Extent e = font->Measure(text);
  plat::font::Bitmap body(e.cx + 2, e.cy + 2), ring(e.cx + 2, e.cy + 2);
  font->Draw(body, 1, 1, text, 1);
  for (auto [dx, dy] : {std::pair{0, 1}, {2, 1}, {1, 0}, {1, 2}}) font->Draw(ring, dx, dy, text, 1);
  for (int y = 0; y < body.height; ++y)
    for (int x = 0; x < body.width; ++x) {
      // Text wins where it overlaps the ring, so the order of the two lookups matters. TColor red
      // 0x0000FF is 0xFFFF0000 in the texture.
      uint32_t want = body.At(x, y) ? 0xFFFF0000 : ring.At(x, y) ? 0xFF00FF00 : 0;
      ASSERT_EQ(Raw32(*tex, x, y), want) << x << "," << y;
    }
}
