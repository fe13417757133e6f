/*
 * Covers the effect helpers: gray conversion tables and copies, the colour and blend chosen for
 * each effect kind, outlined text, triangles and plain image draws. The tables and work textures
 * are globals, so EffectFixture sets them up for its canvas and frees them at the end of each
 * test. Tests then draw to the screen texture and compare the recorded draws, while Batched()
 * gives access to the picture of the pending batch and is called before Draws().
 */
#include <gtest/gtest.h>
#include <map>

#include "client/engine/effect_drawing.h"
#include "tests/client/engine/canvas_fixture.h"

namespace {

struct EffectFixture : CanvasFixture {
  EffectFixture(int screenW = 1024, int screenH = 768) { InitEffectTables(canvas.get(), screenW, screenH); }
  // Runs before the base fixture's members are destroyed, so the global textures are released
  // while the canvas and engine still exist.
  ~EffectFixture() { FreeEffectTextures(); }

  // The device texture of the picture the batch draws now.
  std::shared_ptr<plat::gfx::Texture> Batched() {
    // Stays null when the batch has no current texture.
    std::shared_ptr<plat::gfx::Texture> t;
    if (auto cur = engine->CurrentTexture()) cur->GetD3DTexture(t);
    return t;
  }
};

// How a draw combines with the target.
struct Mode {
  uint32_t src, dest;
  bool shader;
  bool operator==(const Mode&) const = default;
};
Mode ModeOf(const plat::gfx::RecordedDraw& d) { return {d.srcBlend, d.destBlend, d.pixelShader}; }

}  // namespace

TEST(EffectDrawing, GrayTablesKeepAlphaAndAverageTheChannels) {
  EffectFixture f;
  EXPECT_EQ(GrayTable1555[0xFFFF], 0xFFFF);
  EXPECT_EQ(GrayTable1555[0x7FFF], 0x7FFF);
  // The channels are averaged after widening: 248 / 3 = 82, and 82 >> 3 = 10 goes into all three
  // channels, giving 0x294A plus the alpha bit.
  EXPECT_EQ(GrayTable1555[0xFC00], 0xA94A);  // red 248 -> gray 82 -> 10
  EXPECT_EQ(GrayTable4444[0xF00F], 0xF555);
  EXPECT_EQ(GrayTable4444[0x0F00], 0x0555);
  // Gray 82 is 10 in five bits and 20 in the six green bits: 0x5000 + 0x280 + 0xA.
  EXPECT_EQ(GrayTable565[0xF800], 0x528A);
  EXPECT_EQ(GrayTable565[0], 0);
  ASSERT_TRUE(ScreenWorkTexture && SquareWorkTexture);
  EXPECT_EQ(ScreenWorkTexture->Width, 1024);
  EXPECT_EQ(SquareWorkTexture->Width, 200);
  EXPECT_EQ(SquareWorkTexture->Height, 200);
  EXPECT_EQ(SquareWorkTexture->Format, kFormatA1R5G5B5);
  EXPECT_TRUE(SquareWorkTexture->IsReady());
}

