#pragma once

// The fields of a custom magic record that a human's cast reads.

#include <cstdint>
#include <string>

struct THumCustomMagic {
  int32_t CastStart = 0;        // byte 3
  uint16_t CastFrames = 0;      // byte 7
  uint16_t CastSkip = 0;        // byte 9
  uint16_t CastFrameTime = 0;   // byte 11
  bool PerDirection = false;    // byte 13
  int32_t AnimFirst = 0;        // byte 16
  uint16_t AnimLast = 0;        // byte 20
  uint8_t AnimMode = 0;         // byte 22
  uint16_t AnimFrameTime = 0;   // byte 23
  std::string Library;          // byte 25; empty when none
  bool AnimFront = true;        // byte 89 is 0
  std::string SoundName;        // byte 253, at most 24 characters
};

// The record of a custom magic id; false when there is none.
bool FindHumCustomMagic(int32_t MagicId, THumCustomMagic& Out);
