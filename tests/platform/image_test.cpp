/*
 * These tests check the picture decoders and the BMP writer against small files built in memory.
 * BMP files come from BuildBmp, which can lay out depths and headers the writer does not produce;
 * the other formats come from shared encoders, and several tests then patch header bytes or cut
 * the data. Decode picks the decoder from the leading bytes, while the per-format functions are
 * called directly where a cut file may have lost its signature. The ImageLimits tests measure peak
 * allocation as well as the result, so a decoder has to judge a header before it reserves memory
 * for it.
 */
#include "platform/image/image.h"
#include "tests/support/peak_allocation.h"
#include "tests/support/picture_files.h"

#include <gtest/gtest.h>
#include <jpeglib.h>
#include <openjpeg.h>
#include <png.h>
#include <zlib.h>

#include <unistd.h>

#include <climits>
#include <cstdio>
#include <cstring>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <tuple>

namespace plat::image {

namespace {

using Bytes = std::vector<std::uint8_t>;
using test_support::EncodeJpeg;
using test_support::EncodeJpeg2000;
using test_support::EncodePng;

constexpr std::uint32_t kRed = 0xFFFF0000, kGreen = 0xFF00FF00, kBlue = 0xFF0000FF;
constexpr std::uint32_t kWhite = 0xFFFFFFFF, kBlack = 0xFF000000, kGrey = 0xFF808080;

// Writes the low bytes of v in little-endian order, as BMP stores its numbers: 100000 in 4 bytes
// becomes A0 86 01 00. The vector is not grown, so the range must already exist.
void Put(Bytes& b, std::size_t at, std::uint32_t v, int bytes) {
  for (int i = 0; i < bytes; ++i) b[at + i] = static_cast<std::uint8_t>(v >> (8 * i));
}

// A BMP file: `rows` are stored values (palette index or packed pixel) from
// the top; masks go after a 40-byte header or into a larger one; palette
// entries are 0xRRGGBB.
struct BmpSpec {
  // 12 selects the old core header, with 16-bit sizes and 3-byte palette entries; other values use
  // the 40-byte layout, and a larger header keeps its extra bytes zero apart from the masks.
  std::uint32_t headerSize = 40;
  int bpp = 24;
  std::uint32_t compression = 0;
  bool topDown = false;
  std::vector<std::uint32_t> masks;
  std::vector<std::uint32_t> palette;
  std::vector<std::vector<std::uint32_t>> rows;
};

// Needs at least one row, and the first row sets the width for the rest. Sizes are worked out
// first, so the buffer is allocated once and the fields are then written in place.
Bytes BuildBmp(const BmpSpec& s) {
  const bool core = s.headerSize == 12;
  const std::size_t width = s.rows[0].size(), height = s.rows.size();
  const std::size_t entry = core ? 3 : 4;
  // Masks add to the file only after a 40-byte header. In a 108-byte header the same position, 54,
  // already lies inside it.
  const std::size_t maskBytes = s.headerSize == 40 ? 4 * s.masks.size() : 0;
  const std::size_t offBits = 14 + s.headerSize + maskBytes + entry * s.palette.size();
  // Rows are padded to a multiple of 4 bytes: 3 pixels of 24 bits give (72 + 31) / 32 * 4 = 12
  // bytes, 9 of them pixels.
  const std::size_t stride = (s.bpp * width + 31) / 32 * 4;
  // The zero fill supplies the row padding and the header fields that are not written below.
  Bytes b(offBits + stride * height, 0);
  b[0] = 'B', b[1] = 'M';
  Put(b, 2, static_cast<std::uint32_t>(b.size()), 4);
  Put(b, 10, static_cast<std::uint32_t>(offBits), 4);
  Put(b, 14, s.headerSize, 4);
  if (core) {
    Put(b, 18, width, 2), Put(b, 20, height, 2), Put(b, 22, 1, 2), Put(b, 24, s.bpp, 2);
  } else {
    Put(b, 18, width, 4);
    // A negative height tells the reader that the first stored row is the top one.
    Put(b, 22, s.topDown ? static_cast<std::uint32_t>(-static_cast<int>(height)) : height, 4);
    Put(b, 26, 1, 2), Put(b, 28, s.bpp, 2), Put(b, 30, s.compression, 4);
    // The palette's real length; with 6 colours at 8 bits a reader must not expect 256 entries.
    Put(b, 46, static_cast<std::uint32_t>(s.palette.size()), 4);
    for (std::size_t i = 0; i < s.masks.size(); ++i) Put(b, 54 + 4 * i, s.masks[i], 4);
  }
  // Writes blue, green, red. In a 4-byte entry the last byte stays zero.
  for (std::size_t i = 0; i < s.palette.size(); ++i) Put(b, 14 + s.headerSize + maskBytes + entry * i, s.palette[i], 3);
  for (std::size_t y = 0; y < height; ++y) {
    // Bottom-up files store the top row last: with 2 rows, row 0 goes to position 1 and row 1 to
    // position 0.
    const std::size_t row = offBits + (s.topDown ? y : height - 1 - y) * stride;
    for (std::size_t x = 0; x < width; ++x) {
      const std::uint32_t v = s.rows[y][x];
      if (s.bpp < 8) {
        const std::size_t bit = x * s.bpp;
        // The leftmost pixel takes the high bits. At 4 bits, the row 1, 2, 3 becomes 0x12, 0x30:
        // shifts of 4, 0 and 4 in bytes 0, 0 and 1.
        b[row + bit / 8] |= static_cast<std::uint8_t>(v << (8 - s.bpp - bit % 8));
      } else {
        Put(b, row + x * (s.bpp / 8), v, s.bpp / 8);
      }
    }
  }
  return b;
}

// The indexes 1, 2, 3, 4, 5, 0 used in BmpCases pick these entries in the order of kColours, so
// the palette cases and the direct-colour cases share one expected result.
const std::vector<std::uint32_t> kPalette = {0x000000, 0xFF0000, 0x00FF00, 0x0000FF, 0xFFFFFF, 0x808080};
const std::vector<std::uint32_t> kColours = {kRed, kGreen, kBlue, kWhite, kGrey, kBlack};

struct BmpCase {
  const char* name;
  BmpSpec spec;
  std::vector<std::uint32_t> expected;  // 3 x 2, from the top
  int bits;
  // Expected to be true only where the masks are exactly the 5-6-5 ones; 5-5-5 given through masks
  // is also 16-bit but must not be reported as such.
  bool rgb565;
  bool alpha;
};

// Shared by the decoding test and the truncation test, so a layout added here is checked for both.
std::vector<BmpCase> BmpCases() {
  const std::vector<std::vector<std::uint32_t>> indexes = {{1, 2, 3}, {4, 5, 0}};
  const std::vector<std::vector<std::uint32_t>> rgb = {{0xFF0000, 0x00FF00, 0x0000FF}, {0xFFFFFF, 0x808080, 0}};
  // 16-bit mid values: 5-bit 16 widens to 132, 6-bit 32 to 130.
  const std::vector<std::uint32_t> mid555 = {kRed, kGreen, kBlue, kWhite, 0xFF848484, kBlack};
  // The stored 0x8410 splits into 16, 32 and 16, which widen to 0x84, 0x82 and 0x84. The 5-5-5
  // value 0x4210 holds 16 three times, hence the even grey above.
  const std::vector<std::uint32_t> mid565 = {kRed, kGreen, kBlue, kWhite, 0xFF848284, kBlack};
  // The top byte of a 32-bit pixel counts as alpha only when a mask claims it: 0x12FF0000 without
  // masks is opaque red, while 0x80FF0000 under the fourth mask keeps its alpha of 0x80.
  return {
      {"1-bit", {40, 1, 0, false, {}, {0x000000, 0xFFFFFF}, {{1, 0, 1}, {0, 1, 1}}},
       {kWhite, kBlack, kWhite, kBlack, kWhite, kWhite}, 1, false, false},
      {"4-bit", {40, 4, 0, false, {}, kPalette, indexes}, kColours, 4, false, false},
      {"8-bit", {40, 8, 0, false, {}, kPalette, indexes}, kColours, 8, false, false},
      {"8-bit core", {12, 8, 0, false, {}, kPalette, indexes}, kColours, 8, false, false},
      {"16-bit 5-5-5", {40, 16, 0, false, {}, {}, {{0x7C00, 0x03E0, 0x001F}, {0x7FFF, 0x4210, 0}}}, mid555, 16,
       false, false},
      {"16-bit 5-6-5", {40, 16, 3, false, {0xF800, 0x07E0, 0x001F}, {}, {{0xF800, 0x07E0, 0x001F}, {0xFFFF, 0x8410, 0}}},
       mid565, 16, true, false},
      {"16-bit 5-5-5 fields", {40, 16, 3, false, {0x7C00, 0x03E0, 0x001F}, {}, {{0x7C00, 0x03E0, 0x001F}, {0x7FFF, 0x4210, 0}}},
       mid555, 16, false, false},
      {"24-bit", {40, 24, 0, false, {}, {}, rgb}, kColours, 24, false, false},
      {"24-bit top-down", {40, 24, 0, true, {}, {}, rgb}, kColours, 24, false, false},
      {"24-bit core", {12, 24, 0, false, {}, {}, rgb}, kColours, 24, false, false},
      {"32-bit plain ignores the fourth byte",
       {40, 32, 0, false, {}, {}, {{0x12FF0000, 0x1200FF00, 0x120000FF}, {0x12FFFFFF, 0x12808080, 0x12000000}}},
       kColours, 32, false, false},
      {"32-bit v4 alpha mask",
       {108, 32, 3, true, {0xFF0000, 0xFF00, 0xFF, 0xFF000000}, {}, {{0x80FF0000, 0xFF00FF00, 0x000000FF}, {0xFFFFFFFF, 0xFF808080, 0xFF000000}}},
       {0x80FF0000, kGreen, 0x000000FF, kWhite, kGrey, kBlack}, 32, false, true},
  };
}

}  // namespace

// Goes through Decode, so the choice of decoder by signature is covered together with the pixels.
TEST(ImageBmp, DecodesEveryDepthAndLayout) {
  for (const BmpCase& c : BmpCases()) {
    Error error;
    const auto pic = Decode(BuildBmp(c.spec), &error);
    ASSERT_TRUE(pic) << c.name << ": " << error.message;
    EXPECT_EQ(pic->width, 3) << c.name;
    EXPECT_EQ(pic->height, 2) << c.name;
    EXPECT_EQ(pic->pixels, c.expected) << c.name;
    EXPECT_EQ(pic->source.format, Format::Bmp) << c.name;
    EXPECT_EQ(pic->source.bitsPerPixel, c.bits) << c.name;
    EXPECT_EQ(pic->source.rgb565, c.rgb565) << c.name;
    EXPECT_EQ(pic->source.hasAlpha, c.alpha) << c.name;
  }
}

TEST(ImageBmp, TruncatedFilesFailWithoutReadingPastTheEnd) {
  for (const BmpCase& c : BmpCases()) {
    const Bytes full = BuildBmp(c.spec);
    for (std::size_t len = 0; len < full.size(); ++len) {
      // Each prefix is copied into a vector of its own length, so that the data really ends at the
      // cut instead of running on into the full file.
      const Bytes cut(full.begin(), full.begin() + len);
      const auto pic = DecodeBmp(cut);
      // Only the last row's padding (under 4 bytes) may be missing.
      if (len + 4 <= full.size()) {
        // For the 3 x 2 picture of 24 bits the file has 78 bytes and ends in 3 bytes of padding: a
        // cut to 74 loses a pixel byte and must fail, one to 75 need not.
        EXPECT_FALSE(pic) << c.name << " cut to " << len;
      } else if (pic) {
        // For the last three lengths either answer is accepted, but a picture that is returned
        // must have its pixels right.
        EXPECT_EQ(pic->pixels, c.expected) << c.name << " cut to " << len;
      }
    }
  }
}

TEST(ImageBmp, MalformedOrUnsupportedHeadersAreRefused) {
  // A valid 3 x 2 file in which each case overwrites a single field, so the refusal can be traced
  // to that field.
  const Bytes good = BuildBmp({40, 24, 0, false, {}, {}, {{1, 2, 3}, {4, 5, 6}}});
  struct Case {
    const char* name;
    std::size_t at;
    std::uint32_t value;
    int bytes;
    Failure kind;
  };
  // The offsets are those BuildBmp writes: pixel offset at 10, header size at 14, width at 18,
  // height at 22, depth at 28 and compression at 30. The most negative height has no positive
  // counterpart in an int, so it cannot simply be negated there; it is expected to be refused as
  // Unsupported.
  const Case cases[] = {
      {"zero width", 18, 0, 4, Failure::Malformed},
      {"negative width", 18, static_cast<std::uint32_t>(-3), 4, Failure::Malformed},
      {"zero height", 22, 0, 4, Failure::Malformed},
      {"most negative height", 22, static_cast<std::uint32_t>(INT_MIN), 4, Failure::Unsupported},
      {"too wide", 18, 100000, 4, Failure::Unsupported},
      {"odd depth", 28, 7, 2, Failure::Unsupported},
      {"run-length", 30, 1, 4, Failure::Unsupported},
      {"fields on 24-bit", 30, 3, 4, Failure::Unsupported},
      {"pixel offset past the end", 10, 5000, 4, Failure::Malformed},
      {"pixel offset inside the header", 10, 20, 4, Failure::Malformed},
      {"unknown header size", 14, 20, 4, Failure::Malformed},
      {"header larger than the file", 14, 400, 4, Failure::Malformed},
  };
  for (const Case& c : cases) {
    Bytes bad = good;
    Put(bad, c.at, c.value, c.bytes);
    Error error;
    EXPECT_FALSE(DecodeBmp(bad, &error)) << c.name;
    // The kind matters as much as the refusal: Malformed for a header that contradicts itself or
    // the file, Unsupported for a depth, compression or size that is not handled.
    EXPECT_EQ(error.kind, c.kind) << c.name;
    EXPECT_FALSE(error.message.empty()) << c.name;
  }
  // Bit masks that are not contiguous or all empty.
  for (const auto& masks : {std::vector<std::uint32_t>{0x0F0F, 0x00F0, 0x000F}, std::vector<std::uint32_t>{0, 0, 0}}) {
    EXPECT_FALSE(DecodeBmp(BuildBmp({40, 16, 3, false, masks, {}, {{1, 2, 3}}})));
  }
  // A palette index beyond the palette reads as black rather than past it.
  const auto pic = DecodeBmp(BuildBmp({40, 8, 0, false, {}, {0xFF0000}, {{0, 200}}}));
  ASSERT_TRUE(pic);
  // Index 0 is the single red entry; index 200 lies beyond it and gives opaque black.
  EXPECT_EQ(pic->pixels, (std::vector<std::uint32_t>{kRed, kBlack}));
}

TEST(ImageBmp, WritesAndReadsBackEachDepth) {
  Picture pic;
  pic.width = 3;
  pic.height = 2;
  // Partly and fully transparent pixels, and one whose channels do not survive 5-6-5, so the three
  // depths give visibly different results.
  pic.pixels = {0x80FF0000, 0xFF00FF00, 0x000000FF, 0xFFFFFFFF, 0xFF123456, 0xFF000000};
  // The process number in the name keeps test runs at the same time out of each other's folder.
  const auto dir = std::filesystem::path(testing::TempDir()) / ("orv_image_" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  for (const BmpDepth depth : {BmpDepth::Rgb565, BmpDepth::Rgb24, BmpDepth::Argb32}) {
    const auto path = dir / ("out" + std::to_string(static_cast<int>(depth)) + ".bmp");
    std::string error;
    ASSERT_TRUE(WriteBmpFile(path, pic, depth, &error)) << error;
    const auto back = ReadFile(path);
    ASSERT_TRUE(back);
    ASSERT_EQ(back->width, 3);
    ASSERT_EQ(back->height, 2);
    // The test relies on the enumerators having their bit count as value, here and in the file
    // names.
    EXPECT_EQ(back->source.bitsPerPixel, static_cast<int>(depth));
    for (std::size_t i = 0; i < pic.pixels.size(); ++i) {
      const std::uint32_t in = pic.pixels[i], out = back->pixels[i];
      switch (depth) {
        // Low bits are lost at this depth (red 0x12 keeps only its upper five bits, 2), so both
        // sides are reduced before they are compared. Alpha is not stored and must come back as
        // 255.
        case BmpDepth::Rgb565: EXPECT_EQ(ToRgb565(out), ToRgb565(in)) << i; EXPECT_EQ(out >> 24, 0xFFu); break;
        // Alpha is dropped on writing, so 0x000000FF comes back as opaque blue.
        case BmpDepth::Rgb24: EXPECT_EQ(out, in | 0xFF000000) << i; break;
        case BmpDepth::Argb32: EXPECT_EQ(out, in) << i; break;
      }
    }
  }
  std::filesystem::remove_all(dir);
  // The 16-bit file carries 5-6-5 bit fields after a 40-byte header.
  const Bytes b = EncodeBmp(pic, BmpDepth::Rgb565);
  // 14 + 40 + 12 bytes of masks make 66; a row of three 2-byte pixels is 6 bytes, padded to 8, and
  // there are two rows.
  ASSERT_EQ(b.size(), 66u + 8 * 2);
  EXPECT_EQ(b[10], 66);
  EXPECT_EQ(b[30], 3);
  const auto back = DecodeBmp(b);
  ASSERT_TRUE(back);
  EXPECT_TRUE(back->source.rgb565);
  // A picture without pixels gives no file at all rather than a header alone.
  EXPECT_TRUE(EncodeBmp(Picture{}, BmpDepth::Rgb24).empty());
}

TEST(Image, DetectsFormatFromLeadingBytes) {
  struct Case {
    Bytes bytes;
    Format format;
  };
  // A BMP is known by two bytes, but four of the PNG signature's eight are not enough. One byte or
  // none must give Unknown without reading further.
  const Case cases[] = {
      {{'B', 'M', 0}, Format::Bmp},
      {{0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A}, Format::Png},
      {{0xFF, 0xD8, 0xFF, 0xE0}, Format::Jpeg},
      {{0xFF, 0x4F, 0xFF, 0x51}, Format::J2k},
      {{0x00, 0x00, 0x00, 0x0C, 0x6A, 0x50, 0x20, 0x20, 0x0D, 0x0A}, Format::Jp2},
      {{0x89, 'P', 'N', 'G'}, Format::Unknown},
      {{'B'}, Format::Unknown},
      {{}, Format::Unknown},
      {{'D', 'D', 'S', ' '}, Format::Unknown},
  };
  for (const Case& c : cases) EXPECT_EQ(DetectFormat(c.bytes), c.format) << c.bytes.size();
  Error error;
  EXPECT_FALSE(Decode(Bytes{'G', 'I', 'F', '8'}, &error));
  EXPECT_EQ(error.kind, Failure::Unsupported);
  EXPECT_FALSE(ReadFile("/nonexistent/picture.bmp", &error));
}


TEST(ImagePng, DecodesColourWithAlphaAndGrey) {
  // The pixel with alpha 0 keeps its blue and the one with alpha 0x40 its exact colour, so the
  // decoder must not multiply colour by alpha.
  const std::vector<std::uint32_t> rgba = {0x80FF0000, 0xFF00FF00, 0x000000FF, 0xFFFFFFFF, 0x40123456, kBlack};
  const auto pic = Decode(EncodePng(rgba, 3, 2, PNG_FORMAT_RGBA));
  ASSERT_TRUE(pic);
  EXPECT_EQ(pic->width, 3);
  EXPECT_EQ(pic->height, 2);
  EXPECT_EQ(pic->pixels, rgba);
  EXPECT_EQ(pic->source.format, Format::Png);
  EXPECT_EQ(pic->source.bitsPerPixel, 32);
  EXPECT_TRUE(pic->source.hasAlpha);

  // For the grey format the low byte of each value is the sample.
  const auto grey = Decode(EncodePng({0x00, 0x80, 0xFF}, 3, 1, PNG_FORMAT_GRAY));
  ASSERT_TRUE(grey);
  EXPECT_EQ(grey->pixels, (std::vector<std::uint32_t>{kBlack, kGrey, kWhite}));
  EXPECT_EQ(grey->source.bitsPerPixel, 8);
  EXPECT_FALSE(grey->source.hasAlpha);
}

TEST(ImagePng, TruncatedOrCorruptDataFails) {
  const std::vector<std::uint32_t> rgba = {0x80FF0000, 0xFF00FF00, 0x000000FF, 0xFFFFFFFF, 0x40123456, kBlack};
  const Bytes full = EncodePng(rgba, 3, 2, PNG_FORMAT_RGBA);
  // Unlike BMP, no prefix is accepted, not even one that has the image data and lacks just part of
  // the closing chunk.
  for (std::size_t len = 0; len < full.size(); ++len) {
    Error error;
    EXPECT_FALSE(DecodePng(Bytes(full.begin(), full.begin() + len), &error)) << len;
    EXPECT_EQ(error.kind, Failure::Malformed) << len;
  }
  Bytes corrupt = full;
  // The closing chunk takes the last 12 bytes and the data's checksum the 4 before it, so with the
  // image data directly in front, 20 from the end falls in its last four bytes.
  corrupt[full.size() - 20] ^= 0x55;  // inside the image data: its checksum no longer matches
  EXPECT_FALSE(DecodePng(corrupt));
}

namespace {

// Compares channel by channel, alpha included, with a tolerance of 3, because JPEG does not keep
// exact values. The channels are taken as int so that the difference can be negative.
void ExpectNear(std::uint32_t actual, std::uint32_t expected, const std::string& where) {
  for (const int shift : {24, 16, 8, 0}) {
    const int a = (actual >> shift) & 0xFF, e = (expected >> shift) & 0xFF;
    EXPECT_NEAR(a, e, 3) << where << " channel at bit " << shift;
  }
}

}  // namespace

TEST(ImageJpeg, DecodesColourGreyAndCmyk) {
  // 16 x 8: left 8 x 8 block red, right block blue.
  std::vector<std::uint32_t> two(16 * 8);
  // The colour edge falls on the 8-pixel block border, so each block is flat. The corners checked
  // below lie farthest from that edge, where colours could blend.
  for (int i = 0; i < 16 * 8; ++i) two[i] = i % 16 < 8 ? kRed : kBlue;
  const auto pic = Decode(EncodeJpeg(two, 16, 8, 3));
  ASSERT_TRUE(pic);
  EXPECT_EQ(pic->width, 16);
  EXPECT_EQ(pic->height, 8);
  EXPECT_EQ(pic->source.format, Format::Jpeg);
  EXPECT_EQ(pic->source.bitsPerPixel, 24);
  ExpectNear(pic->At(0, 0), kRed, "left");
  ExpectNear(pic->At(15, 7), kBlue, "right");

  const auto grey = Decode(EncodeJpeg(std::vector<std::uint32_t>(64, 0x80), 8, 8, 1));
  ASSERT_TRUE(grey);
  EXPECT_EQ(grey->source.bitsPerPixel, 8);
  ExpectNear(grey->At(3, 3), kGrey, "grey");

  // The library marks CMYK files with an Adobe marker: values are stored
  // inverted (255 = no ink). No ink but 50% cyan gives (128, 255, 255).
  const auto cmyk = Decode(EncodeJpeg(std::vector<std::uint32_t>(64, 0x80FFFFFF), 8, 8, 4));
  ASSERT_TRUE(cmyk);
  EXPECT_EQ(cmyk->source.bitsPerPixel, 32);
  ExpectNear(cmyk->At(0, 0), 0xFF80FFFF, "cmyk");
}

TEST(ImageJpeg, TruncatedOrGarbledStreamsFailCleanly) {
  std::vector<std::uint32_t> pixels(16 * 16);
  for (int i = 0; i < 256; ++i) pixels[i] = 0xFF000000 | (i * 0x010305);
  const Bytes full = EncodeJpeg(pixels, 16, 16, 3);
  // Every prefix, including one that lacks only the end marker.
  for (std::size_t len = 0; len < full.size(); ++len) {
    Error error;
    EXPECT_FALSE(DecodeJpeg(Bytes(full.begin(), full.begin() + len), &error)) << len;
    EXPECT_EQ(error.kind, Failure::Malformed) << len;
  }
  Bytes garbled = full;
  // Starts at 2 to leave the start marker valid, so the decoder has to get as far as the damaged
  // header.
  for (std::size_t i = 2; i < 40; ++i) garbled[i] = 0xFF;  // the header's markers
  Error error;
  EXPECT_FALSE(DecodeJpeg(garbled, &error));
  EXPECT_NE(error.message.find("JPEG"), std::string::npos);
}

namespace {

// Colours with unlike channel values are included so that swapped channels would show.
const std::vector<std::uint32_t> kJ2kPixels = {kRed, kGreen, kBlue, kWhite, 0xFF123456, kBlack, kGrey, 0xFF654321,
                                              0xFFABCDEF, kRed};  // 5 x 2

}  // namespace

TEST(ImageJpeg2000, DecodesCodeStreamAndJp2Losslessly) {
  struct Case {
    OPJ_CODEC_FORMAT codec;
    Format format;
  };
  for (const Case c : {Case{OPJ_CODEC_J2K, Format::J2k}, Case{OPJ_CODEC_JP2, Format::Jp2}}) {
    const Bytes data = EncodeJpeg2000(kJ2kPixels, 5, 2, c.codec == OPJ_CODEC_JP2);
    // Confirms that the encoder produced the intended container, so that both signatures lead
    // Decode to the JPEG 2000 decoder.
    ASSERT_EQ(DetectFormat(data), c.format);
    Error error;
    const auto pic = Decode(data, &error);
    ASSERT_TRUE(pic) << error.message;
    EXPECT_EQ(pic->width, 5);
    EXPECT_EQ(pic->height, 2);
    // Compared exactly, without the tolerance of the JPEG tests, since the encoding is lossless.
    EXPECT_EQ(pic->pixels, kJ2kPixels);
    EXPECT_EQ(pic->source.format, c.format);
  }
}

TEST(ImageJpeg2000, RefusesOtherLayoutsAndTruncatedStreams) {
  struct Case {
    const char* name;
    int components;
    int precision;
  };
  for (const Case c : {Case{"grey", 1, 8}, Case{"four components", 4, 8}, Case{"16-bit", 3, 16}}) {
    Error error;
    EXPECT_FALSE(Decode(EncodeJpeg2000(kJ2kPixels, 5, 2, true, c.components, c.precision), &error)) << c.name;
    // These streams are valid, so the reason must be Unsupported; the cut ones below must give
    // Malformed.
    EXPECT_EQ(error.kind, Failure::Unsupported) << c.name;
  }
  for (const OPJ_CODEC_FORMAT codec : {OPJ_CODEC_J2K, OPJ_CODEC_JP2}) {
    const Bytes full = EncodeJpeg2000(kJ2kPixels, 5, 2, codec == OPJ_CODEC_JP2);
    // A code stream ends in a two-byte marker, so the first two cuts damage nothing but that
    // marker and must still fail. The rest of the file is sampled at every ninth length to limit
    // the work.
    std::vector<std::size_t> cuts = {full.size() - 1, full.size() - 2, full.size() - 5};
    for (std::size_t len = 0; len < full.size(); len += 9) cuts.push_back(len);
    for (const std::size_t len : cuts) {
      const Bytes cut(full.begin(), full.begin() + len);
      Error error;
      const auto pic = DecodeJpeg2000(cut, &error);
      EXPECT_FALSE(pic) << codec << " cut to " << len;
      EXPECT_EQ(error.kind, Failure::Malformed) << codec << " cut to " << len;
    }
  }
}

namespace {

// PNG chunks and JPEG 2000 headers store the high byte first: 4096 becomes 00 00 10 00. Like Put,
// it does not grow the vector.
void PutBigEndian32(Bytes& b, std::size_t at, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) b[at + i] = static_cast<std::uint8_t>(v >> (24 - 8 * i));
}

// A chunk is 4 bytes of length, 4 of type, the data and 4 of checksum, hence the 12. The type must
// have four characters.
void AppendChunk(Bytes& png, const char* type, const Bytes& data) {
  const std::size_t at = png.size();
  png.resize(at + 12 + data.size());
  PutBigEndian32(png, at, static_cast<std::uint32_t>(data.size()));
  std::memcpy(png.data() + at + 4, type, 4);
  std::copy(data.begin(), data.end(), png.begin() + static_cast<std::ptrdiff_t>(at + 8));
  // The checksum covers type and data but not the length field, while the length counts the data
  // alone.
  const auto crc = crc32(0, png.data() + at + 4, static_cast<uInt>(4 + data.size()));
  PutBigEndian32(png, at + 8 + data.size(), static_cast<std::uint32_t>(crc));
}

// A well-formed black 1-bit grey PNG of side x side pixels: a few kilobytes
// of image data for a large picture.
Bytes BlackPng(std::uint32_t side) {
  Bytes png = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
  // The 13 header bytes; those left at zero mean grey, the standard compression and filter
  // methods, and no interlacing.
  Bytes header(13, 0);
  PutBigEndian32(header, 0, side);
  PutBigEndian32(header, 4, side);
  header[8] = 1;  // bit depth; colour type 0 (grey)
  AppendChunk(png, "IHDR", header);
  z_stream z{};
  deflateInit(&z, Z_BEST_COMPRESSION);
  // One row is a filter byte of 0 and the pixels at eight to a byte: 513 bytes for a side of 4096.
  std::vector<Bytef> row((side + 7) / 8 + 1, 0), out(1 << 16);
  Bytes idat;
  // One turn more than there are rows: the last one passes no input and finishes the stream.
  for (std::uint32_t y = 0; y <= side; ++y) {
    const bool last = y == side;
    z.next_in = row.data();
    z.avail_in = last ? 0 : static_cast<uInt>(row.size());
    // A full output buffer may mean that more is waiting, so deflate is called again until it
    // leaves room. Each turn appends just what that call produced.
    do {
      z.next_out = out.data();
      z.avail_out = static_cast<uInt>(out.size());
      deflate(&z, last ? Z_FINISH : Z_NO_FLUSH);
      idat.insert(idat.end(), out.data(), z.next_out);
    } while (z.avail_out == 0);
  }
  deflateEnd(&z);
  AppendChunk(png, "IDAT", idat);
  AppendChunk(png, "IEND", {});
  return png;
}

}  // namespace

// Pictures as large as the programs show decode, into little more memory
// than their pixels take.
TEST(ImageLimits, LargestShownSideDecodesIntoItsPixels) {
  struct Case {
    const char* name;
    Bytes data;
  } cases[] = {{"png", BlackPng(4096)},
               {"jpeg", EncodeJpeg(std::vector<std::uint32_t>(std::size_t{4096} * 4096, kGrey), 4096, 4096, 3)}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Made after the input files, so that what is measured is the decoding and not the encoders
    // above.
    test_support::PeakAllocation peak;
    const auto pic = Decode(c.data);
    ASSERT_TRUE(pic);
    EXPECT_EQ(pic->width, 4096);
    EXPECT_EQ(pic->height, 4096);
    // Where no measurement is available, the limit is skipped and the decoded size is still
    // checked.
    if (auto bytes = peak.Peak()) {
      // 4096 x 4096 pixels of 4 bytes take 64 MB, which leaves 8 MB for the decoder's own work. A
      // second full copy of the picture would not fit.
      EXPECT_LT(*bytes, std::size_t{72} << 20);
    }
  }
}

// Small files that claim huge pictures are refused before anything of that
// size is allocated.
TEST(ImageLimits, SmallFilesClaimingHugePicturesAllocateLittle) {
  // A PNG of one pixel whose header (checksum mended) claims 16384 x 4096.
  Bytes png = EncodePng({0xFF102030}, 1, 1, PNG_FORMAT_RGBA);
  // Signature, length and type take 16 bytes, so width is at 16, height at 20 and the checksum at
  // 29, computed over the 17 bytes from the type on. With the old checksum the file would be
  // refused as corrupt before its size mattered.
  PutBigEndian32(png, 16, 16384);
  PutBigEndian32(png, 20, 4096);
  PutBigEndian32(png, 29, static_cast<std::uint32_t>(crc32(0, png.data() + 12, 17)));
  // JPEGs of 8 x 8 whose frame header claims 16384 x 4096 and 4097 x 8.
  const Bytes jpeg = EncodeJpeg(std::vector<std::uint32_t>(64, 0xFF808080), 8, 8, 3);
  // The marker of a baseline frame header. Two bytes of marker, two of length and one of precision
  // come before the height at +5 and the width at +7.
  const std::uint8_t marker[] = {0xFF, 0xC0};
  const auto sof = std::search(jpeg.begin(), jpeg.end(), std::begin(marker), std::end(marker));
  ASSERT_NE(sof, jpeg.end());
  const std::size_t at = static_cast<std::size_t>(sof - jpeg.begin());
  Bytes wideJpeg = jpeg, tallJpeg = jpeg;
  // The second size is 4097 wide and 8 high, one pixel past the side of 4096 that still decodes.
  for (auto [b, w, h] : {std::tuple{&wideJpeg, 16384, 4096}, std::tuple{&tallJpeg, 4097, 8}}) {
    (*b)[at + 5] = static_cast<std::uint8_t>(h >> 8), (*b)[at + 6] = static_cast<std::uint8_t>(h);
    (*b)[at + 7] = static_cast<std::uint8_t>(w >> 8), (*b)[at + 8] = static_cast<std::uint8_t>(w);
  }
  // The same JPEG claiming 4096 x 4096: within the largest side, but far
  // more than its few hundred bytes can describe.
  Bytes squareJpeg = jpeg;
  // High bytes of 0x10 and low bytes of 0x00 make 0x1000, which is 4096, for height and width
  // alike.
  squareJpeg[at + 5] = squareJpeg[at + 7] = 0x10;
  squareJpeg[at + 6] = squareJpeg[at + 8] = 0x00;
  // JPEG 2000 pictures whose image header claims 4096 x 4096 in 16 x 16
  // tiles (65536 of them) or in one tile, or 16384 components.
  auto sizPatched = [](bool jp2, bool tiles, std::uint32_t side = 0) {
    Bytes b = EncodeJpeg2000(kJ2kPixels, 5, 2, jp2);
    const std::uint8_t soc[] = {0xFF, 0x4F, 0xFF, 0x51};
    // In a JP2 file boxes come before the code stream, so its start is searched for and the field
    // offsets count from there.
    const std::size_t cs = static_cast<std::size_t>(std::search(b.begin(), b.end(), std::begin(soc), std::end(soc)) - b.begin());
    if (tiles) {
      // Picture width and height are at 8 and 12, tile width and height at 24 and 28: 4096 / 16 is
      // 256 tiles a side, 65536 in total.
      for (std::size_t field : {8, 12}) PutBigEndian32(b, cs + field, 4096);
      for (std::size_t field : {24, 28}) PutBigEndian32(b, cs + field, 16);
    } else if (side) {
      // Tile and picture get the same size, so a single tile covers everything.
      for (std::size_t field : {8, 12, 24, 28}) PutBigEndian32(b, cs + field, side);
    } else {
      // The two-byte component count, set to 0x4000 or 16384.
      b[cs + 40] = 0x40, b[cs + 41] = 0x00;
    }
    return b;
  };
  // Well-formed pictures of 8192 x 8192: a PNG of a few kilobytes, a 1-bit
  // BMP of 8 MB.
  Bytes bmp = BuildBmp({40, 1, 0, false, {}, {0x000000, 0xFFFFFF}, {{1}}});
  Put(bmp, 18, 8192, 4), Put(bmp, 22, 8192, 4);
  // Replaces the one 4-byte row by 8192 rows of 1024 bytes. The file is then complete, so it has
  // to be refused for its size and not for missing data.
  bmp.resize(bmp.size() - 4 + std::size_t{1024} * 8192);
  struct Case {
    const char* name;
    Bytes data;
  } cases[] = {{"png", png},
               {"png 8192 x 8192", BlackPng(8192)},
               {"bmp 8192 x 8192", bmp},
               {"jpeg 16384 x 4096", wideJpeg},
               {"jpeg 4097 wide", tallJpeg},
               {"jpeg 4096 x 4096 from 8 x 8 data", squareJpeg},
               {"j2k of 65536 tiles", sizPatched(false, true)},
               {"jp2 of 65536 tiles", sizPatched(true, true)},
               {"j2k of 16384 components", sizPatched(false, false)},
               {"j2k of one 4096 x 4096 tile", sizPatched(false, false, 4096)},
               {"jp2 of one 4096 x 4096 tile", sizPatched(true, false, 4096)}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    test_support::PeakAllocation peak;
    EXPECT_FALSE(Decode(c.data));
    if (auto bytes = peak.Peak()) {
      // The 8 MB BMP is itself larger than this limit, so the decoder must not even copy its input
      // before refusing it.
      EXPECT_LT(*bytes, std::size_t{4} << 20);
    }
  }
  // The unpatched JPEG still decodes, so the refusals above come from the changed sizes.
  EXPECT_TRUE(Decode(jpeg));
}

// A progressive picture is held whole as coefficients while it decodes: one
// of 4096 x 4096 in a few hundred kilobytes needs more than 64 times its size
// plus 64 MB, and is refused before anything of that size is allocated.
TEST(ImageLimits, ProgressiveJpegsDecodeWithinTheirInputsBound) {
  // The last argument asks for a progressive file; the same picture in baseline form decodes in
  // the test of the largest side.
  const Bytes large = EncodeJpeg(std::vector<std::uint32_t>(std::size_t{4096} * 4096, kGrey), 4096, 4096, 3, true);
  {
    test_support::PeakAllocation peak;
    EXPECT_FALSE(Decode(large));
    if (auto bytes = peak.Peak()) {
      EXPECT_LT(*bytes, std::size_t{4} << 20) << large.size() << "-byte input";
    }
  }
  // At this size the coefficients take at most 256 x 256 x 3 x 2 bytes, about 400 KB, far inside
  // the 64 MB allowance.
  std::vector<std::uint32_t> pixels(256 * 256);
  for (std::size_t i = 0; i < pixels.size(); ++i) pixels[i] = 0xFF000000u | static_cast<std::uint32_t>(i * 0x10305);
  const auto baseline = Decode(EncodeJpeg(pixels, 256, 256, 3));
  const auto progressive = Decode(EncodeJpeg(pixels, 256, 256, 3, true));
  ASSERT_TRUE(baseline && progressive);
  // Progressive coding sends the same coefficients in another order, so the pixels must match
  // exactly.
  EXPECT_EQ(progressive->pixels, baseline->pixels);
}

// Inputs kept for their fuzz targets that once took hundreds of megabytes
// (JPEG 2000 headers asking for millions of code-blocks, precincts or
// packets) or seconds of work (a progressive JPEG repeating a scan 4,000
// times): each is refused, saying why.
TEST(ImageLimits, KeptHostileInputsAreRefusedWithTheirReason) {
  // Compared word for word below, so a change to the decoder's message has to be made here too.
  const char* const kCodeBlocks = "JPEG 2000: too little data for the picture's code-blocks and layers";
  const char* const kPackets = "JPEG 2000: more packets than the data holds";
  struct Case {
    const char* target;
    const char* file;
    const char* message;
  } cases[] = {{"picture_jpeg2000", "repro-1024-codeblocks-4", kCodeBlocks},
               {"picture_jpeg2000", "repro-2048-codeblocks-4", kCodeBlocks},
               {"picture_jpeg2000", "repro-1024-precincts-1", kPackets},
               {"picture_jpeg2000", "repro-1024-layers-65535", kPackets},
               {"picture_jpeg", "repro-progressive-2048-4000-scans", "JPEG: too many scans for the picture's size"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    std::ifstream in(std::filesystem::path(ORV_TEST_SOURCE_DIR) / ".." / ".." / "fuzz" / "corpus" / c.target / c.file,
                     std::ios::binary);
    const Bytes data{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    // A file that could not be opened also reads as empty and would be refused for another reason,
    // so this check stops the test first.
    ASSERT_FALSE(data.empty());
    Error error;
    EXPECT_FALSE(Decode(data, &error));
    EXPECT_EQ(error.message, c.message);
  }
}

TEST(ImageLimits, PictureSizeReadsEveryFormatsHeaderAlone) {
  Picture five{5, 2, kJ2kPixels, {}};
  struct Case {
    const char* name;
    Bytes data;
  } cases[] = {{"bmp", EncodeBmp(five, BmpDepth::Rgb24)},
               {"bmp 32", EncodeBmp(five, BmpDepth::Argb32)},
               {"png", EncodePng(kJ2kPixels, 5, 2, PNG_FORMAT_RGBA)},
               {"jpeg", EncodeJpeg(kJ2kPixels, 5, 2, 3)},
               {"j2k", EncodeJpeg2000(kJ2kPixels, 5, 2, false)},
               {"jp2", EncodeJpeg2000(kJ2kPixels, 5, 2, true)}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto size = PictureSize(c.data);
    ASSERT_TRUE(size);
    EXPECT_EQ(size->width, 5u);
    EXPECT_EQ(size->height, 2u);
    // Ten bytes end before the size fields (a BMP's width starts at 18, a PNG's at 16), so no size
    // may be returned.
    EXPECT_FALSE(PictureSize(Bytes(c.data.begin(), c.data.begin() + 10)));
  }
  // A GIF header holding the size 5 x 2 gives nothing, because the format is not one that is read.
  EXPECT_FALSE(PictureSize(Bytes{'G', 'I', 'F', '8', '9', 'a', 5, 0, 2, 0}));
}

}  // namespace plat::image
