#pragma once

#include <array>
#include <cstdint>

// The client's 256-entry colour table that colour numbers from the server,
// the dialog markup and the data files index: the 8-bit image palette as
// four-byte entries (blue, green, red, 0), filled before the program starts.
using TPaletteEntries = std::array<std::array<uint8_t, 4>, 256>;
extern TPaletteEntries PaletteEntries;

// Bits 32: $00RRGGBB; 16: R5G6B5; any other value: the desktop form
// $00BBGGRR.
int MakeColor(uint8_t R, uint8_t G, uint8_t B, int Bits);
// MakeColor of table entry Index.
int PaletteColor(uint8_t Index, int Bits);
