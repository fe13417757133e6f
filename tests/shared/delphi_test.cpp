/*
 * Pins the numeric, text, random, date and tick helpers to exact results, mostly at the edges
 * where a plain C++ equivalent would differ. The tests call the helpers directly and compare
 * values. Random numbers, the current time and the tick count are global sources, so the tests
 * that need them fixed use a seed or a scoped replacement such as ManualClock or ScopedNow.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "platform/clock/clock.h"
#include "shared/delphi/date_time.h"
#include "shared/delphi/format.h"
#include "shared/delphi/random.h"
#include "shared/delphi/rounding.h"
#include "shared/delphi/ticks.h"

namespace {

// Round sends 2.5 to 2 but 3.5 to 4, and Trunc cuts toward zero, so -1.6 gives -1. A value beyond
// the range, like 1e12, is held at INT32_MAX by both.
TEST(Rounding, HalvesGoToEven) {
  const struct {
    double x;
    int32_t round, trunc;
  } cases[] = {{0.5, 0, 0}, {1.5, 2, 1}, {2.5, 2, 2}, {3.5, 4, 3}, {-2.5, -2, -2}, {-1.6, -2, -1}, {2.4, 2, 2}, {1e12, INT32_MAX, INT32_MAX}};
  for (const auto& c : cases) {
    EXPECT_EQ(Round(c.x), c.round) << c.x;
    EXPECT_EQ(Trunc(c.x), c.trunc) << c.x;
  }
}

TEST(Format, Specifiers) {
  EXPECT_EQ(Format("自动移动至坐标(%d:%d)", {333, -12}), "自动移动至坐标(333:-12)");
  EXPECT_EQ(Format("**%s/%s/%d/%s", {"acc", std::string("pw"), 7, 'c'}), "**acc/pw/7/c");
  EXPECT_EQ(Format("Tovik version: %x.%x", {1, 0x60}), "Tovik version: 1.60");
  // Precision pads with zeros and hex letters are upper case: 10 gives "0A".
  EXPECT_EQ(Format("%.2x%x", {10, 255}), "0AFF");
  // The argument's own width sets the digits: a 32-bit -1 gives eight F, the 64-bit one below
  // gives sixteen.
  EXPECT_EQ(Format("%x %u", {-1, -1}), "FFFFFFFF 4294967295");
  EXPECT_EQ(Format("%x", {int64_t{-1}}), "FFFFFFFFFFFFFFFF");
  // A 0 before the width does not ask for zeros, so "%02d" pads 5 with a space; only precision
  // does. The sign is not counted in the precision, hence "-005".
  EXPECT_EQ(Format("%02d|%.2d|%-4d|%4s|%.3d", {5, 5, 7, "ab", -5}), " 5|05|7   |  ab|-005");
  EXPECT_EQ(Format("%d%%", {50}), "50%");
  EXPECT_EQ(Format("%.1s", {"xyz"}), "x");
  // '*' takes the width 3 from the first argument and prints the next, 4. "1:" then picks the
  // argument at index 1, again 4.
  EXPECT_EQ(Format("%*d|%1:d", {3, 4}), "  4|4");
  EXPECT_EQ(Format("%u", {4000000000u}), "4000000000");
  // uint8_t counts as a number, whereas a char such as 'c' above is text.
  EXPECT_EQ(Format("%d", {uint8_t{200}}), "200");
}

// 0.125 is exact in binary, thus a true half, and goes up to 0.13. A negative value that rounds to
// zero loses its sign, and "%f" without precision gives two decimals.
TEST(Format, RealsRoundHalvesAwayFromZero) {
  const struct {
    const char* fmt;
    double v;
    const char* want;
  } cases[] = {
      {"(%.2fMB/秒)", 1.5, "(1.50MB/秒)"},
      {"%.2f", 0.125, "0.13"},
      {"%.2f", 0.375, "0.38"},
      {"%.2f", -0.125, "-0.13"},
      {"%.2f", 0.994, "0.99"},
      {"%.2f", 0.995, "0.99"},  // the double lies below the half: 0.994999999999999996 at 18 digits
      {"%.2f", 0.9951, "1.00"},
      {"%.2f", 0.0006, "0.00"},
      {"%.2f", 0.006, "0.01"},
      {"%.2f", -0.001, "0.00"},
      {"%f", 1234567.891, "1234567.89"},
      {"%.0f", 2.5, "3"},
      {"%.2f", 1e20, "100000000000000000000.00"},
  };
  for (const auto& c : cases) EXPECT_EQ(Format(c.fmt, {c.v}), c.want) << c.fmt << " " << c.v;
}

// Too few arguments, an unfinished specifier or a wrong type throws; there is no conversion, so
// the integer 3 serves neither %s nor %f. SafeFormat returns the format text itself instead.
TEST(Format, FailuresRaiseAndSafeFormatKeepsTheFormat) {
  for (const char* bad : {"%d", "%s", "%f", "%e", "%", "%5"}) EXPECT_THROW(Format(bad, {}), EConvertError) << bad;
  EXPECT_THROW(Format("%d", {"text"}), EConvertError);
  EXPECT_THROW(Format("%s", {3}), EConvertError);
  EXPECT_THROW(Format("%f", {3}), EConvertError);
  EXPECT_EQ(SafeFormat("%d秒", {"x"}), "%d秒");
  EXPECT_EQ(SafeFormat("%d秒", {9}), "9秒");
}

// Only the first match is replaced, and other percent signs, even "%%", pass through unread.
TEST(SubstitutePlaceholder, FillsOnlyThePlaceholderOfOutsideText) {
  EXPECT_EQ(SubstitutePlaceholder("剩余%s 100%% %d %n", "%s", "2:5"), "剩余2:5 100%% %d %n");
  EXPECT_EQ(SubstitutePlaceholder("%s and %s", "%s", "a"), "a and %s");
  EXPECT_EQ(SubstitutePlaceholder("no mark", "%s", "a"), "no mark");
}

TEST(Random, SeededSequenceRangeAndReplacement) {
  SetRandSeed(0);
  EXPECT_EQ(Random(100), 0);
  EXPECT_EQ(Random(100), 3);
  EXPECT_EQ(Random(100), 86);
  EXPECT_EQ(Random(100), 20);
  SetRandSeed(12345);
  EXPECT_EQ(Random(1000), 385);
  // A range of zero or less gives 0.
  EXPECT_EQ(Random(0), 0);
  EXPECT_EQ(Random(-5), 0);
  for (int i = 0; i < 200; ++i) {
    const int32_t r = Random(3);
    EXPECT_TRUE(r >= 0 && r < 3);
  }
  {
    // The inner block ends the replacement, so the seeded generator is back for the comparison
    // below.
    ScopedRandomSource fixed([](int32_t n) { return n - 1; });
    EXPECT_EQ(Random(10), 9);
  }
  plat::clock::ManualClock clock(777);
  // Takes its seed from the tick clock, held at 777 here, so SetRandSeed(777) must repeat the
  // number.
  Randomize();
  const int32_t a = Random(1 << 30);
  SetRandSeed(777);
  EXPECT_EQ(Random(1 << 30), a);
}

// A date is the count of days since 1899-12-30, with the time as the fraction. 1900-03-01 is 2 +
// 31 + 28 = 61, as 1900 had no leap day.
TEST(DateTime, EncodeDecodeAndFormat) {
  EXPECT_EQ(EncodeDateTime({1899, 12, 30}), 0.0);
  EXPECT_EQ(EncodeDateTime({1970, 1, 1}), 25569.0);
  EXPECT_EQ(EncodeDateTime({2000, 1, 1}), 36526.0);
  EXPECT_EQ(EncodeDateTime({1900, 3, 1}), 61.0);
  const TDateTime dt = EncodeDateTime({2024, 2, 29, 7, 5, 9, 250});
  const TDateTimeParts p = DecodeDateTime(dt);
  EXPECT_EQ(p.Year, 2024);
  EXPECT_EQ(p.Month, 2);
  EXPECT_EQ(p.Day, 29);
  EXPECT_EQ(p.Hour, 7);
  EXPECT_EQ(p.Minute, 5);
  EXPECT_EQ(p.Second, 9);
  EXPECT_EQ(p.Millisecond, 250);
  EXPECT_EQ(FormatDateTime(LongTimeFormat, dt), "07:05:09");
  EXPECT_EQ(FormatDateTime(ShortDateFormat, dt), "2024-02-29");
  // Single letters print without a leading zero, "nn" is minutes because m is the month, and
  // quoted text is copied.
  EXPECT_EQ(FormatDateTime("yy/m/d h:nn 'at' zzz", dt), "24/2/29 7:05 at 250");
}

TEST(DateTime, SecondsUntilAndFixedNow) {
  const TDateTime now = EncodeDateTime({2026, 12, 14, 8, 0, 0});
  EXPECT_EQ(SecondsUntil(now + 90.5 / 86400, now), 90);
  // The sum is not exact in a double and may fall just short of 90 seconds; it must still not
  // become 89.
  EXPECT_EQ(SecondsUntil(now + 90.0 / 86400, now), 90);
  EXPECT_EQ(SecondsUntil(now - 1.0 / 86400, now), 0);
  // 2958466 is the day after 9999-12-31 and -693594 the day before 0001-01-01.
  for (double bad : {std::nan(""), double(INFINITY), -double(INFINITY), 1e300, 2958466.0, -693594.0})
    EXPECT_EQ(SecondsUntil(bad, now), 0) << bad;
  ScopedNow fixed(now);
  EXPECT_EQ(Now(), now);
}

TEST(Ticks, SpansAcrossTheWrap) {
  // The distance is taken modulo 2^32: from 0xFFFFFF00 to 100 is 256 + 100 = 356 ticks.
  EXPECT_TRUE(MoreThanElapsed(100, 0xFFFFFF00u, 355));
  EXPECT_FALSE(MoreThanElapsed(100, 0xFFFFFF00u, 356));
  EXPECT_TRUE(AtLeastElapsed(100, 0xFFFFFF00u, 356));
  EXPECT_TRUE(TickPassed(5, 0xFFFFFFF0u));
  EXPECT_FALSE(TickPassed(0xFFFFFFF0u, 5));
  EXPECT_FALSE(TickPassed(5, 5));

  // The clock wraps after 16 of the 1000 ticks and ends at 984.
  plat::clock::ManualClock clock(0xFFFFFFF0u);
  const uint32_t stamp = plat::clock::GetTickCount();
  clock.Advance(1000);
  EXPECT_EQ(TicksElapsed(stamp), 1000u);
  EXPECT_FALSE(MoreThanElapsed(stamp, 1000));
  EXPECT_TRUE(AtLeastElapsed(stamp, 1000));
  EXPECT_TRUE(TickPassed(stamp + 999));
}

}  // namespace
