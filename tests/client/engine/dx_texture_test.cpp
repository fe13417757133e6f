/*
 * Exercises textures from creation to drawing: how they follow device loss, how colours are stored
 * in each pixel format, how copies and clears treat zero pixels, and which draw calls they issue.
 * Tests read stored values through Raw16 or GetPixel and draws through f.Draws(). A zero 1-5-5-5
 * pixel means transparent throughout, which is why opaque black needs its alpha bit set. Device
 * failures are switched on in the fixture's device and must be switched off again before a
 * creation can succeed.
 */
#include <gtest/gtest.h>
#include <string>

#include "client/engine/blend_codes.h"
#include "client/engine/dx_image_texture.h"
#include "platform/image/image.h"
#include "tests/client/engine/canvas_fixture.h"

// State is 1 with a usable surface, 2 after the surface was released by a loss, 3 when re-creation
// after a loss failed, and 0 when there is no surface and no loss to recover from.
TEST(DXTextureState, ActivationLossRestoreAndFailures) {
  CanvasFixture f;
  // Managed surfaces survive a loss; default-pool ones are released and come
  // back empty.
  auto managed = f.Texture(8, 8, kFormatA1R5G5B5, 0);
  auto pooled = f.Texture(8, 8, kFormatA1R5G5B5, 1);
  EXPECT_TRUE(managed->IsReady());
  EXPECT_EQ(managed->CreationMode(), 1);
  EXPECT_EQ(pooled->CreationMode(), 0);
  // Written so that the read after the restore can show that the contents are gone.
  pooled->SetPixel(1, 1, 0xFFFFFF);
  managed->DeviceLost();
  pooled->DeviceLost();
  EXPECT_EQ(managed->State, 1);
  EXPECT_TRUE(managed->IsReady());
  EXPECT_EQ(pooled->State, 2);
  EXPECT_FALSE(pooled->IsReady());
  pooled->DeviceRestored();
  EXPECT_EQ(pooled->State, 1);
  EXPECT_EQ(pooled->GetPixel(1, 1), 0u);

  // A failed re-creation after a loss is state 3; a later activation retries.
  pooled->DeviceLost();
  f.Device().FailTextureCreation(true);
  pooled->DeviceRestored();
  EXPECT_EQ(pooled->State, 3);
  EXPECT_FALSE(pooled->SetActive(true));
  f.Device().FailTextureCreation(false);
  EXPECT_TRUE(pooled->SetActive(true));

  // A first creation that fails leaves state 0.
  f.Device().FailTextureCreation(true);
  TDXTexture fresh(f.canvas.get());
  fresh.SetSize(TPoint{4, 4});
  EXPECT_FALSE(fresh.SetActive(true));
  EXPECT_EQ(fresh.State, 0);
  f.Device().FailTextureCreation(false);

  // SetActive returns whether the surface is usable afterwards, so a successful switch-off returns
  // false.
  EXPECT_FALSE(managed->SetActive(false));
  EXPECT_EQ(managed->State, 0);
  EXPECT_FALSE(managed->EngineTexture);
  EXPECT_EQ(managed->State, 0);
}

TEST(DXTexturePixels, WrittenColoursReadBackWidenedInEachFormat) {
  struct Case {
    int format;
    uint32_t color;  // TColor
    uint32_t read;   // TColor with alpha
  };
  // Channels are cut to the format's bits, then widened by repeating their high bits: 200 >> 3 =
  // 25, and 25 << 3 | 25 >> 2 = 206. In 4-4-4-4, 0xC8 keeps 0xC and reads back as 0xCC.
  const Case cases[] = {
      {kFormatA1R5G5B5, 0x0000C8, 0xFF0000CE},  // red 200 -> 25 -> 206
      {kFormatA4R4G4B4, 0x8040C8, 0xFF8844CC},
      {kFormatR5G6B5, 0x0408FF, 0xFF0008FF},
      {kFormatA8R8G8B8, 0x123456, 0xFF123456},
  };
  CanvasFixture f;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.format);
    auto t = f.Texture(4, 3, c.format);
    t->SetPixel(3, 2, c.color);
    EXPECT_EQ(t->GetPixel(3, 2), c.read);
    EXPECT_EQ(t->GetPixel(4, 0), 0u);
    EXPECT_EQ(t->GetPixel(0, 3), 0u);
    EXPECT_EQ(t->GetPixel(-1, 0), 0u);
    t->SetPixel(4, 0, c.color);  // outside: nothing
    EXPECT_TRUE(t->Clear());
    // Alpha is masked out because R5G6B5 has no bits for it and reads back as 0xFF.
    EXPECT_EQ(t->GetPixel(3, 2) & 0xFFFFFF, 0u);
  }
}

