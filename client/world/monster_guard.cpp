// Guards, statues and dragons: die and attack layers, the guards' spells at
// their second attack, the angel's glow, the one-directional stone monster
// and the two dragon bosses drawn with absolute frames.

#include "client/world/monster_guard.h"

#include <array>

#include "client/engine/debug_out.h"
#include "client/engine/dx_image_texture.h"
#include "client/engine/dx_texture.h"
#include "client/engine/effect_drawing.h"
#include "client/engine/sound_list.h"
#include "client/state/library_lookups.h"
#include "client/state/library_table.h"
#include "client/world/actor_host.h"
#include "client/world/monster_common.h"
#include "shared/delphi/random.h"
#include "shared/delphi/rounding.h"
#include "shared/delphi/ticks.h"

namespace {


// PX and PY are written by the lookup. Callers pass the offset pair that belongs to the texture
// they assign, so the two always match.
TDXTexture* Image(const char* Library, int Index, int32_t& PX, int32_t& PY) {
  return AsDXTexture(GetLibImageXY(LibraryByName(Library), Index, PX, PY));
}

// The guards' spell at frame offset 4 of action 23. Magic 0: the attack
// message's effect number; OnSelf: at the guard's own cell and id.
struct TGuardSpell {
  uint8_t Race;
  int16_t Magic;
  int16_t EffectNumber;
  uint8_t EffectType;
  bool Loop;
  bool OnSelf;
  int16_t Sound;
};
// FrameStepped takes the first row of the guard's race and stops. A guard whose race has no row
// still plays action 23, but asks for no spell and no sound.
constexpr std::array<TGuardSpell, 5> kGuardSpells = {{
    {70, 0, 8, 7, false, false, 10112},
    {81, 0, 8, 7, false, false, 10112},
    {71, 1, 1, 1, true, false, 10012},
    {72, 11, 32, 13, false, false, 2276},
    {78, 11, 37, 13, false, true, 2396},
}};

// Starts the spell at A's own cell. Without a scene nothing happens, and the scene's answer in
// flies is dropped because no caller here needs it.
void NewMagic(TActor& A, int Magic, int EffectNumber, int TX, int TY, int32_t Target, uint8_t Type, bool Loop) {
  bool flies = false;
  if (ActorScene) ActorScene->NewMagic(&A, Magic, EffectNumber, A.X, A.Y, TX, TY, Target, Type, Loop, 30, flies);
}

}  // namespace

// ---- TSkeletonArcherMon ----

TSkeletonArcherMon::TSkeletonArcherMon() {
  DieEffectTexture = nullptr;
  DieEffect = false;
}

void TSkeletonArcherMon::CalcActorFrame() {
  TSkeletonOma::CalcActorFrame();
  // Race 72 dies without the layer. The flag is set after the parent has set up the dying frames
  // that the layer follows.
  if (CurrentAction == 35 && Race != 72) DieEffect = true;
}

void TSkeletonArcherMon::LoadSurface() {
  TSkeletonOma::LoadSurface();
  // The default die layer, in step with the body frames. Subclasses call this first and then put
  // their own image in DieEffectTexture.
  if (DieEffect) DieEffectTexture = Image("Mon20", 1600 + CurrentFrame - StartFrame, DieEffectPX, DieEffectPY);
}

// Ends an action whose last frame has had its full time before TArcherMon::Run is called, so that
// DieEffect goes out together with the action. In a hurry the time is two thirds, rounded: 100 ms
// becomes 67.
void TSkeletonArcherMon::Run() {
  if (CurrentAction != 0 && CurrentFrame >= EndFrame &&
      MoreThanElapsed(FrameTick, Hurry ? static_cast<uint32_t>(Round(FrameTime * 2 / 3.0)) : FrameTime)) {
    CurrentAction = 0;
    DieEffect = false;
  }
  TArcherMon::Run();
}

