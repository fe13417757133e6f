#include "client/engine/dx_texture.h"
#include "client/state/client_globals.h"
#include "shared/delphi/random.h"
#include "tests/client/main/main_fixture.h"

using namespace main_test;

namespace {

// Pixels of the ink (green 198; the background has none).
int InkPixels(TDXTexture& t) {
  int n = 0;
  for (int y = 0; y < t.Height; ++y)
    for (int x = 0; x < t.Width; ++x)
      if (((t.GetPixel(x, y) >> 8) & 0xFF) > 0x40) ++n;
  return n;
}

TEST_F(MainWindowTest, CheckCodeIsDrawnIntoItsTextureAndItsWindowOpensOnce) {
  TfrmMain& m = MakeWithServices();
  m.FormActivate();
  ASSERT_TRUE(CheckCodeTexture);
  m.ClientGetRandomCode("");
  EXPECT_EQ(InkPixels(*CheckCodeTexture), 0);
  EXPECT_FALSE(dialogs.checkCodeShown);

  m.ClientGetRandomCode(EncodeString("7Kq2"));
  EXPECT_GT(InkPixels(*CheckCodeTexture), 20);
  const uint32_t corner = CheckCodeTexture->GetPixel(0, 0) & 0xFFFFFF;  // red 18, in 5 bits
  EXPECT_TRUE(corner > 0 && corner < 0x20) << corner;
  m.ClientGetRandomCode(EncodeString("9Zx1"));
  EXPECT_EQ(std::count(log.begin(), log.end(), "ShowCheckCode"), 1);
}

TEST(CheckCodePicture, CharactersAdvanceByTheirRandomGapsAndWidths) {
  // Every draw takes size, style, gap and height, then the one-in-three test.
  std::vector<int32_t> asked;
  ScopedRandomSource source([&](int32_t n) {
    asked.push_back(n);
    return 0;
  });
  const plat::font::Bitmap picture = CheckCodePicture("11");
  EXPECT_EQ(asked, (std::vector<int32_t>{10, 4, 10, 4, 3, 10, 4, 10, 4, 3}));
  ASSERT_EQ(picture.width, 140);
  ASSERT_EQ(picture.height, 40);
  // With no gaps and every last draw in the background colour the ink starts
  // right of x = 13.
  int first = picture.width;
  for (int y = 0; y < picture.height; ++y)
    for (int x = 0; x < picture.width; ++x)
      if (picture.At(x, y) != 0x120000) first = std::min(first, x);
  EXPECT_GE(first, 14);
  EXPECT_LT(first, 30);
}

TEST_F(MainWindowTest, ScreenshotsTakeTheNextFreeNumberAndTellWhetherTheyWereWritten) {
  struct Case {
    std::vector<std::string> existing;
    std::string line;
  };
  EXPECT_EQ(TwoDigitText(0), "00");
  EXPECT_EQ(TwoDigitText(7), "07");
  EXPECT_EQ(TwoDigitText(10), "10");
  EXPECT_EQ(TwoDigitText(123), "123");

  TfrmMain& m = MakeWithServices();
  m.FormActivate();
  ScreenshotIndex = 0;
  for (const char* n : {"00", "01", "02", "03", "04"}) Write(std::string("Images/Images") + n + ".bmp", "x");
  m.SaveScreenshot();
  m.SaveScreenshot();
  ASSERT_EQ(overlay.chat.size(), 2u);
  EXPECT_EQ(overlay.chat[0], "[屏幕载图：Images05.bmp]");
  EXPECT_EQ(overlay.chat[1], "[屏幕载图：Images06.bmp]");
  EXPECT_TRUE(std::filesystem::exists(game.path() / "Images" / "Images06.bmp"));

  // A folder that cannot be made: nothing is written, and the line says so.
  std::filesystem::remove_all(game.path() / "Images");
  Write("Images", "not a folder");
  m.SaveScreenshot();
  ASSERT_FALSE(overlay.chat.empty());
  EXPECT_EQ(overlay.chat.back(), "[屏幕载图失败：Images06.bmp]");
  ScreenshotIndex = 0;
}

}  // namespace
