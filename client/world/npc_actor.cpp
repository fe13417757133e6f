/*
 * Animates and draws NPC actors, with one branch for built-in appearances and another for custom
 * ones read from definition records. CalcActorFrame turns the current action into a body frame
 * range and, where there is one, an effect range. Run then steps the effect on its own clock,
 * LoadSurface turns the frame numbers into textures and offsets, and DrawChr and DrawEff put them
 * on the surface. UseEffect gates the whole effect layer. The custom branch looks its definition
 * up again on each call, so CustomAttack is what tells loading and drawing which pair of
 * animations is active.
 */
#include "client/world/npc_actor.h"

#include <cstring>
#include <string>

#include "client/engine/dx_image_texture.h"
#include "client/engine/dx_texture.h"
#include "client/engine/effect_drawing.h"
#include "client/engine/sound_list.h"
#include "client/state/data_loaders.h"
#include "client/state/library_lookups.h"
#include "client/state/library_table.h"
#include "client/state/record_bytes.h"
#include "shared/delphi/random.h"
#include "shared/delphi/rounding.h"
#include "shared/delphi/ticks.h"

namespace {


// Both ends are included, so Between(a, 54, 59) covers six appearances.
bool Between(int v, int lo, int hi) { return v >= lo && v <= hi; }

// Appearances with one picture run for all directions, by operation.
bool FlatTurn(int a) {
  // The three sets differ on purpose-built edges: 82 to 84 are flat when turning and idling but
  // not in FlatAct, while 96 is flat when idling and acting but turns by direction. Check all
  // three when adding an appearance.
  return Between(a, 54, 59) || Between(a, 62, 75) || Between(a, 82, 88) || Between(a, 90, 95);
}
bool FlatIdle(int a) { return FlatTurn(a) || a == 96; }
bool FlatAct(int a) { return Between(a, 54, 59) || Between(a, 62, 75) || Between(a, 85, 88) || Between(a, 90, 96); }

// PX and PY are outputs: the lookup fills in the drawing offsets that belong to the returned
// picture.
TDXTexture* Fetch(THGImages* Lib, int Index, int& PX, int& PY) {
  return AsDXTexture(GetLibImageXY(Lib, Index, PX, PY));
}

// The pointer is borrowed; the library table keeps ownership.
THGImages* Named(int Id) { return Libraries[static_cast<size_t>(Id)].get(); }

}  // namespace

// Both ways of marking an undefined animation come back as an empty string, so callers need to
// test only empty().
std::string CustomNpcLibraryName(const TCustomNpcAnim& Anim) {
  std::string name = Anim.Library.Str();
  return name == "(空)" ? std::string() : name;
}

// Def is written only when the lookup succeeds; after false its contents must not be used.
bool LoadCustomNpcDef(uint16_t Appearance, TCustomNpcDef& Def) {
  const TCustomNpcData* data = FindCustomNpc(std::to_string(Appearance));
  if (!data) return false;
  CopyRecordFromBytes(Def, data->data(), data->size());
  // The length bytes come straight from the record, so they are clamped before a name is read. All
  // eight directions are covered, disabled ones too.
  for (TCustomNpcDir& d : Def.Dirs)
    for (TCustomNpcAnim* a : {&d.Stand, &d.StandEffect, &d.Attack, &d.AttackEffect}) a->Library.ClampLength();
  return true;
}

// Bases are not unique: 42 and 43 share 2580, and 69 and 89 share 4240. The result 0 is a usable
// base rather than an error; appearance 0 has it, and so do those from 100 up, whose pictures
// LoadSurface takes from Npc2.
int GetNpcImageBase(uint16_t a) {
  if (a <= 22) return 60 * a;
  if (a == 23) return 1380;
  // These sit 30 pictures past the regular 60-per-appearance spacing: 24 gives 1470, and 25 gives
  // 1530.
  if (a == 24 || a == 25 || a == 27 || a == 32) return 60 * a + 30;
  if (a == 26 || Between(a, 28, 31) || Between(a, 33, 41)) return 60 * a + 60;
  if (a == 42 || a == 43) return 2580;
  if (Between(a, 44, 47)) return 2640;
  if (Between(a, 48, 50)) return 60 * a - 180;
  switch (a) {
    case 51: return 2880;
    case 52: return 2960;
    case 53: return 4180;
    case 54: return 4490;
    case 55: return 4500;
    case 56: return 4510;
    case 57: return 4520;
    case 58: return 4530;
    case 59: return 4540;
    case 60: return 4060;
    case 61: return 4120;
    case 62: return 3180;
    case 63: return 3120;
    case 64: return 3060;
    case 65: return 3360;
    case 66: return 3380;
    case 67: return 3600;
    case 68: return 3240;
    case 69: return 4240;
    case 70: return 3780;
    case 71: return 3790;
    case 72: return 3800;
    case 73: return 3810;
    case 74: return 3820;
    case 75: return 3830;
    case 76: return 0;
    case 77: return 4550;
    case 78: return 4610;
    case 79: return 4670;
    case 80: return 3840;
    case 81: return 3900;
    case 82: return 3960;
    case 83: return 3980;
    case 84: return 4000;
    case 85: return 4730;
    case 86: return 4731;
    case 87: return 4732;
    case 88: return 4733;
    case 89: return 4240;
    case 90: return 3750;
    case 91: return 3760;
    case 92: return 3770;
    case 93: return 4541;
    case 94: return 4780;
    case 95: return 4810;
    case 96: return 4740;
    default: return 0;
  }
}