void TSkeletonArcherMon::EndMonsterAction() {
  TSkeletonOma::EndMonsterAction();
  DieEffect = false;
}

// The step of the two dragon classes. It differs from TBanyaGuardMon::Run in leaving out the frame
// sound and frame hook; TFireDragon plays its own sound instead.
bool TSkeletonArcherMon::DragonStep() {
  TMonsterStepHooks hooks;
  hooks.NoFrameHooks = true;
  hooks.BeforeBody = [this] { StepEffectCounter(*this); };
  hooks.Stepped = [this] { FrameStepped(); };
  hooks.End = [this] { EndMonsterAction(); };
  return MonsterFrameStep(*this, true, hooks);
}

void TSkeletonArcherMon::DrawEff(TDXTexture* Surface, int X_, int Y_) {
  TActor::DrawEff(Surface, X_, Y_);
  try {
    if (DieEffect && DieEffectTexture)
      DrawBlend(Surface, X_ + DieEffectPX + ShiftX, Y_ + DieEffectPY + ShiftY, DieEffectTexture, true);
  } catch (...) {
    DebugOut("TSkeletonArcherMon.DrawEff");
  }
}

void TSkeletonArcherMon::DrawLayers(TDXTexture* Surface, int X_, int Y_, TDXTexture* Layer, int PX, int PY,
                                    const char* Where) {
  // The class name is needed: subclasses call DrawLayers from their own DrawEff, and a virtual
  // call here would lead back to it without end.
  TSkeletonArcherMon::DrawEff(Surface, X_, Y_);
  try {
    // Has its own try block, so a failure in this layer is logged under the caller's name after
    // the parent's layers are already drawn.
    if (UseEffect && Layer) DrawBlend(Surface, X_ + PX + ShiftX, Y_ + PY + ShiftY, Layer, true);
  } catch (...) {
    DebugOut(Where);
  }
}

// ---- TBanyaGuardMon ----

TBanyaGuardMon::TBanyaGuardMon() { AttackEffectTexture = nullptr; }

// Handles the two attacks itself, with record 2 for action 14 and record 3 for action 23;
// everything else goes to the parent.
void TBanyaGuardMon::CalcActorFrame() {
  const TRaceActionTable* t = GetRaceActionTable(Race, Appearance);
  const int a = CurrentAction;
  if (a != 14 && a != 23) {
    TSkeletonArcherMon::CalcActorFrame();
    return;
  }
  CurrentFrame = -1;
  BodyOffset = GetMonsterImageBase(Appearance);
  // Without a table the old frame range and layer state remain, and no attack is started.
  if (!t) return;
  ActionTable = t;
  SetRange((*t)[a == 14 ? 2 : 3], false);
  AttackTick = plat::clock::GetTickCount();
  CalcMoveShift(Dir, 0, 0, 1);
  if (a == 23) {
    Casting = true;
    CastFrame = 0;
  }
  // Each race has a layer for the plain attack, but for action 23 only race 71 starts one. The
  // counter copies the range and frame time, so it comes after SetRange.
  if (a == 14 || Race == 71) {
    UseEffect = true;
    StartMonsterCounter(*this, StartFrame, EndFrame, FrameTime);
  }
}

