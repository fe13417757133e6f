// The skeleton family: the shared monster frame step and drawing, death
// flashes, rising skeletons, thrown axes and arrows, and the sculptures.

#include "client/world/monster_skeleton.h"

#include <array>

#include "client/engine/debug_out.h"
#include "client/engine/dx_image_texture.h"
#include "client/engine/dx_texture.h"
#include "client/engine/effect_drawing.h"
#include "client/state/library_lookups.h"
#include "client/state/library_table.h"
#include "client/state/map_geometry.h"
#include "client/world/actor_host.h"
#include "client/world/monster_common.h"
#include "client/world/monster_host.h"
#include "shared/delphi/rounding.h"
#include "shared/delphi/ticks.h"

namespace {


// The flying object a race launches during action 22 at a frame offset.
struct TFlyRow {
  uint8_t Race;
  // Counted from StartFrame, so 2 is the third frame of the action.
  uint8_t FrameOffset;
  uint8_t Kind;
  const char* Library;
  int16_t FirstImage;
  int16_t FrameTime;       // 0: unchanged
  int16_t ExplosionImage;  // -1: unchanged
};
// Each race has one row. Race 73, for example, launches kind 15 at offset 4 with images from 350,
// a frame time of 50 and explosion image 430.
constexpr std::array<TFlyRow, 8> kFlyRows = {{
    {15, 2, 3, "Mon3", 447, 0, -1},
    {22, 2, 3, "Mon3", 2967, 0, -1},
    {44, 4, 11, "Mon32", 1390, 60, -1},
    {46, 4, 11, "Mon32", 2200, 60, -1},
    {45, 4, 11, "Effect", 272, 30, -1},
    {69, 4, 11, "Effect", 272, 30, -1},
    {73, 4, 15, "Mon22", 350, 50, 430},
    {79, 4, 16, "Mon22", 1989, 50, -1},
}};

// The warrior elves' blow: library and first image of direction 0 by race.
struct TElfBlowRow {
  uint8_t Race;
  const char* Library;
  int16_t Base;
};
constexpr std::array<TElfBlowRow, 4> kElfBlowRows = {{
    {55, "Mon18", 821},
    {56, "Magic8-16", 251},
    {57, "Magic8-16", 331},
    {58, "Magic8-16", 411},
}};

}  // namespace

TSkeletonOma::TSkeletonOma() {
  EffectTexture = nullptr;
  UseEffect = false;
}

void TSkeletonOma::SetRange(const TActionRecord& r, bool Flat) { SetMonsterRange(*this, r, Flat); }

// If the direction's first frame is 260 and the record has 10 frames, the result is 269, the pose
// in which the fall ends.
int TSkeletonOma::LastDieFrame(const TRaceActionTable& t) const { return FirstFrame(t[6], Dir) + t[6].Frames - 1; }

void TSkeletonOma::CalcActorFrame() {
  CurrentFrame = -1;
  Reverse = false;
  UseEffect = false;
  BodyOffset = GetMonsterImageBase(Appearance);
  ActionTable = GetRaceActionTable(Race, Appearance);
  // Without a table the old range stays, but CurrentFrame and the flags are already reset.
  if (!ActionTable) return;
  const TRaceActionTable& t = *ActionTable;
  switch (CurrentAction) {
    case 9: case 11:
      // Action 9 uses the walk frames of the opposite direction.
      SetMonsterWalkFrames(*this, t, CurrentAction == 9 ? ReverseDirection(Dir) : Dir);
      break;
    case 10:
      SetMonsterStandFrames(*this, t);
      break;
    case 14: case 22: case 23:
      SetRange(t[2], false);
      AttackTick = plat::clock::GetTickCount();
      if (Race == 54) UseEffect = true;
      CalcMoveShift(Dir, 0, 0, 1);
      // The counter starts at the body's first frame, so it can be set only after SetRange.
      EffectStart = EffectFrame = StartFrame;
      break;
    case 20:
      SetRange(t[7], Race == 23);
      CalcMoveShift(Dir, 0, 0, 1);
      break;
    case 21:
      // For other races action 21 sets no new range.
      if (Race != 55) break;
      SetRange(t[3], false);
      // Reverse is cleared at the top of this method, so it does not carry over into the next
      // action.
      Reverse = true;
      CalcMoveShift(Dir, 0, 0, 1);
      break;
    case 28:
      SetRange(t[7], false);
      break;
    case 32: case 33:
      SetStruckOrDeathFrames(*this, t);
      break;
    case 34:
      SetRange(t[7], true);
      break;
    case 35:
      SetStruckOrDeathFrames(*this, t);
      UseEffect = Race != 22;
      break;
    default:
      break;
  }
}

