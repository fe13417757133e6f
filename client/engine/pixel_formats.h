#pragma once

#include <cstdint>

#include "client/engine/geometry.h"

// Pixel formats by index and colour conversion between them.

// Corner colours: top-left, top-right, bottom-right, bottom-left.
struct TQuadColors {
  uint32_t Colors[4] = {0, 0, 0, 0};
};

// Exchanges bytes 0 and 2: TColor ($AABBGGRR) to A8R8G8B8 and back.
constexpr uint32_t SwapRedBlue(uint32_t C) {
  return (C & 0xFF00FF00u) | ((C & 0xFFu) << 16) | ((C >> 16) & 0xFFu);
}

// Pixel-format indexes.
constexpr uint8_t kPixelR3G3B2 = 0;
constexpr uint8_t kPixelR5G6B5 = 1;
constexpr uint8_t kPixelX8R8G8B8 = 2;
constexpr uint8_t kPixelX1R5G5B5 = 3;
constexpr uint8_t kPixelX4R4G4B4 = 4;
constexpr uint8_t kPixelA8R8G8B8 = 5;
constexpr uint8_t kPixelA1R5G5B5 = 6;
constexpr uint8_t kPixelA4R4G4B4 = 7;
constexpr uint8_t kPixelA8R3G3B2 = 8;
constexpr uint8_t kPixelA2R2G2B2 = 9;
constexpr uint8_t kPixelA8 = 10;
constexpr uint8_t kPixelNone = 11;

// The index of a Direct3D format number (kPixelNone for the others).
uint8_t FormatIndex(int Format);
// Bytes per pixel of an index (0 for kPixelNone).
int PixelBytes(uint8_t Index);

// Reads a pixel of the index's format as A8R8G8B8, each channel widened to
// 8 bits (missing channels read 255).
uint32_t ReadPixel(const void* P, uint8_t Index);
// Writes an A8R8G8B8 colour in the index's format, each channel cut to its
// top bits.
void WritePixel(uint32_t Color, void* P, uint8_t Index);

// Row converters of N >= 1 pixels.
// 8-bit default-palette indices to A1R5G5B5; index 0 is transparent.
void PaletteRowTo1555(const void* Source, void* Dest, int N);
// R5G6B5 to A1R5G5B5; black becomes transparent.
void Row565To1555(const void* Source, void* Dest, int N);
// A8R8G8B8 to A4R4G4B4, each channel's top 4 bits.
void Row8888To4444(const void* Source, void* Dest, int N);

constexpr TPoint MakePoint(int X, int Y) { return TPoint{X, Y}; }
constexpr TRect MakeRect(int Left, int Top, int Right, int Bottom) { return TRect{Left, Top, Right, Bottom}; }
constexpr TQuadColors SolidQuadColors(uint32_t Color) { return TQuadColors{{Color, Color, Color, Color}}; }
constexpr uint8_t LowByteOf(uint16_t W) { return static_cast<uint8_t>(W & 0xFF); }
constexpr uint8_t HighByteOf(uint16_t W) { return static_cast<uint8_t>(W >> 8); }
