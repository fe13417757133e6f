// Frame ranges, frame steps, moves between cells and the idle pose.

#include <algorithm>

#include "client/engine/dx_image_texture.h"
#include "client/engine/dx_texture.h"
#include "client/engine/sound_list.h"
#include "client/state/client_globals.h"
#include "client/state/library_lookups.h"
#include "client/state/library_table.h"
#include "client/state/map_geometry.h"
#include "client/world/actor.h"
#include "client/world/actor_host.h"
#include "client/world/monster_common.h"
#include "shared/delphi/rounding.h"
#include "shared/delphi/ticks.h"

namespace {


// These six actions belong to MoveStep, whose switch handles the same set. Run returns at once for
// them, so a number added here without a case there would leave that action with nothing stepping
// it.
bool IsMove(int Action) {
  return Action == 5 || Action == 6 || Action == 7 || Action == 9 || Action == 11 || Action == 13;
}

// Run hands this to StepCast as ContinueFor. Casts with these effect numbers go past the hold
// frame without waiting for LaunchState to reach 0 or more.
bool IsCastLaunchNumber(int EffectNumber) { return EffectNumber >= 60 && EffectNumber <= 65; }

}  // namespace

// Picks the frame range for CurrentAction. CurrentFrame is set to -1, below a normal range, so
// that Run or MoveStep notices it and begins at the proper end of the range. Without an action
// table only the image base, the cast flag and this frame are reset.
void TActor::CalcActorFrame() {
  Casting = false;
  CurrentFrame = -1;
  BodyOffset = GetMonsterImageBase(Appearance);
  ActionTable = GetRaceActionTable(Race, Appearance);
  if (!ActionTable) return;
  const TRaceActionTable& t = *ActionTable;
  switch (CurrentAction) {
    case 6: case 7: case 9: case 11:
      // Action 9 takes the frames of the opposite direction, matching MoveStep, which plays them
      // backwards and also reverses the direction of the shift.
      SetMonsterWalkFrames(*this, t, CurrentAction == 9 ? ReverseDirection(Dir) : Dir);
      break;
    case 10:
      SetMonsterStandFrames(*this, t);
      break;
    case 14:
      SetMonsterRange(*this, t[2], false);
      // Starts the 4000 ms after which ResetToIdle drops WarMode.
      AttackTick = plat::clock::GetTickCount();
      // A step of 0 makes every shift 0, so the body is placed squarely on X, Y.
      CalcMoveShift(Dir, 0, 0, 1);
      break;
    case 32: case 33: case 35:
      SetStruckOrDeathFrames(*this, t);
      if (CurrentAction == 32) CalcMoveShift(Dir, 0, 0, 1);
      break;
    case 34:
      SetMonsterRange(*this, t[7], true, Dir);
      break;
    default:
      break;
  }
}

// Besides returning the frame, this stores IdleFrames, which Run needs to wrap IdleCounter. The
// dead get a still frame: the start of record 7 for a corpse, whatever the direction, otherwise
// the last frame of record 6 for Dir.
int TActor::GetIdleFrame(bool) {
  const TRaceActionTable* t = GetRaceActionTable(Race, Appearance);
  if (!t) return 0;
  const int d = Dir;
  if (Dead) return Corpse ? (*t)[7].Start : FirstFrame((*t)[6], d) + (*t)[6].Frames - 1;
  const TActionRecord& r = (*t)[0];
  IdleFrames = r.Frames;
  // A negative counter shows the first idle frame, which lets Run delay the idle animation by
  // starting the counter below zero.
  const int c = IdleCounter < 0 || IdleCounter >= r.Frames ? 0 : IdleCounter;
  return FirstFrame(r, d) + c;
}

void TActor::ResetToIdle() {
  // Must be cleared before the next LoadSurface, which would otherwise mirror the idle frame
  // within the range of the finished action.
  Reverse = false;
  if (WarMode && MoreThanElapsed(AttackTick, 4000)) WarMode = false;
  CurrentFrame = GetIdleFrame(WarMode);
  CalcMoveShift(Dir, 0, 1, 1);
}