void TBanyaGuardMon::LoadSurface() {
  TSkeletonArcherMon::LoadSurface();
  const int cur = CurrentFrame - StartFrame, d = Dir, a = CurrentAction;
  // The parent has already loaded its Mon20 image. Races 70, 71 and 78 replace it, and other races
  // keep it. The return leaves out the attack layer while the die layer runs.
  if (DieEffect) {
    switch (Race) {
      case 70: DieEffectTexture = Image("Mon21", 2320 + cur, DieEffectPX, DieEffectPY); break;
      case 71: DieEffectTexture = Image("Mon21", 2870 + d * 10 + cur, DieEffectPX, DieEffectPY); break;
      // Race 78 has 20 images a direction instead of 10: facing 3 starts at 3120 + 60 = 3180.
      case 78: DieEffectTexture = Image("Mon22", 3120 + d * 20 + cur, DieEffectPX, DieEffectPY); break;
      default: break;
    }
    return;
  }
  if (!UseEffect) return;
  const int eff = EffectFrame - EffectStart;
  const char* lib = "Mon21";
  // Stays -1 when race and action have no layer; the texture is then not touched. Race 71 with
  // action 14, facing 2 at offset 3, gets 2780 + 20 + 3 = 2803.
  int base = -1;
  if (Race == 70 && a == 14) base = 2230;
  if (Race == 71 && a == 14) base = 2780;
  if (Race == 71 && (a == 22 || a == 23)) base = 2960;
  if (Race == 72 && a == 14) base = 3490;
  if (Race == 78 && a == 14) {
    lib = "Mon22";
    base = 3440;
  }
  if (base >= 0) AttackEffectTexture = Image(lib, base + d * 10 + eff, EffectPX, EffectPY);
}

void TBanyaGuardMon::Run() {
  TMonsterStepHooks hooks;
  hooks.BeforeBody = [this] { StepEffectCounter(*this); };
  // Runs only after the frame time has passed, so the offset test in FrameStepped does not match
  // again while one frame stays on screen.
  hooks.Stepped = [this] { FrameStepped(); };
  hooks.End = [this] { EndMonsterAction(); };
  MonsterFrameStep(*this, true, hooks);
}

void TBanyaGuardMon::FrameStepped() {
  // The spell leaves on the fifth frame of the attack, offset 4, so that it fits the movement of
  // the body.
  if (CurrentAction != 23 || CurrentFrame - StartFrame != 4) return;
  for (const TGuardSpell& s : kGuardSpells) {
    if (s.Race != Race) continue;
    // EffectNumber here is the guard's own field, not the row's. Races 70 and 81 have Magic 0 and
    // use it; the row's number goes to the scene separately.
    const int magic = s.Magic == 0 ? EffectNumber : s.Magic;
    // Only race 78 has OnSelf: its spell appears at its own cell with its own id as target,
    // wherever the attack was aimed.
    if (s.OnSelf)
      NewMagic(*this, magic, s.EffectNumber, X, Y, RecogId, s.EffectType, s.Loop);
    else
      NewMagic(*this, magic, s.EffectNumber, TargetX, TargetY, TargetId, s.EffectType, s.Loop);
    PlaySoundByIndex(s.Sound);
    return;
  }
}

void TBanyaGuardMon::DrawEff(TDXTexture* Surface, int X_, int Y_) {
  DrawLayers(Surface, X_, Y_, AttackEffectTexture, EffectPX, EffectPY, "TBanyaGuardMon.DrawEff");
}

// ---- TAngel ----

void TAngel::LoadSurface() {
  THGImages* lib = GetMonsterLibrary(Appearance);
  if (!lib) return;
  // Reverse mirrors the frame within its range: with frames 10 to 15, frame 11 is shown as 14.
  const int frame = Reverse ? EndFrame + StartFrame - CurrentFrame : CurrentFrame;
  Body = AsDXTexture(GetLibImageXY(lib, 1280 + frame, BodyPX, BodyPY));
  GlowTexture = AsDXTexture(GetLibImageXY(lib, 920 + frame, GlowPX, GlowPY));
}

void TAngel::DrawChr(TDXTexture* Surface, int X_, int Y_, bool Blend, bool) {
  if (!BeginMonsterDraw(*this)) return;
  // Drawn before the body so that the glow lies behind it. BeginMonsterDraw comes first because it
  // can refuse the drawing and may fetch both images again.
  if (GlowTexture) DrawBlend(Surface, X_ + GlowPX + ShiftX, Y_ + GlowPY + ShiftY, GlowTexture, true);
  DrawMonsterChr(*this, Surface, X_, Y_, Blend, nullptr, 0, 0, nullptr, 0, 0);
}

// ---- TStoneMonster ----

