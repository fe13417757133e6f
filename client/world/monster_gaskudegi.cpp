// The effect-layer monsters: attack and die layers, the spells some of
// them ask for at the end of their attack layer, and the skeleton king's
// fireball.

#include "client/world/monster_gaskudegi.h"

#include <array>

#include "client/engine/debug_out.h"
#include "client/engine/dx_image_texture.h"
#include "client/engine/dx_texture.h"
#include "client/engine/effect_drawing.h"
#include "client/engine/sound_list.h"
#include "client/state/library_lookups.h"
#include "client/state/library_table.h"
#include "client/state/map_geometry.h"
#include "client/world/actor_host.h"
#include "client/world/effect_image.h"
#include "client/world/monster_common.h"
#include "client/world/monster_host.h"
#include "shared/delphi/ticks.h"

namespace {


// Which direction picks a layer's run of images (10 a direction, 8 for
// race 24): none (no layer), flat, Dir, AttackDir or AttackDir16.
enum class TBy : uint8_t { None, Flat, Dir, AttackDir, AttackDir16 };

// The plain layer rows: attack layer (library, first image, by, images a
// direction) and die layer (library, first image, by).
struct TLayerRow {
  uint8_t Race;
  const char* AttackLib;
  int16_t AttackBase;
  TBy AttackBy;
  // Distance in images from one direction's run to the next, so it must match how the library is
  // laid out. The die layer has no such field: LoadSurface uses a fixed step of 10 for it.
  uint8_t AttackStep;
  const char* DieLib;
  int16_t DieBase;
  TBy DieBy;
};
// LoadSurface adds the direction times the step and the counter offset to the first image. Race 24
// facing 3 at offset 2 gets 760 + 3 * 8 + 2 = 786. A race listed here leaves LoadSurface before
// its switch, so a race must not have both a row and a case there.
constexpr std::array<TLayerRow, 20> kLayerRows = {{
    {16, "Mon3", 1444, TBy::AttackDir, 10, nullptr, 0, TBy::None},
    {20, "Mon4", 1800, TBy::AttackDir, 10, nullptr, 0, TBy::None},
    {21, "Mon4", 1900, TBy::AttackDir, 10, nullptr, 0, TBy::None},
    {24, "Mon1", 760, TBy::Dir, 8, nullptr, 0, TBy::None},
    {39, "Mon31", 2290, TBy::Dir, 10, "Mon31", 2370, TBy::Flat},
    {40, "Mon5", 350, TBy::AttackDir16, 10, "Mon5", 340, TBy::Flat},
    {52, "Mon4", 3590, TBy::AttackDir, 10, nullptr, 0, TBy::None},
    {53, "Mon3", 3590, TBy::AttackDir, 10, nullptr, 0, TBy::None},
    {59, "Mon32", 3010, TBy::Dir, 10, "Mon32", 3090, TBy::Dir},
    {64, "Mon20", 720, TBy::AttackDir, 10, nullptr, 0, TBy::None},
    {65, nullptr, 0, TBy::None, 0, "Mon20", 350, TBy::Flat},
    {66, nullptr, 0, TBy::None, 0, "Mon20", 1600, TBy::Flat},
    {67, nullptr, 0, TBy::None, 0, "Mon20", 1160, TBy::Dir},
    {68, nullptr, 0, TBy::None, 0, "Mon20", 1600, TBy::Flat},
    {86, "Mon32", 2570, TBy::Dir, 10, nullptr, 0, TBy::None},
    {87, "Mon32", 3530, TBy::Dir, 10, nullptr, 0, TBy::None},
    {88, "Mon32", 5090, TBy::Dir, 10, "Mon32", 5173, TBy::Dir},
    {96, "Mon25", 426, TBy::Dir, 10, nullptr, 0, TBy::None},
    {97, "Mon25", 932, TBy::Dir, 10, nullptr, 0, TBy::None},
    {104, "Mon26", 420, TBy::Dir, 10, nullptr, 0, TBy::None},
    // Races with rules of their own (82, 85, 89, 100, 105 to 108) are below.
}};

// Races whose dying shows the die layer.
constexpr std::array<uint8_t, 9> kDieLayerRaces = {39, 40, 59, 65, 66, 67, 68, 88, 100};

// The result points into the static table and stays valid. nullptr means that the race has no
// plain row, and LoadSurface then goes on to its switch.
const TLayerRow* LayerRowOf(uint8_t Race) {
  for (const TLayerRow& r : kLayerRows)
    if (r.Race == Race) return &r;
  return nullptr;
}

}  // namespace

