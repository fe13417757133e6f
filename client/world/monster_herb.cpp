// Monsters built on the actor base.

#include "client/world/monster_herb.h"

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
#include "shared/delphi/ticks.h"

namespace {


// Row 6 is the dying animation, and its last frame is the pose a dead monster keeps. FirstFrame
// gives the start for Dir, so a start of 260 with 10 frames yields 269.
int LastDieFrame(const TRaceActionTable& t, int Dir) { return FirstFrame(t[6], Dir) + t[6].Frames - 1; }

// The boss's decorations: first image in Mon34 and place beside the cell.
struct TDecorRow {
  // The first of five consecutive images, since DecorFrame runs from 0 to 4: base 5880 with frame
  // 3 is image 5883.
  int16_t Base;
  int16_t DX, DY;
};
// The row order is shared with Decor, DecorPX and DecorPY, which have five slots; a sixth row
// would index past their ends.
constexpr std::array<TDecorRow, 5> kDecorRows = {{
    {6104, 40, -80},
    {5880, -60, -360},
    {5888, 40, -430},
    {5896, 220, -355},
    {5904, 280, -190},
}};

// pjMon's under image: images after the body frame, by appearance.
int UnderDistance(int A) {
  // The distance is added to BodyOffset and the body frame. A result of 0 means no under image, so
  // TpjMon::LoadSurface loads nothing for it.
  switch (A) {
    case 351: case 355: case 357: case 360: case 364: case 366: case 367:
    case 369: case 370: case 371: case 372: case 373: case 386:
      return 480;
    case 376: case 378:
      return 560;
    case 363: case 380: case 381: case 382: case 383: case 384: case 385:
      return 0;
    default:
      return 400;
  }
}

// Sets a frame range on A (Flat: from the record's start).
void Range(TActor& A, const TActionRecord& r, bool Flat) { SetMonsterRange(A, r, Flat); }

// Begins an action of A: no cast, no frame, the appearance's image base;
// the race's table or nullptr.
const TRaceActionTable* BeginFrames(TActor& A) {
  A.Casting = false;
  A.CurrentFrame = -1;
  A.BodyOffset = GetMonsterImageBase(A.Appearance);
  A.ActionTable = GetRaceActionTable(A.Race, A.Appearance);
  return A.ActionTable;
}

void StillShift(TActor& A) { A.CalcMoveShift(A.Dir, 0, 0, 1); }

void MoveTiming(TActor& A, const TActionRecord& r) {
  A.MoveTick = r.MoveTick;
  A.MoveCount = 0;
  A.MoveSteps = 1;
}

// The hitting (row 2) and walking (row 1) frames of A, in place (Flat: from
// the row's start).
void HitFrames(TActor& A, const TRaceActionTable& t, bool Flat) {
  Range(A, t[2], Flat);
  A.AttackTick = plat::clock::GetTickCount();
  StillShift(A);
}
void WalkFrames(TActor& A, const TRaceActionTable& t, bool Flat) {
  Range(A, t[1], Flat);
  MoveTiming(A, t[1]);
  StillShift(A);
}

// The standing frame of row 0 at A's idle counter, from First (a counter
// past the row's frames shows the first); the row's frame count becomes A's
// idle frames.
int StandFrame(TActor& A, const TRaceActionTable& t, int First) {
  const TActionRecord& r = t[0];
  A.IdleFrames = r.Frames;
  // With First 80 and 4 frames, counter 2 shows 82, while a counter of 4 or a negative one shows
  // 80, so the index stays inside the row.
  return First + (A.IdleCounter < 0 || A.IdleCounter >= r.Frames ? 0 : A.IdleCounter);
}

}  // namespace

void TKillingHerb::SetRange(const TActionRecord& r, bool Flat) { Range(*this, r, Flat); }

