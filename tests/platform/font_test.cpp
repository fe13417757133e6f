#include <gtest/gtest.h>

#include <string>

#include "platform/font/font.h"

using plat::font::Bitmap;
using plat::font::Font;

namespace {

bool Lit(const Bitmap& b, int x, int y) { return b.At(x, y) != 0; }

int RightmostLit(const Bitmap& b) {
  int right = -1;
  for (int y = 0; y < b.height; ++y)
    for (int x = 0; x < b.width; ++x)
      if (Lit(b, x, y)) right = std::max(right, x);
  return right;
}

std::shared_ptr<Font> Song(uint8_t style = 0) { return Font::Open("宋体", 12, style); }

}  // namespace

TEST(FontFace, NamesResolveToInstalledFacesAndMissingOnesToASongFace) {
  struct Case {
    const char* name;
    const char* family;  // expected family, or nullptr for "a Song/Ming face"
  };
  const Case cases[] = {
      {"宋体", nullptr},
      {"No Such Face", nullptr},
      {"", nullptr},
      {"WenQuanYi Zen Hei", "WenQuanYi Zen Hei"},
      {"dejavu sans", "DejaVu Sans"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    plat::font::FaceFile f = plat::font::ResolveFace(c.name);
    ASSERT_FALSE(f.path.empty());
    if (c.family)
      EXPECT_EQ(f.family, c.family);
    else
      EXPECT_NE(f.family.find("Ming"), std::string::npos) << f.family;
  }
}

TEST(FontFace, SameArgumentsShareOneFontAndPointSizesConvertAt96Dpi) {
  EXPECT_EQ(Song(), Song());
  EXPECT_NE(Song(), Song(plat::font::kBold));
  EXPECT_EQ(Font::PointsToPixels(9), 12);
  EXPECT_EQ(Font::PointsToPixels(7), 9);
  EXPECT_EQ(Font::PointsToPixels(6), 8);
}

// Drawing a text piece by piece at measured offsets gives the same picture as
// drawing it whole, and nothing is drawn right of the measured width.
TEST(FontText, MeasuredWidthIsTheDrawnWidth) {
  const std::string texts[] = {"Hello, world", "中文字体", "Lv.12 战士[强化]"};
  for (uint8_t style : {uint8_t{0}, uint8_t{plat::font::kBold}}) {
    auto font = Song(style);
    ASSERT_TRUE(font);
    for (const std::string& t : texts) {
      SCOPED_TRACE(t + " style " + std::to_string(style));
      plat::font::Extent e = font->Measure(t);
      EXPECT_EQ(e.cy, font->Height());
      Bitmap whole(e.cx + 20, e.cy), parts(e.cx + 20, e.cy);
      font->Draw(whole, 0, 0, t, 0xFFFFFF);
      int x = 0;
      for (size_t i = 0; i < t.size();) {
        size_t n = (static_cast<unsigned char>(t[i]) >= 0x81) ? 2 : 1;
        std::string piece = t.substr(i, n);
        font->Draw(parts, x, 0, piece, 0xFFFFFF);
        x += font->Measure(piece).cx;
        i += n;
      }
      EXPECT_EQ(x, e.cx);
      EXPECT_EQ(whole.pixels, parts.pixels);
      EXPECT_LT(RightmostLit(whole), e.cx);
      EXPECT_GT(RightmostLit(whole), e.cx - 6);
    }
  }
}

TEST(FontText, ChineseIsFullWidthAsciiHalfAndBoldOnePixelWider) {
  auto plain = Song(), bold = Song(plat::font::kBold);
  EXPECT_EQ(plain->Measure(std::string("中")).cx, 12);
  EXPECT_EQ(plain->Measure(std::string("A")).cx, 6);
  EXPECT_EQ(plain->Measure(std::string("")).cx, 0);
  EXPECT_EQ(bold->Measure(std::string("中A")).cx, 12 + 6 + 2);
  // Each bold pixel row is the plain one or-ed with itself moved one right,
  // but a one-pixel gap between two strokes stays open: dense characters
  // (佩 has five upright strokes a pixel apart) would turn into blocks.
  for (const char* text : {"中", "佩", "玉", "謹"}) {
    SCOPED_TRACE(text);
    Bitmap p(20, 13), b(20, 13);
    plain->Draw(p, 2, 0, std::string(text), 0xFFFFFF);
    bold->Draw(b, 2, 0, std::string(text), 0xFFFFFF);
    int gaps = 0;
    for (int y = 0; y < 13; ++y) {
      for (int x = 1; x < 19; ++x) {
        EXPECT_EQ(Lit(b, x, y), Lit(p, x, y) || (Lit(p, x - 1, y) && !Lit(p, x + 1, y))) << x << "," << y;
        if (Lit(p, x - 1, y) && !Lit(p, x, y) && Lit(p, x + 1, y)) {
          ++gaps;
          EXPECT_FALSE(Lit(b, x, y)) << "gap at " << x << "," << y;
        }
      }
    }
    if (std::string(text) == "佩") EXPECT_GT(gaps, 20);
  }
}

TEST(FontText, CharactersSharingALowByteKeepTheirOwnWidths) {
  // "中" is U+4E2D and "-" U+002D; the second round measures from the kept widths.
  auto font = Song();
  for (int round = 0; round < 2; ++round) {
    EXPECT_EQ(font->Measure(std::u32string_view(U"-")).cx, 6) << round;
    EXPECT_EQ(font->Measure(std::u32string_view(U"\u4E2D")).cx, 12) << round;
    EXPECT_EQ(font->Measure(std::u32string_view(U"\u4E2D-\u4E2D-")).cx, 36) << round;
    EXPECT_EQ(font->Advance(U'-'), 6) << round;
  }
}

TEST(FontText, UnderlineAndStrikeOutRunTheMeasuredWidth) {
  for (uint8_t style : {uint8_t{plat::font::kUnderline}, uint8_t{plat::font::kStrikeOut}}) {
    SCOPED_TRACE(style);
    auto font = Song(style);
    const std::string t = "a b";  // the space leaves a gap that only the line fills
    int w = font->Measure(t).cx;
    Bitmap b(w + 4, font->Height());
    font->Draw(b, 2, 0, t, 0x123456);
    bool full = false;
    for (int y = 0; y < b.height && !full; ++y) {
      int run = 0;
      for (int x = 0; x < b.width; ++x) run += Lit(b, x, y);
      full = run == w && Lit(b, 2, y) && Lit(b, w + 1, y);
    }
    EXPECT_TRUE(full);
    EXPECT_EQ(b.At(2 + w / 2, 0) | 0x123456, 0x123456u);  // only the asked colour is written
  }
}

TEST(FontText, DrawingPastTheEdgesIsClipped) {
  auto font = Song();
  Bitmap b(8, 6);
  font->Draw(b, -5, -4, std::string("中文ABC"), 0xFF0000);
  font->Draw(b, 6, 3, std::string("中文ABC"), 0xFF0000);
  EXPECT_GT(RightmostLit(b), -1);
}

// A glyph whose ink reaches past its advance (挨 at 9 pixels) stays in its
// cell; a character the face lacks (刏) is drawn from another Chinese face.
TEST(FontText, GlyphsStayInTheirCellsAndMissingOnesComeFromAFallbackFace) {
  auto small = Font::Open("宋体", 9, 0);
  ASSERT_TRUE(small);
  for (const char* ch : {"挨", "矮", "盎"}) {
    Bitmap b(40, 40);
    small->Draw(b, 10, 10, ch, 0xFFFFFF);
    const int advance = small->Measure(ch).cx;
    for (int y = 0; y < b.height; ++y)
      for (int x = 0; x < b.width; ++x)
        if (Lit(b, x, y)) {
          EXPECT_TRUE(x >= 10 && x < 10 + advance && y >= 10 && y < 10 + small->Height()) << ch << " " << x << "," << y;
        }
  }

  const std::string rare = "\x84\x5A";  // U+520F
  auto song = Song();
  auto fallback = Font::Open("WenQuanYi Zen Hei", 12, 0);
  ASSERT_TRUE(song && fallback);
  ASSERT_NE(song->Family(), fallback->Family());
  EXPECT_EQ(song->Measure(rare).cx, fallback->Measure(rare).cx);
  EXPECT_EQ(song->Measure(rare).cy, song->Height());
  Bitmap mine(20, 20), theirs(20, 20);
  song->Draw(mine, 0, 0, rare, 0xFFFFFF);
  fallback->Draw(theirs, 0, song->Ascent() - fallback->Ascent(), rare, 0xFFFFFF);
  int lit = 0;
  for (int y = 0; y < 20; ++y)
    for (int x = 0; x < 20; ++x) {
      lit += Lit(mine, x, y);
      if (y < song->Height()) {
        EXPECT_EQ(Lit(mine, x, y), Lit(theirs, x, y)) << x << "," << y;
      }
    }
  EXPECT_GT(lit, 20);
}

// A font of its own draws what the shared one draws, and drawing after the
// font files' pages were let go reads them back.
TEST(FontFace, UnsharedFontsAndReleasedPagesDrawTheSamePixels) {
  const std::string text = "Lv.12 战士 刏";  // the last one from a fallback face
  auto own = Font::OpenUnshared("宋体", 12, 0);
  ASSERT_TRUE(own);
  EXPECT_NE(own, Song());
  Bitmap shared(160, 16), unshared(160, 16), released(160, 16);
  Song()->Draw(shared, 0, 0, text, 0xFFFFFF);
  own->Draw(unshared, 0, 0, text, 0xFFFFFF);
  plat::font::ReleaseFontPages();
  Font::OpenUnshared("宋体", 12, 0)->Draw(released, 0, 0, text, 0xFFFFFF);
  EXPECT_EQ(unshared.pixels, shared.pixels);
  EXPECT_EQ(released.pixels, shared.pixels);
  EXPECT_GT(RightmostLit(shared), 66);  // the fallback character is drawn
}
