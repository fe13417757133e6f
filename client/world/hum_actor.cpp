/*
 * Plays the human actor: it turns an action into a frame range, steps through it and fetches the
 * pictures for body, mount, hair, weapons and dress effect. CalcActorFrame sets up range, timing
 * and flags, with StartCast doing so for spells. Run then advances the frame by elapsed time,
 * starts effects, launches the spell at the last cast frame and calls LoadSurface when the picture
 * has to change. With no action running, it returns to the standing pose through ResetToIdle.
 * CastFrame counts the cast apart from CurrentFrame, and SpecialPose makes LoadSurface draw from
 * it.
 */
#include "client/world/hum_actor.h"

#include "client/engine/dx_image_texture.h"
#include "client/engine/dx_texture.h"
#include "client/engine/sound_list.h"
#include "client/state/client_globals.h"
#include "client/state/library_lookups.h"
#include "client/state/library_table.h"
#include "client/state/map_geometry.h"
#include "client/world/actor_host.h"
#include "client/world/hum_custom_magic.h"
#include "shared/delphi/rounding.h"
#include "shared/delphi/ticks.h"

namespace {


THGImages* Named(int Id) { return Libraries[static_cast<size_t>(Id)].get(); }

TDXTexture* Fetch(THGImages* Lib, int Index, int& PX, int& PY) {
  return AsDXTexture(GetLibImageXY(Lib, Index, PX, PY));
}

bool Between(int v, int lo, int hi) { return v >= lo && v <= hi; }

// Hit effect kind of a special attack, 0 for none.
int HitEffectKindOf(int Action) {
  struct Kind {
    int Action, Kind;
  };
  static constexpr Kind kKinds[] = {
      {18, 1},     {19, 2},     {24, 3},     {8, 4},      {25, 6},     {26, 7},     {57, 8},
      {72, 9},     {27, 10},    {20064, 11}, {20096, 12}, {66, 13},    {67, 14},    {68, 15},
      {63, 16},    {64, 17},    {65, 18},    {60, 19},    {61, 20},    {62, 21},    {69, 22},
      {70, 23},    {71, 24},    {73, 25},    {74, 26},    {75, 27},    {20100, 28}, {76, 29},
      {77, 30},    {78, 31},    {79, 32},    {80, 33},    {81, 34},    {82, 35},    {83, 36},
      {84, 37},    {85, 38},    {20104, 39}, {20106, 40}, {20108, 41},
  };
  // Actions without a row, such as 14 and 16, give 0 and play without a hit effect. The highest
  // kind, 41, becomes number 40 for GetEffectBase, the last entry of its hit table.
  for (const Kind& k : kKinds)
    if (k.Action == Action) return k.Kind;
  return 0;
}

bool IsAttack(int a) {
  return a == 8 || a == 14 || a == 18 || a == 19 || Between(a, 24, 27) || a == 57 || Between(a, 60, 74) ||
         Between(a, 76, 81) || a == 20096;
}

bool IsBigHit(int a) {
  return a == 16 || a == 75 || Between(a, 82, 85) || a == 20064 || a == 20098 || a == 20100 || a == 20104 ||
         a == 20106 || a == 20108;
}

bool ContinuesWithoutLaunch(int EffectNumber) {
  return Between(EffectNumber, 60, 65) || Between(EffectNumber, 88, 90);
}

// The actor effect started at the second-to-last frame of some hit effects.
int ActorEffectOfHitKind(int Kind) {
  switch (Kind) {
    case 7: return 2;
    case 8: return 1;
    case 10: return 3;
    case 12: return 6;
    case 27: return 15;
    case 28: return 20;
    case 35: return 21;
    case 36: return 22;
    case 37: return 23;
    case 38: return 24;
    default: return 0;
  }
}

}  // namespace

THumActor::THumActor() {
  const uint32_t now = plat::clock::GetTickCount();
  DressEffectTick = MountEffectTick = MountEffectEnd = now;
  EffectOffset = 0;
}

THumActor::~THumActor() = default;

void THumActor::StartOverlayAnim() {
  // Run ends the overlay on the fifth step of 120 ms, when the counter passes 4.
  OverlayAnim = true;
  OverlayCounter = 0;
}

