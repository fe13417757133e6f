/*
 * Renders a marquee message of two runs on an engine canvas and checks in the pixels of its
 * texture that the runs stand next to each other.
 */
#include <gtest/gtest.h>

#include "client/scenes/draw_screen.h"
#include "tests/client/engine/canvas_fixture.h"

// The marquee text rendered once into its own texture on the engine.
TEST(OverlayMarqueeTexture, RunsAreCopiedSideBySide) {
  CanvasFixture f;
  TImageFont::Instance().CanvasFont = TFontSpec{};
  TDrawScreen screen;
  screen.TextureCanvas = f.canvas.get();
  screen.AddMarqueeMessage("{Hi|249:0}yo", 255, 0, 0);
  EXPECT_EQ(TImageFont::Instance().CanvasFont.Size, 9);  // the font is restored
  ASSERT_EQ(screen.MarqueeLines.size(), 1u);
  TDXTexture* t = screen.MarqueeLines[0].Texture.get();
  ASSERT_TRUE(t);
  ASSERT_TRUE(t->Active);
  EXPECT_EQ(t->Format, kFormatA1R5G5B5);
  // Measured at size 11 in bold, the font whose width the texture must match, plus 2 pixels.
  TImageFont::Instance().CanvasFont.Size = 11;
  TImageFont::Instance().CanvasFont.Style = plat::font::kBold;
  const int hi = TImageFont::Instance().TextWidth("Hi");
  const int all = TImageFont::Instance().TextWidth("Hiyo");
  TImageFont::Instance().CanvasFont = TFontSpec{};
  EXPECT_EQ(t->Width, all + 2);
  // Pixels up to the width of "Hi" count as left, the others as right; overlapping runs would
  // leave the right side empty.
  int left = 0, right = 0;
  for (int y = 0; y < t->Height; ++y)
    for (int x = 0; x < t->Width; ++x)
      if (Raw16(*t, x, y) != 0) ++(x <= hi ? left : right);
  EXPECT_GT(left, 4);
  EXPECT_GT(right, 4);
}
