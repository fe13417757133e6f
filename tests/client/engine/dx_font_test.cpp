#include <gtest/gtest.h>

#include <algorithm>

#include "client/engine/dx_font.h"
#include "tests/client/engine/canvas_fixture.h"

namespace {

// One engine and one built atlas for the suite: building measures every
// character of the code page.
class DXFontTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    env = new CanvasFixture();
    font = new TDXFont();
    built = font->Build("宋体", 9);
  }
  static void TearDownTestSuite() {
    delete font;
    delete env;
  }
  void SetUp() override {
    ASSERT_TRUE(built);
    env->engine->Gfx_FinishScene();
    env->Device().ClearRecord();
    ASSERT_TRUE(env->engine->Gfx_BeginScene(nullptr));
    env->canvas->Font = font;
    TImageFont::Instance().CanvasFont = TFontSpec{};
  }

  static TRect Rect(char16_t c) {
    TRect r;
    font->GetCharRect(c, r);
    return r;
  }

  static CanvasFixture* env;
  static TDXFont* font;
  static bool built;
};

CanvasFixture* DXFontTest::env;
TDXFont* DXFontTest::font;
bool DXFontTest::built;

}  // namespace

TEST_F(DXFontTest, SecondBuildChangesNothing) {
  int w = font->AtlasWidth;
  EXPECT_FALSE(font->Build("宋体", 12));
  EXPECT_EQ(font->AtlasWidth, w);
  EXPECT_TRUE(font->Built);
}

TEST_F(DXFontTest, SkippedAndUnmappedCharactersHaveNoGlyph) {
  for (char16_t c : {u'\x01', u'\x03', u'\x08', u'\x0A', u'\x1F', u'\xE000', u'\xE7F4', u'\xD800', u'\x0E01'}) {
    SCOPED_TRACE(static_cast<int>(c));
    EXPECT_EQ(Rect(c), TRect{});
    EXPECT_TRUE(font->Glyphs[c].Text.empty());
  }
  for (char16_t c : {u'\x02', u'\x09', u'?', u'A', u'中'}) {
    SCOPED_TRACE(static_cast<int>(c));
    EXPECT_GT(Rect(c).Right, Rect(c).Left);
  }
  EXPECT_EQ(font->Glyphs[u'中'].Text, "中");
  EXPECT_EQ(Rect(u'中').Right - Rect(u'中').Left, 12);
  EXPECT_EQ(Rect(u'A').Right - Rect(u'A').Left, 6);
}

// Glyphs of one row follow each other at their own widths, so narrow and wide
// ones never overlap, and rows hold 156 of them.
TEST_F(DXFontTest, GlyphsOfARowSitSideBySide) {
  std::vector<TRect> rects;
  for (int c = 0; c < 65536; ++c)
    if (Rect(static_cast<char16_t>(c)).Right > 0) rects.push_back(Rect(static_cast<char16_t>(c)));
  std::sort(rects.begin(), rects.end(),
            [](const TRect& a, const TRect& b) { return a.Top != b.Top ? a.Top < b.Top : a.Left < b.Left; });
  std::vector<int> widths;
  int perRow = 0;
  for (size_t i = 0; i < rects.size(); ++i) {
    bool newRow = i == 0 || rects[i].Top != rects[i - 1].Top;
    if (newRow) {
      EXPECT_EQ(rects[i].Left, 0) << i;
      if (i > 0) {
        EXPECT_LE(perRow, TDXFont::kColumns);
      }
      perRow = 0;
      widths.push_back(0);
    } else {
      EXPECT_EQ(rects[i].Left, rects[i - 1].Right) << i;
    }
    ++perRow;
    widths.back() = rects[i].Right;
    EXPECT_LE(rects[i].Bottom, font->AtlasHeight);
  }
  EXPECT_EQ(*std::max_element(widths.begin(), widths.end()), font->AtlasWidth);
  EXPECT_GT(rects.size(), 20000u);
}