// The cast rule comes first, so a hurried monster that casts is shortened once, not twice. For T =
// 180 a casting monster gets 100 and a hurried actor 120.
int TActor::ShortenedFrameTime(uint32_t T) const {
  if (!IsPlayer() && Casting) return Round(T / 1.8);
  if (Hurry) return Round(T * 2 / 3.0);
  return static_cast<int>(T);
}

// Advances body and cast effect together and returns whether the body frame moved. The cast holds
// at CastFrames - 2 until LaunchState is 0 or more, ContinueFor agrees or PauseMs has run out.
// With 10 cast frames it holds at 8, and the release moves it to 9, the frame on which Run
// launches the spell.
bool TActor::StepCast(uint32_t PauseMs, bool (*ContinueFor)(int)) {
  const bool expired = AtLeastElapsed(CastTick, PauseMs);
  // A timed-out cast must not launch: Run calls LaunchSpell only for a LaunchState above 0.
  if (expired) Spell.LaunchState = 0;
  if (CastFrame != CastFrames - 2 && !expired) {
    // The body stops one frame short of EndFrame while the effect catches up, which keeps its last
    // frame for the release.
    const bool advance = CurrentFrame < EndFrame - 1;
    if (advance) ++CurrentFrame;
    ++CastFrame;
    FrameTick = plat::clock::GetTickCount();
    return advance;
  }
  if (Spell.LaunchState >= 0 || expired || ContinueFor(Spell.EffectNumber)) {
    ++CurrentFrame;
    ++CastFrame;
    FrameTick = plat::clock::GetTickCount();
    return true;
  }
  return false;  // waits for the launch message
}

void TActor::LaunchSpell() {
  // Stays false when there is no scene, so the sound is then the fixed file for effect 51 or
  // HitSound.
  bool flies = false;
  if (ActorScene)
    ActorScene->NewMagic(this, Spell.LaunchState, Spell.EffectNumber, X, Y, Spell.SpellTargetX, Spell.SpellTargetY,
                         Spell.SpellTargetId, Spell.EffectType, Spell.Loop != 0, Spell.SpellExtra, flies);
  if (flies)
    PlaySoundByIndex(FlightSound);
  else if (Spell.EffectNumber == 51)
    MyPlaySound("wav\\M58-3.wav");
  else
    PlaySoundByIndex(HitSound);
}

// Steps everything except moves: a running action by FrameTime, otherwise the idle pose. Sounds
// and OnFrame get the offset of the frame shown before this call advances it.
void TActor::Run() {
  if (IsMove(CurrentAction)) return;
  const bool player = IsPlayer();
  Hurry = !player && QueueCount() >= 2;
  PlayFrameSound(CurrentFrame - StartFrame);
  OnFrame(CurrentFrame - StartFrame);
  const int shown = CurrentFrame;
  if (CurrentAction != 0) {
    // Catches the -1 left by CalcActorFrame as well as a frame from another action.
    if (CurrentFrame < StartFrame || CurrentFrame > EndFrame) CurrentFrame = StartFrame;
    const int t = ShortenedFrameTime(FrameTime);
    if (MoreThanElapsed(FrameTick, static_cast<uint32_t>(t))) {
      if (CurrentFrame < EndFrame) {
        if (!Casting) {
          ++CurrentFrame;
          FrameTick = plat::clock::GetTickCount();
        } else {
          StepCast(player ? 3001 : 2001, IsCastLaunchNumber);
        }
      } else {
        if (RemoveAtEnd) Removed = true;
        // The last frame has had its full time by now. A player with a window keeps showing it
        // until the window can send the next action.
        if (!player || !ActorWindow || ActorWindow->CanSendAction()) {
          OnActionEnd();
          CurrentAction = 0;
          Casting = false;
        }
      }
      // Reached right after StepCast releases the hold. LaunchState is cleared only after
      // LaunchSpell has read it, and clearing it prevents a second launch.
      if (Casting && CastFrame == CastFrames - 1) {
        if (Spell.LaunchState > 0) LaunchSpell();
        Spell.LaunchState = 0;
      }
    }
    // Reset on each pass while an action runs, so idling starts afresh afterwards. From -10, ten
    // idle steps only bring the counter to 0, and the eleventh shows the second frame.
    IdleCounter = Appearance == 0 || Appearance == 1 || Appearance == 43 ? -10 : 0;
    IdleTick = plat::clock::GetTickCount();
  } else {
    auto stepIdle = [&] {
      IdleTick = plat::clock::GetTickCount();
      if (++IdleCounter >= IdleFrames) IdleCounter = 0;
    };
    if (Race == 50 && Appearance >= 54 && Appearance <= 58) {
      if (MoreThanElapsed(IdleTick, FrameTime)) stepIdle();
      ResetToIdle();
    } else if (MoreThanElapsed(LastMoveTick, 200)) {
      if (MoreThanElapsed(IdleTick, 500)) stepIdle();
      ResetToIdle();
    }
  }
  // The picture is fetched only when the frame differs from the one on entry.
  if (CurrentFrame != shown) {
    SurfaceTick = plat::clock::GetTickCount();
    LoadSurface();
  }
}