TGasKuDeGi::TGasKuDeGi() {
  EffectTexture = nullptr;
  DieEffectTexture = nullptr;
  UseEffect = false;
  DieEffect = false;
}

void TGasKuDeGi::SetRange(const TActionRecord& r, bool Flat, int Shift) { SetMonsterRange(*this, r, Flat, Shift); }

// Uses the FrameTime that SetRange has just taken from the record, so SetRange has to come first;
// otherwise the layer would run at the previous action's speed.
void TGasKuDeGi::StartEffectCounter(int First, int Last) { StartMonsterCounter(*this, First, Last, FrameTime); }

// Turns CurrentAction into a frame range and, for attacks, an effect counter. Subclasses override
// it and call back here for the actions they don't handle.
void TGasKuDeGi::CalcActorFrame() {
  CurrentFrame = -1;
  BodyOffset = GetMonsterImageBase(Appearance);
  ActionTable = GetRaceActionTable(Race, Appearance);
  // Without a table the previous action's StartFrame and EndFrame remain, and ActionTable is left
  // null. TExplosionSpider tests that null before it builds on the range.
  if (!ActionTable) return;
  const TRaceActionTable& t = *ActionTable;
  switch (CurrentAction) {
    case 10:
      SetMonsterStandFrames(*this, t);
      break;
    case 11:
      SetMonsterWalkFrames(*this, t, Dir);
      break;
    case 14: case 23: {
      // Races 82 and 89 keep the frames of action 23 in the same record, 180 frames further on
      // than those of action 14.
      SetRange(t[2], false, CurrentAction == 23 && (Race == 82 || Race == 89) ? 180 : 0);
      CalcMoveShift(Dir, 0, 0, 1);
      // For race 96 the counter is set up below, but the layer is not switched on yet. GasStep
      // does that when the body reaches offset 2 of action 14.
      if (Race != 96) UseEffect = true;
      AttackDir = Dir;
      // Race 20's counter runs one step longer than its body frames. The layer can finish because
      // Run does not clear UseEffect when the action ends.
      StartEffectCounter(StartFrame, Race == 20 ? EndFrame + 1 : EndFrame);
      TActor* target = ActorScene ? ActorScene->FindActor(TargetId) : nullptr;
      if (target) {
        int sx = 0, sy = 0, tx = 0, ty = 0;
        ActorScene->CellToScreen(X, Y, sx, sy);
        ActorScene->CellToScreen(target->X, target->Y, tx, ty);
        // The sixteenth is measured between screen points, not cells, so that the layer points
        // where the target is seen. A target found here implies that ActorScene is set.
        AttackDir16 = GetDirection16(sx, sy, tx, ty);
      } else {
        // With no target to aim at, the eight directions are doubled into sixteenths: direction 3
        // becomes 6.
        AttackDir16 = AttackDir * 2;
      }
      // The first sound plays at once. HitSound is only stored here; AskSpell plays it when the
      // scene accepts the spell.
      if (Race == 100) {
        CastSound = 11000;
        HitSound = 11002;
        PlaySoundByIndex(11000);
      }
      break;
    }
    // Uses the same body record as the plain attack but leaves AttackDir and AttackDir16 as they
    // were. For race 100, CurrentAction later selects both the layer and the spell, so the two
    // attacks stay apart.
    case 20018:
      SetRange(t[2], false);
      UseEffect = true;
      StartEffectCounter(StartFrame, EndFrame);
      CalcMoveShift(Dir, 0, 0, 1);
      CastSound = 11010;
      HitSound = 11012;
      PlaySoundByIndex(11010);
      break;
    case 32: case 33:
      SetStruckOrDeathFrames(*this, t);
      break;
    case 34:
      // Flat, so these frames are the same whichever way the monster faces.
      SetRange(t[7], true);
      break;
    case 35:
      SetStruckOrDeathFrames(*this, t);
      // DieEffect stays set until the action ends, when GasStep's End hook clears it. A race with
      // a die layer must be in this list as well as in LoadSurface, or the layer is never loaded.
      for (uint8_t r : kDieLayerRaces)
        if (r == Race) DieEffect = true;
      break;
    default:
      break;
  }
}

