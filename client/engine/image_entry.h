#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

// How the pixels of one library entry are stored.
enum class TEntryPixels : uint8_t {
  Palette8,     // DefaultPalette indexes, rows bottom-up, padded to 4 bytes
  Rgb565,       // R5G6B5, rows bottom-up, padded to 4 bytes
  Rgb565Alpha,  // R5G6B5 plane (rows bottom-up, unpadded), then a 4-bit alpha plane (rows top-down)
  Argb8888,     // A8R8G8B8, rows bottom-up
  AtzPalette8,  // palette indexes of the atlas's own palette, rows top-down, unpadded
  Atz555,       // X1R5G5B5, rows bottom-up, unpadded
};

// Row length in bytes of a `bits`-per-pixel row padded to 4 bytes.
constexpr int WidthBytes(int Bits, int Width) { return ((Bits * Width + 31) / 32) * 4; }

// Largest side of a library image.
inline constexpr int kMaxImageSide = 4096;

// True when an entry of W x H pixels may be loaded: both sides at least 1 and
// at most kMaxImageSide, and more than 2 pixels.
constexpr bool ValidEntrySize(int W, int H) {
  return W >= 1 && H >= 1 && W <= kMaxImageSide && H <= kMaxImageSide && W * H > 2;
}

// Bytes of stored pixel data an entry of this kind and size needs.
std::size_t StoredPixelBytes(TEntryPixels Pixels, int W, int H);

// The Direct3D format the entry's texture is made in.
int EntryTextureFormat(TEntryPixels Pixels);

// One entry read from a library file: its size, draw offsets and stored
// (already inflated) pixel data of at least StoredPixelBytes bytes (more when
// the buffer served a larger entry before), or, for pixel data too large to
// hold whole, where that data lies in the file.
struct TImageEntry {
  int Width = 0;
  int Height = 0;
  int PX = 0;
  int PY = 0;
  TEntryPixels Pixels = TEntryPixels::Palette8;
  std::vector<uint8_t> Data;
  // The pixel data was left in the file (Data holds none of it): at
  // FileOffset, raw rows when Packed is 0, else a zlib stream of Packed bytes.
  bool InFile = false;
  int64_t FileOffset = 0;
  uint32_t Packed = 0;
};

// An atlas palette: 256 entries of R, G, B, unused.
using TAtzPalette = std::span<const uint8_t, 1024>;

// Writes an entry's pixels in its texture format into `dest`, top row first,
// rows `pitch` bytes apart, each row exactly Width pixels, from its stored
// pixel data given in order a piece of whole rows at a time. `palette` is
// used only for AtzPalette8.
class TEntryRows {
 public:
  TEntryRows(TEntryPixels Pixels, int W, int H, TAtzPalette palette, uint8_t* dest, std::ptrdiff_t pitch);
  // The bytes of the next stored rows, at most `budget` but at least one
  // row; 0 once every row is in.
  std::size_t NextBytes(std::size_t budget) const;
  // Converts NextBytes(budget) bytes of stored rows at `bytes`.
  void Take(const uint8_t* bytes, std::size_t count);

 private:
  std::size_t RowBytes() const;
  // Stored rows of the current plane (the alpha plane of Rgb565Alpha is the second).
  int PlaneRows() const;

  TEntryPixels pixels_;
  int w_, h_;
  uint8_t* dest_;
  std::ptrdiff_t pitch_;
  int plane_ = 0;
  int row_ = 0;  // stored rows of the current plane done
  std::array<uint16_t, 256> table_{};  // AtzPalette8 as X1R5G5B5
};

// Writes an entry's pixels from its Data, as TEntryRows does.
void ConvertEntry(const TImageEntry& Entry, TAtzPalette palette, uint8_t* dest, std::ptrdiff_t pitch);