// Advances a move by one call's worth of frames. The result says whether CurrentAction is a move
// at all, while Moved says whether the frame changed and a new picture was loaded.
bool TActor::MoveStep(bool& Moved) {
  Moved = false;
  const bool player = IsPlayer();
  if (player && (CurrentAction == 5 || CurrentAction == 11 || CurrentAction == 13)) {
    if (CurrentFrame - StartFrame == 1) PlaySoundByIndex(StepSound);
    if (CurrentFrame - StartFrame == 4) PlaySoundByIndex(StepSound + 1);
  }
  Hurry = !player && QueueCount() > 1;
  const int shown = CurrentFrame;
  bool result = false;
  switch (CurrentAction) {
    case 5: case 6: case 7: case 11: case 13: {
      // One before the start, because the increment below then lands on StartFrame.
      if (CurrentFrame < StartFrame || CurrentFrame > EndFrame) CurrentFrame = StartFrame - 1;
      if (CurrentFrame < EndFrame) {
        ++CurrentFrame;
        // A hurried walk skips a frame, but never past EndFrame. Actions 6 and 7 keep single
        // frames.
        if (Hurry && CurrentAction != 6 && CurrentAction != 7 && CurrentFrame < EndFrame) ++CurrentFrame;
        CalcMoveShift(Dir, MoveSteps, CurrentFrame - StartFrame + 1, EndFrame - StartFrame + 1);
      }
      if (CurrentAction == 6 && player) {
        // Stamped again on each call, so the 200 ms count from the last step of the move.
        ActionDelayStart = plat::clock::GetTickCount();
        ActionDelay = 200;
      }
      if (CurrentAction == 7 && CurrentFrame >= EndFrame - 3) {
        // A run step ends early, back on the cell it started from.
        X = DrawX = StartX;
        Y = DrawY = StartY;
        CurrentAction = 0;
        ActionEnded = true;
      } else if (CurrentFrame >= EndFrame && (!player || !ActorWindow || ActorWindow->CanSendAction())) {
        CurrentAction = 0;
        ActionEnded = true;
        LastMoveTick = plat::clock::GetTickCount();
      }
      result = true;
      break;
    }
    case 9:
      // Action 9 runs downwards, up to two frames a call. With a range of 80 to 85 it goes 86, 84,
      // 82, 80, and CalcMoveShift receives 2, 4 and 6 of 6.
      if (CurrentFrame < StartFrame || CurrentFrame > EndFrame) CurrentFrame = EndFrame + 1;
      if (CurrentFrame > StartFrame) {
        --CurrentFrame;
        if (CurrentFrame > StartFrame) --CurrentFrame;
        CalcMoveShift(ReverseDirection(Dir), MoveSteps, EndFrame - CurrentFrame + 1, EndFrame - StartFrame + 1);
      }
      if (CurrentFrame <= StartFrame) {
        CurrentAction = 0;
        ActionEnded = true;
        LastMoveTick = plat::clock::GetTickCount();
        if (player) {
          ActionDelayStart = plat::clock::GetTickCount();
          ActionDelay = 1000;
        }
      }
      result = true;
      break;
    default:
      break;
  }
  if (CurrentFrame != shown) {
    SurfaceTick = plat::clock::GetTickCount();
    LoadSurface();
    Moved = true;
  }
  return result;
}