TEST(EffectDrawing, EffectKindsPickColourBlendAndCopies) {
  struct Case {
    uint8_t kind;
    bool half, additive;
    std::vector<uint32_t> colors;  // A8R8G8B8 of each draw
    std::vector<int> blends;       // blend code of each draw
    bool copy;                     // drawn from a gray copy
  };
  // For the tinted kinds and kind 1, half sets alpha 0x80 and additive selects code 124 instead of
  // 123. Kind 2 keeps its own colour and code 114 with half set, and kind 4 draws twice at full
  // alpha, first with 123 and then with 124. Kind 10 draws nothing.
  const Case cases[] = {
      {1, false, false, {0xFFFFFFFF}, {123}, true},
      {1, true, true, {0x80FFFFFF}, {124}, true},
      {2, true, false, {0xC0C0C0C0}, {114}, false},
      {3, false, false, {0xFF0386FC}, {123}, false},
      {3, true, true, {0x800386FC}, {124}, false},
      {4, true, false, {0xFFFFFFFF, 0xFFFFFFFF}, {123, 124}, true},
      {5, false, false, {0xFFFF2222}, {123}, false},
      {6, false, false, {0xFF22FF22}, {123}, false},
      {7, false, false, {0xFF0000FF}, {123}, false},
      {8, false, false, {0xFFFFFF00}, {123}, false},
      {9, true, false, {0x80FF00FF}, {123}, false},
      {10, false, false, {}, {}, false},
  };
  // The modes of the blend codes, drawn once for reference.
  std::map<int, Mode> modes;
  {
    EffectFixture f;
    auto src = f.Texture(4, 4);
    // Recorded draws hold blend factors and a shader flag, not the code, so each code is drawn
    // once to learn its mode. The codes differ in mode, which keeps the three draws in separate
    // batches.
    for (int code : {114, 123, 124}) f.canvas->ScreenTexture->DrawColored(0, 0, TRect{0, 0, 4, 4}, src.get(), 0, code);
    const auto& d = f.Draws();
    ASSERT_EQ(d.size(), 3u);
    modes = {{114, ModeOf(d[0])}, {123, ModeOf(d[1])}, {124, ModeOf(d[2])}};
  }
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << int(c.kind) << " " << c.half << c.additive);
    EffectFixture f;
    auto src = f.Texture(4, 4);
    src->Fill(0x0000FF);
    DrawEffect(f.canvas->ScreenTexture.get(), 3, 4, src.get(), c.kind, c.half, c.additive);
    const auto& d = f.Draws();
    ASSERT_EQ(d.size(), c.colors.size());
    for (size_t i = 0; i < d.size(); ++i) {
      EXPECT_EQ(d[i].vertices[0].color, c.colors[i]);
      EXPECT_EQ(ModeOf(d[i]), modes[c.blends[i]]);
      EXPECT_EQ(d[i].texture != src->D3DTexture().get(), c.copy);
      EXPECT_EQ(d[i].vertices[0].x, 3.0f);
    }
  }
}

TEST(EffectDrawing, GrayOfA32BitPictureUsesTheShaderWithoutACopy) {
  EffectFixture f;
  auto src = f.Texture(4, 4, kFormatA8R8G8B8);
  DrawEffect(f.canvas->ScreenTexture.get(), 0, 0, src.get(), 1, false, false);
  // The batch uses the source's own texture, which shows that no gray copy was made.
  EXPECT_EQ(f.Batched(), src->D3DTexture());
  const auto& d = f.Draws();
  ASSERT_EQ(d.size(), 1u);
  EXPECT_TRUE(d[0].pixelShader);
}

TEST(EffectDrawing, GrayCopiesConvertEachPixelAndAreCutToTheGameSurface) {
  EffectFixture f;
  f.engine->ResizeScreen(8, 6, 16);  // the size now, not the one at start-up
  auto src = f.Texture(10, 10);
  // With the surface at 8 by 6, (7, 5) is the last pixel kept, while the one at (9, 9) is cut
  // away.
  src->SetPixel(7, 5, 0x0000FF);
  src->SetPixel(9, 9, 0x0000FF);
  auto gray = MakeGrayTexture16(src.get());
  ASSERT_TRUE(gray);
  EXPECT_EQ(gray->Width, 8);
  EXPECT_EQ(gray->Height, 6);
  EXPECT_EQ(Raw16(*gray, 7, 5), GrayTable1555[0xFC00]);
  EXPECT_EQ(Raw16(*gray, 0, 0), 0);

  auto wide = f.Texture(4, 4, kFormatA8R8G8B8);
  wide->SetPixel(1, 1, 0x102030);
  auto gray32 = MakeGrayTexture32(wide.get());
  ASSERT_TRUE(gray32);
  // (0x10 + 0x20 + 0x30) / 3 = 0x20 in each channel.
  EXPECT_EQ(gray32->GetPixel(1, 1), 0xFF202020u);

  // A source one pixel wide gives no copy, and each function returns null for a picture of the
  // other's pixel depth.
  EXPECT_FALSE(MakeGrayTexture16(f.Texture(1, 5).get()));
  EXPECT_FALSE(MakeGrayTexture16(wide.get()));
  EXPECT_FALSE(MakeGrayTexture32(src.get()));
}