int TGasKuDeGi::GetIdleFrame(bool WarPose) { return TActor::GetIdleFrame(WarPose); }

// Called from GasStep straight after the counter step. With a counter over 80..85 nothing is asked
// before frame 84. Races and actions without a spell leave with magic 0.
void TGasKuDeGi::AskSpell() {
  if (!UseEffect || EffectFrame < EffectEnd - 1) return;
  int magic = 0;
  if (Race == 82 && CurrentAction == 23) magic = 103;
  if (Race == 100 && CurrentAction == 23) magic = 100;
  if (Race == 100 && CurrentAction == 20018) magic = 101;
  if (magic == 0) return;
  if (Race == 82) EffectTexture = nullptr;
  // The spell goes from the monster's own cell to the stored target. HitSound depends on the
  // result, so a refused request makes no hit sound.
  if (MonsterScene && MonsterScene->NewMonsterMagic(this, magic, magic, X, Y, TargetX, TargetY, TargetId, 1, true, 0))
    PlaySoundByIndex(HitSound);
}

// The shared step behind Run here and in TSkeletonKingMon. The order in BeforeBody matters: race
// 96 may switch its layer on, then the counter moves, and then AskSpell looks at the counter's new
// position.
bool TGasKuDeGi::GasStep(bool Spells, bool EndClearsEffect) {
  TMonsterStepHooks hooks;
  hooks.BeforeBody = [this, Spells] {
    if (Race == 96 && CurrentAction == 14 && FrameOffset() == 2) UseEffect = true;
    StepEffectCounter(*this);
    if (Spells) AskSpell();
  };
  hooks.End = [this, EndClearsEffect] {
    CurrentAction = 0;
    DieEffect = false;
    // When this is skipped, the layer outlives the body action and StepEffectCounter switches it
    // off at EffectEnd.
    if (EndClearsEffect) UseEffect = false;
  };
  return MonsterFrameStep(*this, true, hooks);
}

void TGasKuDeGi::Run() { GasStep(true, false); }

void TGasKuDeGi::LoadAttackLayer(const char* Library, int Index) {
  // The lookup also fills EffectPX and EffectPY, the image's own drawing offset. Texture and
  // offset belong together, so they are replaced in one call.
  EffectTexture = AsDXTexture(GetLibImageXY(LibraryByName(Library), Index, EffectPX, EffectPY));
}

void TGasKuDeGi::LoadDieLayer(const char* Library, int Index) {
  DieEffectTexture = AsDXTexture(GetLibImageXY(LibraryByName(Library), Index, DieEffectPX, DieEffectPY));
}

