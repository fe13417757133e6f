#include "client/state/palette.h"

uint8_t PaletteEntries[256][4] = {};

void LoadPaletteTable(const uint32_t (&rgb)[256]) {
  for (int i = 0; i < 256; ++i) {
    PaletteEntries[i][0] = static_cast<uint8_t>(rgb[i] & 0xFF);          // blue
    PaletteEntries[i][1] = static_cast<uint8_t>((rgb[i] >> 8) & 0xFF);   // green
    PaletteEntries[i][2] = static_cast<uint8_t>((rgb[i] >> 16) & 0xFF);  // red
    PaletteEntries[i][3] = 0;
  }
}

int MakeColor(uint8_t R, uint8_t G, uint8_t B, int Bits) {
  if (Bits == 32) return B | (G << 8) | (R << 16);
  if (Bits == 16) return ((R & 0xF8) << 8) | ((G & 0xFC) << 3) | ((B & 0xF8) >> 3);
  return R | (G << 8) | (B << 16);
}

int PaletteColor(uint8_t Index, int Bits) {
  const uint8_t* e = PaletteEntries[Index];
  return MakeColor(e[2], e[1], e[0], Bits);
}
