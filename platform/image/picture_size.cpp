/*
 * Reads a picture's width and height from its header bytes without decoding a pixel. PictureSize
 * picks the reader by the detected format, and the readers check the data's length before loading
 * fields, giving nothing when the header is cut short. The sizes come back as the file claims
 * them: zero or huge sides pass through.
 */
#include <cstdlib>

#include "platform/image/image.h"
#include "platform/image/image_detail.h"

namespace plat::image {

namespace {

using Bytes = std::span<const std::uint8_t>;

// Nothing is checked here: the caller makes sure that at + bytes stays inside `d`.
std::uint32_t Be(Bytes d, std::size_t at, int bytes) {
  std::uint32_t v = 0;
  for (int i = 0; i < bytes; ++i) v = (v << 8) | d[at + static_cast<std::size_t>(i)];
  return v;
}

std::uint32_t Le(Bytes d, std::size_t at, int bytes) {
  std::uint32_t v = 0;
  for (int i = bytes - 1; i >= 0; --i) v = (v << 8) | d[at + static_cast<std::size_t>(i)];
  return v;
}

std::optional<PictureDimensions> BmpSize(Bytes d) {
  if (d.size() < 26) return std::nullopt;
  // The 12-byte header has 16-bit sides; the others are read as 32-bit ones.
  if (Le(d, 14, 4) == 12) return PictureDimensions{Le(d, 18, 2), Le(d, 20, 2)};
  // A negative height marks rows stored top down, so -480 gives 480; llabs works in 64 bits, where
  // even -2147483648 has a positive counterpart.
  const auto height = static_cast<std::int32_t>(Le(d, 22, 4));
  return PictureDimensions{Le(d, 18, 4), static_cast<std::uint32_t>(std::llabs(height))};
}

std::optional<PictureDimensions> PngSize(Bytes d) {
  if (d.size() < 24 || Be(d, 12, 4) != 0x49484452) return std::nullopt;  // IHDR
  return PictureDimensions{Be(d, 16, 4), Be(d, 20, 4)};
}

// The first start-of-frame marker's size (SOF0..SOF15 less DHT, JPG and DAC).
std::optional<PictureDimensions> JpegSize(Bytes d) {
  std::size_t at = 2;
  while (at + 4 <= d.size()) {
    if (d[at] != 0xFF) return std::nullopt;
    const std::uint8_t marker = d[at + 1];
    if (marker == 0xFF) {  // fill byte
      ++at;
      continue;
    }
    const std::size_t length = Be(d, at + 2, 2);
    const bool frame = marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
    if (frame) {
      if (at + 9 > d.size()) return std::nullopt;
      // The frame header stores the height before the width.
      return PictureDimensions{Be(d, at + 7, 2), Be(d, at + 5, 2)};
    }
    if (length < 2) return std::nullopt;
    // The length counts its own two bytes but not the marker's: from 2, a length of 16 leads to
    // 20.
    at += 2 + length;
  }
  return std::nullopt;
}

std::optional<PictureDimensions> J2kSize(Bytes cs) {
  if (cs.size() < 24 || Be(cs, 0, 2) != 0xFF4F || Be(cs, 2, 2) != 0xFF51) return std::nullopt;
  const std::uint32_t xsiz = Be(cs, 8, 4), ysiz = Be(cs, 12, 4), xo = Be(cs, 16, 4), yo = Be(cs, 20, 4);
  if (xo > xsiz || yo > ysiz) return std::nullopt;
  // The picture is as wide and high as the image area's right and bottom edges.
  return PictureDimensions{xsiz, ysiz};
}

}  // namespace

std::optional<PictureDimensions> PictureSize(Bytes data) {
  switch (DetectFormat(data)) {
    case Format::Bmp: return BmpSize(data);
    case Format::Png: return PngSize(data);
    case Format::Jpeg: return JpegSize(data);
    case Format::J2k: return J2kSize(data);
    case Format::Jp2: return J2kSize(detail::Jp2CodeStream(data));
    case Format::Unknown: break;
  }
  return std::nullopt;
}

}  // namespace plat::image
