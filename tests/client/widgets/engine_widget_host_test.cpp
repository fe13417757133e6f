/*
 * Checks the engine-backed widget host against a real image library and glyph atlas: picture sizes
 * and pixels, hit tests by picture shape, paint order, layout frames, and clipped or outlined
 * text. The suite writes a library of two pictures to a temporary folder, opens it once and shares
 * it through static pointers. Each test then installs its own host in WidgetHost and opens a
 * scene. Drawing is recorded, and the tests turn the recorded vertices back into boxes to compare.
 * A test that draws again calls NewScene first, or the earlier draws would be counted too.
 */
#include "client/widgets/engine_widget_host.h"

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "client/engine/dx_font.h"
#include "client/engine/dx_image_texture.h"
#include "client/engine/image_library.h"
#include "client/widgets/d_button.h"
#include "client/widgets/d_win_manager.h"
#include "client/widgets/d_window.h"
#include "platform/fs/fs.h"
#include "tests/client/engine/canvas_fixture.h"
#include "tests/support/image_library_writer.h"
#include "tests/support/temp_folder.h"
#include "widget_fixture.h"

using namespace plat::app;

namespace {

// Red and blue differ, so a swap of the two shows in the result.
constexpr uint32_t kOpaque = 0xFF336699;  // A8R8G8B8
constexpr int kClearColumn = 3;

// Picture 0: 8 x 6, opaque but for column 3; picture 1: 20 x 10, opaque.
std::vector<test_support::LibraryImage> Pictures() {
  std::vector<test_support::LibraryImage> images(2);
  auto fill = [](plat::image::Picture& p, int w, int h, int clear) {
    p.width = w;
    p.height = h;
    // Pixels are stored row by row; 0 has no alpha and is the transparent one.
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) p.pixels.push_back(x == clear ? 0u : kOpaque);
  };
  fill(images[0].picture, 8, 6, kClearColumn);
  // No x equals -1, so this picture gets no clear column.
  fill(images[1].picture, 20, 10, -1);
  return images;
}

// Screen edges of a quad, with the texture coordinates at its left top and right bottom corners.
struct Box {
  float left, top, right, bottom;
  float u0, v0, u1, v1;
};

// The quads of a recorded draw (drawn as corners 0, 1, 2, 2, 3, 0).
std::vector<Box> Quads(const plat::gfx::RecordedDraw& d) {
  std::vector<Box> out;
  // Vertices 0 and 2 of each six are opposite corners, which is enough for an upright rectangle.
  // An incomplete group at the end is left out.
  for (std::size_t i = 0; i + 6 <= d.vertices.size(); i += 6) {
    const auto& a = d.vertices[i];
    const auto& c = d.vertices[i + 2];
    out.push_back({a.x, a.y, c.x, c.y, a.u, a.v, c.u, c.v});
  }
  return out;
}

// One engine, canvas, built glyph atlas and image library for the suite;
// every test gets a fresh scene and toolkit state, with the engine host
// installed.
class EngineHost : public WidgetTest {
 protected:
  static void SetUpTestSuite() {
    folder = new TempFolder();
    // Set before the library opens, because SetFileName gets a bare name and the files lie in Data
    // under this root.
    plat::fs::SetRoot(folder->path());
    auto files = test_support::BuildWzl(Pictures(), test_support::WzlEncoding::Argb8888, true);
    ASSERT_TRUE(test_support::WriteBinaryFile(folder->path() / "Data" / "WidgetUi.wzl", files.wzl));
    ASSERT_TRUE(test_support::WriteBinaryFile(folder->path() / "Data" / "WidgetUi.wzx", files.wzx));
    env = new CanvasFixture();
    font = new TDXFont();
    ASSERT_TRUE(font->Build("宋体", 9));
    // TextOut must draw with this font, since GlyphQuads expects every draw to use its atlas.
    env->canvas->Font = font;
    factory = new TDXImageTextureFactory();
    registry = new THGImagesThread(factory);
    library = new THGImages(*registry);
    library->SetFileName("WidgetUi");
    library->OpenFiles();
  }
  static void TearDownTestSuite() {
    // Reverse order of creation: the library was built on the registry and the registry on the
    // factory. The folder goes last, once the file root no longer points to it.
    delete library;
    delete registry;
    delete factory;
    delete font;
    delete env;
    plat::fs::SetRoot({});
    delete folder;
  }