void THumActor::CalcActorFrame() {
  // Cleared up front, since just the attack and cast branches set them again; another action would
  // otherwise keep the old effect.
  Casting = HitEffect = SpecialPose = false;
  // Lies below a normal range, so Run moves it to StartFrame on its next pass.
  CurrentFrame = -1;
  ApplyHumanFeature(false);
  THumActionTable t;
  GetHumActionTable(Job, t);
  const int d = Dir;
  auto range = [&](int k) {
    StartFrame = FirstFrame(t[k], d);
    EndFrame = StartFrame + t[k].Frames - 1;
    HumFrameTime = t[k].FrameTime;
    FrameTick = plat::clock::GetTickCount();
  };
  // Frames come from Dir, while shiftDir can point another way, as when action 9 steps back
  // without turning.
  auto move = [&](int k, int cells, uint8_t shiftDir) {
    range(k);
    MoveTick = t[k].MoveTick;
    MoveCount = 0;
    MoveSteps = cells;
    CalcMoveShift(shiftDir, cells, 0, EndFrame - StartFrame + 1);
  };
  auto attackStart = [&] {
    WarMode = true;
    AttackTick = plat::clock::GetTickCount();
  };
  auto setHitEffect = [&] {
    if (const int kind = HitEffectKindOf(CurrentAction)) {
      HitEffect = true;
      ActionLight = 2;
      HitEffectKind = kind;
    }
  };
  const int a = CurrentAction;
  if (a == 5) {
    move(2, 3, Dir);
  } else if (a == 13) {
    move(2, 2, Dir);
  } else if (a == 7) {
    move(2, 1, Dir);
  } else if (a == 6) {
    const int k = DashAlternate ? 4 : 3;
    DashAlternate = !DashAlternate;
    move(k, 1, Dir);
  } else if (a == 9 || a == 11) {
    const uint8_t shiftDir = a == 9 ? ReverseDirection(d) : Dir;
    if (Job == 3 && Stealth) {
      // Fixed range of six images in rows of eight: Dir 2 gives 840 to 845. MoveTick still comes
      // from block 1.
      StartFrame = d * 8 + 824;
      EndFrame = d * 8 + 829;
      HumFrameTime = 6;
      FrameTick = plat::clock::GetTickCount();
      MoveTick = t[1].MoveTick;
      MoveCount = 0;
      MoveSteps = 1;
      CalcMoveShift(shiftDir, 1, 0, EndFrame - StartFrame + 1);
    } else {
      move(1, 1, shiftDir);
    }
  } else if (a == 10) {
    range(0);
    IdleFrames = t[0].Frames;
    CalcMoveShift(Dir, 0, 0, EndFrame - StartFrame + 1);
  } else if (a == 12) {
    range(11);
  } else if (a == 15) {
    range(7);
    attackStart();
    CalcMoveShift(Dir, 0, 0, 1);
  } else if (IsAttack(a)) {
    range(6);
    attackStart();
    setHitEffect();
    if (a == 73 || Between(a, 76, 78)) {
      // Overrides what range(6) has just set, so it must come after that call. Dir 3 gives 646 to
      // 655, ten images a direction.
      StartFrame = d * 10 + 616;
      EndFrame = d * 10 + 625;
      HumFrameTime = 60;
    } else if (a == 74 || Between(a, 79, 81)) {
      StartFrame = d * 8 + 696;
      EndFrame = d * 8 + 701;
      HumFrameTime = 70;
    }
    CalcMoveShift(Dir, 0, 0, 1);
  } else if (IsBigHit(a)) {
    range(8);
    attackStart();
    CalcMoveShift(Dir, 0, 0, 1);
    setHitEffect();
  } else if (a == 17) {
    StartCast(t);
    // For a Race other than 0 the cast counts as begun 1500 ms ago, so waits measured from
    // CastTick end that much sooner.
    CastTick = Race == 0 ? plat::clock::GetTickCount() : plat::clock::GetTickCount() - 1500;
    attackStart();
    CalcMoveShift(Dir, 0, 0, 1);
  } else if (a == 32) {
    range(12);
    HumFrameTime = static_cast<uint32_t>(StruckFrameTime);
    CalcMoveShift(Dir, 0, 0, 1);
    AnimTick = plat::clock::GetTickCount();
    StruckMarkWord = 0;
    StruckMarkTick = plat::clock::GetTickCount();
    StruckMarkCounter = 0;
  } else if (a == 35) {
    range(13);
  }
}