// Chooses a table row by action. The walking and removal rows are read flat, so Dir picks no
// frames there, while the hitting row is read by direction. An action outside the cases keeps the
// previous range, with CurrentFrame already reset to -1.
void TKillingHerb::CalcActorFrame() {
  const TRaceActionTable* t = BeginFrames(*this);
  if (!t) return;
  switch (CurrentAction) {
    case 10:
      SetMonsterStandFrames(*this, *t, true);
      break;
    case 14:
      HitFrames(*this, *t, false);
      break;
    case 20:
      WalkFrames(*this, *t, true);
      break;
    case 21:
      SetRange((*t)[7], true);
      RemoveAtEnd = true;
      break;
    case 32: case 33: case 35:
      SetStruckOrDeathFrames(*this, *t);
      break;
    default:
      break;
  }
}

int TKillingHerb::GetIdleFrame(bool) {
  const TRaceActionTable* t = GetRaceActionTable(Race, Appearance);
  if (!t) return 0;
  // A corpse shows the start of row 7, the same for every direction; other dead monsters hold the
  // last dying frame of their direction.
  if (Dead) return Corpse ? (*t)[7].Start : LastDieFrame(*t, Dir);
  return StandFrame(*this, *t, (*t)[0].Start);
}

// Dir is set to 0 before the base method runs, because the base uses it to find
// direction-dependent frames such as the hitting row.
void TBigHeartMon::CalcActorFrame() {
  Dir = 0;
  TKillingHerb::CalcActorFrame();
}

void TSpiderHouseMon::CalcActorFrame() {
  Dir = 0;
  TKillingHerb::CalcActorFrame();
}

// The attack is handled here with row 3 and arms a ten-image effect that Run starts later; the
// other actions go to the base class.
void TCentipedeKingMon::CalcActorFrame() {
  if (CurrentAction == 14) {
    const TRaceActionTable* t = BeginFrames(*this);
    if (!t) return;
    Dir = 0;
    SetRange((*t)[3], true);
    EffectPending = true;
    EffectStart = EffectFrame = 0;
    EffectEnd = 9;
    EffectFrameTime = 62;
    StillShift(*this);
    return;
  }
  if (CurrentAction != 21) Dir = 0;
  TKillingHerb::CalcActorFrame();
}

void TCentipedeKingMon::Run() {
  const int a = CurrentAction;
  if (a == 5 || a == 9 || a == 11 || a == 13) return;
  // The effect waits for the sixth frame of the attack: with StartFrame 50 it begins once
  // CurrentFrame reaches 55. Clearing the pending flag keeps later calls from restarting it.
  if (EffectPending && CurrentFrame - StartFrame > 4) {
    EffectPending = false;
    UseEffect = true;
    EffectTick = plat::clock::GetTickCount();
    EffectFrame = 0;
    LoadEffect();
  }
  // The effect has its own clock, apart from the body's frames. Once frame 9 has had its time,
  // UseEffect goes off and the drawing stops.
  if (UseEffect && MoreThanElapsed(EffectTick, EffectFrameTime)) {
    EffectTick = plat::clock::GetTickCount();
    if (EffectFrame < EffectEnd) {
      ++EffectFrame;
      LoadEffect();
    } else {
      UseEffect = false;
    }
  }
  TActor::Run();
}

// While the effect is off the old texture pointer stays in place, which is why DrawEff tests
// UseEffect as well as the pointer. Effect frame 3 loads image 103 and refreshes the offsets with
// it.
void TCentipedeKingMon::LoadEffect() {
  if (UseEffect)
    EffectTexture = AsDXTexture(GetLibImageXY(LibraryByName("Mon15"), 100 + EffectFrame - EffectStart, EffectPX, EffectPY));
}

void TCentipedeKingMon::LoadSurface() {
  TActor::LoadSurface();
  LoadEffect();
}

void TCentipedeKingMon::DrawEff(TDXTexture* Surface, int X_, int Y_) {
  try {
    if (UseEffect && EffectTexture)
      DrawBlend(Surface, X_ + EffectPX + ShiftX, Y_ + EffectPY + ShiftY, EffectTexture, true);
  } catch (...) {
    DebugOut("TCentipedeKingMon.DrawEff");
  }
}