TEST(DXTexturePixels, FillAndSpansWriteOpaqueValuesInsideTheRow) {
  CanvasFixture f;
  auto a = f.Texture(3, 2, kFormatA4R4G4B4), b = f.Texture(3, 2, kFormatA1R5G5B5);
  a->Fill(0);
  b->Fill(0);
  // Filling with black leaves the alpha bits set, so the result is opaque and differs from a zero,
  // transparent pixel.
  EXPECT_EQ(Raw16(*a, 2, 1), 0xF000);
  EXPECT_EQ(Raw16(*b, 2, 1), 0x8000);

  auto s = f.Texture(8, 2, kFormatA1R5G5B5);
  // The span covers x = -5 to 4; the part left of the surface is dropped and not shifted in, which
  // leaves pixels 0 to 4.
  s->FillSpan(-5, 1, 10, 0xFFFFFF);
  for (int x = 0; x < 8; ++x) EXPECT_EQ(Raw16(*s, x, 1), x < 5 ? 0xFFFF : 0) << x;
  s->FillSpan(6, 0, 10, 0xFFFFFF);  // cut at the right edge
  s->FillSpan(0, 2, 3, 0xFFFFFF);   // below: nothing
  EXPECT_EQ(Raw16(*s, 5, 0), 0);
  EXPECT_EQ(Raw16(*s, 6, 0), 0xFFFF);
  EXPECT_EQ(Raw16(*s, 7, 0), 0xFFFF);
}

TEST(DXTexturePixels, CopyTransparentSkipsZeroPixelsAndClips) {
  CanvasFixture f;
  auto src = f.Texture(3, 2);
  src->SetPixel(0, 0, 0x0000FF);  // $FC00
  src->SetPixel(2, 1, 0xFF0000);  // $801F
  auto dst = f.Texture(4, 4);
  dst->Fill(0x00FF00);  // $83E0
  dst->CopyTransparent(-1, 2, src.get(), src->GetClientRect());
  // Source column 0 falls left of the surface; (2, 1) lands at (1, 3).
  EXPECT_EQ(Raw16(*dst, 1, 3), 0x801F);
  EXPECT_EQ(Raw16(*dst, 0, 2), 0x83E0);  // zero source pixel: unchanged
  EXPECT_EQ(Raw16(*dst, 0, 3), 0x83E0);
  // Source column 2 would land at x = 4, past the right edge, and column 1 is zero, so only (2, 0)
  // changes.
  dst->CopyTransparent(2, 0, src.get(), src->GetClientRect());
  EXPECT_EQ(Raw16(*dst, 2, 0), 0xFC00);
  EXPECT_EQ(Raw16(*dst, 3, 0), 0x83E0);

  // Only 1-5-5-5 destinations take copies.
  auto other = f.Texture(4, 4, kFormatA4R4G4B4);
  other->CopyTransparent(0, 0, src.get(), src->GetClientRect());
  EXPECT_EQ(Raw16(*other, 0, 0), 0);
  dst->CopyTransparent(0, 0, nullptr, TRect{0, 0, 3, 2});
}

