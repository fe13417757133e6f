/*
 * Pins the text form of messages, in which every six bits become one character from '<' (60) to
 * '{' (123). Fixed vectors check the layout in both directions, round trips check lengths and
 * contents, and the remaining tests check invalid text, reused buffers and size limits.
 * DecodeString gives text that ends at a zero byte, while DecodeBuffer fills a record of known
 * size. Destinations are filled with 0xAA beforehand where a test must see which bytes were
 * written.
 */
#include "shared/message_codec.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <numeric>
#include <string>
#include <vector>

namespace {

// Golden vectors worked out by hand from the bit layout, not produced by the encoder.
struct Golden {
  std::string bytes;
  std::string text;
};

// Bits are taken from the high end and the last group is filled with zeros. 'a' is 01100001:
// 011000 is 24, plus 60 gives 'T'; 01 becomes 010000, 16, giving 'L'.
const Golden kGolden[] = {
    {"a", "TL"},
    {"ab", "TRD"},
    {"abc", "TRE_"},
    {std::string("\x01\x02\x03\x04\x05\x06\x07\x08\x09\x0A\x0B\x0C", 12), "<LD?=<PB=l\\E>\\hH"},
    {std::string("\xFF\x00", 2), "{l<"},
};

TEST(MessageCodec, GoldenVectorsBothWays) {
  for (const auto& g : kGolden) {
    EXPECT_EQ(EncodeString(g.bytes), g.text) << g.text;
    EXPECT_EQ(EncodeBuffer(g.bytes.data(), static_cast<int32_t>(g.bytes.size())), g.text);
    std::vector<char> out(g.bytes.size());
    DecodeBuffer(g.text, out.data(), static_cast<int32_t>(out.size()));
    EXPECT_EQ(std::string(out.begin(), out.end()), g.bytes) << g.text;
  }
  EXPECT_EQ(DecodeString("TRE_"), "abc");
  EXPECT_EQ(DecodeString("{l<"), "\xFF");  // the decoded zero byte ends the text
}

// Recog comes first in the bytes although Ident is the first argument, and each field is
// little-endian. The result therefore equals the vector for bytes 1 to 12.
TEST(MessageCodec, HeaderFieldOrderAndZeroHeader) {
  const TMessageHeader h = MakeMessageHeader(0x0605, 0x04030201, 0x0807, 0x0A09, 0x0C0B);
  EXPECT_EQ(EncodeMessageHeader(h), "<LD?=<PB=l\\E>\\hH");
  EXPECT_EQ(EncodeMessageHeader(MakeMessageHeader(0, 0, 0, 0, 0)), std::string(16, '<'));

  // Values above 32767 check that the 16-bit fields are unsigned, and -2 that Recog is signed.
  const TMessageHeader d = DecodeMessageHeader(EncodeMessageHeader(MakeMessageHeader(65535, -2, 1, 40000, 7)));
  EXPECT_EQ(d.Ident, 65535);
  EXPECT_EQ(d.Recog, -2);
  EXPECT_EQ(d.Param, 1);
  EXPECT_EQ(d.Tag, 40000);
  EXPECT_EQ(d.Series, 7);
}

// All bits set is the upper extreme: each group is 63, the character '{'.
TEST(MessageCodec, HeaderTextStaysInRange) {
  const std::string text = EncodeMessageHeader(MakeMessageHeader(0xFFFF, -1, 0xFFFF, 0xFFFF, 0xFFFF));
  ASSERT_EQ(text.size(), 16u);
  for (char c : text) {
    EXPECT_GE(c, '<');
    EXPECT_LE(c, '{');
  }
}

// The length is size * 8 / 6 rounded up: 16 bytes are 128 bits, so 22 characters.
TEST(MessageCodec, RecordRoundTripsAndLengths) {
  const struct {
    int size;
    size_t chars;
  } cases[] = {{12, 16}, {16, 22}, {28, 38}, {156, 208}, {172, 230}};
  for (const auto& c : cases) {
    std::vector<uint8_t> rec(c.size);
    std::iota(rec.begin(), rec.end(), uint8_t{0xF0});  // includes a zero byte and high bytes
    const std::string text = EncodeBuffer(rec.data(), c.size);
    EXPECT_EQ(text.size(), c.chars) << c.size;
    std::vector<uint8_t> back(c.size, 0xAA);
    DecodeBuffer(text, back.data(), c.size);
    EXPECT_EQ(back, rec) << c.size;
  }
}

// A character below '<' voids the whole text, including what was valid before it.
TEST(MessageCodec, EmptyAndInvalidTextsDecodeToNothing) {
  EXPECT_EQ(EncodeString(""), "");
  EXPECT_EQ(DecodeString(""), "");
  EXPECT_EQ(DecodeString("T"), "");           // one character carries no whole byte
  EXPECT_EQ(DecodeString("TRE_TR/"), "");     // "/" anywhere empties the result
  EXPECT_EQ(DecodeString("/TRE_"), "");
  EXPECT_EQ(DecodeString("TRE_TRD#"), "");
  // Codes above 123 wrap modulo 64: "T" + 64 decodes like "T".
  EXPECT_EQ(DecodeString(std::string("\x94RE_")), "abc");
}

// A reused buffer holds exactly what each text decodes to: nothing of a
// longer earlier text, nothing of an invalid one.
TEST(MessageCodec, DecodeStringIntoReusesItsBuffer) {
  std::string out;
  DecodeStringInto(EncodeString("a long earlier text of many bytes"), out);
  EXPECT_EQ(out, "a long earlier text of many bytes");
  const std::string cases[] = {"TRE_", "{l<", "", "T", "TRE_TR/", EncodeString(std::string("ab\0cd", 5))};
  for (const std::string& text : cases) {
    // Refills the buffer before each case, so anything left of the long text would show.
    DecodeStringInto(EncodeString("a long earlier text of many bytes"), out);
    DecodeStringInto(text, out);
    EXPECT_EQ(out, DecodeString(text)) << text;
  }
  DecodeStringInto("TRE_", out);
  EXPECT_EQ(out, "abc");
}

TEST(MessageCodec, DecodeBufferZeroFillsWhatTheTextDoesNotReach) {
  std::vector<uint8_t> buf(6, 0xAA);
  DecodeBuffer("TRD", buf.data(), 6);
  EXPECT_EQ(buf, (std::vector<uint8_t>{'a', 'b', 0, 0, 0, 0}));

  buf.assign(6, 0xAA);
  // Invalid text still writes the buffer: all zeros, not the old contents and not the part before
  // '/'.
  DecodeBuffer("TR/D", buf.data(), 6);
  EXPECT_EQ(buf, std::vector<uint8_t>(6, 0));

  const TMessageHeader h = DecodeMessageHeader("TRE_");
  // The three bytes 61 62 63 land in the low end of Recog and the rest is zero.
  EXPECT_EQ(h.Recog, 0x00636261);
  EXPECT_EQ(h.Ident, 0);
  EXPECT_EQ(h.Series, 0);
}

TEST(MessageCodec, EveryLengthAndBadCharacterPosition) {
  std::vector<uint8_t> rec(64);
  for (size_t i = 0; i < rec.size(); ++i) rec[i] = static_cast<uint8_t>(i * 37 + 11);
  for (int n = 0; n <= 64; ++n) {
    const std::string text = EncodeBuffer(rec.data(), n);
    ASSERT_EQ(text.size(), EncodedLength(static_cast<size_t>(n)));
    // One byte more than was encoded: the filling bits of the last character must not turn into an
    // extra byte.
    std::vector<uint8_t> back(static_cast<size_t>(n) + 1, 0xAA);
    DecodeBuffer(text, back.data(), n + 1);
    EXPECT_TRUE(std::equal(rec.begin(), rec.begin() + n, back.begin())) << n;
    EXPECT_EQ(back[static_cast<size_t>(n)], 0) << n;
  }
  const std::string text = EncodeBuffer(rec.data(), 64);
  for (size_t pos = 0; pos < text.size(); ++pos) {
    // ';' is 59, the code just below the valid range.
    for (char bad : {'\0', ';', '/'}) {
      std::string t = text;
      t[pos] = bad;
      std::vector<uint8_t> back(64, 0xAA);
      DecodeBuffer(t, back.data(), 64);
      EXPECT_EQ(back, std::vector<uint8_t>(64, 0)) << pos;
    }
    std::string wrapped = text;
    // Adding 64 leaves the six bits unchanged, so the text still decodes to the same record.
    wrapped[pos] = static_cast<char>(wrapped[pos] + 64);
    std::vector<uint8_t> back(64);
    DecodeBuffer(wrapped, back.data(), 64);
    EXPECT_EQ(back, rec) << pos;
  }
}

// 22 characters carry 132 bits, four more than the record's 128, and those four are dropped.
TEST(MessageCodec, DecodeIntoRecordDropsSpareBits) {
  std::vector<uint8_t> rec(16);
  std::iota(rec.begin(), rec.end(), uint8_t{1});
  const std::string text = EncodeBuffer(rec.data(), 16);
  ASSERT_EQ(text.size(), 22u);
  std::vector<uint8_t> back(16);
  DecodeBuffer(text, back.data(), 16);
  EXPECT_EQ(back, rec);
  // A longer text fills only the record.
  std::vector<uint8_t> head(4, 0xAA);
  DecodeBuffer(text, head.data(), 4);
  EXPECT_EQ(head, (std::vector<uint8_t>{1, 2, 3, 4}));
}

// 24575 bytes need 32767 characters, the longest text allowed; one byte more would need 32768.
TEST(MessageCodec, SizeLimits) {
  std::vector<char> big(40000, 'x');
  EXPECT_EQ(EncodeBuffer(big.data(), 32768), "");
  EXPECT_EQ(EncodeBuffer(big.data(), -1), "");
  EXPECT_EQ(EncodeBuffer(big.data(), 24575).size(), 32767u);
  // Input whose text would pass 32767 characters is refused, never cut.
  EXPECT_EQ(EncodeBuffer(big.data(), 24576), "");
  EXPECT_EQ(EncodeString(std::string(24575, 'x')).size(), 32767u);
  EXPECT_EQ(EncodeString(std::string(24576, 'x')), "");
  EXPECT_EQ(EncodeString(std::string(70000, 'x')), "");

  std::vector<uint8_t> dst(40000, 0xAA);
  // A destination size above 32767 or below zero leaves the memory untouched, without even the
  // zero fill.
  DecodeBuffer("TRE_", dst.data(), 32768);
  DecodeBuffer("TRE_", dst.data(), -5);
  EXPECT_EQ(dst, std::vector<uint8_t>(40000, 0xAA));
}

TEST(MessageCodec, DecodeStopsAt32767Bytes) {
  // 43690 characters make 32767 bytes; what follows is not read.
  std::string text(43690, 'A');
  EXPECT_EQ(DecodeString(text).size(), 32767u);
  EXPECT_EQ(DecodeString(text + "/").size(), 32767u);
  // This is the last character that is read, so here the '/' voids the text, while one place
  // further on it had no effect.
  text[43689] = '/';
  EXPECT_EQ(DecodeString(text), "");
}

TEST(MessageCodec, LowLevelRoutinesRespectCapacity) {
  char out[8];
  // Capacity counts characters and the input is cut to fit: 'd' ends in "U<", and 'e' would need a
  // seventh.
  EXPECT_EQ(EncodeSixBit("abcdef", 6, out, 6), 6u);  // only "abc" and the 2 characters of "d" fit
  EXPECT_EQ(std::string(out, 6), "TRE_U<");
  uint8_t bytes[2];
  // Stops at the two bytes of room although the text holds three.
  EXPECT_EQ(DecodeSixBit("TRE_", bytes, 2), 2u);
  EXPECT_EQ(bytes[0], 'a');
  EXPECT_EQ(bytes[1], 'b');
  EXPECT_EQ(DecodeSixBit("TR/", bytes, 2), 0u);
}

}  // namespace