TStoneMonster::TStoneMonster() {
  AttackEffectTexture = nullptr;
  UseEffect = false;
  DieEffect = false;
}

void TStoneMonster::CalcActorFrame() {
  Casting = false;
  CurrentFrame = -1;
  BodyOffset = GetMonsterImageBase(Appearance);
  const TRaceActionTable* t = GetRaceActionTable(Race, Appearance);
  if (!t) return;
  ActionTable = t;
  // This monster has one set of frames for all directions, so Dir is forced to 0 and the ranges
  // below are flat.
  Dir = 0;
  switch (CurrentAction) {
    case 10:
      SetRange((*t)[0], true);
      IdleFrames = (*t)[0].Frames;
      // A running layer is not restarted, so a repeated standing action does not make it jump back
      // to its first image. The same test guards the attack.
      if (!UseEffect) {
        UseEffect = true;
        StartMonsterCounter(*this, StartFrame, EndFrame, 300);
      }
      break;
    case 14:
      SetRange((*t)[2], true);
      AttackTick = plat::clock::GetTickCount();
      if (!UseEffect) {
        UseEffect = true;
        // Runs 26 steps of 150 ms, about 3.9 s, independent of the body's range. Run keeps it
        // going after the attack frames have ended.
        StartMonsterCounter(*this, StartFrame, StartFrame + 25, 150);
      }
      break;
    case 32:
      SetRange((*t)[5], true);
      break;
    case 33:
      SetRange((*t)[6], true);
      break;
    case 35:
      SetRange((*t)[6], true);
      DieEffect = true;
      // Starts without testing UseEffect, since the die layer must take over a counter still in
      // use by another layer. It has 20 steps of 80 ms, about 1.6 s.
      StartMonsterCounter(*this, StartFrame, StartFrame + 19, 80);
      break;
    default:
      break;
  }
}

void TStoneMonster::LoadSurface() {
  TSkeletonArcherMon::LoadSurface();
  const int eff = EffectFrame - EffectStart;
  if (DieEffect) {
    // Follows the effect counter and not the body, so it replaces the image the parent chose by
    // body frame.
    DieEffectTexture = Image("Mon22", (Race == 75 ? 2530 : 2660) + eff, DieEffectPX, DieEffectPY);
    return;
  }
  if (!UseEffect || (CurrentAction != 10 && CurrentAction != 14)) return;
  // Race 75 keeps 10 standing images from 2490 and the attack images after them: action 14 at
  // offset 5 shows 2505. Other races use the second pair.
  const int base = Race == 75 ? (CurrentAction == 10 ? 2490 : 2500) : (CurrentAction == 10 ? 2620 : 2630);
  AttackEffectTexture = Image("Mon22", base + eff, EffectPX, EffectPY);
}

void TStoneMonster::Run() {
  // Kept to see after the step whether the body frame has moved.
  const int shown = CurrentFrame;
  TMonsterStepHooks hooks;
  hooks.BeforeBody = [this] {
    const uint32_t t = Hurry ? static_cast<uint32_t>(Round(EffectFrameTime * 2 / 3.0)) : EffectFrameTime;
    // StepEffectCounter works only while UseEffect is set. This counter must also run for the die
    // layer, so it is stepped here for either flag.
    if ((UseEffect || DieEffect) && MoreThanElapsed(EffectTick, t)) {
      EffectTick = plat::clock::GetTickCount();
      if (EffectFrame < EffectEnd) {
        ++EffectFrame;
      } else {
        // The counter serves one layer at a time, so its end clears both flags, after the last
        // image has had its full time.
        UseEffect = false;
        DieEffect = false;
      }
    }
  };
  // Leaves both layer flags alone, so a layer longer than the body action plays to the end of its
  // counter.
  hooks.End = [this] { CurrentAction = 0; };
  const int a = CurrentAction;
  if (a == 5 || a == 9 || a == 11 || a == 13) return;
  MonsterFrameStep(*this, true, hooks);
  // The layers follow the counter even while the body stands still.
  if (CurrentFrame == shown && shown != EffectFrame) LoadSurface();
}

