#pragma once

// The .map file: a 52-byte header, then one cell record per cell, column by
// column (the record of cell (x, y) is number x * Height + y). Little-endian.

#include <cstddef>
#include <cstdint>

#pragma pack(push, 1)
struct TMapHeader {
  uint16_t Width;
  uint16_t Height;
  uint8_t Unused1[24];
  uint8_t Format;  // selects the cell record size
  uint8_t Unused2[23];
};
#pragma pack(pop)
static_assert(sizeof(TMapHeader) == 52);
static_assert(offsetof(TMapHeader, Height) == 2);
static_assert(offsetof(TMapHeader, Format) == 28);

// One cell in memory: the layout of the 36-byte record. Cells read from
// 12- or 14-byte records fill the first 12 or 14 bytes; the rest stays zero.
#pragma pack(push, 1)
struct TMapCell {
  uint16_t BackgroundImage;  // bit 15 blocked; bits 0-14 tile number + 1
  uint16_t MiddleImage;      // small tile number + 1
  uint16_t FrontImage;       // bit 15 blocked; bits 0-14 object number + 1
  uint8_t DoorByte;          // bit 7 door cell; bits 0-6 door index
  uint8_t DoorState;         // bit 7 open; bits 0-6 added to the object number while open
  uint8_t AnimByte;          // bit 7 blended and lit; bits 0-6 animation frames
  uint8_t AnimDelay;         // each frame lasts AnimDelay + 1 steps
  uint8_t ObjectLib;         // object table number
  uint8_t CellLight;
  uint8_t BackgroundLib;     // 14- and 36-byte records
  uint8_t MiddleLib;
  uint8_t Reserved1[4];
  uint8_t MiddleStep;        // 36-byte records: image step between middle frames
  uint8_t Reserved2;
  uint8_t MiddleFrames;      // middle animation frames, 0 still
  uint8_t Reserved3[15];
};
#pragma pack(pop)
static_assert(sizeof(TMapCell) == 36);
static_assert(offsetof(TMapCell, DoorByte) == 6);
static_assert(offsetof(TMapCell, ObjectLib) == 10);
static_assert(offsetof(TMapCell, BackgroundLib) == 12);
static_assert(offsetof(TMapCell, MiddleStep) == 18);
static_assert(offsetof(TMapCell, MiddleFrames) == 20);

inline constexpr uint16_t kCellBlocked = 0x8000;  // in BackgroundImage and FrontImage
inline constexpr uint8_t kDoorFlag = 0x80;        // DoorByte: a door cell
inline constexpr uint8_t kDoorOpen = 0x80;        // DoorState: the door is open
inline constexpr uint8_t kAnimBlend = 0x80;       // AnimByte: blended and lit
inline constexpr std::size_t kMapHeaderSize = sizeof(TMapHeader);

// Bytes per cell record of a header Format: 2 gives 14, 3 to 7 give 36,
// every other value 12.
constexpr std::size_t MapRecordSize(uint8_t Format) {
  if (Format == 2) return 14;
  if (Format >= 3 && Format <= 7) return 36;
  return 12;
}
