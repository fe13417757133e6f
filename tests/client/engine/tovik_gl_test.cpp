/*
 * Draws small textured quads through the engine on a real OpenGL device and reads single pixels
 * back to check the colours that blending produces. The fixture sets the size, window and event
 * handler, then starts the engine. A test builds textures, draws between a scene's begin and
 * finish, and samples the back buffer after the finish. Since the engine object is shared by the
 * whole process, the fixture detaches its handler and closes the engine down at the end of each
 * test.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>

#include "client/engine/tovik_engine.h"
#include "tests/support/gl_window.h"

namespace {

// The engine on the OpenGL device, drawing into a hidden window.
struct GlEngine {
  // The order matters: size, windowed flag and window handle must be in place before StartUp,
  // because the screen size can no longer be set by state once the engine runs. Without a window,
  // StartUp is skipped and started stays false, so each test asserts it first.
  GlEngine(int w = 64, int h = 32) {
    window = orv::test::SharedGlWindow(&error);
    CreateEngine(kTovikVersion, engine);
    engine->SetNumber(kStateScreenWidth, w);
    engine->SetNumber(kStateScreenHeight, h);
    engine->SetFlag(kStateWindowed, true);
    engine->SetWindow(kStateHostWindow, window);
    engine->SetDeviceHandler(1, [this](ITovikEngine*, int e) { events.push_back(e); });
    started = window && engine->StartUp();
  }
  ~GlEngine() {
    // The handler captures this fixture, so it goes before CloseDown and before the events vector
    // dies; the engine itself may outlive the fixture.
    engine->SetDeviceHandler(1, nullptr);
    engine->CloseDown();
  }
  // Copies the whole back buffer on each call and indexes it row by row: in a 64 wide buffer, (1,
  // 1) is element 65. Coordinates are not range-checked, so they must lie inside the current
  // screen size.
  uint32_t Pixel(int x, int y) {
    std::vector<uint32_t> px;
    int w = 0, h = 0;
    engine->GetDevice()->ReadBackBuffer(px, w, h);
    return px[static_cast<size_t>(y) * w + x];
  }
  // A W x 1 A8R8G8B8 texture of the given texels.
  TovikTexturePtr Texels(std::vector<uint32_t> texels) {
    TovikTexturePtr tex;
    engine->CreateTexture(static_cast<int>(texels.size()), 1, tex);
    // Four zeros lock the whole texture. With a single row the row pitch does not matter, so one
    // memcpy can fill it.
    void* p = engine->LockTexture(tex, false, 0, 0, 0, 0);
    std::memcpy(p, texels.data(), texels.size() * 4);
    engine->UnlockTexture(tex);
    return tex;
  }
  // Corners run clockwise from the top left and the texture spans the quad exactly once, so a quad
  // as large as its texture shows one texel per pixel. It must be called between Gfx_BeginScene
  // and Gfx_FinishScene.
  void Quad(const TovikTexturePtr& tex, int blend, float x, float y, float w, float h, uint32_t color = 0xFFFFFFFF) {
    TTovikQuad q;
    q.V[0] = {x, y, 0, color, 0, 0};
    q.V[1] = {x + w, y, 0, color, 1, 0};
    q.V[2] = {x + w, y + h, 0, color, 1, 1};
    q.V[3] = {x, y + h, 0, color, 0, 1};
    q.Tex = tex;
    q.Blend = blend;
    engine->RenderQuad(q);
  }

  const char* error = "";
  void* window = nullptr;
  TovikEnginePtr engine;
  std::vector<int> events;
  bool started = false;
};

// Channels within 1 of each other.
::testing::AssertionResult Near(uint32_t actual, uint32_t expected) {
  // Walks the four bytes, alpha included, so that rounding differences between drivers pass: 7F
  // matches 80, but 7E does not.
  for (int s = 0; s < 32; s += 8) {
    int a = (actual >> s) & 0xFF, e = (expected >> s) & 0xFF;
    if (std::abs(a - e) > 1) {
      char text[64];
      std::snprintf(text, sizeof text, "%08X is not %08X", actual, expected);
      return ::testing::AssertionFailure() << text;
    }
  }
  return ::testing::AssertionSuccess();
}

}  // namespace

TEST(TovikGl, GrayShaderAveragesAllThreeChannels) {
  GlEngine g;
  ASSERT_TRUE(g.started) << g.error << g.engine->LastErrorText();
  // The last two texels share one colour and differ only in alpha. At alpha 80 the grey 125
  // becomes 125 * 128 / 255, about 63, which is 3F.
  auto tex = g.Texels({0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0xFFFFFFFF, 0xFF5A1EFF, 0x805A1EFF});
  ASSERT_TRUE(g.engine->Gfx_BeginScene(nullptr));
  g.engine->Gfx_ClearTarget(0xFF000000);
  g.Quad(tex, 116, 0, 0, 6, 1, 0xFF102030);  // the vertex colour is not applied
  g.engine->Gfx_FinishScene();
  EXPECT_TRUE(Near(g.Pixel(0, 0), 0xFF555555));  // red
  EXPECT_TRUE(Near(g.Pixel(1, 0), 0xFF555555));  // green
  EXPECT_TRUE(Near(g.Pixel(2, 0), 0xFF555555));  // blue
  EXPECT_TRUE(Near(g.Pixel(3, 0), 0xFFFFFFFF));  // white
  EXPECT_TRUE(Near(g.Pixel(4, 0), 0xFF7D7D7D));  // (90 + 30 + 255) / 3 = 125
  EXPECT_TRUE(Near(g.Pixel(5, 0), 0xFF3F3F3F));  // its own alpha: half of 125 over black
}

TEST(TovikGl, BlendFamiliesAndTheAlphaTest) {
  GlEngine g;
  ASSERT_TRUE(g.started) << g.error << g.engine->LastErrorText();
  struct Case {
    const char* name;
    int blend;
    uint32_t texel, vertex, under, expect;
  };
  // Worked by hand: alpha blend gives red 255 * 128 / 255 = 80 and blue 255 * 127 / 255 = 7F;
  // additive gives 32 + 64 = 96; multiply gives 200 * 128 / 255, about 100, which is 64.
  const Case cases[] = {
      {"alpha blend", 2, 0x80FF0000, 0xFFFFFFFF, 0xFF0000FF, 0xFF80007F},
      {"additive", 100, 0xFF323232, 0xFFFFFFFF, 0xFF646464, 0xFF969696},
      {"texture plus vertex colour", 1, 0xFF0A141E, 0xFF102030, 0xFF000000, 0xFF1A344E},
      {"multiply", 107, 0xFF808080, 0xFFFFFFFF, 0xFFC8C8C8, 0xFF646464},
      {"colour doubled", 114, 0xFF3C3C3C, 0xFFFFFFFF, 0xFF000000, 0xFF787878},
      {"opaque copy keeps transparent texels", 122, 0x00FF0000, 0xFFFFFFFF, 0xFF0000FF, 0xFFFF0000},
      {"alpha 0 is never drawn", 100, 0x00FF0000, 0xFFFFFFFF, 0xFF0000FF, 0xFF0000FF},
      {"nor with code 123", 123, 0x00FF0000, 0xFFFFFFFF, 0xFF0000FF, 0xFF0000FF},
  };
  int x = 0;
  ASSERT_TRUE(g.engine->Gfx_BeginScene(nullptr));
  g.engine->Gfx_ClearTarget(0xFF000000);
  for (const Case& c : cases) {
    // The background goes down first with the opaque code 122, so the case's own blend has a known
    // colour beneath it.
    g.engine->DrawRectangle(static_cast<float>(x), 0, 1, 1, c.under, true, 122);
    g.Quad(g.Texels({c.texel}), c.blend, static_cast<float>(x), 0, 1, 1, c.vertex);
    // Leaves one untouched pixel between cases; the exact check for black below shows that no quad
    // spills over its right edge.
    x += 2;
  }
  g.engine->Gfx_FinishScene();
  x = 0;
  for (const Case& c : cases) {
    EXPECT_TRUE(Near(g.Pixel(x, 0), c.expect)) << c.name;
    EXPECT_EQ(g.Pixel(x + 1, 0), 0xFF000000u) << c.name;
    x += 2;
  }
}

TEST(TovikGl, RenderTargetDrawnToTheScreenSurvivesAReset) {
  GlEngine g;
  ASSERT_TRUE(g.started) << g.error << g.engine->LastErrorText();
  TovikTargetPtr target;
  g.engine->CreateTarget(4, 2, false, target);
  ASSERT_NE(target, nullptr);
  // Fills the target in its own scene, then draws it to the screen in a second one. The texture is
  // fetched anew each time because a device reset replaces it. An ASSERT in here leaves only the
  // lambda, not the test.
  auto drawFrame = [&] {
    ASSERT_TRUE(g.engine->Gfx_BeginScene(target));
    g.engine->Gfx_ClearTarget(0xFF00FF00);
    g.engine->DrawRectangle(0, 0, 1, 1, 0xFFFF0000, true, 2);  // top-left texel red
    g.engine->Gfx_FinishScene();
    ASSERT_TRUE(g.engine->Gfx_BeginScene(nullptr));
    g.engine->Gfx_ClearTarget(0xFF000000);
    TovikTexturePtr tex;
    g.engine->TargetTexture(target, tex);
    g.Quad(tex, 122, 10, 5, 4, 2);
    g.engine->Gfx_FinishScene();
  };
  drawFrame();
  // The 4 x 2 target covers x 10 to 13 and y 5 to 6. Red at its top left shows that the picture is
  // not upside down, and the pixels at 9 and 14 show its edges.
  EXPECT_EQ(g.Pixel(10, 5), 0xFFFF0000u);
  EXPECT_EQ(g.Pixel(11, 5), 0xFF00FF00u);
  EXPECT_EQ(g.Pixel(13, 6), 0xFF00FF00u);
  EXPECT_EQ(g.Pixel(14, 5), 0xFF000000u);
  EXPECT_EQ(g.Pixel(9, 5), 0xFF000000u);

  // Going from 64 x 32 to 48 x 24 forces a device reset; the same target handle must then draw as
  // before.
  g.engine->ResizeScreen(48, 24, 32);
  EXPECT_EQ(g.events, (std::vector<int>{kDeviceResetting, kDeviceRestored, kScreenResized}));
  drawFrame();
  std::vector<uint32_t> px;
  int w = 0, h = 0;
  g.engine->GetDevice()->ReadBackBuffer(px, w, h);
  EXPECT_EQ(w, 48);
  EXPECT_EQ(g.Pixel(10, 5), 0xFFFF0000u);
  EXPECT_EQ(g.Pixel(12, 6), 0xFF00FF00u);
}