void TStoneMonster::DrawEff(TDXTexture* Surface, int X_, int Y_) {
  DrawLayers(Surface, X_, Y_, AttackEffectTexture, EffectPX, EffectPY, "TStoneMonster.DrawEff");
}

// ---- TFireDragon ----

TFireDragon::TFireDragon() {
  AttackEffectTexture = nullptr;
  UseEffect = false;
  DieEffect = false;
  Side = 0;
}

void TFireDragon::CalcActorFrame() {
  try {
    Casting = false;
    // The direction only selects one of three sides, and Dir then becomes 0 because the frames are
    // absolute. Directions 0 to 2 leave Side unchanged, so a later action that arrives with Dir 0
    // keeps the last side.
    if (Dir == 3 || Dir == 4) Side = 0;
    if (Dir == 5) Side = 1;
    if (Dir == 6 || Dir == 7) Side = 2;
    Dir = 0;
    CurrentFrame = -1;
    BodyOffset = GetMonsterImageBase(Appearance);
    const TRaceActionTable* t = GetRaceActionTable(Race, Appearance);
    if (!t) return;
    ActionTable = t;
    // A cast over frames 0..Last with the effect counter over 0..EffectLast.
    auto cast = [this](int Last, int EffectLast) {
      SetMonsterFrames(*this, 0, Last, 150);
      UseEffect = true;
      StartMonsterCounter(*this, 0, EffectLast, 150);
      Casting = true;
      CastFrame = 0;
      AttackTick = plat::clock::GetTickCount();
      CalcMoveShift(Dir, 0, 0, 1);
    };
    switch (CurrentAction) {
      case 14:
        cast(19, 19);
        break;
      case 20:
        SetMonsterFrames(*this, 0, 9, 300);
        CalcMoveShift(Dir, 0, 0, 1);
        break;
      case 23:
        // Six body frames but five layer steps, so the layer is over one step before the body.
        cast(5, 4);
        break;
      case 32:
        SetMonsterFrames(*this, 0, 9, 300);
        break;
      default:
        break;
    }
  } catch (...) {
    DebugOut("TFireDragon.CalcActorFrame");
  }
}

void TFireDragon::LoadSurface() {
  try {
    THGImages* lib = LibraryByName("Dragon");
    if (!lib) return;
    const int a = CurrentAction;
    // Action 14 uses images 40 to 59. Action 23 has ten images a side from 10: Side 2 at frame 3
    // gives 20 + 3 + 10 = 33. Other actions use the appearance's own offset.
    const int body = a == 14 ? CurrentFrame + 40 : a == 23 ? Side * 10 + CurrentFrame + 10 : BodyOffset + CurrentFrame;
    Body = AsDXTexture(GetLibImageXY(lib, body, BodyPX, BodyPY));
    if (UseEffect && (a == 14 || a == 23)) {
      // Follows the effect counter with the same side as the body: Side 2 at effect frame 3 gives
      // 113. Action 14 runs from 60 to 79.
      const int layer = a == 14 ? EffectFrame + 60 : Side * 10 + EffectFrame + 90;
      AttackEffectTexture = AsDXTexture(GetLibImageXY(lib, layer, EffectPX, EffectPY));
    }
  } catch (...) {
    DebugOut("TFireDragon.LoadSurface");
  }
}

void TFireDragon::Run() {
  try {
    const int a = CurrentAction;
    if (a == 5 || a == 9 || a == 11 || a == 13) return;
    // DragonStep leaves out the frame sound, so the pending one is played here and the flag
    // cleared, which keeps it to once for each request.
    if (FrameSoundPending) {
      PlaySoundByIndex(8201);
      FrameSoundPending = false;
    }
    DragonStep();
  } catch (...) {
    DebugOut("TFireDragon.Run");
  }
}

