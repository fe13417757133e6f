#include "platform/text/text.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

namespace plat::text {

// "提示" in GBK and in UTF-8, written out as bytes.
static const std::string kGbk = "\xCC\xE1\xCA\xBE";
static const std::string kUtf8 = "\xE6\x8F\x90\xE7\xA4\xBA";

TEST(Text, GbkUtf8RoundTrip) {
  EXPECT_EQ(GbkToUtf8(kGbk), kUtf8);
  EXPECT_EQ(Utf8ToGbk(kUtf8), kGbk);
  EXPECT_EQ(GbkToUtf8("a" + kGbk + "1"), "a" + kUtf8 + "1");
  EXPECT_EQ(GbkToUtf32(kGbk), U"\u63d0\u793a");
  EXPECT_EQ(Utf32ToGbk(U"x\u63d0\u793a"), "x" + kGbk);
}

// UTF-8 (as GbkToUtf8 writes it) as code points.
static std::u32string CodePoints(const std::string& utf8) {
  std::u32string out;
  for (size_t i = 0; i < utf8.size();) {
    const auto c = static_cast<unsigned char>(utf8[i]);
    const size_t len = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC0 ? 2 : 1;
    char32_t cp = len == 1 ? c : c & (0x7F >> len);
    for (size_t k = 1; k < len; ++k) cp = cp << 6 | (static_cast<unsigned char>(utf8[i + k]) & 0x3F);
    out.push_back(cp);
    i += len;
  }
  return out;
}

TEST(Text, GbkToUtf32MatchesTheWholeTextConversionForEveryCode) {
  // Every byte and every lead/trail pair between ASCII, each twice (the
  // second time from what the first taught), and texts with bad pairs in them.
  std::vector<std::string> texts;
  for (int b = 0; b < 0x100; ++b) texts.push_back("a" + std::string(1, static_cast<char>(b)) + "z");
  for (int lead = 0x80; lead < 0x100; ++lead)
    for (int trail = 0; trail < 0x100; ++trail)
      texts.push_back("a" + std::string{static_cast<char>(lead), static_cast<char>(trail)} + "z");
  texts.push_back(kGbk + "\xCC");
  texts.push_back("\x81\x20" + kGbk);
  texts.push_back(kGbk + "\x80" + kGbk);
  for (int round = 0; round < 2; ++round) {
    for (const std::string& t : texts) {
      ASSERT_EQ(GbkToUtf32(t), CodePoints(GbkToUtf8(t))) << round << " " << testing::PrintToString(t);
    }
  }
}

TEST(Text, BadInputIsReplacedNotDropped) {
  // A lone lead byte at the end, and a character GBK cannot hold.
  EXPECT_EQ(GbkToUtf8("a\xCC"), "a\xEF\xBF\xBD");
  EXPECT_EQ(Utf8ToGbk("a\xF0\x9F\x98\x80" "b"), "a?b");
  EXPECT_EQ(Utf32ToGbk(U"a\U0001F600b"), "a?b");
}

// Long texts are converted a part at a time: a character on the border of
// two parts, and bad units all through a text, come out as in a short text.
TEST(Text, LongTextsConvertAsTheirCharactersDo) {
  for (std::size_t lead = 0; lead < 4; ++lead) {
    std::string gbk(lead, 'a'), utf8(lead, 'a'), badGbk, badUtf8;
    std::u32string wide(lead, U'a'), badWide;
    for (int i = 0; i < 300; ++i) {
      gbk += kGbk + "x";
      utf8 += kUtf8 + "x";
      wide += U"\u63d0\u793ax";
      badGbk += "\xFF" + kGbk;
      badUtf8 += "\xF0\x9F\x98\x80" + kUtf8;
      badWide += U"\U0001F600\u63d0";
    }
    SCOPED_TRACE(lead);
    EXPECT_EQ(GbkToUtf8(gbk), utf8);
    EXPECT_EQ(Utf8ToGbk(utf8), gbk);
    EXPECT_EQ(GbkToUtf32(gbk), wide);
    EXPECT_EQ(Utf32ToGbk(wide), gbk);
    std::string fromBadGbk, fromBadUtf8, fromBadWide;
    for (int i = 0; i < 300; ++i) {
      fromBadGbk += "\xEF\xBF\xBD" + kUtf8;
      fromBadUtf8 += "?" + kGbk;
      fromBadWide += "?" + kGbk.substr(0, 2);
    }
    EXPECT_EQ(GbkToUtf8(badGbk), fromBadGbk);
    EXPECT_EQ(Utf8ToGbk(badUtf8), fromBadUtf8);
    EXPECT_EQ(Utf32ToGbk(badWide), fromBadWide);
  }
}

TEST(Text, ConversionsFollowingBadInputOnManyThreadsComeOutWhole) {
  auto convertAll = [] {
    bool ok = true;
    for (int i = 0; i < 200; ++i) {
      ok &= Utf8ToGbk("a\xE6\x8F") == "a?";  // cut short at the end
      ok &= Utf8ToGbk(kUtf8) == kGbk;
      ok &= GbkToUtf8("\xCC") == "\xEF\xBF\xBD";
      ok &= GbkToUtf8(kGbk) == kUtf8;
      ok &= GbkToUtf32(kGbk) == U"\u63d0\u793a";
      ok &= Utf32ToGbk(U"\U0001F600\u63d0\u793a") == "?" + kGbk;
    }
    return ok;
  };
  std::vector<char> results(4, 0);
  std::vector<std::thread> threads;
  for (char& r : results) threads.emplace_back([&r, &convertAll] { r = convertAll(); });
  for (auto& t : threads) t.join();
  for (char r : results) EXPECT_TRUE(r);
  EXPECT_TRUE(convertAll());
}

TEST(Text, CutsOnCharacterBoundaries) {
  const std::string mixed = "a" + kGbk;  // a, 提, 示
  struct Case { std::size_t max, expected; };
  for (Case c : {Case{0, 0}, {1, 1}, {2, 1}, {3, 3}, {4, 3}, {5, 5}, {9, 5}}) {
    EXPECT_EQ(SafeCutLength(mixed, c.max), c.expected) << c.max;
  }
  EXPECT_EQ(CutGbk(mixed, 4), "a\xCC\xE1");
  // A lone lead byte at the end is one byte: never a length past the text.
  for (Case c : {Case{1, 1}, {2, 2}, {3, 2}, {9, 2}}) EXPECT_EQ(SafeCutLength("a\xCC", c.max), c.expected) << c.max;
  EXPECT_TRUE(IsGbkLeadByte(0x81));
  EXPECT_FALSE(IsGbkLeadByte(0x80));
  EXPECT_FALSE(IsGbkLeadByte(0xFF));
}

// A conversion made while the program's statics are destroyed at exit, after
// the main thread's own objects went, still converts.
TEST(TextDeathTest, ConvertsWhileTheStaticsAreDestroyed) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        static struct Late {
          ~Late() { std::fprintf(stderr, "[%s]", GbkToUtf8(kGbk).c_str()); }
        } late;
        (void)late;
        (void)GbkToUtf8("a");
        std::exit(0);
      },
      ::testing::ExitedWithCode(0), "\\[\xE6\x8F\x90\xE7\xA4\xBA\\]");
}

}  // namespace plat::text
