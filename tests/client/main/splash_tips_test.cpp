#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "client/main/splash_tips.h"

namespace {

float ByteWidth(std::string_view text) { return static_cast<float>(text.size()); }

TEST(SplashTips, ATipTooWideIsCutOnACharacterBoundaryWithAnEllipsis) {
  struct Case {
    std::string text;
    float width;
    std::string shown;
  };
  const Case cases[] = {
      {"abc", 3, "abc"},
      {"abcdef", 5, "ab..."},
      {"abcdef", 2, "..."},
      {"中文字xy", 7, "中文..."},
      {"中文字xy", 6, "中..."},  // never half a character
  };
  for (const Case& c : cases) EXPECT_EQ(FitWithEllipsis(c.text, c.width, ByteWidth), c.shown) << c.text << " in " << c.width;
}

// The window fits its tip on every frame: a long line is measured a few
// times, not once per character.
TEST(SplashTips, ALongTipIsMeasuredAFewTimes) {
  int measured = 0;
  const std::string shown = FitWithEllipsis(std::string(100000, 'a'), 100, [&](std::string_view text) {
    ++measured;
    return ByteWidth(text);
  });
  EXPECT_EQ(shown, std::string(97, 'a') + "...");
  EXPECT_LE(measured, 40);
}

}  // namespace