TEST_F(DXFontTest, AtlasTextIsAsWideAsTheMeasuredText) {
  TImageFont& fonts = TImageFont::Instance();
  fonts.CanvasFont.Size = 9;
  for (const std::u16string& text : {std::u16string(u"Level 12"), std::u16string(u"传送石"),
                                     std::u16string(u"[祝福油]x3")}) {
    SCOPED_TRACE(WideToSystem(text));
    env->Device().ClearRecord();
    DrawAtlasText(env->canvas.get(), 7, 3, text, 0xFFFFFF, 200);
    env->engine->Gfx_FinishScene();
    const auto& d = env->Device().Draws();
    ASSERT_EQ(d.size(), 1u);  // one atlas, one blend: one draw call
    ASSERT_EQ(d[0].vertices.size(), 6 * text.size());
    float right = 0;
    for (const auto& v : d[0].vertices) right = std::max(right, v.x);
    EXPECT_EQ(right, 7.0f + fonts.TextWidth(WideToSystem(text)));
    EXPECT_EQ(d[0].vertices[0].color, 0xC8FFFFFFu);
    ASSERT_TRUE(env->engine->Gfx_BeginScene(nullptr));
  }
}

TEST_F(DXFontTest, CharactersWithoutGlyphLeaveNoGap) {
  DrawAtlasText(env->canvas.get(), 0, 0, u"A\x01" u"B", 0xFFFFFF, 255);
  env->canvas->TextOutBordered(0, 20, 0xFFFFFF, 0, u"A");
  env->engine->Gfx_FinishScene();
  const auto& d = env->Device().Draws();
  ASSERT_EQ(d.size(), 1u);
  ASSERT_EQ(d[0].vertices.size(), 6u * 7);
  EXPECT_EQ(d[0].vertices[6].x, 6.0f);  // B right after A
  // The outlined glyph: four outline draws around the pen, then the text.
  std::vector<std::pair<float, float>> at;
  for (int q = 2; q < 7; ++q) at.emplace_back(d[0].vertices[6 * q].x, d[0].vertices[6 * q].y);
  EXPECT_EQ(at, (std::vector<std::pair<float, float>>{{1, 20}, {-1, 20}, {0, 21}, {0, 19}, {0, 20}}));
  EXPECT_EQ(d[0].vertices[12].color, 0xFF000000u);
  EXPECT_EQ(d[0].vertices[36].color, 0xFFFFFFFFu);
  ASSERT_TRUE(env->engine->Gfx_BeginScene(nullptr));
}

TEST_F(DXFontTest, TextRectCutsAtTheEdgeItDoesNotAlignTo) {
  struct Case {
    uint16_t flags;
    int quads;
    float left, right;  // drawn span
  };
  // "ABCD" is 24 pixels; R is 15 wide from x = 100.
  const Case cases[] = {{0, 3, 100, 115}, {0x1000, 3, 100, 115}, {4, 0, 0, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.flags);
    env->Device().ClearRecord();
    env->canvas->TextRect(TRect{100, 50, 115, 90}, u"ABCD", c.flags, 0xFFFFFF);
    env->engine->Gfx_FinishScene();
    const auto& d = env->Device().Draws();
    ASSERT_EQ(d.size(), c.quads ? 1u : 0u);
    if (c.quads) {
      ASSERT_EQ(d[0].vertices.size(), 6u * c.quads);
      float l = 1e9f, r = -1e9f;
      for (const auto& v : d[0].vertices) l = std::min(l, v.x), r = std::max(r, v.x);
      EXPECT_EQ(l, c.left);
      EXPECT_EQ(r, c.right);
      // Centred vertically: (40 - 13) / 2.
      EXPECT_EQ(d[0].vertices[0].y, 63.0f);
      // The cut glyph shows its left part (left-aligned) or right part.
      TRect a = Rect(c.flags ? u'B' : u'C');
      float u0 = d[0].vertices[6 * 2].u * font->Atlas->Width;
      EXPECT_FLOAT_EQ(u0, c.flags ? a.Left + 3 : a.Left);
    }
    ASSERT_TRUE(env->engine->Gfx_BeginScene(nullptr));
  }
}

TEST_F(DXFontTest, AtlasIsUploadedAgainAfterADeviceReset) {
  auto pixels = [&] { return font->Atlas->D3DTexture()->Pixels(); };
  std::vector<uint8_t> before = pixels();
  EXPECT_NE(std::count(before.begin(), before.end(), 0xFF), 0);
  font->DeviceLost();
  EXPECT_FALSE(font->Atlas->D3DTexture());
  EXPECT_EQ(font->Atlas->State, 2);
  EXPECT_TRUE(font->UploadAtlas());
  EXPECT_EQ(pixels(), before);
  // Glyph pixels are the white text's A4R4G4B4 values.
  TRect a = Rect(u'中');
  bool any = false;
  for (int y = a.Top; y < a.Bottom; ++y)
    for (int x = a.Left; x < a.Right; ++x) {
      uint16_t v = Raw16(*font->Atlas, x, y);
      EXPECT_TRUE(v == 0 || v == 0xFFFF);
      any |= v != 0;
    }
  EXPECT_TRUE(any);
}

