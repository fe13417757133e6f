#include <gtest/gtest.h>

#include <string>

#include "client/engine/dx_texture.h"
#include "client/engine/image_font.h"
#include "tests/support/gl_screenshot.h"

// Text drawn on the OpenGL device lights exactly the pixels the font draws,
// from the glyph atlas and from the text pictures alike.
TEST(TextGl, AtlasAndPictureTextShowTheFontsPixels) {
  test_support::GlScreen screen;
  std::string error;
  ASSERT_TRUE(screen.Start(160, 48, true, &error)) << error;
  const std::string text = "Ab 中文[1]";
  ASSERT_TRUE(screen.engine->Gfx_BeginScene(nullptr));
  screen.engine->Gfx_ClearTarget(0xFF000000);
  screen.Screen()->TextOut(3, 2, text, 0xFFFFFF, false);
  screen.Screen()->TextOut(3, 24, text, 0xFFFFFF, true);
  screen.engine->Gfx_FinishScene();
  const test_support::Picture got = screen.ReadBack();
  ASSERT_EQ(got.width, 160);

  auto direct = OpenFont(TFontSpec{});
  plat::font::Bitmap want(160, 48);
  direct->Draw(want, 3, 2, text, 0xFFFFFF);
  direct->Draw(want, 3, 24, text, 0xFFFFFF);
  int lit = 0;
  for (int y = 0; y < 48; ++y)
    for (int x = 0; x < 160; ++x) {
      bool on = (got.At(x, y) & 0xFFFFFF) != 0;
      lit += on;
      ASSERT_EQ(on, want.At(x, y) != 0) << x << "," << y;
    }
  EXPECT_GT(lit, 50);
}

// The atlas's pixels live on the device alone: the texture keeps no memory
// copy of them (the font keeps one bit a pixel for a device reset).
TEST(TextGl, TheAtlasTextureKeepsNoMemoryCopy) {
  test_support::GlScreen screen;
  std::string error;
  ASSERT_TRUE(screen.Start(32, 32, true, &error)) << error;
  auto tex = screen.font->Atlas->D3DTexture();
  ASSERT_TRUE(tex);
  EXPECT_TRUE(tex->Pixels().empty());
}