// Whatever the action, the body gets the fixed range 0 to 1 at 400 ms; the table supplies only the
// timing of action 20. Without a table the method stops before setting the range.
void TDragonBody::CalcActorFrame() {
  Dir = 0;
  const TRaceActionTable* t = BeginFrames(*this);
  if (!t) return;
  if (CurrentAction == 20) {
    MoveTick = (*t)[1].FrameTime;
    MoveCount = 0;
    MoveSteps = 1;
    StillShift(*this);
  }
  StartFrame = 0;
  EndFrame = 1;
  FrameTime = 400;
  FrameTick = plat::clock::GetTickCount();
}

void TDragonBody::LoadSurface() {
  // CurrentFrame plays no part in the image index, so stepping between frames 0 and 1 leaves the
  // picture unchanged.
  Body = AsDXTexture(GetLibImageXY(LibraryByName("Dragon"), BodyOffset, BodyPX, BodyPY));
}

void TDragonBody::DrawEff(TDXTexture* Surface, int X_, int Y_) {
  try {
    if (!BeginMonsterDraw(*this)) return;
    if (Body) DrawBlend(Surface, X_ + BodyPX + ShiftX, Y_ + BodyPY + ShiftY, Body, true);
  } catch (...) {
    DebugOut("TDragonBody.DrawEff");
  }
}

void TBeeQueen::CalcActorFrame() {
  const TRaceActionTable* t = BeginFrames(*this);
  if (!t) return;
  switch (CurrentAction) {
    case 10:
      SetMonsterStandFrames(*this, *t, true);
      break;
    case 14:
      HitFrames(*this, *t, true);
      break;
    case 32:
      Range(*this, (*t)[5], true);
      FrameTime = static_cast<uint32_t>(StruckFrameTime);
      break;
    case 33:
      // Start and end are equal, so the dead pose is held: a row starting at 40 with 10 frames
      // gives 49 for both.
      StartFrame = EndFrame = (*t)[6].Start + (*t)[6].Frames - 1;
      FrameTime = (*t)[6].FrameTime;
      FrameTick = plat::clock::GetTickCount();
      break;
    case 35:
      Range(*this, (*t)[6], true);
      break;
    default:
      break;
  }
}

int TBeeQueen::GetIdleFrame(bool) {
  const TRaceActionTable* t = GetRaceActionTable(Race, Appearance);
  if (!t) return 0;
  if (Dead) return (*t)[6].Start + (*t)[6].Frames - 1;
  return StandFrame(*this, *t, (*t)[0].Start);
}

void TKillesert::CalcActorFrame() {
  const TRaceActionTable* t = BeginFrames(*this);
  if (!t) return;
  // Plays an animation on the map at this actor's cell, from the direction's block of ten images:
  // base 430 with Dir 3 starts at 460. Without ActorScene it is skipped and the body frames are
  // still set.
  auto mapEffect = [&](int Base, int Frames) {
    if (ActorScene) ActorScene->AddMapEffect(Dir * 10 + Base, Frames, 100, X, Y, LibraryByName("Mon32"));
  };
  switch (CurrentAction) {
    case 10:
      SetMonsterStandFrames(*this, *t, false);
      break;
    case 14:
      HitFrames(*this, *t, false);
      mapEffect(430, 6);
      break;
    case 20:
      WalkFrames(*this, *t, false);
      break;
    case 21:
      Range(*this, (*t)[7], false);
      RemoveAtEnd = true;
      mapEffect(430, 6);
      break;
    case 32: case 33:
      SetStruckOrDeathFrames(*this, *t);
      break;
    case 35:
      SetStruckOrDeathFrames(*this, *t);
      mapEffect(510, 10);
      break;
    default:
      break;
  }
}

int TKillesert::GetIdleFrame(bool) {
  const TRaceActionTable* t = GetRaceActionTable(Race, Appearance);
  if (!t) return 0;
  if (Dead) return Corpse ? FirstFrame((*t)[7], Dir) : LastDieFrame(*t, Dir);
  return StandFrame(*this, *t, FirstFrame((*t)[0], Dir));
}

TFireDragonGuard::TFireDragonGuard() {
  Dir = 0;
  EffectTexture = nullptr;
}