// The texture holds every atlas pixel, white where it is lit: the copy runs
// a band of rows at a time, and no band's first or last row is left out.
TEST_F(DXFontTest, TheTextureHoldsEveryAtlasPixel) {
  ASSERT_GT(font->AtlasHeight, 64);  // more than one band
  auto tex = font->Atlas->D3DTexture();
  ASSERT_TRUE(tex);
  const std::vector<uint8_t>& pixels = tex->Pixels();
  const std::size_t pitch = static_cast<std::size_t>(tex->Width()) * 2;
  int wrong = 0, firstX = -1, firstY = -1;
  for (int x = 0; x < font->AtlasWidth; ++x)
    for (int y = 0; y < font->AtlasHeight; ++y) {
      const uint8_t* p = pixels.data() + y * pitch + static_cast<std::size_t>(x) * 2;
      const bool lit = font->AtlasPixels[static_cast<std::size_t>(x) * font->AtlasHeight + y];
      if ((p[0] | p[1] << 8) != (lit ? 0xFFFF : 0) && wrong++ == 0) firstX = x, firstY = y;
    }
  EXPECT_EQ(wrong, 0) << "first at " << firstX << "," << firstY;
}

// Every GB2312 character's atlas cell holds exactly the pixels the font draws
// for it alone: nothing of a neighbour, nothing cut away.
TEST_F(DXFontTest, AtlasCellsHoldExactlyTheFontsPixels) {
  for (int points : {7, 9}) {  // 9 and 12 pixels
    SCOPED_TRACE(points);
    TDXFont own;
    ASSERT_TRUE(own.Build("宋体", points));
    auto direct = OpenFont(TFontSpec{"宋体", points, 0});
    constexpr int kMargin = 8;
    int checked = 0;
    for (int hi = 0xA1; hi <= 0xF7; ++hi)
      for (int lo = 0xA1; lo <= 0xFE; ++lo) {
        const std::string ch{static_cast<char>(hi), static_cast<char>(lo)};
        const std::u16string wide = SystemToWide(ch);
        if (wide.size() != 1 || wide[0] == 0xFFFD || (wide[0] >= 0xE000 && wide[0] <= 0xF8FF)) continue;
        const TGlyphEntry& g = own.Glyphs[wide[0]];
        ASSERT_GT(g.Right, g.Left) << hi << "," << lo;
        const int w = g.Right - g.Left, h = g.Bottom - g.Top;
        plat::font::Bitmap alone(w + 2 * kMargin, h + 2 * kMargin);
        direct->Draw(alone, kMargin, kMargin, ch, 0xFFFFFF);
        // The first pixel where the atlas and the font differ (a check per
        // pixel would cost most of the suite's time).
        int badX = 0, badY = 0;
        bool same = true;
        for (int y = 0; y < alone.height && same; ++y)
          for (int x = 0; x < alone.width && same; ++x) {
            const int cx = x - kMargin, cy = y - kMargin;
            const bool inCell = cx >= 0 && cy >= 0 && cx < w && cy < h;
            const bool atlas =
                inCell && own.AtlasPixels[static_cast<size_t>(g.Left + cx) * own.AtlasHeight + g.Top + cy] != 0;
            same = (alone.At(x, y) != 0) == atlas;
            badX = cx;
            badY = cy;
          }
        ASSERT_TRUE(same) << hi << "," << lo << " at " << badX << "," << badY;
        ++checked;
      }
    EXPECT_GE(checked, 7445);  // all of GB2312
    // A character the chosen face lacks is drawn from a fallback face.
    const TGlyphEntry& rare = own.Glyphs[0x520F];
    int lit = 0;
    for (int x = rare.Left; x < rare.Right; ++x)
      for (int y = rare.Top; y < rare.Bottom; ++y) lit += own.AtlasPixels[static_cast<size_t>(x) * own.AtlasHeight + y] != 0;
    EXPECT_GT(lit, 10);
  }
}
