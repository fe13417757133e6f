/*
 * Checks the comparison of a drawn picture with a kept one and the shrinking of a screen by
 * averaging blocks. The comparison answers with an empty string when the pictures are near enough,
 * and otherwise with a text that begins with the reason. Small flat pictures with a few changed
 * pixels put the cases right at the limits.
 */
#include "tests/support/gl_screenshot.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/support/temp_folder.h"

namespace gl_screenshot_test {

using test_support::Picture;

Picture Flat(int w, int h, uint32_t argb) {
  Picture p;
  p.width = w;
  p.height = h;
  p.pixels.assign(static_cast<size_t>(w * h), argb);
  return p;
}

TEST(GlScreenshotCompare, NearEnoughWithinTheToleranceForAllButOnePixelInAHundred) {
  // While pictures are being written instead of compared, the answers below would mean nothing.
  if (test_support::UpdatingKeptPictures()) GTEST_SKIP() << "kept pictures are being written";
  TempFolder folder;
  const auto kept = folder.path() / "kept.bmp";
  ASSERT_TRUE(plat::image::WriteBmpFile(kept, Flat(10, 10, 0xFF406080), plat::image::BmpDepth::Rgb24));
  struct Case {
    const char* what;
    Picture got;
    std::string want;  // the start of the answer
  };
  Picture oneOff = Flat(10, 10, 0xFF406080), twoOff = oneOff;
  // The default tolerance is 12 per channel, so 13 is the smallest step past it: blue goes from
  // 0x80 to 0x8D. Of 100 pixels, one may differ.
  oneOff.pixels[5] = 0xFF406080 + 13;
  twoOff.pixels[5] = twoOff.pixels[50] = 0xFF406080 + (13 << 16);
  const Case cases[] = {
      {"same", Flat(10, 10, 0xFF406080), ""},
      {"every channel at the tolerance", Flat(10, 10, 0xFF4C6C8C), ""},
      {"one pixel past it", oneOff, ""},
      {"two pixels past it", twoOff, "2 pixels differ; drawn: "},
      {"other size", Flat(10, 9, 0xFF406080), "picture size"},
  };
  for (const Case& c : cases) {
    const std::string answer = test_support::CompareWithKept(c.got, kept);
    EXPECT_EQ(answer.substr(0, c.want.size()), c.want) << c.what;
    EXPECT_EQ(answer.empty(), c.want.empty()) << c.what;
  }
  // A mismatch leaves the drawn picture where the answer says.
  const std::string answer = test_support::CompareWithKept(twoOff, kept);
  const auto drawn = plat::image::ReadFile(answer.substr(answer.find("drawn: ") + 7));
  ASSERT_TRUE(drawn);
  EXPECT_EQ(drawn->pixels, twoOff.pixels);
  // With a tolerance of 13 neither pixel counts as different any more.
  EXPECT_EQ(test_support::CompareWithKept(twoOff, kept, {13, 1}), "");
  EXPECT_EQ(test_support::CompareWithKept(twoOff, folder.path() / "none.bmp").rfind("no kept picture", 0), 0u);
}

TEST(GlScreenshotCompare, ReducedAveragesEachBlockOfTheRectangle) {
  Picture screen = Flat(6, 3, 0xFF000000);
  // The 4 x 2 rectangle at (1, 1): blocks of 2 x 2.
  screen.pixels[1 * 6 + 1] = 0xFF080400;
  screen.pixels[2 * 6 + 2] = 0xFF000008;
  screen.pixels[1 * 6 + 4] = 0xFFFFFFFF;
  screen.pixels[0] = 0xFFFFFFFF;  // outside
  const Picture got = test_support::Reduced(screen, 1, 1, 4, 2, 2);
  ASSERT_EQ(got.width, 2);
  ASSERT_EQ(got.height, 1);
  // Red (8 + 0 + 0 + 0) / 4 = 2, green 4 / 4 = 1, blue 8 / 4 = 2.
  EXPECT_EQ(got.pixels[0], 0xFF020102u);
  // One white pixel among four: 255 / 4 = 63.75, cut down to 63, which is 0x3F.
  EXPECT_EQ(got.pixels[1], 0xFF3F3F3Fu);
}

}  // namespace gl_screenshot_test
