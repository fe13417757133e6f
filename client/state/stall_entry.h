#pragma once

#include <cstdint>
#include <cstring>

// Stall records as the server sends them; the stall handlers and windows
// read their fields, the client state only stores them.

// One entry of the player's own stall (149 bytes).
struct TStallEntry {
  uint8_t Bytes[149];
  // Used while its 32-bit value at byte 2 is non-zero.
  bool InUse() const {
    uint32_t v;
    std::memcpy(&v, Bytes + 2, sizeof v);
    return v != 0;
  }
};

// One entry of another player's stall (178 bytes); byte 0 is its own index.
struct TViewStallEntry {
  uint8_t Bytes[178];
  int OwnIndex() const { return Bytes[0]; }
};

static_assert(sizeof(TStallEntry) == 149);
static_assert(sizeof(TViewStallEntry) == 178);
