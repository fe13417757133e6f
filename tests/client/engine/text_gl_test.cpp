#include <gtest/gtest.h>

#include "client/engine/draw_canvas.h"
#include "client/engine/dx_font.h"
#include "client/engine/dx_texture.h"
#include "client/engine/image_font.h"
#include "tests/support/gl_window.h"

// Text drawn on the OpenGL device lights exactly the pixels the font draws,
// from the glyph atlas and from the text pictures alike.
TEST(TextGl, AtlasAndPictureTextShowTheFontsPixels) {
  const char* error = "";
  void* window = orv::test::SharedGlWindow(&error);
  ASSERT_TRUE(window) << error;
  TovikEnginePtr engine;
  CreateEngine(kTovikVersion, engine);
  engine->SetNumber(kStateScreenWidth, 160);
  engine->SetNumber(kStateScreenHeight, 48);
  engine->SetFlag(kStateWindowed, true);
  engine->SetWindow(kStateHostWindow, window);
  ASSERT_TRUE(engine->StartUp());
  BindTextureEngine();
  {
    TDXFont font;
    ASSERT_TRUE(font.Build("宋体", 9));
    TDXDrawCanvas canvas(&font);
    TImageFont::Instance().CanvasFont = TFontSpec{};
    const std::string text = "Ab 中文[1]";
    ASSERT_TRUE(engine->Gfx_BeginScene(nullptr));
    engine->Gfx_ClearTarget(0xFF000000);
    canvas.ScreenTexture->TextOut(3, 2, text, 0xFFFFFF, false);
    canvas.ScreenTexture->TextOut(3, 24, text, 0xFFFFFF, true);
    engine->Gfx_FinishScene();
    std::vector<uint32_t> px;
    int w = 0, h = 0;
    engine->GetDevice()->ReadBackBuffer(px, w, h);
    ASSERT_EQ(w, 160);

    auto direct = OpenFont(TFontSpec{});
    plat::font::Bitmap want(160, 48);
    direct->Draw(want, 3, 2, text, 0xFFFFFF);
    direct->Draw(want, 3, 24, text, 0xFFFFFF);
    int lit = 0;
    for (int y = 0; y < 48; ++y)
      for (int x = 0; x < 160; ++x) {
        bool on = (px[static_cast<size_t>(y) * w + x] & 0xFFFFFF) != 0;
        lit += on;
        ASSERT_EQ(on, want.At(x, y) != 0) << x << "," << y;
      }
    EXPECT_GT(lit, 50);
    TImageFont::Instance().Clear();
  }
  UnbindTextureEngine();
  engine->CloseDown();
}
