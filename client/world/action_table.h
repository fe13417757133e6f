#pragma once

// Action tables: per race (and for humans per job) the frames and timing of
// each kind of action.

#include <array>
#include <cstdint>

// One kind of action: the first image for direction 0, frames per direction,
// images between one direction's run and the next, milliseconds per frame,
// and the move timing value (walk records only).
struct TActionRecord {
  uint16_t Start;
  uint16_t Frames;
  uint16_t Skip;
  uint16_t FrameTime;
  uint16_t MoveTick;
};

// Records of a race table: 0 stand, 1 walk, 2 attack, 3 second attack,
// 4 further action, 5 struck, 6 die, 7 corpse.
using TRaceActionTable = std::array<TActionRecord, 8>;

// First frame of a record for direction d: Start + d x (Frames + Skip).
constexpr int FirstFrame(const TActionRecord& r, int d) { return r.Start + d * (r.Frames + r.Skip); }

// The action table of a race; race 50 chooses by appearance. nullptr for
// races without one (humans among them).
const TRaceActionTable* GetRaceActionTable(uint8_t Race, uint16_t Appearance);

// First image of an appearance in its monster library.
int GetMonsterImageBase(int Appearance);
// 3040 for appearances 336 and 3306, else 0.
int GetAppearanceExtraOffset(int Appearance);
