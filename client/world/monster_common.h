#pragma once

// What the monster classes share: the monster frame step and the monster
// drawing order.

#include <cstdint>
#include <functional>

#include "client/world/action_table.h"

class TActor;
class TDXTexture;

// Class additions to the monster frame step. BeforeBody runs after the frame
// hooks and before the body frame step; Stepped right after a frame advance
// or an action's end (only when the frame time had passed); End ends the
// running action (nullptr: CurrentAction := 0 and UseEffect cleared).
struct TMonsterStepHooks {
  std::function<void()> BeforeBody;
  std::function<void()> Stepped;
  std::function<void()> End;
  // Replace the plain frame time (two thirds when Hurry) and the plain
  // advance of one frame.
  std::function<uint32_t()> FrameTime;
  std::function<void()> Advance;
  // The frame sound and the frame hook are not called.
  bool NoFrameHooks = false;
};



// The frame range of a record on A: from direction Dir's first frame (Flat:
// from the record's start) plus Shift, with the record's frame time.
void SetMonsterRange(TActor& A, const TActionRecord& Record, bool Flat, int Shift = 0);
// A fixed frame range First..Last at FrameTime ms a frame.
void SetMonsterFrames(TActor& A, int First, int Last, uint32_t FrameTime);
// The standing frames of row 0 in place (Flat: from the row's start); the
// row's frame count becomes A's idle frames.
void SetMonsterStandFrames(TActor& A, const TRaceActionTable& Table, bool Flat = false);
// The walking frames of row 1 (by A's direction) across one cell toward
// MoveDir, with the row's move timing, in one step.
void SetMonsterWalkFrames(TActor& A, const TRaceActionTable& Table, uint8_t MoveDir);
// The frames of being struck (32), lying dead (33) and dying (35), per
// direction; false for any other action.
bool SetStruckOrDeathFrames(TActor& A, const TRaceActionTable& Table);
// The cast state of a casting monster: ten cast frames, the cast light,
// war mode.
void StartMonsterCast(TActor& A);
// Starts the effect counter over First..Last at FrameTime ms a step.
void StartMonsterCounter(TActor& A, int First, int Last, uint32_t FrameTime);

// One monster frame step of A. Actions 9, 11 and 13 (and 5 when
// SkipAction5) are left to the move code. True when the frame time had
// passed.
bool MonsterFrameStep(TActor& A, bool SkipAction5, const TMonsterStepHooks& Hooks);

// Before the monster drawing: false past direction 7 (nothing is drawn);
// fetches the images again once 59 s have passed since the last fetch, so
// a still actor's images are not aged out.
bool BeginMonsterDraw(TActor& A);

// The monster drawing of A at cell pixel (X, Y), after BeginMonsterDraw: attached animation behind,
// Under (additive, only with a body), the body, Layer (additive), attached
// animation in front, status marks.
void DrawMonsterChr(TActor& A, TDXTexture* Surface, int X, int Y, bool Blend, TDXTexture* Under, int UnderPX,
                    int UnderPY, TDXTexture* Layer, int LayerPX, int LayerPY);

// The effect counter step: while UseEffect, one effect frame each
// EffectFrameTime (two thirds when Hurry); at EffectEnd UseEffect ends.
void StepEffectCounter(TActor& A);
