/*
 * Lays out one character's ability record so that its bytes can be read through named fields.
 * Packing to one byte removes the padding that would otherwise follow the two-byte Level, and the
 * asserts stop the build when a change to the fields shifts a checked offset or the total size.
 */
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#pragma pack(push, 1)

// The 86-byte record of a character's base ability values, as the server
// sends it.
struct TCharStats {
  uint16_t Level;
  int32_t AcLow, AcHigh;
  int32_t MacLow, MacHigh;
  int32_t DcLow, DcHigh;
  int32_t McLow, McHigh;
  int32_t ScLow, ScHigh;
  int32_t CcLow, CcHigh;
  int32_t HP;
  int32_t MP;
  int32_t MaxHP;
  int32_t MaxMP;
  uint32_t Exp;
  uint32_t MaxExp;
  uint16_t Weight, MaxWeight;
  uint16_t WearWeight, MaxWearWeight;
  uint16_t HandWeight, MaxHandWeight;
};

#pragma pack(pop)

static_assert(sizeof(TCharStats) == 86);
static_assert(offsetof(TCharStats, AcLow) == 2);
static_assert(offsetof(TCharStats, MacLow) == 10);
static_assert(offsetof(TCharStats, DcLow) == 18);
static_assert(offsetof(TCharStats, McLow) == 26);
static_assert(offsetof(TCharStats, ScLow) == 34);
static_assert(offsetof(TCharStats, CcLow) == 42);
// Level takes 2 bytes and the twelve 4-byte values after it take 48, so HP starts at 50.
static_assert(offsetof(TCharStats, HP) == 50);
static_assert(offsetof(TCharStats, MaxMP) == 62);
static_assert(offsetof(TCharStats, Exp) == 66);
static_assert(offsetof(TCharStats, MaxExp) == 70);
static_assert(offsetof(TCharStats, Weight) == 74);
static_assert(offsetof(TCharStats, WearWeight) == 78);
static_assert(offsetof(TCharStats, HandWeight) == 82);
static_assert(offsetof(TCharStats, MaxHandWeight) == 84);