int TSkeletonOma::GetIdleFrame(bool) {
  const TRaceActionTable* t = GetRaceActionTable(Race, Appearance);
  if (!t) return 0;
  if (Dead) {
    if ((Appearance >= 30 && Appearance <= 34) || Appearance == 151) DrawLevel = 1;
    // A corpse has one picture for all directions, the start of record 7; otherwise the last frame
    // of the fall in the monster's direction stays.
    return Corpse ? (*t)[7].Start : LastDieFrame(*t);
  }
  const TActionRecord& r = (*t)[0];
  IdleFrames = r.Frames;
  // A counter outside the record falls back to 0. With 4 frames, -1 and 4 both give 0, while 3 is
  // kept.
  const int c = IdleCounter < 0 || IdleCounter >= r.Frames ? 0 : IdleCounter;
  return FirstFrame(r, Dir) + c;
}

void TSkeletonOma::EndMonsterAction() {
  CurrentAction = 0;
  UseEffect = false;
}

// The hooks go through FrameStepped and EndMonsterAction, so the step itself is shared and the
// derived Run methods here choose only the flag.
bool TSkeletonOma::MonsterStep(bool SkipAction5) {
  TMonsterStepHooks hooks;
  hooks.Stepped = [this] { FrameStepped(); };
  hooks.End = [this] { EndMonsterAction(); };
  return MonsterFrameStep(*this, SkipAction5, hooks);
}

void TSkeletonOma::Run() { MonsterStep(false); }

void TSkeletonOma::LoadEffectLayer(const char* Library, int Index) {
  EffectTexture = AsDXTexture(GetLibImageXY(LibraryByName(Library), Index, EffectPX, EffectPY));
}

void TSkeletonOma::LoadSurface() {
  TActor::LoadSurface();
  switch (Race) {
    case 14: case 15: case 22:
      // Follows the body frame: three frames past StartFrame the image is 343.
      if (UseEffect) LoadEffectLayer("Mon3", 340 + CurrentFrame - StartFrame);
      break;
    case 23: case 26: case 27: case 28: {
      // Outside action 20 these races have no layer, so this also switches off the UseEffect that
      // CalcActorFrame sets for action 35.
      if (CurrentAction != 20) {
        UseEffect = false;
        break;
      }
      // During action 20 the layer replaces the body, so the body image that the base class has
      // just fetched is dropped.
      Body = nullptr;
      UseEffect = true;
      if (Race == 23) {
        LoadEffectLayer("Mon4", BodyOffset + CurrentFrame);
      } else {
        // The layer images lie at a fixed distance from the body's own numbers: 650 or 310 further
        // on, or 30 before them for race 28.
        const int shift = Race == 26 ? 650 : Race == 27 ? 310 : -30;
        LoadEffectLayer("Magic7-16", BodyOffset + CurrentFrame + shift);
      }
      break;
    }
    default:
      break;
  }
}

void TSkeletonOma::DrawMonster(TDXTexture* Surface, int X_, int Y_, bool Blend, bool DrawLayer) {
  if (!BeginMonsterDraw(*this)) return;
  TDXTexture* layer = DrawLayer && UseEffect ? EffectTexture : nullptr;
  DrawMonsterChr(*this, Surface, X_, Y_, Blend, nullptr, 0, 0, layer, EffectPX, EffectPY);
}

void TSkeletonOma::DrawChr(TDXTexture* Surface, int X_, int Y_, bool Blend, bool) {
  DrawMonster(Surface, X_, Y_, Blend, true);
}

void TSkeletonOma::LaunchFlyObjectAtFrame() {
  if (CurrentAction != 22 || !MonsterScene) return;
  for (const TFlyRow& row : kFlyRows) {
    // A race without a row, or one not at its launch frame, runs through the table and launches
    // nothing.
    if (row.Race != Race || CurrentFrame - StartFrame != row.FrameOffset) continue;
    TFlyLook look;
    look.Library = row.Library;
    look.FirstImage = row.FirstImage;
    look.FrameTime = row.FrameTime;
    look.ExplosionImage = row.ExplosionImage;
    MonsterScene->NewFlyObject(this, X, Y, TargetX, TargetY, TargetId, row.Kind, look);
    return;
  }
}

void TDualAxeOma::Run() { MonsterStep(true); }

void TCatMon::DrawChr(TDXTexture* Surface, int X_, int Y_, bool Blend, bool) {
  DrawMonster(Surface, X_, Y_, Blend, false);
}

void TArcherMon::Run() { MonsterStep(true); }
void TPBOMA1Mon::Run() { MonsterStep(true); }
void TPBOMA6Mon::Run() { MonsterStep(true); }

void THuSuABi::LoadSurface() {
  TSkeletonOma::LoadSurface();
  // Runs after the base fetch, so this image replaces a layer that the base class may have loaded.
  if (UseEffect) LoadEffectLayer("Mon3", 2860 + CurrentFrame - StartFrame);
}

void TZombiDigOut::OnFrame(int FrameOffset) {
  if (CurrentAction != 20) {
    // Resetting the offset outside action 20 lets the next rise create its event again.
    LastEventOffset = -1;
    return;
  }
  // The hook runs every tick; the event is made once when the rise
  // reaches its seventh frame.
  if (FrameOffset == 6 && LastEventOffset != 6 && MonsterScene)
    MonsterScene->AddGroundEvent(EventId, X, Y, 1, Dir);
  LastEventOffset = FrameOffset;
}