// Splits a move of Step cells, with X, Y already the target, into a drawing cell and a pixel
// shift. Early on the body hangs on the start cell and the shift grows; later it hangs on the
// target and the shift shrinks to 0. For direction 2, Step 1, Max 6: Cur 2 gives X - 1 with shift
// 16, Cur 4 gives X with shift -16.
void TActor::CalcMoveShift(uint8_t Dir_, int Step, int Cur, int Max) {
  DrawX = X;
  DrawY = Y;
  if (Max <= 0) {
    // An action without frames: the body stands on its cell.
    ShiftX = ShiftY = 0;
    return;
  }
  Cur = std::min(Cur, Max);
  const double ux = 48.0 * Step / Max;
  const double uy = 32.0 * Step / Max;
  // Moves the moment of the cell change. Directions 1 and 7 stay on the start cell longer and 3, 4
  // and 5 leave it sooner, so the cell with the larger Y holds the body for most of the step.
  const int k = Max >= 6 ? (Dir_ == 4 ? 1 : 2) : 0;
  // The fraction is rounded before the multiplication, so the result is either 0 or the full Step,
  // and comparing it with Step tells which half applies.
  auto cells = [&](int extra) { return Round(static_cast<double>(Max - Cur + extra) / Max) * Step; };
  const int fx = Round(ux * Cur), fy = Round(uy * Cur);                // first half
  const int bx = Round(ux * (Max - Cur)), by = Round(uy * (Max - Cur));  // second half
  switch (Dir_) {
    case 0: {
      const int s = cells(0);
      DrawY = Y + s;
      ShiftX = 0;
      ShiftY = s == Step ? -fy : by;
      break;
    }
    case 1: {
      const int s = cells(k);
      DrawX = X - s;
      DrawY = Y + s;
      ShiftX = s == Step ? fx : -bx;
      ShiftY = s == Step ? -fy : by;
      break;
    }
    case 2: {
      const int s = cells(0);
      DrawX = X - s;
      ShiftX = s == Step ? fx : -bx;
      ShiftY = 0;
      break;
    }
    case 3: {
      const int s = cells(-k);
      DrawX = X - s;
      DrawY = Y - s;
      ShiftX = s == Step ? fx : -bx;
      ShiftY = s == Step ? fy : -by;
      break;
    }
    case 4: {
      const int s = cells(-k);
      DrawY = Y - s;
      ShiftX = 0;
      ShiftY = s == Step ? fy : -by;
      break;
    }
    case 5: {
      const int s = cells(-k);
      DrawX = X + s;
      DrawY = Y - s;
      ShiftX = s == Step ? -fx : bx;
      ShiftY = s == Step ? fy : -by;
      break;
    }
    case 6: {
      const int s = cells(0);
      DrawX = X + s;
      ShiftX = s == Step ? -fx : bx;
      ShiftY = 0;
      break;
    }
    case 7: {
      const int s = cells(k);
      DrawX = X + s;
      DrawY = Y + s;
      ShiftX = s == Step ? -fx : bx;
      ShiftY = s == Step ? -fy : by;
      break;
    }
    default:
      break;
  }
}

void TActor::LoadSurface() {
  THGImages* lib = GetMonsterLibrary(Appearance);
  if (!lib) return;
  // Reverse mirrors the frame within its range: 81 in 80 to 85 becomes 84.
  const int frame = Reverse ? StartFrame + EndFrame - CurrentFrame : CurrentFrame;
  Body = AsDXTexture(GetLibImageXY(lib, GetMonsterImageBase(Appearance) + frame, BodyPX, BodyPY));
}

int TActor::BodyWidth() const { return Body ? Body->Width : 48; }

int TActor::BodyHeight() const { return Body ? Body->Height : 70; }

// The point is in picture coordinates. Its four neighbours must be filled too, so lines one pixel
// wide and the outermost pixels of the body do not count as hits.
bool TActor::HitTest(int X_, int Y_) const {
  if (!Body) return false;
  return Body->GetPixel(X_, Y_) != 0 && Body->GetPixel(X_ - 1, Y_) != 0 && Body->GetPixel(X_ + 1, Y_) != 0 &&
         Body->GetPixel(X_, Y_ - 1) != 0 && Body->GetPixel(X_, Y_ + 1) != 0;
}
