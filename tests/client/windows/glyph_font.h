#pragma once

// A glyph atlas built once for a suite of recording-canvas tests and set as
// the canvas's font, so the texts drawn through the atlas show as quads: one
// per glyph in the text's colour, and black ones for outlines.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "client/engine/draw_canvas.h"
#include "client/engine/dx_font.h"
#include "client/engine/dx_texture.h"
#include "tests/client/state/library_canvas_fixture.h"

// A text read back from its glyphs: where its first glyph stands and its
// characters (system code page).
struct GlyphText {
  float x = 0, y = 0;
  std::string text;
  bool operator==(const GlyphText&) const = default;
};
inline std::ostream& operator<<(std::ostream& o, const GlyphText& t) {
  return o << t.x << "," << t.y << " " << t.text;
}

template <class Base>
class WithGlyphFont : public Base {
 protected:
  static void SetUpTestSuite() {
    Base::SetUpTestSuite();
    font_ = new TDXFont();
    font_->Build("宋体", 9);
    Base::gfx_->canvas->Font = font_;
    for (const TGlyphEntry& g : font_->Glyphs)
      if (g.Right > g.Left) places_.emplace(std::pair{g.Left, g.Top}, &g.Text);
  }
  static void TearDownTestSuite() {
    Base::gfx_->canvas->Font = nullptr;
    places_.clear();
    delete font_;
    font_ = nullptr;
    Base::TearDownTestSuite();
  }
  void SetUp() override {
    Base::SetUp();
    ASSERT_TRUE(font_->Built);
  }

  // The glyphs among `all`, outlines left out.
  static std::vector<DrawnQuad> Glyphs(const std::vector<DrawnQuad>& all) {
    std::vector<DrawnQuad> out;
    for (const DrawnQuad& q : all)
      if (q.texture == font_->Atlas->D3DTexture().get() && q.color != 0xFF000000u) out.push_back(q);
    return out;
  }
  // Where a glyph of Ch starts in the atlas (the quad's srcLeft).
  static float AtlasLeft(char16_t Ch) {
    TRect r;
    font_->GetCharRect(Ch, r);
    return static_cast<float>(r.Left);
  }

  // The texts drawn in Color ($00BBGGRR): glyphs on one line that follow one
  // another (a gap under 3 pixels) make one text.
  static std::vector<GlyphText> Texts(const std::vector<DrawnQuad>& all, uint32_t Color) {
    const uint32_t argb = 0xFF000000u | ((Color & 0xFF) << 16) | (Color & 0xFF00) | ((Color >> 16) & 0xFF);
    std::vector<DrawnQuad> glyphs;
    for (const DrawnQuad& q : all)
      if (q.texture == font_->Atlas->D3DTexture().get() && q.color == argb) glyphs.push_back(q);
    std::stable_sort(glyphs.begin(), glyphs.end(),
                     [](const DrawnQuad& a, const DrawnQuad& b) { return a.y != b.y ? a.y < b.y : a.x < b.x; });
    std::vector<GlyphText> out;
    float end = 0;
    for (const DrawnQuad& q : glyphs) {
      const auto it = places_.find({static_cast<int>(std::lround(q.srcLeft)), static_cast<int>(std::lround(q.srcTop))});
      const std::string ch = it == places_.end() ? "?" : *it->second;
      if (out.empty() || out.back().y != q.y || q.x - end >= 3 || q.x < end - 1)
        out.push_back({q.x, q.y, ""});
      out.back().text += ch;
      end = q.x + q.w;
    }
    return out;
  }

  static inline TDXFont* font_ = nullptr;
  // Each glyph's text by its place in the atlas.
  static inline std::map<std::pair<int, int>, const std::string*> places_;
};

