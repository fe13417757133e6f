/*
 * Decodes an uncompressed bitmap held in memory into a picture of packed ARGB pixels with the top
 * row first. ReadHeader brings both header kinds into one Header; DecodeBmp checks it against the
 * file's size, then uses a palette for up to 8 bits per pixel or channel Fields for 16 and 32
 * bits. The length of the data is settled before the pixel loop, which then reads rows without
 * further checks. Failures carry a kind and a text through Fail and return an empty optional.
 */
#include <algorithm>
#include <bit>

#include "platform/image/image.h"
#include "platform/image/image_detail.h"

namespace plat::image {

namespace {

using detail::Fail;

constexpr std::uint32_t kBiRgb = 0;
constexpr std::uint32_t kBiRle8 = 1;
constexpr std::uint32_t kBiRle4 = 2;
constexpr std::uint32_t kBiBitfields = 3;
constexpr std::uint32_t kBiAlphaBitfields = 6;
constexpr std::size_t kFileHeader = 14;

// Little-endian readers; callers have checked the bounds.
std::uint32_t U16(const std::uint8_t* p) { return p[0] | (p[1] << 8); }
std::uint32_t U32(const std::uint8_t* p) {
  return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}

// One colour field of a 16 or 32-bit pixel.
struct Field {
  std::uint32_t mask = 0;
  int shift = 0;
  std::uint32_t max = 0;  // largest value of the field after shifting