// With Dir 6 and only direction 1 enabled, the loop tries 6, 7, 0 and then 1. Dir itself is tried
// first, so an enabled direction is kept.
int NextCustomNpcDir(const TCustomNpcDef& Def, uint8_t Dir) {
  for (int i = 0; i < 8; ++i) {
    const int d = (Dir + i) % 8;
    if (Def.DirEnabled[d] != 0) return d;
  }
  return -1;
}

TNpcActor::TNpcActor() = default;
TNpcActor::~TNpcActor() = default;

// The returned pointer points into the caller's Def, so Def must outlive its use. Since Dir is
// overwritten, later calls start from a direction that is already enabled.
const TCustomNpcDir* TNpcActor::CustomDir(TCustomNpcDef& Def) {
  if (!LoadCustomNpcDef(Appearance, Def)) return nullptr;
  const int d = NextCustomNpcDir(Def, Dir);
  if (d < 0) return nullptr;
  Dir = static_cast<uint8_t>(d);
  return &Def.Dirs[d];
}

// The end frame is itself shown, because Run advances while EffectFrame is below EffectEnd.
// StartEffect(60, 7, 500) therefore cycles through frames 60 to 67, changing once more than 500 ms
// have passed.
void TNpcActor::StartEffect(int Start, int Frames, uint32_t FrameTime_) {
  UseEffect = true;
  EffectStart = EffectFrame = Start;
  EffectEnd = Start + Frames;
  EffectTick = plat::clock::GetTickCount();
  EffectFrameTime = FrameTime_;
}