// Ids below 60001 take the cast block and are adjusted by EffectNumber; the others ask for a
// custom record and fall back to a fixed range. Each path sets CastFrames, and Run launches when
// CastFrame reaches CastFrames - 1.
void THumActor::StartCast(const THumActionTable& t) {
  const int d = Dir;
  if (Spell.MagicId < 60001) {
    const TActionRecord& r = t[10];
    StartFrame = FirstFrame(r, d);
    EndFrame = StartFrame + r.Frames - 1;
    HumFrameTime = r.FrameTime;
    FrameTick = plat::clock::GetTickCount();
    CastFrame = 0;
    Casting = true;
    auto attackRange = [&] {
      StartFrame = FirstFrame(t[6], d);
      EndFrame = StartFrame + t[6].Frames - 1;
      HumFrameTime = t[6].FrameTime;
    };
    // Defaults for effects not listed. A light of -1 leaves ActionLight at its earlier value.
    int light = 2, frames = 10;
    switch (Spell.EffectNumber) {
      case 22: light = 4; break;
      // Twice the default frames at half the frame time, so the cast lasts about as long as the
      // default one.
      case 26: frames = 20; HumFrameTime /= 2; break;
      case 43: frames = 20; break;
      case 52: light = -1; frames = 9; break;
      case 60: frames = 2; attackRange(); break;
      case 66: light = -1; frames = 16; break;
      // LoadSurface then picks the body image by CastFrame, starting at 4060 for Dir 2.
      case 79: frames = 14; SpecialPose = true; break;
      case 91: light = -1; break;
      case 96: frames = 6; break;
      case 97: case 98: frames = 7; break;
      case 99:
        frames = 6;
        StartFrame = d * 8 + 328;
        EndFrame = d * 8 + 333;
        HumFrameTime = t[6].FrameTime;
        break;
      case 100: case 101: light = -1; frames = 6; break;
      case 108: case 114:
        frames = 8;
        StartFrame = d * 8 + 760;
        EndFrame = d * 8 + 767;
        HumFrameTime = 60;
        break;
      case 112: light = 4; frames = 8; break;
      case 118: frames = 8; attackRange(); break;
      default: break;
    }
    if (light >= 0) ActionLight = light;
    CastFrames = frames;
    return;
  }
  THumCustomMagic magic;
  if (FindHumCustomMagic(Spell.MagicId, magic)) {
    StartFrame = magic.CastStart;
    // With CastStart 1000, CastFrames 8, CastSkip 2 and Dir 3 the range is 1030 to 1037.
    if (magic.PerDirection) StartFrame += d * (magic.CastFrames + magic.CastSkip);
    EndFrame = StartFrame + magic.CastFrames - 1;
    HumFrameTime = magic.CastFrameTime;
    CustomCastPending = true;
  } else {
    // No record found: six images in rows of eight, 408 to 413 for Dir 2.
    StartFrame = 392 + d * 8;
    EndFrame = 397 + d * 8;
    HumFrameTime = 60;
  }
  FrameTick = plat::clock::GetTickCount();
  CastFrame = 0;
  Casting = true;
  ActionLight = 2;
  CastFrames = EndFrame - StartFrame + 1;
}

int THumActor::GetIdleFrame(bool WarPose) {
  THumActionTable t;
  GetHumActionTable(Job, t);
  const int d = Dir;
  // Death comes before the war pose: a dead human stays on the last image of the block that action
  // 35 plays.
  if (Dead) return FirstFrame(t[13], d) + t[13].Frames - 1;
  if (WarPose) return FirstFrame(t[5], d);
  IdleFrames = 4;
  const int c = IdleCounter < 0 || IdleCounter >= 4 ? 0 : IdleCounter;
  return FirstFrame(t[0], d) + c;
}

void THumActor::ResetToIdle() {
  TActor::ResetToIdle();
  // A mounted human shows no dress effect layer.
  EffectTexture = HumanSimpleDisplay || Mount >= 50 ? nullptr : DressEffectImage(true);
}