// The parent's images are loaded first, then the layers on top. Layer textures are not cleared
// when their flag is off; DrawEff tests the flag before it uses them.
void TGasKuDeGi::LoadSurface() {
  TActor::LoadSurface();
  const int eff = EffectOffset(), cur = FrameOffset(), a = CurrentAction;
  if (const TLayerRow* r = LayerRowOf(Race)) {
    auto dirOf = [&](TBy By) {
      switch (By) {
        case TBy::Dir: return static_cast<int>(Dir);
        case TBy::AttackDir: return AttackDir;
        case TBy::AttackDir16: return AttackDir16;
        default: return 0;
      }
    };
    if (UseEffect && r->AttackBy != TBy::None)
      LoadAttackLayer(r->AttackLib, r->AttackBase + dirOf(r->AttackBy) * r->AttackStep + eff);
    // The die layer adds the body's offset, not the effect counter's, so it keeps step with the
    // dying frames. Race 59 facing 2 at body offset 3 gets 3090 + 20 + 3 = 3113.
    if (DieEffect && r->DieBy != TBy::None) LoadDieLayer(r->DieLib, r->DieBase + dirOf(r->DieBy) * 10 + cur);
    return;
  }
  const int d = Dir;
  switch (Race) {
    case 82:
      if (UseEffect && a == 23) LoadAttackLayer("Mon32", 4130 + eff);
      break;
    case 85:
      // Direction 0 comes last in this library: directions 1 to 7 start at 1760 to 1820, and
      // direction 0 follows at 1830.
      if (UseEffect) LoadAttackLayer("Mon32", d == 0 ? 1830 + eff : 1750 + d * 10 + eff);
      break;
    case 89:
      if (UseEffect) LoadAttackLayer("Mon32", (a == 23 ? 5770 : 5690) + d * 10 + eff);
      break;
    case 100:
      if (UseEffect) {
        if (a == 23) LoadAttackLayer("Magic5", 100 + eff);
        if (a == 20018) LoadAttackLayer("Magic5", 280 + eff);
      }
      // Counted back from the body's last frame. Facing 2, the last frame shows 1180 + 18 = 1198
      // and the one before it 1197.
      if (DieEffect) LoadDieLayer("Mon18", 1180 + d * 9 + CurrentFrame - EndFrame);
      // Fetched on each load whatever the action, from the absolute body frame. DrawChr hands it
      // on as the layer under the body.
      UnderTexture = AsDXTexture(GetLibImageXY(LibraryByName("Mon18"), CurrentFrame + 560, UnderPX, UnderPY));
      break;
    // 105 to 108 fetch their attack layer whatever UseEffect says.
    case 105:
      // Action 23 also sets UseEffect, so the texture has to be dropped here; otherwise DrawEff
      // would go on showing the image left from an earlier attack.
      if (a == 23)
        EffectTexture = nullptr;
      else
        LoadAttackLayer("Mon26", 930 + d * 10 + eff);
      break;
    case 106:
      LoadAttackLayer("Mon26", (a == 23 ? 2570 : 2650) + d * 10 + eff);
      break;
    case 107:
      if (a == 23)
        EffectTexture = nullptr;
      else
        LoadAttackLayer("Mon27", 1180 + eff);
      break;
    case 108:
      // The reverse of race 105: only action 23 has a layer, and any other action drops the
      // texture so that no old image is drawn.
      if (a == 23)
        LoadAttackLayer("Mon27", 1610 + d * 10 + eff);
      else
        EffectTexture = nullptr;
      break;
    default:
      break;
  }
}

void TGasKuDeGi::DrawChr(TDXTexture* Surface, int X_, int Y_, bool Blend, bool) {
  if (!BeginMonsterDraw(*this)) return;
  // The slot for a layer over the body stays empty because this family draws its attack and die
  // layers in DrawEff.
  DrawMonsterChr(*this, Surface, X_, Y_, Blend, Race == 100 ? UnderTexture : nullptr, UnderPX, UnderPY, nullptr, 0,
                 0);
}

// Adds the image offset and the actor's movement shift, so the layers travel with the body between
// cells. Flag and texture are both tested, since a flag can be set before any image was found.
void TGasKuDeGi::DrawEff(TDXTexture* Surface, int X_, int Y_) {
  try {
    if (UseEffect && EffectTexture)
      DrawBlend(Surface, X_ + EffectPX + ShiftX, Y_ + EffectPY + ShiftY, EffectTexture, true);
    if (DieEffect && DieEffectTexture)
      DrawBlend(Surface, X_ + DieEffectPX + ShiftX, Y_ + DieEffectPY + ShiftY, DieEffectTexture, true);
  } catch (...) {
    DebugOut("TGasKuDeGi.DrawEff");
  }
}

