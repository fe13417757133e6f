#include <png.h>

#include <bit>
#include <cstring>

#include "platform/image/image.h"
#include "platform/image/image_detail.h"

// libpng's simplified interface keeps its error recovery (setjmp/longjmp)
// inside the library and reports failures as return values, so no jump ever
// crosses a frame of ours.

namespace plat::image {

namespace {

struct ImageGuard {
  png_image* image;
  ~ImageGuard() { png_image_free(image); }
};

// Bits per pixel from the IHDR chunk, which must follow the signature.
int StoredBitsPerPixel(std::span<const std::uint8_t> data) {
  if (data.size() < 26) return 0;
  const int depth = data[24];
  switch (data[25]) {
    case 0: return depth;      // grey
    case 2: return depth * 3;  // RGB
    case 3: return depth;      // palette
    case 4: return depth * 2;  // grey and alpha
    case 6: return depth * 4;  // RGBA
    default: return 0;
  }
}

std::uint32_t Load32(const std::uint8_t* p) {
  return (std::uint32_t{p[0]} << 24) | (std::uint32_t{p[1]} << 16) | (std::uint32_t{p[2]} << 8) | p[3];
}

// True when the chunks, walked from the signature, reach the end chunk
// inside the data (the library itself stops once it has the pixels); adds
// the lengths of the image data chunks to `packed`.
bool HasEndChunk(std::span<const std::uint8_t> data, std::uint64_t& packed) {
  std::size_t at = 8;
  while (data.size() - at >= 12) {
    const std::uint32_t length = Load32(data.data() + at);
    if (std::memcmp(data.data() + at + 4, "IEND", 4) == 0) return true;
    if (length > data.size() - at - 12) return false;
    if (std::memcmp(data.data() + at + 4, "IDAT", 4) == 0) packed += length;
    at += 12 + length;
  }
  return false;
}

// Deflate turns a stream into at most about this many times its length.
constexpr std::uint64_t kMaxInflateRatio = 1032;

}  // namespace

std::optional<Picture> DecodePng(std::span<const std::uint8_t> data, Error* error) {
  using detail::Fail;
  if (DetectFormat(data) != Format::Png) return Fail(error, Failure::Malformed, "not a PNG picture");
  std::uint64_t packed = 0;
  if (data.size() < 33 || std::memcmp(data.data() + 12, "IHDR", 4) != 0) {
    return Fail(error, Failure::Malformed, "PNG: no header chunk");
  }
  // The size the header claims is checked, and must fit in what the image
  // data can inflate to, before anything is allocated for it.
  const std::uint32_t width = Load32(data.data() + 16);
  const std::uint32_t rows = Load32(data.data() + 20);
  if (!detail::CheckSize(width, rows, error)) return std::nullopt;
  if (!HasEndChunk(data, packed)) return Fail(error, Failure::Malformed, "PNG: data ends before the end chunk");
  const std::uint64_t rowBits = std::uint64_t{width} * StoredBitsPerPixel(data);
  if ((rowBits + 7) / 8 * rows / kMaxInflateRatio > packed) {
    return Fail(error, Failure::Malformed, "PNG: the image data is too short for the picture's size");
  }
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  ImageGuard guard{&image};
  if (!png_image_begin_read_from_memory(&image, data.data(), data.size())) {
    return Fail(error, Failure::Malformed, std::string("PNG: ") + image.message);
  }
  const bool alpha = (image.format & PNG_FORMAT_FLAG_ALPHA) != 0;
  image.format = PNG_FORMAT_BGRA;
  Picture pic = detail::MakePicture(static_cast<int>(image.width), static_cast<int>(image.height), Format::Png);
  if (!png_image_finish_read(&image, nullptr, pic.pixels.data(), 0, nullptr)) {
    return Fail(error, Failure::Malformed, std::string("PNG: ") + image.message);
  }
  if constexpr (std::endian::native != std::endian::little) {
    for (std::uint32_t& p : pic.pixels) p = __builtin_bswap32(p);
  }
  pic.source.bitsPerPixel = StoredBitsPerPixel(data);
  pic.source.hasAlpha = alpha;
  return pic;
}

}  // namespace plat::image
