/*
 * Turns a picture into the bytes of a BMP file and can put them on disk. EncodeBmp sizes the whole
 * buffer first, then fills header fields and rows at computed offsets through little-endian
 * helpers that do no bounds checks, so the size arithmetic must agree with every offset written.
 * WriteBmpFile takes an empty result as failure and returns before it opens the path, which leaves
 * an existing file untouched.
 */
#include <fstream>

#include "platform/image/image.h"

namespace plat::image {

namespace {

void Put16(std::vector<std::uint8_t>& out, std::size_t at, std::uint32_t v) {
  out[at] = static_cast<std::uint8_t>(v);
  out[at + 1] = static_cast<std::uint8_t>(v >> 8);
}

void Put32(std::vector<std::uint8_t>& out, std::size_t at, std::uint32_t v) {
  Put16(out, at, v & 0xFFFF);
  Put16(out, at + 2, v >> 16);
}

constexpr std::uint32_t kBiRgb = 0;
constexpr std::uint32_t kBiBitfields = 3;
constexpr std::uint32_t kLcsSrgb = 0x73524742;  // 'sRGB'

}  // namespace

std::vector<std::uint8_t> EncodeBmp(const Picture& picture, BmpDepth depth) {
  const std::size_t width = picture.width > 0 ? static_cast<std::size_t>(picture.width) : 0;
  const std::size_t height = picture.height > 0 ? static_cast<std::size_t>(picture.height) : 0;
  // Negative sides have become 0 by now. Too few pixels also give an empty result, since the row
  // loop reads width * height values; surplus ones are ignored.
  if (width == 0 || height == 0 || picture.pixels.size() < width * height) return {};

  const std::uint32_t bpp = static_cast<std::uint32_t>(depth);
  const std::uint32_t infoSize = depth == BmpDepth::Argb32 ? 108 : 40;
  const std::uint32_t maskBytes = depth == BmpDepth::Rgb565 ? 12 : 0;
  // Pixels start at 54 for Rgb24, 66 for Rgb565 (masks follow the 40-byte header) and 122 for
  // Argb32, whose longer header already contains its masks.
  const std::size_t offBits = 14 + infoSize + maskBytes;
  // Rounds a row up to whole 32-bit words: 3 pixels of 24 bits are 72 bits, (72 + 31) / 32 = 3
  // words, 12 bytes. The 3 padding bytes keep the buffer's initial zero.
  const std::size_t stride = (bpp * width + 31) / 32 * 4;
  std::vector<std::uint8_t> out(offBits + stride * height, 0);

  out[0] = 'B';
  out[1] = 'M';
  Put32(out, 2, static_cast<std::uint32_t>(out.size()));
  Put32(out, 10, static_cast<std::uint32_t>(offBits));
  Put32(out, 14, infoSize);
  Put32(out, 18, static_cast<std::uint32_t>(width));
  Put32(out, 22, static_cast<std::uint32_t>(height));  // positive: bottom-up
  Put16(out, 26, 1);
  Put16(out, 28, bpp);
  Put32(out, 30, depth == BmpDepth::Rgb24 ? kBiRgb : kBiBitfields);
  Put32(out, 34, static_cast<std::uint32_t>(stride * height));
  if (depth == BmpDepth::Rgb565) {
    Put32(out, 54, 0xF800);
    Put32(out, 58, 0x07E0);
    Put32(out, 62, 0x001F);
  } else if (depth == BmpDepth::Argb32) {
    Put32(out, 54, 0x00FF0000);
    Put32(out, 58, 0x0000FF00);
    Put32(out, 62, 0x000000FF);
    Put32(out, 66, 0xFF000000);
    Put32(out, 70, kLcsSrgb);
  }

  for (std::size_t y = 0; y < height; ++y) {
    // The first row stored is the picture's last, matching the positive height in the header.
    const std::uint32_t* src = picture.pixels.data() + (height - 1 - y) * width;
    std::size_t at = offBits + y * stride;
    for (std::size_t x = 0; x < width; ++x) {
      const std::uint32_t argb = src[x];
      switch (depth) {
        case BmpDepth::Rgb565: Put16(out, at, ToRgb565(argb)); at += 2; break;
        case BmpDepth::Rgb24:
          out[at] = static_cast<std::uint8_t>(argb);
          out[at + 1] = static_cast<std::uint8_t>(argb >> 8);
          out[at + 2] = static_cast<std::uint8_t>(argb >> 16);
          at += 3;
          break;
        case BmpDepth::Argb32: Put32(out, at, argb); at += 4; break;
      }
    }
  }
  return out;
}

bool WriteBmpFile(const std::filesystem::path& path, const Picture& picture, BmpDepth depth, std::string* error) {
  const std::vector<std::uint8_t> bytes = EncodeBmp(picture, depth);
  if (bytes.empty()) {
    if (error) *error = "picture is empty";
    return false;
  }
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  // Closing flushes buffered bytes, so the test below also catches a late write error, as well as
  // a failed open.
  out.close();
  if (!out) {
    if (error) *error = "cannot write " + path.string();
    return false;
  }
  return true;
}

}  // namespace plat::image