// Tries three sources in turn: effect 50 with its own loop of 20 pictures, the library named by
// FeatureEffects, then the effect groups. It also advances the shared counter and writes the layer
// offsets, so calling it is more than a lookup.
TDXTexture* THumActor::DressEffectImage(bool FromResetToIdle) {
  const int e = DressEffect, f = CurrentFrame;
  int& px = EffectLayerPX;
  int& py = EffectLayerPY;
  auto stepEight = [&] {
    if (MoreThanElapsed(DressEffectTick, HumFrameTime)) {
      DressEffectTick = plat::clock::GetTickCount();
      if (++DressEffectCounter > 7) DressEffectCounter = 0;
    }
    // Effect 50 runs the same counter up to 19, so a value above 7 can be left over while the next
    // timed step is not yet due.
    if (DressEffectCounter > 7) DressEffectCounter = 0;
  };
  if (e == 50 && f <= 536) {
    if (MoreThanElapsed(DressEffectTick, 100)) {
      DressEffectTick = plat::clock::GetTickCount();
      if (++DressEffectCounter > 19) DressEffectCounter = 0;
    }
    // Tested after the counter step, so the loop keeps its pace while nothing is shown.
    if ((FromResetToIdle && Dead) || Mount >= 50) return nullptr;
    return Fetch(Named(LibraryId::Effect), EffectOffset + DressEffectCounter, px, py);
  }
  if (FeatureEffects.DressLib >= 0) {
    THGImages* lib = GetEffectResLibrary(FeatureEffects.DressLib);
    if (!lib) return nullptr;
    int index;
    if (f < 64 && FeatureEffects.DressFrames == 8) {
      stepEight();
      // Eight pictures a direction: Dir 2, DressStart 1000 and counter 3 give 1019.
      index = Dir * 8 + FeatureEffects.DressStart + DressEffectCounter;
    } else {
      index = f + FeatureEffects.DressStart;
    }
    return AsDXTexture(lib->GetImageXY(index, px, py));
  }
  if (e == 0 || Mount >= 50) return nullptr;
  struct Group {
    int Lo, Hi, Lib, Rebase;
    bool Stepped;  // standing frames step through eight pictures
  };
  static constexpr Group kGroups[] = {
      {121, 235, LibraryId::L_HumEffect, 64800, false},     {91, 99, LibraryId::L_HumEffect, 54000, false},
      {236, 255, LibraryId::L_humeffect_ck, 200688, false}, {258, 260, LibraryId::L_humeffect_ck, 200688, false},
      {100, 117, LibraryId::L_humeffect_ck, 88800, false},  {70, 75, LibraryId::HumEffect3_16, 34224, false},
      {76, 77, LibraryId::hum_ck3effect, 64824, false},     {80, 81, LibraryId::hum_ck3effect, 70152, false},
      {58, 59, LibraryId::HumEffect3_16, 48816, false},     {55, 57, LibraryId::HumEffect3_16, 32400, true},
      {51, 54, LibraryId::HumEffect2, 28790, true},
  };
  int lib = LibraryId::HumEffect, rebase = 0;
  bool stepped = true;
  for (const Group& g : kGroups) {
    if (!Between(e, g.Lo, g.Hi)) continue;
    lib = g.Lib, rebase = g.Rebase, stepped = g.Stepped;
    break;
  }
  int index;
  if (f >= 64) {
    // The rebase turns the overall offset into an index within the group's library: offset 55000
    // and frame 100 with rebase 54000 give 1100.
    index = EffectOffset + f - rebase;
  } else {
    stepEight();
    index = stepped ? Dir * 8 + EffectOffset + DressEffectCounter - rebase : EffectOffset + f - rebase;
  }
  return Fetch(Named(lib), index, px, py);
}

// The action light counts while casting or hitting, and when it is brighter than Light. The flags
// are needed because ActionLight keeps its value after the action ends.
int THumActor::GetLightLevel() { return ActionLight > Light && (Casting || HitEffect) ? ActionLight : Light; }

void THumActor::OnFrame(int FrameOffset) {
  if (CurrentAction != 15 || FrameOffset != 5 || !WarHitPending) return;
  // Cleared first: Run calls this on each pass while the frame stands, and the hit must happen
  // once.
  WarHitPending = false;
  if (ActorScene) ActorScene->AddMapEffect(Dir * 8, 3, 80, X, Y, Named(LibraryId::Effect));
  PlaySoundByIndex(91);
  if (ActorScene) ActorScene->RaiseGroundEventLevel(X, Y, 3);
}

