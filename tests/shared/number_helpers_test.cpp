/*
 * Checks the shared number helpers against tables of inputs and exact results. The parsing cases
 * fix how bad text is refused: ParseIntDef and LeadingNumber give back the caller's default, while
 * TryStrToFloat and NormalizeTimerText give a result without a value. The formatting and rounding
 * cases pin the digits and the range edges.
 */
#include "shared/number_helpers.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// The default is 99, so a want of 99 means refused. A sign may stand before the hex marks 0x and
// $: "-$ab" is -(10 x 16 + 11) = -171.
TEST(ParseIntDef, Cases) {
  const struct {
    std::string s;
    int32_t want;
  } cases[] = {
      {"-7", -7}, {"+12", 12}, {"0", 0}, {"", 99}, {"7a", 99}, {"a7", 99}, {" 7", 99}, {"-", 99},
      {"4294967297", 1},             // parsed as 64 bits, cut to the low 32
      {"99999999999999999999", 99},  // beyond 64 bits fails
      {"0x1F", 31}, {"-$10", -16}, {"0xff", 255}, {"-$ab", -171}, {"0x7fFFffFF", 2147483647},
  };
  for (const auto& c : cases) EXPECT_EQ(ParseIntDef(c.s, 99), c.want) << c.s;
}

// At most two leading digits count, so "123" gives 12; without a leading digit the default comes
// back.
TEST(LeadingNumber, Cases) {
  EXPECT_EQ(LeadingNumber("3件套", 1), 3);
  EXPECT_EQ(LeadingNumber("12x", 1), 12);
  EXPECT_EQ(LeadingNumber("123", 1), 12);
  EXPECT_EQ(LeadingNumber("x1", 1), 1);
  EXPECT_EQ(LeadingNumber("", 5), 5);
}

TEST(TryStrToFloat, Cases) {
  EXPECT_EQ(TryStrToFloat("0.4"), 0.4);
  EXPECT_EQ(TryStrToFloat(" -1.5 "), -1.5);
  EXPECT_EQ(TryStrToFloat(".5"), 0.5);
  EXPECT_EQ(TryStrToFloat("3."), 3.0);
  EXPECT_EQ(TryStrToFloat("1E-5"), 1e-5);
  for (const char* bad : {"", ".", "1.2.3", "abc", "1e", "nan", "1x"}) EXPECT_FALSE(TryStrToFloat(bad)) << bad;
}

TEST(FloatToStr, GeneralForm) {
  EXPECT_EQ(FloatToStr(0.5), "0.5");
  EXPECT_EQ(FloatToStr(12), "12");
  EXPECT_EQ(FloatToStr(-3.25), "-3.25");
  EXPECT_EQ(FloatToStr(0.1 + 0.2), "0.3");  // 15 significant digits
  EXPECT_EQ(FloatToStr(1e20), "1E20");
  EXPECT_EQ(FloatToStr(1.5e-7), "1.5E-7");
  EXPECT_EQ(FloatToStr(0.00001), "0.00001");
}

TEST(FloatToShortText, CutsNotRounds) {
  EXPECT_EQ(FloatToShortText(3, 2, 33.3333333), "33.33");
  // Rounding to two decimals would turn 99.999 into 100; cutting keeps it below.
  EXPECT_EQ(FloatToShortText(3, 2, 99.999), "99.99");
  EXPECT_EQ(FloatToShortText(3, 2, 100), "100");
  EXPECT_EQ(FloatToShortText(3, 2, 0.5), "0.5");
}

// 0.3 and 0.4 are raised to 1, but 0.5 and a plain 0 stay.
TEST(NormalizeTimerText, Cases) {
  const struct {
    std::string s;
    std::string want;
  } cases[] = {{"0.3", "1"}, {"0.4", "1"}, {"0.5", "0.5"}, {"0", "0"}, {"00", "0"}, {"5", "5"}, {"0.", "0."}, {"12", "12"}};
  for (const auto& c : cases) EXPECT_EQ(NormalizeTimerText(c.s), c.want) << c.s;
  // Not a number: refused, never thrown.
  for (const char* bad : {"", ".", "..", "1.2.", "abc"}) EXPECT_EQ(NormalizeTimerText(bad), std::nullopt) << bad;
}

TEST(Ceiling, RoundUpAndCeilToInt) {
  EXPECT_EQ(RoundUp(21.33), 22);
  EXPECT_EQ(RoundUp(37.33), 38);
  EXPECT_EQ(RoundUp(16 * 4 / 3.0), 22);
  EXPECT_EQ(RoundUp(5.0), 5);
  EXPECT_EQ(RoundUp(5.000001), 6);
  EXPECT_EQ(CeilToInt(-1.5), -1);
  EXPECT_EQ(CeilToInt(2.0), 2);
  // The result stops at INT32_MAX, because converting such a large double straight to int32_t is
  // undefined.
  EXPECT_EQ(CeilToInt(1e300), INT32_MAX);
  EXPECT_EQ(MinOf(3, -2), -2);
  EXPECT_EQ(MaxOf(1, 0), 1);
}

}  // namespace