// Actions 23 and 20018 play row 2 and turn the fire on; every other action shows the single
// standing image for Dir. UseEffect is cleared first, so a new action ends the fire even when no
// table is found.
void TFireDragonGuard::CalcActorFrame() {
  UseEffect = false;
  CurrentFrame = -1;
  BodyOffset = GetMonsterImageBase(Appearance);
  ActionTable = GetRaceActionTable(Race, Appearance);
  if (!ActionTable) return;
  const TRaceActionTable& t = *ActionTable;
  if (CurrentAction == 23 || CurrentAction == 20018) {
    Range(*this, t[2], true);
    if (CurrentAction == 20018) FrameTime = t[2].FrameTime + 80u;
    UseEffect = true;
  } else {
    StartFrame = EndFrame = t[0].Start + Dir;
    FrameTime = t[0].FrameTime;
    FrameTick = plat::clock::GetTickCount();
    IdleFrames = 0;
    Shown = true;
  }
  StillShift(*this);
}

int TFireDragonGuard::GetIdleFrame(bool) {
  const TRaceActionTable* t = GetRaceActionTable(Race, Appearance);
  return t ? (*t)[0].Start + Dir : 0;
}

void TFireDragonGuard::LoadSurface() {
  THGImages* lib = LibraryByName("Dragon");
  const int k = Dir == 1 ? 22 : 2;
  Body = AsDXTexture(GetLibImageXY(lib, BodyOffset + k, BodyPX, BodyPY));
  // The fire runs backwards from the range's last frame.
  if (UseEffect)
    EffectTexture =
        AsDXTexture(GetLibImageXY(lib, BodyOffset + k + EndFrame - (CurrentFrame - StartFrame), EffectPX, EffectPY));
}

// The base draws first so that the fire lies on top of the body. The fire is left out when Blend
// is set.
void TFireDragonGuard::DrawChr(TDXTexture* Surface, int X_, int Y_, bool Blend, bool MainPass) {
  TActor::DrawChr(Surface, X_, Y_, Blend, MainPass);
  if (UseEffect && !Blend && EffectTexture)
    DrawBlend(Surface, X_ + EffectPX + ShiftX, Y_ + EffectPY + ShiftY, EffectTexture, true);
}

void TRemoteandnearattackBoss::CalcActorFrame() {
  UseEffect = false;
  CurrentFrame = -1;
  BodyOffset = GetMonsterImageBase(Appearance);
  ActionTable = GetRaceActionTable(Race, Appearance);
  if (!ActionTable) return;
  const TRaceActionTable& t = *ActionTable;
  auto magic = [&](int Id) {
    // The id serves as both magic id and effect number, and the effect runs from this cell to the
    // stored target. Without MonsterScene only the body animates.
    if (MonsterScene) MonsterScene->NewMonsterMagic(this, Id, Id, X, Y, TargetX, TargetY, TargetId, 1, true, 0);
  };
  switch (CurrentAction) {
    case 9: case 11:
      Range(*this, t[0], false);
      // Range has to come first because the step count is taken from its limits: frames 10 to 15
      // give 6 steps for one cell.
      CalcMoveShift(Dir, 1, 0, EndFrame - StartFrame + 1);
      break;
    case 10:
      SetMonsterStandFrames(*this, t, false);
      break;
    case 14:
      Range(*this, t[3], false);
      break;
    case 20: case 21:
      Range(*this, t[7], false);
      StillShift(*this);
      break;
    case 22:
      Range(*this, t[2], false);
      magic(105);
      break;
    case 20018:
      Range(*this, t[2], false);
      magic(104);
      break;
    case 32:
      Range(*this, t[5], false);
      break;
    case 33:
      StartFrame = EndFrame = LastDieFrame(t, Dir);
      FrameTime = t[6].FrameTime;
      FrameTick = plat::clock::GetTickCount();
      break;
    case 35:
      Range(*this, t[6], false);
      break;
    default:
      break;
  }
}

int TRemoteandnearattackBoss::GetIdleFrame(bool) {
  const TRaceActionTable* t = GetRaceActionTable(Race, Appearance);
  return t ? (*t)[0].Start : 0;
}

void TRemoteandnearattackBoss::LoadSurface() {
  TActor::LoadSurface();
  BodyLayer = AsDXTexture(GetLibImageXY(GetMonsterLibrary(Appearance), BodyOffset + CurrentFrame, BodyLayerPX, BodyLayerPY));
  Backdrop = AsDXTexture(GetLibImage(LibraryByName("Mon34"), 6568));
}