void THumActor::Run() {
  if (MoreThanElapsed(AnimTick, 120)) {
    AnimTick = plat::clock::GetTickCount();
    if (++AnimCounter > 100000) AnimCounter = 0;
    ++StruckMarkCounter;
  }
  if (OverlayAnim && MoreThanElapsed(OverlayTick, 120)) {
    OverlayTick = plat::clock::GetTickCount();
    if (++OverlayCounter > 4) OverlayAnim = false;
  }
  const int a = CurrentAction;
  if (a == 5 || a == 6 || a == 7 || a == 9 || a == 11 || a == 13) return;
  const bool player = IsPlayer();
  Hurry = !player && QueueCount() >= 2;
  PlayFrameSound(CurrentFrame - StartFrame);
  OnFrame(CurrentFrame - StartFrame);
  // Under SpecialPose the picture follows CastFrame while CurrentFrame may stand still, so adding
  // 6 makes the comparison at the end differ and the surface reload.
  const int shown = SpecialPose ? CurrentFrame + 6 : CurrentFrame;
  if (CurrentAction != 0) {
    if (CurrentFrame < StartFrame || CurrentFrame > EndFrame) CurrentFrame = StartFrame;
    int t = ShortenedFrameTime(HumFrameTime);
    const uint8_t p = ActorWindow ? ActorWindow->ServerSpeedPercent() : 0;
    if (p != 0) t -= Round(p * t / 100.0);
    if (MoreThanElapsed(FrameTick, static_cast<uint32_t>(t))) {
      bool stepped = false;
      if (CurrentFrame < EndFrame) {
        if (!Casting) {
          ++CurrentFrame;
          FrameTick = plat::clock::GetTickCount();
          stepped = true;
        } else {
          const uint32_t pause = Spell.EffectNumber == 60 ? 501 : player ? 3001 : 2001;
          stepped = StepCast(pause, ContinuesWithoutLaunch);
          // The pose ends on the last cast frame, so the next load draws the normal body, hair and
          // weapons again.
          if (stepped && CastFrame == CastFrames - 1) SpecialPose = false;
        }
      } else {
        // With a window present, the player holds the last frame until another action can be sent;
        // other actors finish at once.
        if (!player || !ActorWindow || ActorWindow->CanSendAction()) {
          CurrentAction = 0;
          Casting = false;
        }
        HitEffect = false;
        SpecialPose = false;
      }
      if (stepped && HitEffect && EndFrame == CurrentFrame + 1 && ActorWindow) {
        if (const int kind = ActorEffectOfHitKind(HitEffectKind)) ActorWindow->StartActorEffect(this, kind, 0);
      }
      if (Casting && CastFrame == CastFrames - 1) {
        if (Spell.LaunchState > 0) {
          if (Spell.MagicId < 60001)
            LaunchSpell();
          else if (ActorScene)
            ActorScene->NewMagicEx(this, Spell);
        }
        if (player) SpellLaunchTick = plat::clock::GetTickCount();
        // Keeps a cast that waits on its last frame from launching a second time.
        Spell.LaunchState = 0;
      }
    }
    // Once the action ends, the standing pose starts with its first image instead of an old
    // counter value.
    IdleCounter = 0;
    IdleTick = plat::clock::GetTickCount();
  } else if (MoreThanElapsed(LastMoveTick, 200)) {
    // Reached once 200 ms have passed since the last move, so short gaps between steps do not show
    // the standing pose.
    if (MoreThanElapsed(IdleTick, 500)) {
      IdleTick = plat::clock::GetTickCount();
      if (++IdleCounter >= IdleFrames) IdleCounter = 0;
    }
    ResetToIdle();
  }
  if (CurrentFrame != shown) {
    SurfaceTick = plat::clock::GetTickCount();
    LoadSurface();
  }
}

