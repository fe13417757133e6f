// The monster frame step and drawing order shared by the monster classes.

#include "client/world/monster_common.h"

#include "client/engine/dx_texture.h"
#include "client/engine/effect_drawing.h"
#include "client/world/action_table.h"
#include "client/world/actor.h"
#include "shared/delphi/rounding.h"
#include "shared/delphi/ticks.h"

namespace {
// Two thirds of T when hurried: 100 becomes 67.
uint32_t HurriedTime(const TActor& A, uint32_t T) {
  return A.Hurry ? static_cast<uint32_t>(Round(T * 2 / 3.0)) : T;
}
}  // namespace

// Advances the action or idle animation by at most one step. It answers true when the frame time
// had run out, also on the step that ends the action; the excluded actions answer false with
// nothing changed.
bool MonsterFrameStep(TActor& A, bool SkipAction5, const TMonsterStepHooks& Hooks) {
  const int a = A.CurrentAction;
  if (a == 9 || a == 11 || a == 13 || (SkipAction5 && a == 5)) return false;
  // Set before any timing below, since HurriedTime reads it, here and in StepEffectCounter.
  A.Hurry = A.QueueCount() > 1;
  if (!Hooks.NoFrameHooks) {
    A.PlayFrameSound(A.CurrentFrame - A.StartFrame);
    A.OnFrame(A.CurrentFrame - A.StartFrame);
  }
  if (Hooks.BeforeBody) Hooks.BeforeBody();
  // Taken after BeforeBody, so a frame changed by that hook does not by itself reload the surface
  // below.
  const int shown = A.CurrentFrame;
  bool passed = false;
  if (A.CurrentAction != 0) {
    // Brings a frame of -1, as set when an action begins, to the start of the range.
    if (A.CurrentFrame < A.StartFrame || A.CurrentFrame > A.EndFrame) A.CurrentFrame = A.StartFrame;
    const uint32_t t = Hooks.FrameTime ? Hooks.FrameTime() : HurriedTime(A, A.FrameTime);
    if (MoreThanElapsed(A.FrameTick, t)) {
      passed = true;
      if (A.CurrentFrame < A.EndFrame) {
        // The hook replaces both the increment and the restart of FrameTick, so it has to do both
        // itself.
        if (Hooks.Advance) {
          Hooks.Advance();
        } else {
          ++A.CurrentFrame;
          A.FrameTick = plat::clock::GetTickCount();
        }
      } else if (Hooks.End) {
        Hooks.End();
      } else {
        // CurrentFrame stays on EndFrame; a later call takes the idle branch. An End hook has to
        // clear the action itself.
        A.CurrentAction = 0;
        A.UseEffect = false;
      }
      if (Hooks.Stepped) Hooks.Stepped();
    }
    A.IdleCounter = 0;
    A.IdleTick = plat::clock::GetTickCount();
  } else if (MoreThanElapsed(A.LastMoveTick, 200)) {
    if (MoreThanElapsed(A.IdleTick, 500)) {
      A.IdleTick = plat::clock::GetTickCount();
      // With IdleFrames 4 the counter runs 0, 1, 2, 3, 0; with 0 it stays at 0.
      if (++A.IdleCounter >= A.IdleFrames) A.IdleCounter = 0;
    }
    A.ResetToIdle();
  }
  if (A.CurrentFrame != shown) {
    A.SurfaceTick = plat::clock::GetTickCount();
    A.LoadSurface();
  }
  return passed;
}

void StepEffectCounter(TActor& A) {
  if (!A.UseEffect || !MoreThanElapsed(A.EffectTick, HurriedTime(A, A.EffectFrameTime))) return;
  // EffectEnd is shown for its full time before the effect is switched off.
  if (A.EffectFrame < A.EffectEnd) {
    ++A.EffectFrame;
    A.EffectTick = plat::clock::GetTickCount();
  } else {
    A.UseEffect = false;
  }
}