void TFlyingSpider::CalcActorFrame() {
  TSkeletonOma::CalcActorFrame();
  // The base call sets ActionTable and may leave it null, so it is tested before record 6 is read
  // for the frame time.
  if (CurrentAction != 35 || !ActionTable || !MonsterScene) return;
  MonsterScene->AddNormalDrawEffect(X, Y, "Mon12", 1420, 20, (*ActionTable)[6].FrameTime, true);
}

void TWarriorElfMonster::OnFrame(int FrameOffset) {
  if (CurrentAction != 14) return;
  // The offset can stay at 5 for several calls; comparing it with the last one gives a single
  // blow.
  if (FrameOffset == 5 && LastFrameOffset != 5 && ActorScene) {
    for (const TElfBlowRow& row : kElfBlowRows) {
      if (row.Race != Race) continue;
      // Race 56 with Dir 4 starts at image 251 + 40 = 291.
      ActorScene->AddMapEffect(Dir * 10 + row.Base, 5, 100, X, Y, LibraryByName(row.Library));
      break;
    }
  }
  LastFrameOffset = FrameOffset;
}

void TSculptureMon::CalcActorFrame() {
  CurrentFrame = -1;
  BodyOffset = GetMonsterImageBase(Appearance);
  ActionTable = GetRaceActionTable(Race, Appearance);
  if (!ActionTable) return;
  const TRaceActionTable& t = *ActionTable;
  UseEffect = false;
  switch (CurrentAction) {
    case 9: case 11:
      TSkeletonOma::CalcActorFrame();
      break;
    case 10:
      if (Stone()) {
        const TActionRecord& r = t[7];
        // Stone is a single held frame. Race 47 has one for each direction, the others share the
        // first frame of record 7.
        StartFrame = EndFrame = Race == 47 ? FirstFrame(r, Dir) : r.Start;
        FrameTime = r.FrameTime;
        FrameTick = plat::clock::GetTickCount();
        IdleFrames = r.Frames;
      } else {
        SetRange(t[0], false);
        IdleFrames = t[0].Frames;
      }
      CalcMoveShift(Dir, 0, 0, 1);
      break;
    case 14:
      SetRange(t[2], false);
      // Only race 49 has an attack layer. Its counter runs from 0 to 8 apart from the body, and
      // AttackDir holds the direction in which the blow began.
      if (Race == 49) {
        UseEffect = true;
        AttackDir = Dir;
        EffectStart = EffectFrame = 0;
        EffectEnd = 8;
        EffectTick = plat::clock::GetTickCount();
        EffectFrameTime = FrameTime;
      }
      break;
    case 20:
      SetRange(t[7], Race == 48 || Race == 49);
      CalcMoveShift(Dir, 0, 0, 1);
      break;
    case 32: case 33: case 35:
      TSkeletonOma::CalcActorFrame();
      // The base class switches the effect on for action 35 in all races but 22, so it has to be
      // cleared after that call.
      UseEffect = false;
      break;
    default:
      break;
  }
}

int TSculptureMon::GetIdleFrame(bool WarPose) {
  const TRaceActionTable* t = GetRaceActionTable(Race, Appearance);
  if (!t) return 0;
  // Death is tested before the stone state, so a dead sculpture shows its fallen pose even if the
  // stone bit is still set.
  if (Dead) return LastDieFrame(*t);
  if (Stone()) return Race == 47 ? FirstFrame((*t)[7], Dir) : (*t)[7].Start;
  return TSkeletonOma::GetIdleFrame(WarPose);
}

void TSculptureMon::Run() {
  const int a = CurrentAction;
  // In these actions neither the attack counter nor the body is stepped here.
  if (a == 5 || a == 9 || a == 11 || a == 13) return;
  if (UseEffect && MoreThanElapsed(EffectTick, EffectFrameTime)) {
    EffectTick = plat::clock::GetTickCount();
    // The last value is kept for a full interval before the layer goes off, so values 0 to 8 give
    // nine images. EndMonsterAction also clears UseEffect, which can end the layer sooner.
    if (EffectFrame < EffectEnd)
      ++EffectFrame;
    else
      UseEffect = false;
  }
  MonsterStep(true);
}

void TSculptureMon::LoadSurface() {
  TSkeletonOma::LoadSurface();
  // With AttackDir 3 and the counter at 2 the image is 30 + 1680 + 2 = 1712.
  if (UseEffect)
    AttackEffectTexture = AsDXTexture(GetLibImageXY(LibraryByName("Mon7"), AttackDir * 10 + 1680 + EffectFrame - EffectStart,
                                                    AttackEffectPX, AttackEffectPY));
}

void TSculptureMon::DrawEff(TDXTexture* Surface, int X_, int Y_) {
  try {
    // AttackEffectTexture is not cleared when the counter ends, so UseEffect is what keeps the
    // last image from being drawn on.
    if (UseEffect && AttackEffectTexture)
      DrawBlend(Surface, X_ + AttackEffectPX + ShiftX, Y_ + AttackEffectPY + ShiftY, AttackEffectTexture, true);
  } catch (...) {
    DebugOut("TSculptureMon.DrawEff");
  }
}