// Raises the light to at least 2 while the layer runs: Light 0 or 1 gives 2, and Light 3 stays 3.
// The stored Light is not changed.
int TFireCowFaceMon::GetLightLevel() { return UseEffect && Light < 2 ? 2 : Light; }

int TCowFaceKing::GetLightLevel() { return UseEffect && Light < 2 ? 2 : Light; }

// Moves the layer from the attack to the death: the parent switches it on for action 14, so it is
// switched off again here, and action 35 starts the counter over the dying frames.
void TExplosionSpider::CalcActorFrame() {
  TGasKuDeGi::CalcActorFrame();
  if (!ActionTable) return;
  if (CurrentAction == 14) UseEffect = false;
  if (CurrentAction == 35) {
    StartEffectCounter(StartFrame, EndFrame);
    UseEffect = true;
  }
}

void TExplosionSpider::LoadSurface() {
  TGasKuDeGi::LoadSurface();
  // The same run for all directions. It goes into the attack layer, not the die layer, so it
  // follows the effect counter.
  if (UseEffect) LoadAttackLayer("Mon14", 730 + EffectOffset());
}

// Takes over both attacks because the parent reads record 2 for either; here action 23 has record
// 3 to itself. Only action 23 starts a layer.
void TElectronicScolpionMon::CalcActorFrame() {
  const TRaceActionTable* t = GetRaceActionTable(Race, Appearance);
  if (!t || (CurrentAction != 14 && CurrentAction != 23)) {
    TGasKuDeGi::CalcActorFrame();
    return;
  }
  CurrentFrame = -1;
  BodyOffset = GetMonsterImageBase(Appearance);
  ActionTable = t;
  SetRange((*t)[CurrentAction == 14 ? 2 : 3], false);
  AttackTick = plat::clock::GetTickCount();
  CalcMoveShift(Dir, 0, 0, 1);
  if (CurrentAction == 23) {
    UseEffect = true;
    AttackDir = Dir;
    StartEffectCounter(StartFrame, EndFrame);
  }
}

void TElectronicScolpionMon::LoadSurface() {
  TGasKuDeGi::LoadSurface();
  // Uses the direction stored when the attack began, so a later turn does not change the layer.
  // AttackDir 2 at offset 1 gives 20 + 430 + 1 = 451.
  if (Race == 60 && CurrentAction == 23 && UseEffect) LoadAttackLayer("Mon19", AttackDir * 10 + 430 + EffectOffset());
}

void TBossPigMon::LoadSurface() {
  TGasKuDeGi::LoadSurface();
  if (Race == 61 && UseEffect) LoadAttackLayer("Mon19", AttackDir * 10 + 860 + EffectOffset());
}

// Actions 14, 23 and 35 each run a layer on the effect counter. Dying does not set DieEffect here,
// so its layer is shown through EffectTexture.
void TKingOfSculpureKingMon::CalcActorFrame() {
  const TRaceActionTable* t = GetRaceActionTable(Race, Appearance);
  const int a = CurrentAction;
  if (!t || (a != 14 && a != 23 && a != 35)) {
    TGasKuDeGi::CalcActorFrame();
    return;
  }
  CurrentFrame = -1;
  BodyOffset = GetMonsterImageBase(Appearance);
  ActionTable = t;
  if (a == 35) {
    const TActionRecord& r = (*t)[6];
    SetRange(r, false);
    // Counts from the record's start, whatever the direction. LoadSurface uses only the distance
    // from EffectStart, so just the number of steps matters: 10 frames give offsets 0 to 9.
    StartEffectCounter(r.Start, r.Start + r.Frames - 1);
  } else {
    SetRange((*t)[a == 14 ? 2 : 3], false);
    AttackTick = plat::clock::GetTickCount();
    CalcMoveShift(Dir, 0, 0, 1);
    AttackDir = Dir;
    StartEffectCounter(StartFrame, EndFrame);
  }
  UseEffect = true;
}