// A surface cleared every frame sends the card only what was written into it
// since the last clear (a full-screen overlay costs nothing while empty).
TEST(DXTexturePixels, ClearSendsOnlyTheAreaWrittenSinceTheLastClear) {
  CanvasFixture f;
  auto src = f.Texture(3, 2);
  src->Fill(0x0000FF);
  auto dst = f.Texture(16, 16);
  dst->Fill(0x00FF00);
  // Clears dst and returns the rectangles uploaded by that clear alone, as text. It also checks
  // that every pixel is zero, so a clear that sends too little fails here.
  auto clearAndSent = [&] {
    f.Device().ClearRecord();
    EXPECT_TRUE(dst->Clear());
    std::string sent;
    for (const plat::gfx::Rect& r : f.Device().Uploads())
      sent += std::to_string(r.left) + "," + std::to_string(r.top) + "," + std::to_string(r.right) + "," +
              std::to_string(r.bottom) + ";";
    for (int y = 0; y < 16; ++y)
      for (int x = 0; x < 16; ++x) EXPECT_EQ(Raw16(*dst, x, y), 0) << x << "," << y;
    return sent;
  };
  EXPECT_EQ(clearAndSent(), "0,0,16,16;");
  dst->CopyTransparent(4, 5, src.get(), src->GetClientRect());
  dst->CopyTransparent(14, 1, src.get(), src->GetClientRect());  // clipped at the right edge
  EXPECT_EQ(Raw16(*dst, 15, 2), 0xFC00);
  // One rectangle encloses both copies: the first covers 4,5 to 7,7 and the second, cut at the
  // edge, 14,1 to 16,3, which together give 4,1 to 16,7.
  EXPECT_EQ(clearAndSent(), "4,1,16,7;");
  EXPECT_EQ(clearAndSent(), "") << "nothing written: nothing sent";
  dst->SetPixel(0, 0, 0xFFFFFF);  // a whole-surface lock
  EXPECT_EQ(clearAndSent(), "0,0,16,16;");
  // A new device texture (after a loss) is cleared whole.
  dst->SetActive(false);
  dst->SetActive(true);
  EXPECT_EQ(clearAndSent(), "0,0,16,16;");
}

TEST(DXTexturePixels, LabelPicturesCopyWithTheirOutline) {
  CanvasFixture f;
  TImageFont::Instance().CanvasFont = TFontSpec{};
  TDXTexture* label = f.canvas->ScreenTexture->GetTextTexture(u"Hi", 0x0000FF, 0);
  ASSERT_TRUE(label);
  // An outline of 0 is treated as 0x050505, so both requests return the same picture.
  EXPECT_EQ(label, f.canvas->ScreenTexture->GetTextTexture(u"Hi", 0x0000FF, 0x050505));
  auto dst = f.Texture(label->Width, label->Height);
  dst->CopyTransparent(0, 0, label, label->GetClientRect());
  int red = 0, outline = 0;
  for (int y = 0; y < label->Height; ++y)
    for (int x = 0; x < label->Width; ++x) {
      uint16_t v = Raw16(*dst, x, y);
      // Red 30 is 0x7800, and the alpha bit makes it 0xF800. The outline keeps its alpha bit too,
      // so its black is copied and not skipped as transparent.
      red += v == 0xF800;      // red text: 4-bit red 15 doubled to 30
      outline += v == 0x8000;  // $050505 -> 0 per channel, alpha set
      EXPECT_TRUE(v == 0 || v == 0xF800 || v == 0x8000) << x << "," << y << " " << v;
    }
  EXPECT_GT(red, 4);
  EXPECT_GT(outline, red);
}

