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

// True when the chunks, walked from the signature, reach the end chunk
// inside the data; the library itself stops once it has the pixels.
bool HasEndChunk(std::span<const std::uint8_t> data) {
  std::size_t at = 8;
  while (data.size() - at >= 12) {
    const std::uint32_t length = (std::uint32_t{data[at]} << 24) | (data[at + 1] << 16) | (data[at + 2] << 8) | data[at + 3];
    if (std::memcmp(data.data() + at + 4, "IEND", 4) == 0) return true;
    if (length > data.size() - at - 12) return false;
    at += 12 + length;
  }
  return false;
}

}  // namespace

std::optional<Picture> DecodePng(std::span<const std::uint8_t> data, Error* error) {
  using detail::Fail;
  if (DetectFormat(data) != Format::Png) return Fail(error, Failure::Malformed, "not a PNG picture");
  if (!HasEndChunk(data)) return Fail(error, Failure::Malformed, "PNG: data ends before the end chunk");
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  ImageGuard guard{&image};
  if (!png_image_begin_read_from_memory(&image, data.data(), data.size())) {
    return Fail(error, Failure::Malformed, std::string("PNG: ") + image.message);
  }
  if (!detail::CheckSize(image.width, image.height, error)) return std::nullopt;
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