TEST(EffectDrawing, OutlinedTextGoesToAGivenDestinationOnly) {
  EffectFixture f;
  TImageFont::Instance().CanvasFont = TFontSpec{};
  DrawBorderedStringAlpha(nullptr, 0, 0, 0xFFFFFF, 0, "ab", 255, true);
  EXPECT_TRUE(f.Draws().empty());
  f.engine->Gfx_BeginScene(nullptr);
  DrawBorderedStringAlpha(f.canvas->ScreenTexture.get(), 7, 9, 0xFFFFFF, 0, "ab", 0x80, true);
  const auto& d = f.Draws();
  ASSERT_EQ(d.size(), 1u);
  EXPECT_FLOAT_EQ(d[0].vertices[0].x, 7.0f);
  EXPECT_FLOAT_EQ(d[0].vertices[0].y, 9.0f);
  EXPECT_EQ(d[0].vertices[0].color >> 24, 0x80u);
}

TEST(EffectDrawing, DownTriangleNarrowsByOnePixelARow) {
  EffectFixture f;
  DrawDownTriangle(f.canvas->ScreenTexture.get(), TRect{30, 40, 5, 5}, 0xFFFFFF);
  auto tri = f.Batched();
  ASSERT_TRUE(tri);
  // The rectangle's last two values are width and height. Row y has 5 - y lit pixels starting at y
  // / 2 rounded down: row 3 lights x = 1 and 2, row 4 only x = 2.
  const int starts[] = {0, 0, 1, 1, 2};
  for (int y = 0; y < 5; ++y)
    for (int x = 0; x < 5; ++x) {
      const auto& p = tri->Pixels();
      size_t at = (static_cast<size_t>(y) * tri->Width() + x) * 2;
      bool on = (p[at] | (p[at + 1] << 8)) != 0;
      EXPECT_EQ(on, x >= starts[y] && x < starts[y] + 5 - y) << x << "," << y;
    }
  const auto& d = f.Draws();
  ASSERT_EQ(d.size(), 1u);
  EXPECT_EQ(d[0].vertices[0].x, 30.0f);
}

TEST(EffectDrawing, NullTexturesDrawNothing) {
  EffectFixture f;
  auto src = f.Texture(4, 4);
  TDXTexture* screen = f.canvas->ScreenTexture.get();
  DrawImage(nullptr, 0, 0, TRect{0, 0, 4, 4}, src.get(), true);
  DrawImage(screen, 0, 0, TRect{0, 0, 4, 4}, nullptr, true);
  DrawEffect(screen, 0, 0, nullptr, 1, false, false);
  DrawBlend(nullptr, 0, 0, src.get(), true);
  DrawString(nullptr, 0, 0, 0, "x", true);
  FillRectangle(nullptr, TRect{0, 0, 4, 4}, 0);
  DrawDownTriangle(nullptr, TRect{0, 0, 4, 4}, 0);
  EXPECT_TRUE(f.Draws().empty());
}

TEST(EffectDrawing, HelpersPassFadeAlphaAndRectangles) {
  EffectFixture f;
  auto src = f.Texture(4, 4);
  TDXTexture* screen = f.canvas->ScreenTexture.get();
  // The fade value is subtracted from 255, so 0x40 gives alpha 0xBF, whereas DrawImageAlpha uses
  // its 0x30 directly. DrawBlend draws at 0x80. All three share a texture and blend, hence one
  // batch of 18 vertices.
  DrawImageFaded(screen, 0, 0, TRect{0, 0, 4, 4}, src.get(), 0x40);
  DrawImageAlpha(screen, 0, 0, 99, 99, TRect{0, 0, 4, 4}, src.get(), 0x30);
  DrawBlend(screen, 0, 0, src.get(), false);
  // Here the rectangle holds edges: its far corner is (12, 8), not (14, 11).
  FillRectangle(screen, TRect{2, 3, 12, 8}, 0xFF);
  const auto& d = f.Draws();
  ASSERT_EQ(d.size(), 2u);
  ASSERT_EQ(d[0].vertices.size(), 18u);
  EXPECT_EQ(d[0].vertices[0].color, 0xBFFFFFFFu);
  EXPECT_EQ(d[0].vertices[6].color, 0x30FFFFFFu);
  EXPECT_EQ(d[0].vertices[12].color, 0x80FFFFFFu);
  EXPECT_EQ(d[0].vertices[8].x, 4.0f);  // W and H have no effect
  EXPECT_EQ(d[1].vertices[2].x, 12.0f);
  EXPECT_EQ(d[1].vertices[2].y, 8.0f);
  EXPECT_EQ(d[1].vertices[0].color, 0xFFFF0000u);
}
