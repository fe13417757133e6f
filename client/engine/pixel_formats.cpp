#include "client/engine/pixel_formats.h"

#include <array>
#include <cstring>

#include "client/engine/default_palette.h"

namespace {

// Bits per channel (blue, green, red, alpha), lowest bits first, and bytes.
struct Layout {
  uint8_t bits[4];
  uint8_t bytes;
};

constexpr std::array<Layout, 12> kLayouts{{
    {{3, 3, 2, 0}, 1},  // R3G3B2
    {{5, 6, 5, 0}, 2},  // R5G6B5
    {{8, 8, 8, 0}, 4},  // X8R8G8B8
    {{5, 5, 5, 0}, 2},  // X1R5G5B5
    {{4, 4, 4, 0}, 2},  // X4R4G4B4
    {{8, 8, 8, 8}, 4},  // A8R8G8B8
    {{5, 5, 5, 1}, 2},  // A1R5G5B5
    {{4, 4, 4, 4}, 2},  // A4R4G4B4
    {{3, 3, 2, 8}, 2},  // A8R3G3B2
    {{2, 2, 2, 2}, 1},  // A2R2G2B2
    {{0, 0, 0, 8}, 1},  // A8
    {{0, 0, 0, 0}, 0},  // none
}};

// i * 255 / (2^n - 1), halves rounded up; tables for n = 1..8.
struct Widening {
  std::array<std::array<uint8_t, 256>, 9> table{};
  Widening() {
    for (int n = 1; n <= 8; ++n) {
      int max = (1 << n) - 1;
      for (int i = 0; i <= max; ++i) table[n][i] = static_cast<uint8_t>((i * 255 * 2 + max) / (2 * max));
    }
  }
};

const Widening& Widen() {
  static const Widening w;
  return w;
}

struct RowTables {
  std::array<uint16_t, 256> palette{};
  RowTables() {
    for (int i = 1; i < 256; ++i) {
      uint32_t c = DefaultPalette[i];
      palette[i] = static_cast<uint16_t>(0x8000 | (((c >> 16) & 0xFF) >> 3) << 10 | (((c >> 8) & 0xFF) >> 3) << 5 |
                                         ((c & 0xFF) >> 3));
    }
  }
};

const RowTables& Rows() {
  static const RowTables t;
  return t;
}

uint16_t Load16(const void* p) {
  uint16_t v;
  std::memcpy(&v, p, 2);
  return v;
}

void Store16(void* p, uint16_t v) { std::memcpy(p, &v, 2); }

}  // namespace

uint8_t FormatIndex(int Format) {
  switch (Format) {
    case 27: return kPixelR3G3B2;
    case 23: return kPixelR5G6B5;
    case 22: return kPixelX8R8G8B8;
    case 24: return kPixelX1R5G5B5;
    case 30: return kPixelX4R4G4B4;
    case 21: return kPixelA8R8G8B8;
    case 25: return kPixelA1R5G5B5;
    case 26: return kPixelA4R4G4B4;
    case 29: return kPixelA8R3G3B2;
    case 28: return kPixelA8;
    default: return kPixelNone;
  }
}

int PixelBytes(uint8_t Index) { return Index < kLayouts.size() ? kLayouts[Index].bytes : 0; }

uint32_t ReadPixel(const void* P, uint8_t Index) {
  if (Index >= kLayouts.size()) Index = kPixelNone;
  const Layout& l = kLayouts[Index];
  uint32_t v = 0;
  std::memcpy(&v, P, l.bytes);
  uint32_t out = 0;
  int shift = 0;
  // Channels from the low end: blue, green, red, alpha; out is B, G, R, A bytes.
  for (int c = 0; c < 4; ++c) {
    int n = l.bits[c];
    uint32_t value = 255;
    if (n > 0) value = Widen().table[n][(v >> shift) & ((1u << n) - 1)];
    out |= value << (8 * c);
    shift += n;
  }
  return out;
}

void WritePixel(uint32_t Color, void* P, uint8_t Index) {
  if (Index >= kLayouts.size()) return;
  if (Index == kPixelA8R8G8B8) {
    std::memcpy(P, &Color, 4);
    return;
  }
  if (Index == kPixelX8R8G8B8) {
    uint32_t v = Color | 0xFF000000u;
    std::memcpy(P, &v, 4);
    return;
  }
  const Layout& l = kLayouts[Index];
  uint32_t v = 0;
  int shift = 0;
  for (int c = 0; c < 4; ++c) {
    int n = l.bits[c];
    if (n > 0) v |= (((Color >> (8 * c)) & 0xFF) >> (8 - n)) << shift;
    shift += n;
  }
  std::memcpy(P, &v, l.bytes);
}

void PaletteRowTo1555(const void* Source, void* Dest, int N) {
  const auto& table = Rows().palette;
  const uint8_t* s = static_cast<const uint8_t*>(Source);
  uint8_t* d = static_cast<uint8_t*>(Dest);
  for (int x = 0; x < N; ++x) Store16(d + 2 * x, table[s[x]]);
}

void Row565To1555(const void* Source, void* Dest, int N) {
  const uint8_t* s = static_cast<const uint8_t*>(Source);
  uint8_t* d = static_cast<uint8_t*>(Dest);
  for (int x = 0; x < N; ++x) {
    // Red and the top five bits of green move down one bit; blue stays.
    const uint16_t v = Load16(s + 2 * x);
    Store16(d + 2 * x, static_cast<uint16_t>((v ? 0x8000 : 0) | ((v >> 1) & 0x7FE0) | (v & 0x1F)));
  }
}

void Row8888To4444(const void* Source, void* Dest, int N) {
  const uint8_t* s = static_cast<const uint8_t*>(Source);
  uint8_t* d = static_cast<uint8_t*>(Dest);
  for (int x = 0; x < N; ++x) {
    const uint8_t* p = s + 4 * x;  // B, G, R, A
    const uint32_t v = p[0] | p[1] << 8 | p[2] << 16 | static_cast<uint32_t>(p[3]) << 24;
    // The high nibble of each byte, in the same order.
    Store16(d + 2 * x, static_cast<uint16_t>((v >> 16 & 0xF000) | (v >> 12 & 0x0F00) | (v >> 8 & 0x00F0) | (v >> 4 & 0x000F)));
  }
}
