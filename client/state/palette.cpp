/*
 * Unpacks the default palette into byte entries and composes colours from them in the requested
 * pixel form.
 */
#include "client/state/palette.h"

#include "client/engine/default_palette.h"

namespace {

constexpr TPaletteEntries FromDefaultPalette() {
  // Value-initialisation sets each entry's fourth byte to 0; the loop writes only the first three.
  TPaletteEntries t{};
  for (int i = 0; i < 256; ++i) {
    t[i][0] = static_cast<uint8_t>(DefaultPalette[i] & 0xFF);          // blue
    t[i][1] = static_cast<uint8_t>((DefaultPalette[i] >> 8) & 0xFF);   // green
    t[i][2] = static_cast<uint8_t>((DefaultPalette[i] >> 16) & 0xFF);  // red
  }
  return t;
}

}  // namespace

TPaletteEntries PaletteEntries = FromDefaultPalette();

int MakeColor(uint8_t R, uint8_t G, uint8_t B, int Bits) {
  if (Bits == 32) return B | (G << 8) | (R << 16);
  if (Bits == 16) return ((R & 0xF8) << 8) | ((G & 0xFC) << 3) | ((B & 0xF8) >> 3);
  return R | (G << 8) | (B << 16);
}

int PaletteColor(uint8_t Index, int Bits) {
  const auto& e = PaletteEntries[Index];
  // Entries hold blue first, so the indices run backwards to match the R, G, B parameters.
  return MakeColor(e[2], e[1], e[0], Bits);
}
