/*
 * Draws dialog texts on a canvas and compares the resulting quads with a list of expected lines.
 * The fixture supplies a font and a small picture library, and Drawn turns the quads into strings
 * in drawing order. Glyph, Text and Pic build the expected strings in the same formats, so a
 * change of format on one side needs the same change on the other. Positions are the window origin
 * plus the pen plus measured text widths, so the tests don't depend on how wide the font's letters
 * are.
 */
#include "client/state/merchant_dialog_drawing.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "client/engine/dx_font.h"
#include "client/engine/pixel_formats.h"
#include "client/state/bag_operations.h"
#include "client/state/client_globals.h"
#include "client/state/palette.h"
#include "platform/font/font.h"
#include "tests/client/state/library_canvas_fixture.h"
#include "tests/client/state/recording_dialog_host.h"
#include "tests/client/state/state_fixture.h"

namespace {

// One glyph atlas for the suite: building it measures the whole code page.
class MerchantDialogDrawingTest : public LibraryCanvasTest {
 protected:
  static void SetUpTestSuite() {
    // The base suite is set up first, because gfx_ is used right after it.
    LibraryCanvasTest::SetUpTestSuite();
    font_ = new TDXFont();
    font_->Build("宋体", 9);
    gfx_->canvas->Font = font_;
  }
  static void TearDownTestSuite() {
    // The canvas lets go of the font before the font is deleted; otherwise it would hold a
    // dangling pointer while the base suite shuts down.
    gfx_->canvas->Font = nullptr;
    delete font_;
    LibraryCanvasTest::TearDownTestSuite();
  }
  void SetUp() override {
    LibraryCanvasTest::SetUp();
    ASSERT_TRUE(font_->Built);
    ResetClientState();
    // The two counters choose colour-list entries and animation frames, so they start from 0 to
    // give each test the same result.
    DialogColorTick = 0;
    DialogAnimTick = 0;
    // Four pictures of 20 by 10. Drawn looks through four indexes, and both Drawn and Pic take 20
    // as the width of an uncut picture.
    WriteLibrary("Prguse_16", 4, 20, 10, 3, -2);
    OpenLibraries();
  }
  void TearDown() override {
    ResetClientState();
    LibraryCanvasTest::TearDown();
  }

  static int W(const std::string& text) { return TImageFont::Instance().TextWidth(text); }

  // What was drawn, one line per text run or picture:
  //   "glyph <argb> x,y *n"  n glyphs of the engine's font, each outlined
  //   "text <text> <colour> size/style x,y"  a cached text picture
  //   "pic <index> opaque|add|half x,y [w]"  a Prguse_16 picture (w when cut)
  std::vector<std::string> Drawn() {
    // Textures are recognised by address, and a picture's place in this vector is its index.
    std::vector<const plat::gfx::Texture*> pictures;
    for (int i = 0; i < 4; ++i) pictures.push_back(Picture(LibraryId::Prguse_16, i));
    const plat::gfx::Texture* atlas = font_->Atlas->D3DTexture().get();
    std::vector<std::string> out;
    char line[160];
    int outlines = 0, glyphs = 0;
    // These describe the glyph run in progress: where the next glyph must start, its row and its
    // colour. runAt is the run's line in out.
    float nextX = -1, runY = -1;
    uint32_t runColor = 0;
    int runCount = 0;
    size_t runAt = 0;
    for (const DrawnQuad& q : Quads()) {
      if (q.texture == atlas) {
        // Opaque black marks an outline copy, so text in pure black would be counted as outline
        // and missing from the list. Texts tested here need another colour.
        if (q.color == 0xFF000000u) {
          ++outlines;
          continue;
        }
        ++glyphs;
        // A glyph joins the run only if it starts exactly where the last one ended, on the same
        // row and in the same colour.
        if (runCount && q.color == runColor && q.y == runY && q.x == nextX) {
          ++runCount;
        } else {
          runAt = out.size();
          out.emplace_back();
          runColor = q.color, runY = q.y, runCount = 1;
          std::snprintf(line, sizeof line, "glyph %08X %g,%g", q.color, q.x, q.y);
          out.back() = line;
        }
        // A new line has no " *" yet, so find returns npos and substr keeps it whole. Later glyphs
        // replace the count, such as "*1" by "*2".
        out[runAt] = out[runAt].substr(0, out[runAt].find(" *")) + " *" + std::to_string(runCount);
        nextX = q.x + q.w;
        continue;
      }
      // A picture or cached text ends the run, even if the next glyph would fit onto it.
      runCount = 0;
      bool known = false;
      for (int i = 0; i < 4 && !known; ++i) {
        if (q.texture != pictures[static_cast<size_t>(i)]) continue;
        known = true;
        // Additive is tested first, whatever the quad's colour. Of the rest, plain white means
        // opaque and any tint counts as half transparent.
        const char* blend = q.additive ? "add" : q.color == 0xFFFFFFFFu ? "opaque" : "half";
        std::snprintf(line, sizeof line, "pic %d %s %g,%g", i, blend, q.x, q.y);
        out.emplace_back(line);
        if (q.w != 20) out.back() += " " + std::to_string(static_cast<int>(q.w));
        if (q.srcLeft != 0) out.back() += " cut on the left";
      }
      // A cached text is found through the entry that owns its texture, so it must still be in the
      // cache at this point. If not, the quad is listed as "unknown" and the comparison fails.
      for (const TFontText& t : TImageFont::Instance().TextCache) {
        if (known || !t.Texture || t.Texture->D3DTexture().get() != q.texture) continue;
        known = true;
        EXPECT_TRUE(t.Outlined);
        std::snprintf(line, sizeof line, "text %s %06X %d/%d %g,%g", t.Text.c_str(), t.TextColor, t.FontSize,
                      t.FontStyle, q.x, q.y);
        out.emplace_back(line);
      }
      if (!known) out.emplace_back("unknown");
    }
    EXPECT_EQ(outlines, 4 * glyphs);  // every glyph outlined on four sides
    return out;
  }