void TNpcActor::CalcActorFrame() {
  Casting = false;
  CurrentFrame = -1;
  const int a = Appearance;
  if (IsCustom()) {
    CustomAttack = false;
    TCustomNpcDef def;
    const TCustomNpcDir* d = CustomDir(def);
    if (!d) return;
    // Ends are inclusive here as well, but one is subtracted from the stored count: Start 10 with
    // 4 frames plays 10 to 13. An effect without a library name switches the layer off, so an
    // earlier effect does not linger.
    auto play = [&](const TCustomNpcAnim& body, const TCustomNpcAnim& effect) {
      StartFrame = body.Start;
      EndFrame = StartFrame + body.Frames - 1;
      FrameTime = body.FrameTime;
      FrameTick = plat::clock::GetTickCount();
      IdleFrames = body.Frames;
      UseEffect = !CustomNpcLibraryName(effect).empty();
      if (UseEffect) {
        EffectStart = EffectFrame = effect.Start;
        EffectEnd = EffectStart + effect.Frames - 1;
        EffectTick = plat::clock::GetTickCount();
        EffectFrameTime = effect.FrameTime;
      }
    };
    // An attack without a library falls through to the stand animation, and CustomAttack stays
    // false so that loading and drawing also use the stand pair.
    if (CurrentAction == 14 && !CustomNpcLibraryName(d->Attack).empty()) {
      CustomAttack = true;
      play(d->Attack, d->AttackEffect);
    } else if (CurrentAction == 10 || CurrentAction == 14) {
      play(d->Stand, d->StandEffect);
      CalcMoveShift(Dir, 0, 0, 1);
    }
    return;
  }
  // Set before the table lookup, so the picture base is right even when the race has no action
  // table.
  BodyOffset = GetNpcImageBase(Appearance);
  const TRaceActionTable* t = GetRaceActionTable(Race, Appearance);
  if (!t) return;
  // Built-in NPCs face only three ways, so direction 5 becomes 2. This must come before FirstFrame
  // picks a frame by direction.
  Dir = static_cast<uint8_t>(Dir % 3);
  const TActionRecord& r0 = (*t)[0];
  const TActionRecord& r2 = (*t)[2];
  // Sets an inclusive body range: a record of 4 frames from first 30 gives 30 to 33.
  auto range = [&](const TActionRecord& r, int first) {
    StartFrame = first;
    EndFrame = first + r.Frames - 1;
    FrameTime = r.FrameTime;
    FrameTick = plat::clock::GetTickCount();
    IdleFrames = r.Frames;
    CalcMoveShift(Dir, 0, 0, 1);
  };
  switch (CurrentAction) {
    case 10:
      if (FlatTurn(a)) {
        range(r0, r0.Start);
        if (Between(a, 54, 59) || Between(a, 62, 64) || a == 68 || a == 69 || Between(a, 82, 88) ||
            Between(a, 93, 95))
          UseEffect = false;
        else
          StartEffect(r0.Start + (a == 67 ? 60 : a == 65 || a == 66 ? 180 : 4), 3, 600);
      } else {
        range(r0, FirstFrame(r0, Dir));
        // The UseEffect test lets a running effect continue when the NPC turns again, instead of
        // jumping back to its first picture.
        if ((a == 33 || a == 34 || a == 96) && !UseEffect) StartEffect(r0.Start + (a == 96 ? 1 : 30), 9, 300);
        if (Between(a, 42, 47)) {
          StartFrame = 20;
          EndFrame = 10;
          StartEffect(0, 19, 100);
        }
        if (a == 51) StartEffect(60, 7, 500);
        if (a == 52) StartEffect(r0.Start + 60, 11, 300);
      }
      break;
    case 14:
      // These appearances have no separate range for action 14; they replay record 0, flat or by
      // direction.
      if (a == 33 || a == 34 || a == 52 || FlatAct(a)) {
        StartFrame = FlatAct(a) ? r0.Start : FirstFrame(r0, Dir);
        EndFrame = StartFrame + r0.Frames - 1;
        FrameTick = plat::clock::GetTickCount();
        IdleFrames = r0.Frames;
      } else {
        StartFrame = FirstFrame(r2, Dir);
        EndFrame = StartFrame + r2.Frames - 1;
        FrameTime = r2.FrameTime;
        FrameTick = plat::clock::GetTickCount();
        if (a == 51) StartEffect(60, 7, 500);
        if (a >= 82 && a <= 84) {
          StartFrame = r2.Start;
          EndFrame = r2.Start + r0.Frames;
        }
        if (a == 100) {
          StartFrame = r2.Start;
          EndFrame = r2.Start + 22;
        }
      }
      break;
    case 20:
      if (a == 52) {
        TimedEffect = true;
        // The effect loops for at least 23 seconds. Run checks this deadline only when a loop
        // reaches its last frame, so the current loop is finished first.
        TimedEffectEnd = plat::clock::GetTickCount() + 23000;
        // Random(7) yields 0 to 6, so one of the sounds 146 to 152 is played.
        PlaySoundByIndex(146 + Random(7));
        StartEffect(60, 11, 100);
      }
      break;
    default:
      break;
  }
}

// Going idle also ends a custom attack: clearing CustomAttack sends LoadSurface and the drawing
// back to the stand pair.
int TNpcActor::GetIdleFrame(bool) {
  if (IsCustom()) {
    CustomAttack = false;
    TCustomNpcDef def;
    const TCustomNpcDir* d = CustomDir(def);
    if (!d) return 0;
    const int c = IdleCounter < 0 || IdleCounter >= d->Stand.Frames ? 0 : IdleCounter;
    return d->Stand.Start + c;
  }
  const TRaceActionTable* t = GetRaceActionTable(Race, Appearance);
  if (!t) return 0;
  Dir = static_cast<uint8_t>(Dir % 3);
  const TActionRecord& r0 = (*t)[0];
  // A counter outside the record shows the first picture; with 4 frames, 3 is kept and 4 gives 0.
  // IdleCounter itself is left unchanged.
  const int c = IdleCounter < 0 || IdleCounter >= r0.Frames ? 0 : IdleCounter;
  return (FlatIdle(Appearance) ? r0.Start : FirstFrame(r0, Dir)) + c;
}