  // The field widened (or cut) to 8 bits; `absent` when there is no field.
  std::uint32_t Get(std::uint32_t pixel, std::uint32_t absent) const {
    if (mask == 0) return absent;
    const std::uint32_t v = (pixel & mask) >> shift;
    // Drops the low bits: for a 10-bit field max is 1023, bit_width gives 10, and 1023 >> 2 is
    // 255.
    if (max >= 255) return v >> (std::bit_width(max) - 8);
    // Scales with rounding: 16 in a 5-bit field gives (4080 + 15) / 31 = 132, and 31 gives 255.
    return (v * 255 + max / 2) / max;
  }
};

// A field from its mask; nothing when the mask's bits are not contiguous.
std::optional<Field> MakeField(std::uint32_t mask) {
  Field f;
  if (mask == 0) return f;
  f.mask = mask;
  f.shift = std::countr_zero(mask);
  f.max = mask >> f.shift;
  // An unbroken run of ones shares no bit with its successor: 0x1F & 0x20 is 0, while 0x1B & 0x1C
  // leaves 0x18 and is refused.
  if ((f.max & (f.max + 1)) != 0) return std::nullopt;
  return f;
}

struct Header {
  long long width = 0;
  long long height = 0;
  bool topDown = false;
  std::uint32_t bpp = 0;
  std::uint32_t compression = kBiRgb;
  std::uint32_t colorsUsed = 0;
  std::size_t paletteEntry = 4;  // bytes per palette entry
  std::size_t end = 0;           // first byte after the header and its masks
  std::uint32_t masks[4] = {};   // red, green, blue, alpha when compression uses them
};

std::optional<Header> ReadHeader(std::span<const std::uint8_t> data, Error* error) {
  const std::uint8_t* d = data.data();
  Header h;
  if (data.size() < kFileHeader + 4) return Fail(error, Failure::Malformed, "bitmap header is truncated");
  const std::uint32_t size = U32(d + 14);
  // The 12-byte core header has unsigned 16-bit sizes and 3-byte palette entries; the other fields
  // keep their defaults, so it is bottom-up and uncompressed.
  if (size == 12) {
    if (data.size() < kFileHeader + 12) return Fail(error, Failure::Malformed, "bitmap header is truncated");
    h.width = U16(d + 18);
    h.height = U16(d + 20);
    h.bpp = U16(d + 24);
    h.paletteEntry = 3;
    h.end = kFileHeader + 12;
    return h;
  }
  if (size < 40 || size > 4096) return Fail(error, Failure::Malformed, "unknown bitmap header size");
  if (data.size() < kFileHeader + size) return Fail(error, Failure::Malformed, "bitmap header is truncated");
  h.width = static_cast<std::int32_t>(U32(d + 18));
  const std::int32_t height = static_cast<std::int32_t>(U32(d + 22));
  h.topDown = height < 0;
  // Widened before negating, so the lowest 32-bit height becomes 2147483648 instead of
  // overflowing.
  h.height = h.topDown ? -static_cast<long long>(height) : height;
  h.bpp = U16(d + 28);
  h.compression = U32(d + 30);
  h.colorsUsed = U32(d + 46);
  h.end = kFileHeader + size;
  if (h.compression == kBiBitfields || h.compression == kBiAlphaBitfields) {
    const std::size_t count = h.compression == kBiAlphaBitfields ? 4 : 3;
    // Masks start at byte 54 either way: right after a 40-byte header, or inside a longer one. In
    // the first case `end` moves past them, to 66 for three masks.
    std::size_t at = kFileHeader + 40;
    if (size == 40) {
      // The masks follow a plain info header.
      h.end += 4 * count;
      if (data.size() < h.end) return Fail(error, Failure::Malformed, "bitmap colour masks are truncated");
    } else if (size < 40 + 4 * count) {
      return Fail(error, Failure::Malformed, "bitmap header too short for its colour masks");
    }
    for (std::size_t i = 0; i < count; ++i, at += 4) h.masks[i] = U32(d + at);
    // Headers of 56 bytes or more hold an alpha mask here even when the compression names three
    // masks.
    if (size >= 56 && count == 3) h.masks[3] = U32(d + kFileHeader + 52);
  }
  return h;
}

}  // namespace

std::optional<Picture> DecodeBmp(std::span<const std::uint8_t> data, Error* error) {
  if (DetectFormat(data) != Format::Bmp) return Fail(error, Failure::Malformed, "not a bitmap");
  const auto header = ReadHeader(data, error);
  if (!header) return std::nullopt;
  const Header& h = *header;
  if (!detail::CheckSize(h.width, h.height, error)) return std::nullopt;
  const std::uint32_t bpp = h.bpp;
  if (bpp != 1 && bpp != 4 && bpp != 8 && bpp != 16 && bpp != 24 && bpp != 32) {
    return Fail(error, Failure::Unsupported, "bitmap of " + std::to_string(bpp) + " bits per pixel");
  }
  const bool masked = h.compression == kBiBitfields || h.compression == kBiAlphaBitfields;
  if (h.compression == kBiRle8 || h.compression == kBiRle4) {
    return Fail(error, Failure::Unsupported, "run-length compressed bitmaps are not supported");
  }
  if (h.compression != kBiRgb && !(masked && (bpp == 16 || bpp == 32))) {
    return Fail(error, Failure::Unsupported, "bitmap compression " + std::to_string(h.compression));
  }

  const std::uint8_t* d = data.data();
  const std::size_t offBits = U32(d + 10);
  // Zero is accepted and means the pixels follow the header or palette directly; another offset
  // must not point into the header or past the file.
  if (offBits != 0 && (offBits < h.end || offBits > data.size())) {
    return Fail(error, Failure::Malformed, "bitmap pixel data offset out of range");
  }

  // Palette: limited by the pixel data offset and the file, never read past them.
  std::vector<std::uint32_t> palette;
  std::size_t pixelStart = offBits;
  if (bpp <= 8) {
    const std::size_t full = std::size_t{1} << bpp;
    const std::size_t wanted = h.colorsUsed != 0 ? std::min<std::size_t>(h.colorsUsed, full) : full;
    const std::size_t limit = offBits != 0 ? offBits : data.size();
    // ReadHeader and the offset check keep h.end within `limit`, so the subtraction cannot wrap.
    // With end 54 and offset 118, (118 - 54) / 4 leaves room for 16 entries.
    const std::size_t count = std::min(wanted, (limit - h.end) / h.paletteEntry);
    if (count == 0) return Fail(error, Failure::Malformed, "bitmap palette is missing");
    palette.resize(count);
    for (std::size_t i = 0; i < count; ++i) {
      const std::uint8_t* e = d + h.end + i * h.paletteEntry;
      palette[i] = detail::Argb(255, e[2], e[1], e[0]);
    }
    if (offBits == 0) pixelStart = h.end + count * h.paletteEntry;
  } else if (offBits == 0) {
    pixelStart = h.end;
  }

  std::uint32_t masks[4] = {h.masks[0], h.masks[1], h.masks[2], h.masks[3]};
  // Without masks, 16-bit pixels are 5-5-5 and 32-bit ones 8-8-8; the spare bits are not taken as
  // alpha, so such pixels come out opaque.
  if (!masked) {
    masks[3] = 0;
    if (bpp == 16) {
      masks[0] = 0x7C00, masks[1] = 0x03E0, masks[2] = 0x001F;
    } else {
      masks[0] = 0xFF0000, masks[1] = 0xFF00, masks[2] = 0xFF;
    }
  }
  Field fields[4];
  for (int i = 0; i < 4; ++i) {
    // A 16-bit pixel has no bits above 15, so mask bits there are cut before the contiguity test.
    const auto f = MakeField(bpp == 16 ? masks[i] & 0xFFFF : masks[i]);
    if (!f) return Fail(error, Failure::Malformed, "bitmap colour mask is not contiguous");
    fields[i] = *f;
  }
  if (bpp >= 16 && fields[0].mask == 0 && fields[1].mask == 0 && fields[2].mask == 0) {
    return Fail(error, Failure::Malformed, "bitmap colour masks are empty");
  }

  const std::size_t width = static_cast<std::size_t>(h.width);
  const std::size_t height = static_cast<std::size_t>(h.height);
  // Rows are padded to 4 bytes: 5 pixels of 24 bits take 15 bytes in a stride of 16.
  const std::size_t stride = (bpp * width + 31) / 32 * 4;
  const std::size_t rowBytes = (bpp * width + 7) / 8;
  // The last row may lack its padding, so two such rows need 31 bytes: (31 - 15) / 16 = 1 covers
  // height - 1. Dividing avoids a product that could overflow.
  if (pixelStart > data.size() || data.size() - pixelStart < rowBytes ||
      (data.size() - pixelStart - rowBytes) / stride < height - 1) {
    return Fail(error, Failure::Malformed, "bitmap pixel data is truncated");
  }

  Picture pic = detail::MakePicture(static_cast<int>(width), static_cast<int>(height), Format::Bmp);
  pic.source.bitsPerPixel = static_cast<int>(bpp);
  pic.source.hasAlpha = bpp >= 16 && fields[3].mask != 0;
  pic.source.rgb565 = bpp == 16 && fields[0].mask == 0xF800 && fields[1].mask == 0x07E0 &&
                      fields[2].mask == 0x001F && fields[3].mask == 0;

  // The palette may hold fewer colours than the pixels can index; the rest read as opaque black.
  const auto paletteColour = [&](std::size_t index) -> std::uint32_t {
    return index < palette.size() ? palette[index] : detail::Argb(255, 0, 0, 0);
  };
  for (std::size_t y = 0; y < height; ++y) {
    // Bottom-up files store the last row first: with height 3, output row 0 reads stored row 2.
    const std::uint8_t* row = d + pixelStart + (h.topDown ? y : height - 1 - y) * stride;
    std::uint32_t* out = pic.pixels.data() + y * width;
    for (std::size_t x = 0; x < width; ++x) {
      std::uint32_t pixel = 0;
      switch (bpp) {
        // The leftmost pixel sits in the highest bits. `continue` goes on to the next pixel, past
        // the field step that 16 and 32 bits need.
        case 1: out[x] = paletteColour((row[x / 8] >> (7 - x % 8)) & 1); continue;
        case 4: out[x] = paletteColour((row[x / 2] >> (x % 2 ? 0 : 4)) & 0xF); continue;
        case 8: out[x] = paletteColour(row[x]); continue;
        case 24: out[x] = detail::Argb(255, row[3 * x + 2], row[3 * x + 1], row[3 * x]); continue;
        case 16: pixel = U16(row + 2 * x); break;
        default: pixel = U32(row + 4 * x); break;
      }
      out[x] = detail::Argb(fields[3].Get(pixel, 255), fields[0].Get(pixel, 0), fields[1].Get(pixel, 0),
                            fields[2].Get(pixel, 0));
    }
  }
  return pic;
}

}  // namespace plat::image