  EngineHost() {
    // The base constructor and the engineHost member are both done by now, so this replaces any
    // host set earlier with a finished one.
    WidgetHost = &engineHost;
    NewScene();
    // The image font is a single shared instance, so a font chosen by one test would otherwise
    // carry over into the next.
    TImageFont::Instance().CanvasFont = TFontSpec{};
  }

  // Forgets what was drawn and opens a scene on the screen.
  static void NewScene() {
    // The old scene is closed before the record is cleared, so anything drawn on closing is
    // forgotten as well.
    env->engine->Gfx_FinishScene();
    env->Device().ClearRecord();
    EXPECT_TRUE(env->engine->Gfx_BeginScene(nullptr));
  }

  static TDXTexture* Screen() { return env->canvas->ScreenTexture.get(); }
  static const std::vector<plat::gfx::RecordedDraw>& Draws() { return env->Draws(); }
  // Serves for identity: a recorded draw holds this same pointer if it used the picture.
  static plat::gfx::Texture* LibraryTexture(int index) {
    return AsDXTexture(library->GetImage(index))->D3DTexture().get();
  }
  // Every glyph quad drawn, after checking that glyphs are drawn unscaled.
  static std::vector<Box> GlyphQuads() {
    std::vector<Box> out;
    for (const auto& d : Draws()) {
      EXPECT_EQ(d.texture, font->Atlas->D3DTexture().get());
      for (const Box& b : Quads(d)) {
        // The texture span times the atlas size is the glyph's size in atlas pixels. A clipped
        // glyph passes only if its texture span was cut by as much as its box.
        EXPECT_NEAR(b.right - b.left, (b.u1 - b.u0) * static_cast<float>(d.texture->Width()), 0.01);
        EXPECT_NEAR(b.bottom - b.top, (b.v1 - b.v0) * static_cast<float>(d.texture->Height()), 0.01);
        out.push_back(b);
      }
    }
    return out;
  }

  static TempFolder* folder;
  static CanvasFixture* env;
  static TDXFont* font;
  static TDXImageTextureFactory* factory;
  static THGImagesThread* registry;
  static THGImages* library;

  TEngineWidgetHost engineHost{*registry, nullptr};
};

TempFolder* EngineHost::folder;
CanvasFixture* EngineHost::env;
TDXFont* EngineHost::font;
TDXImageTextureFactory* EngineHost::factory;
THGImagesThread* EngineHost::registry;
THGImages* EngineHost::library;

}  // namespace

