#include "client/engine/image_entry.h"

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
    Store16(dest + 2 * x, v == 0 ? 0 : static_cast<uint16_t>(0x8000 | ((v >> 1) & 0x7FE0) | (v & 0x1F)));
  }
}

void Row8888To4444(const uint8_t* __restrict src, uint8_t* __restrict dest, int n) {
  for (int x = 0; x < n; ++x) {
    const uint8_t* p = src + 4 * x;  // B, G, R, A
    Store16(dest + 2 * x, static_cast<uint16_t>((p[3] >> 4) << 12 | (p[2] >> 4) << 8 | (p[1] & 0xF0) | p[0] >> 4));
  }
}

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

void ConvertEntry(const TImageEntry& Entry, TAtzPalette palette, uint8_t* dest, std::ptrdiff_t pitch) {
  const int w = Entry.Width;
  const int h = Entry.Height;
  const uint8_t* data = Entry.Data.data();
  // Stored row `y` counted from the top of the image, for bottom-up rows of `rowBytes`.
  auto bottomUp = [&](int y, std::size_t rowBytes) { return data + static_cast<std::size_t>(h - 1 - y) * rowBytes; };
  switch (Entry.Pixels) {
    case TEntryPixels::Palette8:
      for (int y = 0; y < h; ++y) PaletteRowTo1555(bottomUp(y, WidthBytes(8, w)), dest + y * pitch, w);
      break;
    case TEntryPixels::Rgb565:
      for (int y = 0; y < h; ++y) Row565To1555(bottomUp(y, WidthBytes(16, w)), dest + y * pitch, w);
      break;
    case TEntryPixels::Argb8888:
      for (int y = 0; y < h; ++y) Row8888To4444(bottomUp(y, WidthBytes(32, w)), dest + y * pitch, w);
      break;
    case TEntryPixels::Rgb565Alpha: {
      // Two pixels share an alpha byte, high nibble first. An odd width leaves
      // the last column without a nibble of its own: it is opaque.
      const std::size_t alphaRow = static_cast<std::size_t>(w / 2);
      const uint8_t* alpha = data + 2 * static_cast<std::size_t>(w) * h;
      for (int y = 0; y < h; ++y) {
        const uint8_t* src = bottomUp(y, 2 * static_cast<std::size_t>(w));
        const uint8_t* a = alpha + y * alphaRow;
        uint8_t* out = dest + y * pitch;
        for (int x = 0; x < w; ++x) {
          const std::size_t ai = static_cast<std::size_t>(x / 2);
          const uint8_t nibble = ai < alphaRow ? ((x & 1) ? a[ai] & 0x0F : a[ai] >> 4) : 0x0F;
          Store16(out + 2 * x, Rgb565To4444(Load16(src + 2 * x), nibble));
        }
      }
      break;
    }
    case TEntryPixels::AtzPalette8: {
      std::array<uint16_t, 256> table{};
      for (int i = 0; i < 256; ++i) {
        const uint8_t* e = palette.data() + 4 * i;  // R, G, B, unused
        table[i] = static_cast<uint16_t>(AtzChannel(e[0]) << 10 | AtzChannel(e[1]) << 5 | AtzChannel(e[2]));
      }
      for (int y = 0; y < h; ++y) {
        const uint8_t* src = data + static_cast<std::size_t>(y) * w;
        uint8_t* out = dest + y * pitch;
        for (int x = 0; x < w; ++x) Store16(out + 2 * x, table[src[x]]);
      }
      break;
    }
    case TEntryPixels::Atz555:
      for (int y = 0; y < h; ++y) std::memcpy(dest + y * pitch, bottomUp(y, 2 * static_cast<std::size_t>(w)), 2 * static_cast<std::size_t>(w));
      break;
  }
}
