#pragma once

#include <cstdint>

// The client's 256-entry colour table that colour numbers from the server,
// the dialog markup and the data files index. Each entry is four bytes: blue,
// green, red, 0. At start the image-library side copies the 8-bit image
// palette into it with LoadPaletteTable; until then it is all black.
extern uint8_t PaletteEntries[256][4];

// Fills the table from 256 colours given as $RRGGBB values.
void LoadPaletteTable(const uint32_t (&rgb)[256]);

// Bits 32: $00RRGGBB; 16: R5G6B5; any other value: the desktop form
// $00BBGGRR.
int MakeColor(uint8_t R, uint8_t G, uint8_t B, int Bits);
// MakeColor of table entry Index.
int PaletteColor(uint8_t Index, int Bits);