TEST(DXTexturePixels, BitmapsOfEveryDepthLoadWholeRows) {
  plat::image::Picture p;
  // BMP rows are padded to 4 bytes: three pixels take 6 bytes stored as 8 at 16 bits, 9 stored as
  // 12 at 24 bits, and exactly 12 at 32 bits.
  p.width = 3;  // odd width: rows are padded in the file
  p.height = 2;
  p.pixels = {0xFF000000, 0xFFFFFFFF, 0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0xFF808080};
  CanvasFixture f;
  for (auto depth : {plat::image::BmpDepth::Rgb565, plat::image::BmpDepth::Rgb24, plat::image::BmpDepth::Argb32}) {
    SCOPED_TRACE(static_cast<int>(depth));
    TDXTexture t(f.canvas.get());
    ASSERT_TRUE(t.LoadFromBitmapStream(plat::image::EncodeBmp(p, depth)));
    EXPECT_EQ(t.Width, 3);
    EXPECT_EQ(t.PatternHeight, 2);
    EXPECT_EQ(t.Format, kFormatA1R5G5B5);
    EXPECT_EQ(Raw16(t, 0, 0), 0);  // black is the transparent key
    EXPECT_EQ(Raw16(t, 1, 0), 0xFFFF);
    EXPECT_EQ(Raw16(t, 2, 0), 0xFC00);
    EXPECT_EQ(Raw16(t, 0, 1), 0x83E0);
    EXPECT_EQ(Raw16(t, 1, 1), 0x801F);
    // Gray 0x80 becomes 16 in each 5-bit channel: 0x4210, plus the alpha bit.
    EXPECT_EQ(Raw16(t, 2, 1), 0xC210);
  }
  TDXTexture bad(f.canvas.get());
  // Starts with a bitmap's signature but ends before the header is complete, so loading must
  // return false.
  const uint8_t junk[] = {'B', 'M', 1, 2};
  EXPECT_FALSE(bad.LoadFromBitmapStream(junk));
}

TEST(DXTextureDraw, DrawsClipToTheSourceAndPickTheirBlend) {
  CanvasFixture f;
  auto src = f.Texture(16, 8);
  // The rectangle is cut to columns 0 to 16, but the destination does not move by the 4 columns
  // lost on the left: the quad still starts at x = 5 and ends at 21.
  f.canvas->ScreenTexture->Draw(5, 6, TRect{-4, 2, 20, 6}, src.get(), true);
  f.canvas->ScreenTexture->Draw(0, 0, TRect{4, 4, 4, 8}, src.get(), true);  // empty: nothing
  f.canvas->ScreenTexture->DrawColored(0, 0, src->GetClientRect(), src.get(), 0x80FF0000, 124);
  TDXTexture noCanvas(nullptr);
  noCanvas.Draw(0, 0, src->GetClientRect(), src.get(), true);
  const auto& d = f.Draws();
  ASSERT_EQ(d.size(), 2u);
  ASSERT_EQ(d[0].vertices.size(), 6u);
  // Corners 0, 1, 2: (5, 6) to (21, 10); texture (0, 2/8) to (1, 6/8).
  EXPECT_FLOAT_EQ(d[0].vertices[0].x, 5);
  EXPECT_FLOAT_EQ(d[0].vertices[0].y, 6);
  EXPECT_FLOAT_EQ(d[0].vertices[2].x, 21);
  EXPECT_FLOAT_EQ(d[0].vertices[2].y, 10);
  EXPECT_FLOAT_EQ(d[0].vertices[0].v, 0.25f);
  EXPECT_FLOAT_EQ(d[0].vertices[2].u, 1.0f);
  EXPECT_EQ(d[0].vertices[0].color, 0xFFFFFFFFu);
  EXPECT_EQ(d[0].destBlend, static_cast<uint32_t>(plat::gfx::Blend::InvSrcAlpha));
  EXPECT_EQ(d[1].vertices[0].color, 0x800000FFu);  // TColor blue swapped to A8R8G8B8
}

