/*
 * Checks the conversions between bytes and hex text and the XOR scrambling built on them.
 * EncodeKeyedHexText folds the key into a single byte, XORs the text with it and writes hex;
 * DecodeKeyedHexText reverses this with the same key. The last tests cover the built-in key, the
 * environment setting that can replace it, and the hand-over file name.
 */
#include "shared/text_scramble.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include <stdexcept>
#include <string>

TEST(TextScramble, HexTextBothWays) {
  std::string hex = "old";
  StrToHexText("abc", hex);
  EXPECT_EQ(hex, "616263");
  // The explicit length keeps the zero byte, which would otherwise end the literal at once.
  StrToHexText(std::string("\x00\xff\x0a", 3), hex);
  EXPECT_EQ(hex, "00FF0A");
  StrToHexText("", hex);
  EXPECT_EQ(hex, "");

  std::string s = "old";
  HexTextToStr("616263", s);
  EXPECT_EQ(s, "abc");
  HexTextToStr("00ff0A", s);
  EXPECT_EQ(s, std::string("\x00\xff\x0a", 3));
  HexTextToStr("", s);
  EXPECT_EQ(s, "");
  HexTextToStr("414", s);  // the odd digit is the high digit of a last byte
  EXPECT_EQ(s, "A@");
}

TEST(TextScramble, NonHexPairIsAConversionError) {
  std::string s = "kept";
  // The pair "41" is valid, yet the output stays as it was: a failure leaves no partial result.
  EXPECT_THROW(HexTextToStr("41G1", s), std::invalid_argument);
  EXPECT_EQ(s, "kept");
  EXPECT_THROW(DecodeKeyedHexText("4 ", "k", s), std::invalid_argument);
}

// The mask is the length times the squared position, counted from 1. For "abc" that is 3, 12 and
// 27, so 0x61 ^ 3 = 0x62, 'b'. The same length gives the same masks, so a second pass restores the
// text.
TEST(TextScramble, XorByPositionQuotedValues) {
  std::string out;
  XorByPosition("abc", out);
  EXPECT_EQ(out, "bnx");
  std::string back;
  XorByPosition(out, back);
  EXPECT_EQ(back, "abc");

  std::string appended = "pre";
  XorByPosition("abc", appended);  // appends, never empties first
  EXPECT_EQ(appended, "prebnx");

  const std::string sixteen = "0123456789ABCDEF";
  std::string x;
  XorByPosition(sixteen, x);
  ASSERT_EQ(x.size(), 16u);
  EXPECT_EQ(x[15], 'F');  // 16 x 16 x 16 = 4096: low byte 0
  // The first mask is 16 x 1 x 1 = 16, so this byte does change.
  EXPECT_NE(x[0], '0');
}

TEST(TextScramble, KeyedRoundTripsAndOddLength) {
  const std::string plain = "127.0.0.1\x01\xfe";
  for (const std::string& key : {std::string("k"), std::string("Key!"), ScrambleKeyText()}) {
    std::string hex;
    ASSERT_TRUE(EncodeKeyedHexText(plain, key, hex)) << key;
    std::string plain_hex;
    StrToHexText(plain, plain_hex);
    EXPECT_NE(hex, plain_hex);
    std::string back;
    DecodeKeyedHexText(hex, key, back);
    EXPECT_EQ(back, plain);
  }
  std::string s = "kept";
  // Unlike HexTextToStr, the keyed decoder ignores text of odd length and leaves the output alone.
  DecodeKeyedHexText("616", "k", s);
  EXPECT_EQ(s, "kept");
  DecodeKeyedHexText("616263", "", s);  // no key: the bytes as they are
  EXPECT_EQ(s, "abc");
  // Each key byte in turn: 0x61 ^ 0x01 ^ 0x02 = 0x62.
  DecodeKeyedHexText("61", std::string("\x01\x02", 2), s);
  EXPECT_EQ(s, "b");
}

// 0x01 ^ 0x02 ^ 0x03 = 0, and XOR with 0 would write the plain bytes as hex. Encoding returns
// false instead and does not touch the output.
TEST(TextScramble, KeyWhoseBytesCancelOutIsRefused) {
  for (const std::string& key : {std::string(""), std::string("aa"), std::string("\x01\x02\x03", 3)}) {
    EXPECT_EQ(KeyXorByte(key), 0) << key;
    std::string hex = "untouched";
    EXPECT_FALSE(EncodeKeyedHexText("secret", key, hex));
    EXPECT_EQ(hex, "untouched");
  }
}

TEST(TextScramble, SharedKeyHasSixCharactersAndScrambles) {
  const std::string key = ScrambleKeyText();
  EXPECT_EQ(key.size(), 6u);
  EXPECT_NE(KeyXorByte(key), 0);
  EXPECT_EQ(ScrambleKeyText(), key);
}

TEST(TextScramble, HandOverFileNameIsStoredScrambled) {
  // The client reads all three sections of the launcher's file as Client.ini.
  const std::string name = HandOverFileName();
  EXPECT_EQ(name, "Client.ini");
  std::string hex;
  // Uses the built-in key, since ScrambleKeyText follows the environment. Ten characters make 20
  // hex digits.
  ASSERT_TRUE(EncodeKeyedHexText(name, DefaultScrambleKeyText(), hex));
  EXPECT_EQ(hex.size(), 20u);
  std::string plain_hex;
  StrToHexText(name, plain_hex);
  EXPECT_NE(hex, plain_hex);
  EXPECT_EQ(name.find_first_of("/\\:"), std::string::npos);
}

// The setting is read on each call, so a change shows at once within the process. "aa" folds to 0
// and falls back to the built-in key. The file name must not depend on the setting. It is removed
// at the end so that later tests see the built-in key.
TEST(TextScramble, KeySettingReplacesTheBuiltInKey) {
  const std::string builtIn = DefaultScrambleKeyText();
  const std::string name = HandOverFileName();
  struct Case { const char* setting; bool taken; };
  for (Case c : {Case{"Other1", true}, Case{"", false}, Case{"aa", false}}) {
    ::setenv(kScrambleKeySetting, c.setting, 1);
    EXPECT_EQ(ScrambleKeyText(), c.taken ? std::string(c.setting) : builtIn) << c.setting;
    EXPECT_EQ(HandOverFileName(), name) << c.setting;
  }
  ::unsetenv(kScrambleKeySetting);
  EXPECT_EQ(ScrambleKeyText(), builtIn);
}
