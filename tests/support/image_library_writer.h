#pragma once

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <vector>

#include "platform/image/image.h"

// Writers of image libraries (.wzl with .wzx, .pak, .atz) from ordinary
// pictures, for tests, benchmarks and the packing tool.
namespace test_support {

struct LibraryImage {
  plat::image::Picture picture;  // A8R8G8B8, top row first
  int16_t px = 0;                // draw offsets
  int16_t py = 0;
};

// How a .wzl entry stores its pixels. Pixels with alpha below 128 become the
// transparent value of the palette and 5-6-5 encodings; opaque black becomes
// the darkest value that is not transparent.
enum class WzlEncoding : uint8_t {
  Palette8,     // nearest DefaultPalette entry (format 3)
  Rgb565,       // format 5
  Rgb565Alpha,  // format 5 with a 4-bit alpha plane
  Argb8888,     // format 9 (always packed)
};

// One .wzl entry: 16-byte header and pixel data, zlib-packed at `level` when
// `packed` (level 0 stores raw data for the encodings that allow it).
std::string EncodeWzlEntry(const LibraryImage& image, WzlEncoding encoding, bool packed, int level = 6);

struct WzlFiles {
  std::string wzl;
  std::string wzx;
};
// A .wzl of 64 header bytes and one entry per image, and its .wzx index.
WzlFiles BuildWzl(std::span<const LibraryImage> images, WzlEncoding encoding, bool packed, int level = 6);

// How a .pak entry stores its pixels.
enum class PakEncoding : uint8_t {
  Raw565 = 0,     // mode 0
  Packed8888 = 2, // mode 2
  Packed565 = 1,  // any other mode
};
std::string EncodePakEntry(const LibraryImage& image, PakEncoding encoding, int level = 6);
// A .pak: 64-byte header, the entries, then the index.
std::string BuildPak(std::span<const LibraryImage> images, PakEncoding encoding, int level = 6);

// Libraries of large pictures in small files, for the readers' bounds: a zlib
// stream of `bytes` zero bytes; a .pak of `entries` 4096 x 4096 entries of
// this mode whose pixel data is `stream` and one slot per element of `slots`
// naming that entry (each entry once, in order, when `slots` is empty); a
// .wzl of such entries of this type and a .wzx naming them.
std::string ZeroStream(std::size_t bytes);
std::string SquaresPak(char mode, const std::string& stream, int entries = 1, std::vector<int> slots = {});
WzlFiles SquaresWzl(char type, const std::string& stream, int entries = 1);

// An .atz: ATZ0 (8-bit, with a palette of the pictures' colours, or
// DefaultPalette when they have more than 256) or ATZ1 (X1R5G5B5) when `wide`.
// Transparent pixels become black.
std::string BuildAtz(std::span<const LibraryImage> images, bool wide);

// Pixel encoders the writers use.
uint8_t NearestDefaultPaletteIndex(uint32_t argb);
uint16_t EncodeRgb565(uint32_t argb);

// zlib stream of `data`.
std::string Deflate(std::span<const uint8_t> data, int level = 6);

// Writes `data` to `path`, creating its folder; false on failure.
bool WriteBinaryFile(const std::filesystem::path& path, std::string_view data);

}  // namespace test_support
