/*
 * Turns the stored pixels of a library entry into rows of 16-bit texels in the entry's texture
 * format. With TEntryRows the caller asks NextBytes how much to fetch, passes that to Take, and
 * repeats until NextBytes gives 0. Plane and row counters carry the position between calls, so
 * pieces must arrive in stored order. ConvertEntry runs the same loop over data already in memory.
 * The format from EntryTextureFormat must match what Take writes, since Take does not look at the
 * surface's format.
 */
#include "client/engine/image_entry.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "client/engine/default_palette.h"
#include "client/engine/image_texture.h"

namespace {

// The palette as A1R5G5B5, entry 0 transparent.
struct PaletteTable {
  std::array<uint16_t, 256> palette1555{};

  PaletteTable() {
    for (int i = 0; i < 256; ++i) {
      const uint32_t c = DefaultPalette[i];
      // Each channel keeps its top five bits: 0x00FF8040 gives 31, 16 and 8, stored as 0xFE08. Any
      // index whose colour is 0 becomes transparent.
      palette1555[i] = c == 0 ? 0
                              : static_cast<uint16_t>(0x8000 | ((c >> 19) & 0x1F) << 10 | ((c >> 11) & 0x1F) << 5 |
                                                      ((c >> 3) & 0x1F));
    }
  }
};

const PaletteTable& Palette() {
  static const PaletteTable table;
  return table;
}

uint16_t Load16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }
void Store16(uint8_t* p, uint16_t v) { std::memcpy(p, &v, 2); }

void PaletteRowTo1555(const uint8_t* __restrict src, uint8_t* __restrict dest, int n) {
  const auto& table = Palette().palette1555;
  for (int x = 0; x < n; ++x) Store16(dest + 2 * x, table[src[x]]);
}

// 0 stays 0 (transparent); otherwise the alpha bit, red and blue kept and
// green's lowest bit dropped. Computed: faster than a 64K-entry table.
void Row565To1555(const uint8_t* __restrict src, uint8_t* __restrict dest, int n) {
  for (int x = 0; x < n; ++x) {
    const uint16_t v = Load16(src + 2 * x);
    // Pure green 0x07E0 becomes 0x83E0. A value of 0x0020, only the lowest green bit, becomes
    // 0x8000: opaque black, not transparent.
    Store16(dest + 2 * x, v == 0 ? 0 : static_cast<uint16_t>(0x8000 | ((v >> 1) & 0x7FE0) | (v & 0x1F)));
  }
}

void Row8888To4444(const uint8_t* __restrict src, uint8_t* __restrict dest, int n) {
  for (int x = 0; x < n; ++x) {
    const uint8_t* p = src + 4 * x;  // B, G, R, A
    // The high nibble of each channel is kept: bytes 0x40, 0x80, 0xFF, 0xC0 give 0xCF84.
    Store16(dest + 2 * x, static_cast<uint16_t>((p[3] >> 4) << 12 | (p[2] >> 4) << 8 | (p[1] & 0xF0) | p[0] >> 4));
  }
}

// `alpha` must be 0 to 15, as it is shifted straight into the top nibble. Red 0xF800 with alpha 15
// gives 0xFF00.
uint16_t Rgb565To4444(uint16_t v, uint8_t alpha) {
  return static_cast<uint16_t>(alpha << 12 | (v >> 12) << 8 | ((v >> 7) & 0xF) << 4 | ((v >> 1) & 0xF));
}

// An 8-bit channel in 5 bits, a non-zero channel never becoming 0.
uint16_t AtzChannel(uint8_t v) { return v != 0 && v < 8 ? 1 : v >> 3; }

}  // namespace

std::size_t StoredPixelBytes(TEntryPixels Pixels, int W, int H) {
  const auto w = static_cast<std::size_t>(W);
  const auto h = static_cast<std::size_t>(H);
  switch (Pixels) {
    case TEntryPixels::Palette8: return static_cast<std::size_t>(WidthBytes(8, W)) * h;
    case TEntryPixels::Rgb565: return static_cast<std::size_t>(WidthBytes(16, W)) * h;
    // At 5 x 2 the colours take 20 bytes and the alpha 2 bytes a row, 24 in all.
    case TEntryPixels::Rgb565Alpha: return 2 * w * h + (w / 2) * h;
    case TEntryPixels::Argb8888: return static_cast<std::size_t>(WidthBytes(32, W)) * h;
    case TEntryPixels::AtzPalette8: return w * h;
    case TEntryPixels::Atz555: return 2 * w * h;
  }
  return 0;
}

int EntryTextureFormat(TEntryPixels Pixels) {
  switch (Pixels) {
    case TEntryPixels::Palette8:
    case TEntryPixels::Rgb565: return kFormatA1R5G5B5;
    case TEntryPixels::Rgb565Alpha:
    case TEntryPixels::Argb8888: return kFormatA4R4G4B4;
    case TEntryPixels::AtzPalette8:
    case TEntryPixels::Atz555: return kFormatX1R5G5B5;
  }
  return 0;
}

