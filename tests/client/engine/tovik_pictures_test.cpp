/*
 * Checks how pictures enter and leave the engine: decoding from memory into a texture, locking
 * texels for direct access, and saving the back buffer as a BMP file. Failures show up as a null
 * pointer, mostly along with an error text, so both are compared.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <unistd.h>

#include "platform/fs/fs.h"
#include "platform/image/image.h"
#include "tests/support/recording_engine.h"

using orv::test::RecordingEngine;

TEST(TovikPictures, TextureFromMemoryDecodesPicturesAndNamesJpeg2000Failures) {
  RecordingEngine r;
  // Three pixels of 24 bits take 9 bytes, which BMP pads to 12, so the odd width also tests that
  // row padding is skipped.
  plat::image::Picture pic{3, 2, {0xFF0000FF, 0xFF00FF00, 0xFFFF0000, 0xFF010203, 0xFF040506, 0xFF070809}, {}};
  std::vector<uint8_t> bmp = plat::image::EncodeBmp(pic, plat::image::BmpDepth::Rgb24);
  TovikTexturePtr tex;
  r.engine->Texture_FromMemory(bmp.data(), static_cast<int>(bmp.size()), false, tex);
  ASSERT_NE(tex, nullptr) << r.engine->LastErrorText();
  EXPECT_EQ(tex->Width(true), 3);
  EXPECT_EQ(tex->Height(true), 2);
  auto* p = static_cast<uint32_t*>(tex->Lock(true, 0, 0, 0, 0));
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(p[2], 0xFFFF0000u);
  // Second row, second column: the rows must come out top first and 3 texels apart.
  EXPECT_EQ(p[3 + 1], 0xFF040506u);
  tex->Unlock();

  struct Case {
    std::vector<uint8_t> data;
    const char* error;
  };
  const Case cases[] = {
      {{0xFF, 0x4F, 0xFF, 0x51, 0x00, 0x2F, 0x00}, "Cannot load JPEG2000 image"},
      {{0x00, 0x00, 0x00, 0x0C, 0x6A, 0x50, 0x20, 0x20, 0x0D, 0x0A}, "Cannot load JPEG2000 image"},
      {{'D', 'D', 'S', ' ', 0, 0, 0, 0}, "Can't create texture"},
      {{'B', 'M', 1}, "Can't create texture"},
  };
  for (const Case& c : cases) {
    // On the first pass tex still holds the picture loaded above, so a failed load has to clear
    // the caller's pointer.
    r.engine->Texture_FromMemory(c.data.data(), static_cast<int>(c.data.size()), false, tex);
    EXPECT_EQ(tex, nullptr);
    EXPECT_EQ(r.engine->LastErrorText(), c.error);
  }
}

TEST(TovikPictures, LockTakesOnly32BitTextures) {
  RecordingEngine r;
  TovikTexturePtr tex16, tex32;
  r.engine->CreateTextureEx(8, 8, 25, 1, tex16);
  r.engine->CreateTexture(8, 8, tex32);
  // A texture in the other format is refused without an error text, unlike the double lock below.
  EXPECT_EQ(r.engine->LockTexture(tex16, false, 0, 0, 0, 0), nullptr);
  EXPECT_EQ(r.engine->LastErrorText(), "");
  auto* whole = static_cast<uint8_t*>(r.engine->LockTexture(tex32, false, 0, 0, 0, 4));
  ASSERT_NE(whole, nullptr);
  r.engine->UnlockTexture(tex32);
  auto* part = static_cast<uint8_t*>(r.engine->LockTexture(tex32, false, 2, 1, 2, 2));
  // One row of 8 texels plus 2 texels, at 4 bytes each, is 40 bytes from the start.
  EXPECT_EQ(part - whole, 8 * 4 + 2 * 4);
  EXPECT_EQ(r.engine->LockTexture(tex32, false, 0, 0, 0, 0), nullptr);  // still locked
  EXPECT_EQ(r.engine->LastErrorText(), "Can't lock texture");
  r.engine->UnlockTexture(tex32);
}

TEST(TovikPictures, ScreenshotWritesTheBackBufferAsBmp) {
  RecordingEngine r(40, 20);
  // The process id keeps test runs going on at the same time out of each other's directory.
  auto dir = std::filesystem::temp_directory_path() / ("shot" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir / "Images");
  plat::fs::SetRoot(dir);
  ASSERT_TRUE(r.engine->Gfx_BeginScene(nullptr));
  r.engine->Gfx_ClearTarget(0xFF336699);
  r.engine->Gfx_FinishScene();
  r.engine->SaveScreenshot("Images\\Images00.bmp");
  r.engine->SaveScreenshot("");
  auto pic = plat::image::ReadFile(dir / "Images" / "Images00.bmp");
  // The root is global, so it is put back before the first assertion that could leave the test
  // early.
  plat::fs::SetRoot({});
  ASSERT_TRUE(pic.has_value());
  EXPECT_EQ(pic->width, 40);
  EXPECT_EQ(pic->height, 20);
  // The last pixel of the last row shows that the full 40 x 20 area was written.
  EXPECT_EQ(pic->At(39, 19), 0xFF336699u);
  std::filesystem::remove_all(dir);
}