TEST(DXTextureDraw, RectanglesTakeSizesOrEdgesAsNamed) {
  CanvasFixture f;
  TDXTexture* screen = f.canvas->ScreenTexture.get();
  // FrameRect takes Right and Bottom as width and height, so 10 + 5 = 15 and 20 + 6 = 26.
  // FrameRect4 takes edges: its third corner is (11, 2), not (12, 4).
  screen->FrameRect(TRect{10, 20, 5, 6}, 0x0000FF);
  screen->FrameRect4(1, 2, 11, 2, 0x00FF00);
  TDXTexture noCanvas(nullptr);
  // This call is recorded even though the texture has no canvas, unlike Draw on such a texture.
  noCanvas.FillRectAlpha(TRect{1, 2, 3, 4}, 0xFF0000, 0x40);
  const auto& d = f.Draws();
  ASSERT_EQ(d.size(), 3u);
  auto corners = [](const plat::gfx::RecordedDraw& r) {
    std::vector<std::pair<float, float>> v;
    for (const auto& x : r.vertices) v.emplace_back(x.x, x.y);
    return v;
  };
  EXPECT_EQ(corners(d[0]), (std::vector<std::pair<float, float>>{{10, 20}, {15, 20}, {15, 26}, {10, 26}, {10, 20}}));
  EXPECT_EQ(d[0].vertices[0].color, 0xFFFF0000u);
  EXPECT_EQ(corners(d[1])[2], (std::pair<float, float>{11, 2}));
  EXPECT_EQ(d[2].type, plat::gfx::Primitive::TriangleFan);
  EXPECT_EQ(corners(d[2])[2], (std::pair<float, float>{3, 4}));
  EXPECT_EQ(d[2].vertices[0].color, 0x400000FFu);
}

TEST(DXTextureState, RenderTargetTexturesFollowTheirTarget) {
  CanvasFixture f;
  TDXRenderTargetTexture t(f.canvas.get());
  t.SetSize(TPoint{64, 32});
  EXPECT_TRUE(t.SetActive(true));
  ASSERT_TRUE(t.Target);
  EXPECT_TRUE(t.EngineTexture);
  EXPECT_EQ(t.PatternWidth, 64);
  // A loss drops the engine texture and the restore brings it back without another SetActive call;
  // only deactivation is checked to drop the target.
  t.DeviceLost();
  EXPECT_FALSE(t.EngineTexture);
  t.DeviceRestored();
  EXPECT_TRUE(t.EngineTexture);
  EXPECT_FALSE(t.SetActive(false));
  EXPECT_FALSE(t.Target);
}

TEST(DXTextureState, LibraryImagesAreTexturesWithoutCanvas) {
  CanvasFixture f;
  TDXImageTextureFactory factory;
  auto image = factory.CreateTexture(6, 4, kFormatA1R5G5B5);
  ASSERT_TRUE(image);
  TDXTexture* t = AsDXTexture(image.get());
  ASSERT_TRUE(t);
  EXPECT_EQ(t->Canvas, nullptr);
  // Draws onto a library image change nothing.
  auto src = f.Texture(4, 4);
  t->Draw(0, 0, src->GetClientRect(), src.get(), true);
  t->FillRect(TRect{0, 0, 6, 4}, 0xFFFFFF);
  t->TextOut(0, 0, "a", 0xFFFFFF, false);
  EXPECT_TRUE(f.Draws().empty());
  int pitch = 0;
  uint8_t* bits = image->LockForWrite(pitch);
  ASSERT_TRUE(bits);
  EXPECT_EQ(pitch, 12);
  // Row 3, column 5 starts at 3 * 12 + 5 * 2. The low byte comes first, so the pixel is 0x801F,
  // opaque blue, which TColor holds in its high colour byte.
  bits[pitch * 3 + 10] = 0x1F;
  bits[pitch * 3 + 11] = 0x80;
  image->Unlock();
  EXPECT_EQ(t->GetPixel(5, 3), 0xFFFF0000u);
  EXPECT_EQ(AsDXTexture(nullptr), nullptr);
  // When the device cannot create the texture, the factory returns null instead of an image
  // without a surface.
  f.Device().FailTextureCreation(true);
  EXPECT_FALSE(factory.CreateTexture(6, 4, kFormatA1R5G5B5));
}