  static std::string Glyph(uint32_t color, int x, int y, int n) {
    char line[80];
    // Layout colours keep red in the low byte while quads are ARGB, so 0x0000FF is expected as
    // FFFF0000.
    std::snprintf(line, sizeof line, "glyph %08X %d,%d *%d", 0xFF000000u | SwapRedBlue(color), x, y, n);
    return line;
  }
  static std::string Text(const std::string& text, uint32_t color, int size, int style, int x, int y) {
    char line[120];
    std::snprintf(line, sizeof line, "text %s %06X %d/%d %d,%d", text.c_str(), color, size, style, x, y);
    return line;
  }
  static std::string Pic(int index, const char* blend, int x, int y, int w = 20) {
    char line[80];
    std::snprintf(line, sizeof line, "pic %d %s %d,%d", index, blend, x, y);
    return line + (w == 20 ? std::string() : " " + std::to_string(w));
  }
  static uint32_t Pal(int n) { return static_cast<uint32_t>(PaletteColor(static_cast<uint8_t>(n), 8)); }

  static inline TDXFont* font_ = nullptr;
  EngineDialogMetrics metrics;
  RecordingHost host;
};

using plat::font::kBold;
using plat::font::kStrikeOut;
using plat::font::kUnderline;

TEST_F(MerchantDialogDrawingTest, EveryKindOfRunIsDrawnAtTheWindowOriginInItsFontColourAndBlend) {
  // Each pair of backslashes in the source is one in the text, where it breaks the line. The last
  // picture names its own place with IsX and IsY, so it ignores the pen.
  const std::string text =
      "Hi<Go/@go>{5/FCOLOR=70}\\"
      "<Red><{Ll=Prguse_16;Is=0;IsW=2}><{Ll=Prguse_16;Is=0;IsW=1}>"
      "<{Ll=Prguse_16;Is=0;IsP=1;IsW=100;IsT=50}><{FtH=Big;FtS=12;FtU=2;FtC=250}>\\\\"
      "<{Ll=Prguse_16;Is=2;IsD=3;IsX=200;IsY=10;FtH=OK}/@ok>";
  std::vector<TClickPoint> links;
  bool addLinks = true;
  const TFontSpec font = TImageFont::Instance().CanvasFont;
  DrawMerchantDialog(100, 50, Screen(), text, "@ok", "", 20, 18, links, addLinks, metrics, host);
  EXPECT_FALSE(addLinks);
  EXPECT_EQ(TImageFont::Instance().CanvasFont, font);  // set texts leave the main font as it was

  // Lines at window y 18, 34, 50; the pen from window x 20.
  const int x0 = 120, red = W("Red");
  int okW = 0, okH = 0;
  // The size of the bold caption is needed to centre it on its 20 by 10 picture.
  metrics.FontTextExtent("OK", 9, true, okW, okH);
  const std::vector<std::string> want = {
      Glyph(0xFFFFFF, x0, 68, 2),
      Text("Go", 0x00FFFF, 9, kUnderline, x0 + W("Hi"), 68),
      Glyph(Pal(70), x0 + W("Hi") + W("Go"), 68, 1),
      Text("Red", 0x0000FF, 9, kUnderline, x0, 84),
      Pic(0, "add", x0 + red, 84),
      Pic(0, "half", x0 + red + 20, 84),
      Pic(0, "opaque", x0 + red + 40, 84),
      Pic(1, "opaque", x0 + red + 40, 84, 10),  // the gauge's fill, half of it
      Text("Big", Pal(250), 12, kBold | kStrikeOut, x0 + red + 60, 84),
      Pic(3, "opaque", 300, 60),  // pressed: its pressed picture, in the window
      Text("OK", 0x0000FF, 9, kBold | kUnderline, 300 + (20 - okW) / 2, 60 + (10 - okH) / 2),
  };
  EXPECT_EQ(Drawn(), want);

  // The drawn links are where the window finds their commands.
  ASSERT_EQ(links.size(), 2u);
  const struct {
    int x, y;
    std::string command;  // empty: no link there
  } clicks[] = {{x0 + W("Hi") + 1, 69, "@go"}, {x0 + W("Hi") + W("Go") - 1, 68 + 14, "@go"}, {319, 69, "@ok"},
                {x0 + W("Hi") - 1, 69, ""}, {321, 69, ""}};
  // Links are relative to the window, so the origin is taken off first: 319,69 becomes 219,19,
  // just inside the OK picture that spans 200 to 220.
  for (const auto& c : clicks) {
    const TClickPoint* p = ClickPointAt(links, c.x - 100, c.y - 50);
    EXPECT_EQ(p ? p->Command : std::string(), c.command) << c.x << "," << c.y;
  }

  // Without a surface nothing is drawn, but the layout still applies.
  links.clear();
  // The first call cleared addLinks; left false, it would keep the list empty and the count below
  // would fail.
  addLinks = true;
  DrawMerchantDialog(100, 50, nullptr, text, "", "", 20, 18, links, addLinks, metrics, host);
  EXPECT_TRUE(Drawn().empty());
  EXPECT_EQ(links.size(), 2u);
}

TEST_F(MerchantDialogDrawingTest, GaugeFillIsNeverCutWiderThanItsPicture) {
  DialogDrawOp fill;
  fill.kind = DialogDrawOp::Kind::Picture;
  fill.Library = "Prguse_16";
  fill.Index = 1;
  const struct {
    int32_t clip;
    std::vector<std::string> drawn;
  } cases[] = {{7, {Pic(1, "opaque", 10, 20, 7)}}, {30, {Pic(1, "opaque", 10, 20)}}, {0, {}}};
  // 7 cuts the 20 pixel picture, 30 is more than it has and draws it whole, and 0 draws nothing.
  for (const auto& c : cases) {
    fill.ClipWidth = c.clip;
    DrawDialogOps(Screen(), 10, 20, {fill});
    EXPECT_EQ(Drawn(), c.drawn) << c.clip;
  }
}

TEST_F(MerchantDialogDrawingTest, SpotLineDrawsFromThePenAdvancesItAndShowsItsItemBox) {
  TGameItem potion = MakeItem("Potion", 1, 0, 3);  // a stackable kind counts its amount
  // The count in the text comes from the bag, and it shows the stack's amount of 3, not the one
  // slot it fills.
  ASSERT_TRUE(AddBagItem(potion, false));
  // With the list 1,2 a tick of 3 picks entry 3 mod 2 = 1, the second one, so x is drawn in colour
  // 2.
  DialogColorTick = 3;
  int32_t pen = 30;
  // The pen is relative to the line's x, so drawing starts at 200 + 30. It moves past "ab", "3"
  // and "x"; the item box takes no width.
  DrawDialogSpotLine(Screen(), 200, 300, "ab{BagW=Potion/FCOLOR=70}{DlgSpot=2;Cx=5;Cy=6}{x/AUTOCOLOR=1,2}", pen,
                     metrics, host);
  EXPECT_EQ(Drawn(), (std::vector<std::string>{Glyph(0xFFFFFF, 230, 300, 2), Glyph(Pal(70), 230 + W("ab"), 300, 1),
                                               Glyph(Pal(2), 230 + W("ab3"), 300, 1)}));
  EXPECT_EQ(pen, 30 + W("ab3x"));
  EXPECT_EQ(host.calls, std::vector<std::string>{"spot 2"});
  DrawDialogSpotLine(Screen(), 200, 300, "{DlgSpot=2}", pen, metrics, host);  // already shown
  EXPECT_EQ(host.calls.size(), 1u);
}

}  // namespace