void TNpcActor::LoadSurface() {
  const int a = Appearance;
  if (IsCustom()) {
    TCustomNpcDef def;
    const TCustomNpcDir* d = CustomDir(def);
    if (!d) return;
    // When the library is not found, Body and its offsets keep their previous values.
    if (THGImages* lib = LibraryByName(CustomNpcLibraryName(d->Stand)))
      Body = Fetch(lib, BodyOffset + CurrentFrame, BodyPX, BodyPY);
    if (UseEffect) {
      const TCustomNpcAnim& effect = CustomAttack ? d->AttackEffect : d->StandEffect;
      if (THGImages* lib = LibraryByName(CustomNpcLibraryName(effect)))
        EffectTexture = Fetch(lib, BodyOffset + EffectFrame, EffectPX, EffectPY);
    }
    return;
  }
  if (a >= 100) {
    Body = Fetch(Named(LibraryId::Npc2), BodyOffset + CurrentFrame, BodyPX, BodyPY);
    return;
  }
  THGImages* npc = Named(LibraryId::Npc);
  Body = Fetch(npc, BodyOffset + CurrentFrame, BodyPX, BodyPY);
  // These six appearances are shown through their effect layer alone, so the body texture is
  // dropped and DrawChr returns early.
  const bool bodiless = Between(a, 42, 47);
  if (bodiless) Body = nullptr;
  if (!UseEffect) return;
  if (a == 33 || a == 34 || a == 51 || a == 52 || a == 96 || Between(a, 65, 67) || Between(a, 70, 75) ||
      Between(a, 90, 92) || bodiless) {
    EffectTexture = Fetch(npc, BodyOffset + EffectFrame, EffectPX, EffectPY);
    if (bodiless) {
      // One x, y correction for each of the appearances 42 to 47, indexed by a - 42; 44 uses the
      // third pair and moves by 7, 12. Widening the bodiless range needs more rows here.
      static constexpr int kShift[6][2] = {{71, 5}, {71, 37}, {7, 12}, {6, 12}, {7, 12}, {8, 12}};
      EffectPX += kShift[a - 42][0];
      EffectPY += kShift[a - 42][1];
    }
  }
}

// The base step runs first and the effect follows on its own tick, so the two layers can move at
// different speeds.
void TNpcActor::Run() {
  TActor::Run();
  if (!UseEffect) return;
  // Casting runs the effect three times as fast: a frame time of 300 becomes 100.
  const uint32_t t = Casting ? static_cast<uint32_t>(Round(EffectFrameTime / 3.0)) : EffectFrameTime;
  if (!MoreThanElapsed(EffectTick, t)) return;
  const int shown = EffectFrame;
  EffectTick = plat::clock::GetTickCount();
  if (EffectFrame < EffectEnd) {
    ++EffectFrame;
  } else {
    // Expiry is tested only at the end of a loop. Once UseEffect is cleared, DrawEff skips the
    // layer even though EffectTexture still holds the last picture.
    if (TimedEffect && TickPassed(TimedEffectEnd)) {
      UseEffect = false;
      TimedEffect = false;
      TimedEffectEnd = plat::clock::GetTickCount();
    }
    EffectFrame = EffectStart;
    EffectTick = plat::clock::GetTickCount();
  }
  // A single-picture effect wraps onto itself, so nothing is reloaded for it.
  if (EffectFrame != shown) {
    SurfaceTick = plat::clock::GetTickCount();
    LoadSurface();
  }
}

void TNpcActor::DrawChr(TDXTexture* Surface, int X_, int Y_, bool Blend, bool) {
  const int px = X_ + BodyPX + ShiftX, py = Y_ + BodyPY + ShiftY;
  if (IsCustom()) {
    TCustomNpcDef def;
    if (!CustomDir(def)) return;
    RefreshSurface();
    if (!Body) return;
    const uint8_t mode = CustomAttack ? def.AttackAdditive : def.StandAdditive;
    if (mode == 1)
      DrawBlend(Surface, px, py, Body, true);
    else
      DrawImage(Surface, px, py, Body->GetClientRect(), Body, true);
    return;
  }
  Dir = static_cast<uint8_t>(Dir % 3);
  RefreshSurface();
  const uint8_t tint = GetStateTint();
  if (!Body) return;
  const int a = Appearance;
  // These are drawn additively and ignore both the caller's Blend and the state tint.
  if (Between(a, 54, 58))
    DrawBlend(Surface, px, py, Body, true);
  else
    DrawBody(Surface, Body, px, py, a == 51 ? true : Blend, tint, false);
}

// Built-in effects are additive without exception, while custom ones take the mode from the
// definition, with separate settings for attack and stand.
void TNpcActor::DrawEff(TDXTexture* Surface, int X_, int Y_) {
  if (!UseEffect || !EffectTexture) return;
  const int ex = X_ + EffectPX + ShiftX, ey = Y_ + EffectPY + ShiftY;
  if (!IsCustom()) {
    DrawBlend(Surface, ex, ey, EffectTexture, true);
    return;
  }
  TCustomNpcDef def;
  if (!CustomDir(def)) return;
  const uint8_t mode = CustomAttack ? def.AttackEffectAdditive : def.StandEffectAdditive;
  if (mode == 1)
    DrawBlend(Surface, ex, ey, EffectTexture, true);
  else
    DrawImage(Surface, ex, ey, EffectTexture->GetClientRect(), EffectTexture, true);
}