void THumActor::LoadSurface() {
  const int f = CurrentFrame;
  if (SpecialPose) {
    Body = Fetch(Named(LibraryId::Magic), Dir * 20 + CastFrame + 4020, BodyPX, BodyPY);
    MountTexture = HairTexture = WeaponTexture = Weapon2Texture = EffectTexture = nullptr;
    return;
  }
  const bool horse = Mount >= 50 && Mount <= 199;
  if (horse) {
    // Rows of 320 images counted from Mount 51: Mount 52 at frame 10 gives 330.
    MountTexture = Fetch(Named(LibraryId::L_Horse), Mount * 320 + f - 16320, MountPX, MountPY);
    WeaponTexture = Weapon2Texture = EffectTexture = nullptr;
    // Dress numbers from 50 on are moved down by 78, so 80 uses row 2 of the riding bodies.
    const int dress = Dress >= 50 ? Dress - 78 : Dress;
    Body = Fetch(Named(LibraryId::L_HumHorse), dress * 320 + f, BodyPX, BodyPY);
  } else if (Mount >= 200) {
    // Sex adds one row, so Mount 200 with Sex 1 reads the same images as Mount 201 with Sex 0.
    const int index = (Mount + Sex - 200) * 600 + f;
    Body = Fetch(Named(LibraryId::Hum_zq), index, BodyPX, BodyPY);
    MountTexture = Fetch(Named(LibraryId::humeffect_zq), index, MountPX, MountPY);
    HairTexture = WeaponTexture = Weapon2Texture = EffectTexture = nullptr;
  } else {
    // The simple display ignores Dress and takes a fixed number by Job and Sex: 6 or 7 for jobs 0
    // and 3, 8 or 9 for job 1, otherwise 10 or 11.
    if (HumanSimpleDisplay) {
      if (Job == 3)
        Body = GetHumEffectImage(Sex == 1 ? 7 : 6, Sex, f, BodyPX, BodyPY);
      else
        Body = GetHumImage((Job == 0 ? 7 : Job == 1 ? 9 : 11) - (Sex == 0 ? 1 : 0), Sex, f, BodyPX, BodyPY);
    } else if (Job == 3) {
      Body = GetHumEffectImage(Dress, Sex, f, BodyPX, BodyPY);
    } else {
      Body = GetHumImage(Dress, Sex, f, BodyPX, BodyPY);
    }
    MountTexture = nullptr;
    if (!StallName.empty()) {
      struct Sign {
        int Index, DX, DY;
      };
      static constexpr Sign kSigns[4] = {{16, -10, -35}, {17, -5, -5}, {18, -60, -2}, {15, -70, -35}};
      // The stall sign borrows the mount slot, which is free in this branch. Directions go in
      // pairs: Dir 5 takes entry 2, picture 18 moved by -60 and -2.
      const Sign& s = kSigns[(Dir & 7) / 2];
      MountTexture = Fetch(Named(LibraryId::L_Prguse), s.Index, MountPX, MountPY);
      MountPX += s.DX;
      MountPY += s.DY;
    }
  }
  // Hair.
  if (Mount < 200) {
    if (HairOffset < 0) {
      HairTexture = nullptr;
    } else if (horse) {
      // Hair 10 to 23 follows directly on rows 0 to 3, so 10 maps to row 4 and 23 to row 17.
      if (Hair <= 3)
        HairTexture = Fetch(Named(LibraryId::L_HairHorse), Hair * 320 + f, HairPX, HairPY);
      else if (Hair >= 10 && Hair <= 23)
        HairTexture = Fetch(Named(LibraryId::L_HairHorse), (Hair - 6) * 320 + f, HairPX, HairPY);
      else
        HairTexture = nullptr;
    } else {
      HairTexture = Fetch(Named(Job == 3 ? LibraryId::hair_ck : LibraryId::Hair2), HairOffset + f, HairPX, HairPY);
      if (Hair == 251) {
        HairPX += 14;
        HairPY += 10;
      }
    }
  }
  // From 50 on, the mount branches above have already cleared the weapon and effect textures.
  if (Mount < 50) {
    EffectTexture = HumanSimpleDisplay ? nullptr : DressEffectImage(false);
    if (HumanSimpleDisplay) {
      if (Job == 3) {
        WeaponTexture = GetWeaponLeftImage(4, Sex, f, WeaponPX, WeaponPY);
        Weapon2Texture = GetWeaponRightImage(4, Sex, f, Weapon2PX, Weapon2PY);
      } else {
        WeaponTexture = GetWeaponImage(Job == 0 ? 49 : Job == 1 ? 56 : 50, Sex, f, WeaponPX, WeaponPY);
        Weapon2Texture = nullptr;
      }
    } else if (Job == 3) {
      WeaponTexture = GetWeaponLeftImage(Weapon, Sex, f, WeaponPX, WeaponPY);
      Weapon2Texture = GetWeaponRightImage(Weapon, Sex, f, Weapon2PX, Weapon2PY);
    } else {
      WeaponTexture = GetWeaponImage(Weapon, Sex, f, WeaponPX, WeaponPY);
      Weapon2Texture = nullptr;
    }
  }
  // The special pose returns earlier and leaves this field at the last ordinary frame loaded.
  LastLoadedFrame = f;
}
