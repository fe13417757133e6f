#pragma once
// The worn dress with its aura, the weapon aura and the glow of item slots,
// paced by six shared frame counters.

#include <cstdint>
#include <vector>

// The current frame of each shared counter.
extern uint8_t AnimFrame1;
extern uint8_t AnimFrame2;
extern uint8_t AnimFrame3;
extern uint8_t AnimFrame4;
extern uint8_t AnimFrame5;
extern uint8_t AnimFrame6;

// Each advances its counter (wrapping past MaxFrame to 0) when more than
// PeriodMs have passed since its last step.
void StepAnimFrame1(uint8_t MaxFrame, uint16_t PeriodMs);
void StepAnimFrame2(uint8_t MaxFrame, uint16_t PeriodMs);
void StepAnimFrame3(uint8_t MaxFrame, uint16_t PeriodMs);
void StepAnimFrame4(uint8_t MaxFrame, uint16_t PeriodMs);
void StepAnimFrame5(uint8_t MaxFrame, uint16_t PeriodMs);
void StepAnimFrame6(uint8_t MaxFrame, uint16_t PeriodMs);

// Puts every counter and its step time back to 0.
void ResetAnimFrames();

// One image to draw: library (a LibraryId) and index, top-left (X, Y) to
// which the image's own draw offsets are added when WithOffsets.
struct EffectImage {
  int Library = -1;
  int Index = 0;
  int X = 0;
  int Y = 0;
  bool Additive = false;  // otherwise drawn as it is with transparency
  bool WithOffsets = true;

  bool operator==(const EffectImage&) const = default;
};

// The images of each drawing routine, back to front; stepping the counters
// they use.
std::vector<EffectImage> DressEffectImages(int X, int Y, int Look, int EffectCode);
std::vector<EffectImage> WeaponEffectImages(int X, int Y, int EffectCode, int Job);
std::vector<EffectImage> SlotEffectImages(int X, int Y, int Kind, int Selected);