void TRemoteandnearattackBoss::Run() {
  const int a = CurrentAction;
  if (a == 5 || a == 9 || a == 11 || a == 13) return;
  // DecorFrame shows 1, 2, 3 and 4 for about 150 ms each. The wrap to 0 leaves DecorTick alone, so
  // the next call finds the time already elapsed and moves on to 1.
  if (MoreThanElapsed(DecorTick, 150)) {
    if (DecorFrame > 3) {
      DecorFrame = 0;  // frame 0 lasts one call
    } else {
      ++DecorFrame;
      DecorTick = plat::clock::GetTickCount();
    }
  }
  THGImages* lib = LibraryByName("Mon34");
  for (size_t i = 0; i < kDecorRows.size(); ++i)
    Decor[i] = AsDXTexture(GetLibImageXY(lib, kDecorRows[i].Base + DecorFrame, DecorPX[i], DecorPY[i]));
  TMonsterStepHooks hooks;
  hooks.End = [this] { CurrentAction = 0; };
  MonsterFrameStep(*this, true, hooks);
}

// Draws from back to front without calling the base method: first attached pass, backdrop, body
// layer, decorations, second attached pass, status marks. Moving the backdrop later would let it
// cover the boss.
void TRemoteandnearattackBoss::DrawChr(TDXTexture* Surface, int X_, int Y_, bool Blend, bool) {
  if (!BeginMonsterDraw(*this)) return;
  const uint8_t tint = GetStateTint();
  DrawAttachedAnim(Surface, X_, false, Y_);
  if (Backdrop) DrawBody(Surface, Backdrop, X_ + ShiftX - 340, Y_ + ShiftY - 490, Blend, tint, false);
  if (BodyLayer)
    DrawImage(Surface, X_ + BodyLayerPX + ShiftX, Y_ + BodyLayerPY + ShiftY, BodyLayer->GetClientRect(), BodyLayer, true);
  for (size_t i = 0; i < kDecorRows.size(); ++i)
    if (Decor[i])
      DrawBlend(Surface, X_ + ShiftX + DecorPX[i] + kDecorRows[i].DX, Y_ + ShiftY + DecorPY[i] + kDecorRows[i].DY,
                Decor[i], true);
  DrawAttachedAnim(Surface, X_, true, Y_);
  DrawStatusMarks(Surface, X_, Y_);
}

// The base method also sets up action 20; row 3 then replaces that range, so the base call must
// stay first.
void TpjMon::CalcActorFrame() {
  TActor::CalcActorFrame();
  if (!ActionTable || CurrentAction != 20) return;
  Range(*this, (*ActionTable)[3], false);
  IdleFrames = (*ActionTable)[3].Frames;
  StillShift(*this);
}

void TpjMon::LoadSurface() {
  TActor::LoadSurface();
  // Cleared first so that a distance of 0, a missing library or an exception leaves no picture
  // from an earlier frame.
  UnderTexture = nullptr;
  try {
    const int d = UnderDistance(Appearance);
    THGImages* lib = GetMonsterLibrary(Appearance);
    if (lib && d != 0) {
      // Playing backwards mirrors the frame within the range: in 10 to 15, frame 12 loads 13.
      const int frame = Reverse ? EndFrame - (CurrentFrame - StartFrame) : CurrentFrame;
      UnderTexture = AsDXTexture(GetLibImageXY(lib, BodyOffset + d + frame, UnderPX, UnderPY));
    }
  } catch (...) {
  }
}

// The under image is drawn before the base draws the body, so the body covers it.
void TpjMon::DrawChr(TDXTexture* Surface, int X_, int Y_, bool Blend, bool MainPass) {
  if (!BeginMonsterDraw(*this)) return;
  if (UnderTexture)
    DrawImage(Surface, X_ + UnderPX + ShiftX, Y_ + UnderPY + ShiftY, UnderTexture->GetClientRect(), UnderTexture, true);
  TActor::DrawChr(Surface, X_, Y_, Blend, MainPass);
}