void TKingOfSculpureKingMon::LoadSurface() {
  TGasKuDeGi::LoadSurface();
  if (Race != 62 || !UseEffect) return;
  const int eff = EffectOffset();
  switch (CurrentAction) {
    case 14: LoadAttackLayer("Mon19", AttackDir * 10 + 1490 + eff); break;
    case 23: LoadAttackLayer("Mon19", AttackDir * 10 + 1380 + eff); break;
    case 35: LoadAttackLayer("Mon19", 1470 + eff); break;
    default: break;
  }
}

// Nearly every action of this monster carries a layer, including walking and being struck, so
// these are set up here and the rest go to the parent.
void TSkeletonKingMon::CalcActorFrame() {
  const TRaceActionTable* t = GetRaceActionTable(Race, Appearance);
  const int a = CurrentAction;
  const bool own = a == 9 || a == 11 || a == 14 || a == 22 || a == 23 || a == 32 || a == 35;
  if (!t || !own) {
    TGasKuDeGi::CalcActorFrame();
    return;
  }
  CurrentFrame = -1;
  BodyOffset = GetMonsterImageBase(Appearance);
  ActionTable = t;
  // For layers that need only an offset: a record starting at 80 with 6 frames counts 80..85,
  // which LoadSurface reads as 0 to 5.
  auto flatCounter = [&](const TActionRecord& r) { StartEffectCounter(r.Start, r.Start + r.Frames - 1); };
  switch (a) {
    case 9: case 11:
      // Action 9 moves the monster against the way it faces. Dir itself is unchanged, so the
      // frames still show it facing forward.
      SetMonsterWalkFrames(*this, *t, a == 9 ? ReverseDirection(Dir) : Dir);
      flatCounter((*t)[1]);
      break;
    case 14: case 22: case 23:
      // Action 22 has record 3. Actions 14 and 23 share record 2, with the frames of 23 lying 80
      // further on.
      SetRange((*t)[a == 22 ? 3 : 2], false, a == 23 ? 80 : 0);
      AttackTick = plat::clock::GetTickCount();
      CalcMoveShift(Dir, 0, 0, 1);
      AttackDir = Dir;
      StartEffectCounter(StartFrame, EndFrame);
      break;
    case 32:
      SetRange((*t)[5], false);
      flatCounter((*t)[5]);
      break;
    default:  // 35
      SetRange((*t)[6], false);
      flatCounter((*t)[6]);
      break;
  }
  UseEffect = true;
}

void TSkeletonKingMon::Run() {
  // GasStep is true only when the frame time had passed, so the fireball below is made on the step
  // that reaches offset 4 and not again on each Run while that frame is shown.
  if (!GasStep(false, true)) return;
  if (CurrentAction == 22 && FrameOffset() == 4 && MonsterScene) {
    TFlyLook look;
    look.Library = "Mon20";
    look.FirstImage = 3573;
    look.FrameTime = 40;
    MonsterScene->NewFlyObject(this, X, Y, TargetX, TargetY, TargetId, 12, look);
  }
}

// The runs differ in length: 10 images a direction for walking and attacks, 2 for being struck, 4
// for dying. Action 35 facing 3 at offset 2 gives 12 + 3400 + 2 = 3414.
void TSkeletonKingMon::LoadSurface() {
  TGasKuDeGi::LoadSurface();
  if (Race != 63 || !UseEffect) return;
  const int eff = EffectOffset(), d = Dir;
  switch (CurrentAction) {
    case 11: LoadAttackLayer("Mon20", d * 10 + 3060 + eff); break;
    case 14: LoadAttackLayer("Mon20", AttackDir * 10 + 3140 + eff); break;
    case 22: LoadAttackLayer("Mon20", AttackDir * 10 + 3300 + eff); break;
    case 23: LoadAttackLayer("Mon20", AttackDir * 10 + 3220 + eff); break;
    case 32: LoadAttackLayer("Mon20", d * 2 + 3380 + eff); break;
    case 35: LoadAttackLayer("Mon20", d * 4 + 3400 + eff); break;
    default: break;
  }
}