void TFireDragon::FrameStepped() {
  // Action 23 asks for one spell, at its second frame. Action 14 instead drops a new strike on
  // each frame step, so its number of strikes follows its frame count.
  if (CurrentAction == 23 && CurrentFrame - StartFrame == 1) {
    NewMagic(*this, 102, 102, TargetX, TargetY, TargetId, 1, true);
  } else if (CurrentAction == 14) {
    AttackEff();
    PlaySoundByIndex(8202);
  }
}

void TFireDragon::AttackEff() {
  try {
    if (Dead) return;
    // The strike falls 0 to 9 cells toward lower X and 0 to 8 toward higher Y. From cell (50, 40)
    // with a = 0, r1 = 3 and r2 = 5 it lands at (45, 46). The target id is 0, so it is aimed at a
    // cell and not at an actor.
    const int a = Random(4);
    const int r1 = Random(8);
    const int r2 = Random(8);
    static constexpr int kLeft[4] = {2, 0, 0, 2};
    static constexpr int kDown[4] = {1, 0, 1, 0};
    NewMagic(*this, 80, 80, X - r1 - kLeft[a], Y + r2 + kDown[a], 0, 17, false);
    PlaySoundByIndex(8206);
  } catch (...) {
    DebugOut("TFireDragon.AttackEff");
  }
}

void TFireDragon::DrawEff(TDXTexture* Surface, int X_, int Y_) {
  DrawLayers(Surface, X_, Y_, AttackEffectTexture, EffectPX, EffectPY, "TFireDragon.DrawEff");
}

// ---- TDragonStatue ----

TDragonStatue::TDragonStatue() {
  UseEffect = false;
  DieEffect = false;
}

void TDragonStatue::CalcActorFrame() {
  Dir = 0;
  CurrentFrame = -1;
  BodyOffset = GetMonsterImageBase(Appearance);
  const TRaceActionTable* t = GetRaceActionTable(Race, Appearance);
  if (!t) return;
  ActionTable = t;
  // Only actions 20 and 23 set a range; other actions keep the last one. The ten frames take 1 s,
  // and for action 23 the layer runs over the same numbers.
  if (CurrentAction == 20) {
    SetMonsterFrames(*this, 0, 9, 100);
    CalcMoveShift(Dir, 0, 0, 1);
  } else if (CurrentAction == 23) {
    SetMonsterFrames(*this, 0, 9, 100);
    UseEffect = true;
    StartMonsterCounter(*this, 0, 9, 100);
  }
}

void TDragonStatue::LoadSurface() {
  THGImages* lib = LibraryByName("Dragon");
  if (!lib) return;
  Body = AsDXTexture(GetLibImageXY(lib, BodyOffset + CurrentFrame, BodyPX, BodyPY));
  // The counter starts at 0, so EffectFrame serves directly as the offset: images 310 to 319.
  if (UseEffect) EffectTexture = AsDXTexture(GetLibImageXY(lib, 310 + EffectFrame, EffectPX, EffectPY));
}

void TDragonStatue::Run() {
  // Reset before each step, so a direction set since CalcActorFrame has no effect on this statue.
  Dir = 0;
  const int a = CurrentAction;
  if (a == 5 || a == 9 || a == 11 || a == 13) return;
  DragonStep();
}

void TDragonStatue::FrameStepped() {
  // The range starts at 0, so the absolute frame 4 is also the fifth frame of the attack. The
  // spell goes to the target's cell with id 0, not to the target itself.
  if (CurrentAction != 23 || CurrentFrame != 4) return;
  NewMagic(*this, 74, 74, TargetX, TargetY, 0, 7, false);
  PlaySoundByIndex(8222);
}

void TDragonStatue::DrawEff(TDXTexture* Surface, int X_, int Y_) {
  DrawLayers(Surface, X_, Y_, EffectTexture, EffectPX, EffectPY, "TDragonStatue.DrawEff");
}