TEST_F(EngineHost, PicturesAreReadFromTheLibrary) {
  int w = 0, h = 0;
  ASSERT_TRUE(engineHost.PictureSize(library, 0, w, h));
  EXPECT_EQ(w, 8);
  EXPECT_EQ(h, 6);
  // The library holds pictures 0 and 1, so 2 is the first index past the end.
  EXPECT_FALSE(engineHost.PictureSize(library, 2, w, h));
  EXPECT_FALSE(engineHost.PictureSize(library, -1, w, h));
  EXPECT_FALSE(engineHost.PictureSize(nullptr, 0, w, h));

  struct Case {
    THGImages* lib;
    int index, x, y;
    uint32_t pixel;
  };
  // 0xFF336699 comes back as 0xFF996633, with red and blue exchanged. Points outside the picture,
  // a missing picture and a null library all give 0, the same as a transparent pixel.
  const Case cases[] = {
      {library, 0, 0, 0, 0xFF996633},  // $AABBGGRR
      {library, 0, 7, 5, 0xFF996633},
      {library, 0, kClearColumn, 2, 0},
      {library, 0, -1, 0, 0},
      {library, 0, 8, 0, 0},
      {library, 0, 0, 6, 0},
      {library, 1, 19, 9, 0xFF996633},
      {library, 2, 0, 0, 0},
      {nullptr, 0, 0, 0, 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(engineHost.PicturePixel(c.lib, c.index, c.x, c.y), c.pixel) << c.index << " " << c.x << "," << c.y;
  }

  // The name is matched without regard to case, but as a whole: one extra character finds nothing.
  EXPECT_EQ(engineHost.FindLibrary("widgetui"), library);
  EXPECT_EQ(engineHost.FindLibrary("WidgetUi2"), nullptr);
  EXPECT_EQ(engineHost.FindLibrary(""), nullptr);
  EXPECT_EQ(engineHost.LibraryName(library), "WidgetUi");
}

TEST_F(EngineHost, ButtonIsHitOnlyWhereItsPictureIsOpaque) {
  TDWinManager manager{"none.uic"};
  TDWindow background;
  background.Background = true;
  background.GWidth = 800;
  background.GHeight = 600;
  TDButton button;
  button.SetDParent(&background);
  // The library is already open, so the button takes the picture's name and size at once.
  button.SetImage(library, 0);
  button.GLeft = 10;
  button.GTop = 20;
  EXPECT_EQ(button.ImageLibraryName, "WidgetUi");
  EXPECT_EQ(button.GWidth, 8);
  EXPECT_EQ(button.GHeight, 6);
  manager.RegisterWindow(&background, true);
  int clicks = 0;
  button.OnClick = [&](TDControl*, int, int) { ++clicks; };

  struct Case {
    int x, y;
    bool hit;
  };
  // The button covers x 10 to 17 and y 20 to 25. The first two points are its opposite corners,
  // the third lies in the clear column at 10 + 3, and the last two are one pixel past the right
  // and bottom edges.
  for (const Case& c : {Case{10, 20, true}, Case{17, 25, true}, Case{10 + kClearColumn, 22, false},
                        Case{18, 22, false}, Case{12, 26, false}}) {
    SCOPED_TRACE(std::to_string(c.x) + "," + std::to_string(c.y));
    EXPECT_EQ(button.HitTest(c.x, c.y), c.hit);
    // A miss returns false although the background window covers the point: a background does not
    // take the press itself.
    EXPECT_EQ(manager.MouseDown(mbLeft, ssLeft, c.x, c.y), c.hit);
    manager.MouseUp(mbLeft, 0, c.x, c.y);
  }
  // One click for each of the two hits; the three misses add none.
  EXPECT_EQ(clicks, 2);
}

TEST_F(EngineHost, WindowsPaintTheirPicturesAndFramesOntoTheScreen) {
  TDWinManager manager{"none.uic"};
  TDWindow background, win;
  TDButton button;
  background.Background = true;
  background.GWidth = 800;
  background.GHeight = 600;
  Place(win, &background, 100, 50, 20, 10).ImageLibrary = library;
  win.ImageIndex = 1;
  // ImageIndex is left alone here, and the button is expected to draw picture 0.
  Place(button, &win, 10, 3, 8, 6).ImageLibrary = library;
  manager.RegisterWindow(&background, true);

  manager.DirectPaint(Screen());
  const auto& d = Draws();
  // The background has no picture and adds no draw.
  ASSERT_EQ(d.size(), 2u);  // the window first, the button over it
  // The button's 10, 3 is relative to the window at 100, 50, which puts it at 110, 53 on the
  // screen.
  const Box expected[] = {{100, 50, 120, 60, 0, 0, 1, 1}, {110, 53, 118, 59, 0, 0, 1, 1}};
  for (int i = 0; i < 2; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(d[i].texture, LibraryTexture(i == 0 ? 1 : 0));
    EXPECT_EQ(d[i].srcBlend, static_cast<uint32_t>(plat::gfx::Blend::SrcAlpha));
    EXPECT_EQ(d[i].destBlend, static_cast<uint32_t>(plat::gfx::Blend::InvSrcAlpha));
    ASSERT_EQ(Quads(d[i]).size(), 1u);
    Box b = Quads(d[i])[0];
    EXPECT_EQ((std::vector<float>{b.left, b.top, b.right, b.bottom}),
              (std::vector<float>{expected[i].left, expected[i].top, expected[i].right, expected[i].bottom}));
    // The texture may be larger than its picture, so u1 itself is not compared with 1. Times the
    // texture's width it must give the drawn width, which means no scaling.
    EXPECT_FLOAT_EQ(b.u1 * static_cast<float>(d[i].texture->Width()), expected[i].right - expected[i].left);
    EXPECT_EQ(d[i].vertices[0].color, 0xFFFFFFFFu);
  }

  // Layout frames: the selected widget green, the others yellow, one pixel larger.
  NewScene();
  ShowAllFrames = true;
  LayoutSelectedControl = &button;
  // Without pictures only the frames are drawn, so every recorded draw can be read as a line
  // strip.
  win.ImageLibrary = button.ImageLibrary = nullptr;
  manager.DirectPaint(Screen());
  std::vector<std::pair<uint32_t, std::vector<float>>> frames;
  for (const auto& f : Draws()) {
    EXPECT_EQ(f.type, plat::gfx::Primitive::LineStrip);
    // Starting from reversed extremes lets the first vertex set all four edges.
    float l = 1e9f, t = 1e9f, r = -1e9f, b = -1e9f;
    for (const auto& v : f.vertices) {
      l = std::min(l, v.x), t = std::min(t, v.y), r = std::max(r, v.x), b = std::max(b, v.y);
    }
    frames.push_back({f.vertices[0].color, {l, t, r, b}});
  }
  ASSERT_EQ(frames.size(), 3u);
  // Frame 0 belongs to the background. The window is 20 x 10 at 100, 50, so its frame ends at 121,
  // 61 rather than 120, 60.
  EXPECT_EQ(frames[1], (std::pair<uint32_t, std::vector<float>>{0xFFFFFF00u, {100, 50, 121, 61}}));
  EXPECT_EQ(frames[2], (std::pair<uint32_t, std::vector<float>>{0xFF00FF00u, {110, 53, 119, 60}}));
}

TEST_F(EngineHost, TextIsAsWideAsMeasuredAndClipped) {
  const std::string text = "Ab中文";
  const int width = engineHost.TextWidth(text);
  // The cuts of 3 and 5 pixels below need text clearly wider than that.
  ASSERT_GT(width, 20);
  EXPECT_EQ(engineHost.TextWidth(""), 0);
  const int height = TImageFont::Instance().TextHeight(text);
  constexpr int X = 30, Y = 40;

  struct Case {
    const char* name;
    int clipLeft, clipTop, clipRight, clipBottom;
    float left, top, right, bottom;  // what the drawn glyphs cover
  };
  // The expected box is the text's own box cut to the clip rectangle, whose right and bottom edges
  // are exclusive: a clip ending at X + width - 3 leaves glyphs up to exactly that x.
  const Case cases[] = {
      {"whole", 0, 0, 800, 600, X, Y, float(X + width), float(Y + height)},
      {"right cut inside a glyph", 0, 0, X + width - 3, 600, X, Y, float(X + width - 3), float(Y + height)},
      {"left cut", X + 5, 0, 800, 600, X + 5, Y, float(X + width), float(Y + height)},
      {"band", 0, Y + 2, 800, Y + 6, X, Y + 2, float(X + width), Y + 6},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    NewScene();
    engineHost.TextOut(Screen(), X, Y, text, 0xFFFFFF, c.clipLeft, c.clipTop, c.clipRight, c.clipBottom);
    std::vector<Box> quads = GlyphQuads();
    ASSERT_FALSE(quads.empty());
    float l = 1e9f, t = 1e9f, r = -1e9f, b = -1e9f;
    // Single glyphs may be cut or dropped by the clip, so the box around all of them is compared.
    for (const Box& q : quads) {
      l = std::min(l, q.left), t = std::min(t, q.top), r = std::max(r, q.right), b = std::max(b, q.bottom);
    }
    EXPECT_EQ((std::vector<float>{l, t, r, b}), (std::vector<float>{c.left, c.top, c.right, c.bottom}));
  }

  NewScene();
  // This clip begins where the text ends, and the next has equal top and bottom; neither may leave
  // a glyph.
  engineHost.TextOut(Screen(), X, Y, text, 0xFFFFFF, X + width, 0, 800, 600);
  engineHost.TextOut(Screen(), X, Y, text, 0xFFFFFF, 0, Y, 800, Y);
  EXPECT_TRUE(GlyphQuads().empty());

  // The outlined form: every glyph in the outline colour around it, then the text.
  NewScene();
  engineHost.TextOutOutlined(Screen(), X, Y, "Ab", 0xFFFFFF, 0);
  std::vector<Box> quads = GlyphQuads();
  // Two glyphs in five passes: four for the outline, then the text. Quad 0 opens the pass shifted
  // one pixel right, quad 4 opens a pass at the text's own x, and quad 9 is the last glyph of the
  // text itself.
  ASSERT_EQ(quads.size(), 10u);
  EXPECT_EQ(quads[0].left, X + 1);
  EXPECT_EQ(quads[4].left, X);
  EXPECT_EQ(quads[9].right, X + engineHost.TextWidth("Ab"));
}
