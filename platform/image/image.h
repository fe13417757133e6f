#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <vector>

// Desktop pictures in memory: BMP, PNG, JPEG and JPEG 2000 decoded into one
// 32-bit form, and BMP written back out.
namespace plat::image {

enum class Format : std::uint8_t { Unknown, Bmp, Png, Jpeg, J2k, Jp2 };

// What the encoded picture was, for callers that treat kinds differently.
struct SourceInfo {
  Format format = Format::Unknown;
  // Bits per pixel as stored: BMP 1, 4, 8, 16, 24 or 32; PNG bit depth times
  // channels; JPEG 8 times components; JPEG 2000 24.
  int bitsPerPixel = 0;
  // A 16-bit BMP whose fields are red 0xF800, green 0x07E0, blue 0x001F.
  bool rgb565 = false;
  // The picture carries its own alpha (a PNG with an alpha channel or a
  // transparency chunk, a BMP with an alpha mask). Without it every pixel
  // has alpha 255.
  bool hasAlpha = false;
};

// A decoded picture. Pixels are stored row by row from the top, `width`
// values per row. Each value is A8R8G8B8: alpha in bits 24-31, red 16-23,
// green 8-15, blue 0-7; in memory (little-endian) the bytes are B, G, R, A.
struct Picture {
  int width = 0;
  int height = 0;
  std::vector<std::uint32_t> pixels;
  SourceInfo source;

  std::uint32_t At(int x, int y) const { return pixels[static_cast<std::size_t>(y) * width + x]; }
};

// Largest side of a picture any decoder accepts: the largest picture the
// programs show (a texture, or a window on the screen). A few bytes of
// packed data can claim a picture of any size; this keeps what they make
// within 64 MB.
inline constexpr int kMaxShownSide = 4096;

enum class Failure : std::uint8_t {
  Malformed,    // truncated, corrupt or not a picture of the kind
  Unsupported,  // a well-formed picture of a kind the decoder does not take
};

struct Error {
  Failure kind = Failure::Malformed;
  std::string message;
};

// The format named by the leading bytes: "BM"; the PNG signature; FF D8 FF;
// FF 4F FF 51 (JPEG 2000 code-stream); 00 00 00 0C 6A 50 20 20 (JP2 box).
Format DetectFormat(std::span<const std::uint8_t> data);

// Width and height as the picture's header gives them, read without
// decoding (nothing when the header is missing or cut short).
struct PictureDimensions {
  std::uint32_t width = 0;
  std::uint32_t height = 0;
};
std::optional<PictureDimensions> PictureSize(std::span<const std::uint8_t> data);

// Decodes by DetectFormat. On failure returns nothing and fills *error.
std::optional<Picture> Decode(std::span<const std::uint8_t> data, Error* error = nullptr);
std::optional<Picture> ReadFile(const std::filesystem::path& path, Error* error = nullptr);

// BMP: core (12-byte) and info headers up to version 5; 1, 4 and 8-bit
// palettes; 16-bit (5-5-5 plain, any fields with bit masks); 24-bit; 32-bit
// (plain, or bit masks with an optional alpha mask); bottom-up and top-down.
// Run-length compressed bitmaps are Unsupported.
std::optional<Picture> DecodeBmp(std::span<const std::uint8_t> data, Error* error = nullptr);

// PNG of every colour type and depth (16-bit channels are cut to 8).
std::optional<Picture> DecodePng(std::span<const std::uint8_t> data, Error* error = nullptr);

// Baseline and progressive JPEG: grey, YCbCr/RGB, CMYK/YCCK. A stream that
// ends early is Malformed, not a partly grey picture.
std::optional<Picture> DecodeJpeg(std::span<const std::uint8_t> data, Error* error = nullptr);

// A JPEG 2000 code-stream or JP2 file (chosen by the leading bytes). Only
// pictures of exactly three unsigned 8-bit sRGB components without
// subsampling are taken (others are Unsupported); the picture is as wide and
// high as the image area's right and bottom edges.
std::optional<Picture> DecodeJpeg2000(std::span<const std::uint8_t> data, Error* error = nullptr);

enum class BmpDepth : std::uint8_t {
  Rgb565 = 16,  // info header, bit fields 0xF800, 0x07E0, 0x001F; channels cut to their top bits
  Rgb24 = 24,   // info header, plain; alpha dropped
  Argb32 = 32,  // version-4 header, bit fields with alpha mask 0xFF000000
};

// A complete BMP file (bottom-up rows padded to 4 bytes). An empty picture
// gives an empty result.
std::vector<std::uint8_t> EncodeBmp(const Picture& picture, BmpDepth depth);

// Writes EncodeBmp's bytes to `path`, replacing the file.
bool WriteBmpFile(const std::filesystem::path& path, const Picture& picture, BmpDepth depth,
                  std::string* error = nullptr);

// A8R8G8B8 to R5G6B5 keeping the top bits of each channel. A picture decoded
// from a 5-6-5 BMP gives back its stored values exactly.
constexpr std::uint16_t ToRgb565(std::uint32_t argb) {
  return static_cast<std::uint16_t>(((argb >> 8) & 0xF800) | ((argb >> 5) & 0x07E0) | ((argb >> 3) & 0x001F));
}

}  // namespace plat::image