void TBeastMonster::CalcActorFrame() {
  CurrentFrame = -1;
  // A new action drops a cast that was still going, so Run's Advance hook goes back to plain
  // frames unless action 17 starts another.
  Casting = false;
  BodyOffset = GetMonsterImageBase(Appearance);
  const TRaceActionTable* t = GetRaceActionTable(Race, Appearance);
  if (!t) return;
  ActionTable = t;
  switch (CurrentAction) {
    case 14:
      TGasKuDeGi::CalcActorFrame();
      // Must follow the parent's call, which sets the FrameTime passed here. The ground animation
      // has 16 images a direction: facing 3 starts at 3 * 16 + 2220 = 2268.
      if (MonsterScene) MonsterScene->AddNormalDrawEffect(X, Y, "Mon34", Dir * 16 + 2220, 9, FrameTime, true);
      break;
    case 17:
      SetRange((*t)[2], false);
      StartMonsterCast(*this);
      AttackTick = plat::clock::GetTickCount();
      CalcMoveShift(Dir, 0, 0, 1);
      break;
    case 20:
      SetRange((*t)[1], false);
      CalcMoveShift(Dir, 0, 0, 1);
      break;
    case 22: case 23:
      SetRange((*t)[CurrentAction == 22 ? 2 : 3], false);
      AttackTick = plat::clock::GetTickCount();
      CalcMoveShift(Dir, 0, 0, 1);
      break;
    // Listed so that it does not fall to the default, where the parent would start its attack
    // frames, layer and sound.
    case 20018:
      break;
    default:
      TGasKuDeGi::CalcActorFrame();
      break;
  }
}

namespace {
// Gives false whatever the argument; Run hands it to StepCast.
bool NoCastWithoutLaunch(int) { return false; }
}  // namespace

void TBeastMonster::Run() {
  TMonsterStepHooks hooks;
  hooks.FrameTime = [this] { return static_cast<uint32_t>(ShortenedFrameTime(FrameTime)); };
  hooks.Advance = [this] {
    if (Casting) {
      // The hold at the waiting frame gives up after 2001 ms, so a lost
      // launch message cannot leave the monster casting for ever.
      StepCast(2001, NoCastWithoutLaunch);
    } else {
      // This hook replaces the plain advance, so it restarts the frame clock itself. Without that
      // the frame time would count as passed on the next Run too.
      ++CurrentFrame;
      FrameTick = plat::clock::GetTickCount();
    }
  };
  hooks.End = [this] {
    CurrentAction = 0;
    UseEffect = false;
    Casting = false;
  };
  MonsterFrameStep(*this, true, hooks);
}

void TBeastMonster::DrawChr(TDXTexture* Surface, int X_, int Y_, bool Blend, bool MainPass) {
  TGasKuDeGi::DrawChr(Surface, X_, Y_, Blend, MainPass);
  // The cast image is drawn only inside the cast: CastFrame must lie in 0..CastFrames - 1 and not
  // exceed 255. With ten cast frames that means 0 to 9.
  if (!Casting || Spell.EffectNumber <= 0 || CastFrame < 0 || CastFrame > CastFrames - 1 || CastFrame > 255) return;
  THGImages* lib = nullptr;
  int base = 0, px = 0, py = 0;
  // Effect numbers count from 1 and the lookup from 0, which is why numbers of 0 and below were
  // turned away above.
  GetEffectBase(Spell.EffectNumber - 1, 0, lib, base);
  if (TDXTexture* p = AsDXTexture(GetLibImageXY(lib, base + CastFrame, px, py)))
    DrawBlend(Surface, X_ + px + ShiftX, Y_ + py + ShiftY, p, true);
}