void DrawMonsterChr(TActor& A, TDXTexture* Surface, int X, int Y, bool Blend, TDXTexture* Under, int UnderPX,
                    int UnderPY, TDXTexture* Layer, int LayerPX, int LayerPY) {
  const uint8_t tint = A.GetStateTint();
  A.DrawAttachedAnim(Surface, X, false, Y);
  // Under needs a body to lie beneath, while Layer is drawn even without one.
  if (A.Body) {
    if (Under) DrawBlend(Surface, X + UnderPX + A.ShiftX, Y + UnderPY + A.ShiftY, Under, true);
    A.DrawBody(Surface, A.Body, X + A.BodyPX + A.ShiftX, Y + A.BodyPY + A.ShiftY, Blend, tint, false);
  }
  if (Layer) DrawBlend(Surface, X + LayerPX + A.ShiftX, Y + LayerPY + A.ShiftY, Layer, true);
  A.DrawAttachedAnim(Surface, X, true, Y);
  A.DrawStatusMarks(Surface, X, Y);
}

// On false the surfaces were not refreshed and the caller should skip drawing.
bool BeginMonsterDraw(TActor& A) {
  if (A.Dir > 7) return false;
  A.RefreshSurface();
  return true;
}

void SetMonsterRange(TActor& A, const TActionRecord& r, bool Flat, int Shift) {
  // The end is passed as 0 and set on the next line, because it depends on the start just
  // computed: Start 80 with 6 frames gives 80 to 85.
  SetMonsterFrames(A, (Flat ? r.Start : FirstFrame(r, A.Dir)) + Shift, 0, r.FrameTime);
  A.EndFrame = A.StartFrame + r.Frames - 1;
}

void SetMonsterFrames(TActor& A, int First, int Last, uint32_t FrameTime) {
  A.StartFrame = First;
  A.EndFrame = Last;
  A.FrameTime = FrameTime;
  A.FrameTick = plat::clock::GetTickCount();
}

// Does not set UseEffect; until the caller does, StepEffectCounter leaves the counter still.
void StartMonsterCounter(TActor& A, int First, int Last, uint32_t FrameTime) {
  A.EffectStart = A.EffectFrame = First;
  A.EffectEnd = Last;
  A.EffectTick = plat::clock::GetTickCount();
  A.EffectFrameTime = FrameTime;
}

void StartMonsterCast(TActor& A) {
  A.CastFrame = 0;
  A.Casting = true;
  A.ActionLight = 2;
  A.CastFrames = 10;
  A.CastTick = plat::clock::GetTickCount();
  A.WarMode = true;
}

void SetMonsterStandFrames(TActor& A, const TRaceActionTable& t, bool Flat) {
  SetMonsterRange(A, t[0], Flat);
  A.IdleFrames = t[0].Frames;
  A.CalcMoveShift(A.Dir, 0, 0, 1);
}

// The frames follow A.Dir and the shift follows MoveDir, so the two may differ. The range must be
// set first, as the shift takes its step count from it.
void SetMonsterWalkFrames(TActor& A, const TRaceActionTable& t, uint8_t MoveDir) {
  SetMonsterRange(A, t[1], false);
  A.MoveTick = t[1].MoveTick;
  A.MoveCount = 0;
  A.MoveSteps = 1;
  A.CalcMoveShift(MoveDir, 1, 0, A.EndFrame - A.StartFrame + 1);
}

// Answers false for other actions, with nothing changed, so the caller can handle them.
bool SetStruckOrDeathFrames(TActor& A, const TRaceActionTable& t) {
  switch (A.CurrentAction) {
    case 32:
      SetMonsterRange(A, t[5], false);
      // Overrides the record's frame time that SetMonsterRange has just stored.
      A.FrameTime = static_cast<uint32_t>(A.StruckFrameTime);
      return true;
    case 33: {
      const int last = FirstFrame(t[6], A.Dir) + t[6].Frames - 1;
      SetMonsterFrames(A, last, last, t[6].FrameTime);
      return true;
    }
    case 35:
      SetMonsterRange(A, t[6], false);
      return true;
    default:
      return false;
  }
}