TEntryRows::TEntryRows(TEntryPixels Pixels, int W, int H, TAtzPalette palette, uint8_t* dest, std::ptrdiff_t pitch)
    : pixels_(Pixels), w_(W), h_(H), dest_(dest), pitch_(pitch) {
  if (Pixels != TEntryPixels::AtzPalette8) return;
  for (int i = 0; i < 256; ++i) {
    const uint8_t* e = palette.data() + 4 * i;  // R, G, B, unused
    // R, G, B of 3, 0, 255 become 1, 0, 31, stored as 0x041F.
    table_[i] = static_cast<uint16_t>(AtzChannel(e[0]) << 10 | AtzChannel(e[1]) << 5 | AtzChannel(e[2]));
  }
}

std::size_t TEntryRows::RowBytes() const {
  const auto w = static_cast<std::size_t>(w_);
  switch (pixels_) {
    case TEntryPixels::Palette8: return static_cast<std::size_t>(WidthBytes(8, w_));
    case TEntryPixels::Rgb565: return static_cast<std::size_t>(WidthBytes(16, w_));
    case TEntryPixels::Argb8888: return static_cast<std::size_t>(WidthBytes(32, w_));
    case TEntryPixels::Rgb565Alpha: return plane_ == 0 ? 2 * w : w / 2;
    case TEntryPixels::AtzPalette8: return w;
    case TEntryPixels::Atz555: return 2 * w;
  }
  return 0;
}

int TEntryRows::PlaneRows() const {
  if (plane_ == 0) return h_;
  // An alpha plane of empty rows (a width of 1) holds nothing.
  return pixels_ == TEntryPixels::Rgb565Alpha && plane_ == 1 && w_ >= 2 ? h_ : 0;
}

std::size_t TEntryRows::NextBytes(std::size_t budget) const {
  const std::size_t row = RowBytes();
  const int left = PlaneRows() - row_;
  if (left <= 0 || row == 0) return 0;
  // A budget below one row still yields one, so the caller's buffer must hold a full row. With
  // 8-byte rows and 5 left, a budget of 20 gives 16 bytes and a budget of 3 gives 8.
  const std::size_t rows = std::clamp<std::size_t>(budget / row, 1, static_cast<std::size_t>(left));
  return rows * row;
}

// One call stays within one plane: the row length is read once before the loop and the plane
// changes after it, so bytes beyond the plane's last row are not converted. A trailing part of a
// row is ignored.
void TEntryRows::Take(const uint8_t* bytes, std::size_t count) {
  const std::size_t rowBytes = RowBytes();
  const int w = w_;
  for (; count >= rowBytes && row_ < PlaneRows(); count -= rowBytes, bytes += rowBytes, ++row_) {
    // Rows are stored bottom-up, but for the atlas's palette rows and the
    // alpha plane.
    const int y = pixels_ == TEntryPixels::AtzPalette8 || plane_ == 1 ? row_ : h_ - 1 - row_;
    uint8_t* out = dest_ + y * pitch_;
    switch (pixels_) {
      case TEntryPixels::Palette8: PaletteRowTo1555(bytes, out, w); break;
      case TEntryPixels::Rgb565: Row565To1555(bytes, out, w); break;
      case TEntryPixels::Argb8888: Row8888To4444(bytes, out, w); break;
      case TEntryPixels::AtzPalette8:
        for (int x = 0; x < w; ++x) Store16(out + 2 * x, table_[bytes[x]]);
        break;
      case TEntryPixels::Atz555: std::memcpy(out, bytes, 2 * static_cast<std::size_t>(w)); break;
      case TEntryPixels::Rgb565Alpha:
        // The colours opaque first; then two pixels share an alpha byte,
        // high nibble first. An odd width leaves the last column without a
        // nibble of its own: it stays opaque.
        if (plane_ == 0) {
          for (int x = 0; x < w; ++x) Store16(out + 2 * x, Rgb565To4444(Load16(bytes + 2 * x), 0x0F));
        } else {
          for (int x = 0; x < w / 2 * 2; ++x) {
            // A byte 0xA3 gives alpha 10 to the even pixel and 3 to the odd one.
            const uint8_t nibble = (x & 1) ? bytes[x / 2] & 0x0F : bytes[x / 2] >> 4;
            // Only the alpha nibble is replaced, so the destination must be readable and still
            // hold the colours written from the first plane.
            Store16(out + 2 * x, static_cast<uint16_t>((Load16(out + 2 * x) & 0x0FFF) | nibble << 12));
          }
        }
        break;
    }
  }
  // The row count starts again for the alpha plane. After that plane nothing is reset, so
  // NextBytes stays at 0.
  if (row_ == PlaneRows() && pixels_ == TEntryPixels::Rgb565Alpha && plane_ == 0) {
    plane_ = 1;
    row_ = 0;
  }
}

void ConvertEntry(const TImageEntry& Entry, TAtzPalette palette, uint8_t* dest, std::ptrdiff_t pitch) {
  TEntryRows rows(Entry.Pixels, Entry.Width, Entry.Height, palette, dest, pitch);
  const uint8_t* at = Entry.Data.data();
  // An unlimited budget hands over a whole plane at a time, so Rgb565Alpha takes two rounds (one
  // at width 1) and the other kinds one. Data must hold StoredPixelBytes bytes.
  for (std::size_t n; (n = rows.NextBytes(SIZE_MAX)) != 0; at += n) rows.Take(at, n);
}
