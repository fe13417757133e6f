// A human composed from its layers, with its marks, auras, cast and hit
// effects, the weapon effect layer and the mount animation.

#include <string>

#include "client/engine/debug_out.h"
#include "client/engine/dx_image_texture.h"
#include "client/engine/dx_texture.h"
#include "client/engine/effect_drawing.h"
#include "client/engine/sound_list.h"
#include "client/state/client_globals.h"
#include "client/state/library_lookups.h"
#include "client/state/library_table.h"
#include "client/world/actor_host.h"
#include "client/world/effect_image.h"
#include "client/world/hum_actor.h"
#include "client/world/hum_custom_magic.h"
#include "platform/fs/fs.h"
#include "shared/delphi/ticks.h"

namespace {


// The pointer is borrowed from Libraries, which keeps ownership, and Id must be a valid index
// because it is not tested here.
THGImages* Named(int Id) { return Libraries[static_cast<size_t>(Id)].get(); }

bool Between(int v, int lo, int hi) { return v >= lo && v <= hi; }

// Splits the dress effect between two places in DrawChr: directions 3 to 5 draw it before the
// body, the others after hair and weapon.
bool FacesDown(int Dir) { return Dir == 3 || Dir == 4 || Dir == 5; }

// The mount animation's first picture and last counter value.
void MountEffectRange(int m, int& Base, int& Last) {
  // Lo and Hi are inclusive. Mount 5 falls in the row 3 to 8, so its base is 80 + (5 - 3) x 60 =
  // 200 and its counter runs from 0 to 46.
  struct Row {
    int Lo, Hi, Base, PerMount, Last;  // Base + (m - Lo) x PerMount
  };
  static constexpr Row kRows[] = {
      {1, 1, 0, 0, 26},       {2, 2, 40, 0, 26},      {3, 8, 80, 60, 46},     {9, 9, 460, 0, 10},
      {10, 10, 520, 0, 14},   {11, 11, 540, 0, 14},   {12, 12, 600, 0, 16},   {13, 13, 660, 0, 14},
      {14, 14, 720, 0, 20},   {15, 15, 790, 0, 22},   {16, 16, 860, 0, 18},   {17, 19, 950, 20, 10},
      {20, 22, 1020, 20, 10}, {23, 25, 1090, 20, 12}, {26, 28, 1160, 20, 15}, {29, 29, 1250, 0, 9},
      {30, 30, 1270, 0, 12},  {31, 31, 1300, 0, 9},   {32, 32, 1320, 0, 12},  {33, 33, 1350, 0, 9},
      {34, 34, 1370, 0, 12},  {35, 49, 0, 0, 0},
  };
  // A mount that no row covers gets 0 for both values, so the caller never reads them unset.
  Base = Last = 0;
  for (const Row& r : kRows) {
    if (!Between(m, r.Lo, r.Hi)) continue;
    Base = r.Base + (m - r.Lo) * r.PerMount;
    Last = r.Last;
    return;
  }
}

}  // namespace

// Plays in bursts: once 60 seconds have passed since MountEffectEnd the effect switches on, and
// the next call starts drawing. DrawChr calls this twice per pass for most mounts, but the tick
// test keeps the speed at one step per 120 ms.
void THumActor::DrawMountEffect(TDXTexture* Surface, int X_, int Y_) {
  if (Mount < 1 || Mount > 49) return;
  if (!MountEffectOn) {
    if (MoreThanElapsed(MountEffectEnd, 60000)) MountEffectOn = true;
    return;
  }
  int base, last, px = 0, py = 0;
  MountEffectRange(Mount, base, last);
  if (TDXTexture* p = AsDXTexture(GetLibImageXY(Named(LibraryId::StateEffect), base + MountEffectCounter, px, py)))
    DrawBlend(Surface, X_ + px + ShiftX, Y_ + py + ShiftY, p, true);
  // Stepping does not depend on the picture being found, so a missing one cannot stall the burst.
  // The last value is inclusive: mount 9 shows pictures 460 to 470. A counter left above it by
  // another mount also lands in the reset.
  if (MoreThanElapsed(MountEffectTick, 120)) {
    if (MountEffectCounter < last) {
      ++MountEffectCounter;
    } else {
      MountEffectCounter = 0;
      MountEffectOn = false;
    }
    // MountEffectEnd moves with each step, so the 60 second pause is counted from the final step
    // of the burst.
    MountEffectTick = MountEffectEnd = plat::clock::GetTickCount();
  }
}

void THumActor::DrawWeaponEffectLayer(TDXTexture* Surface, int X_, int Y_, int Frame) {
  auto draw = [&](THGImages* Lib, int Index) {
    int px = 0, py = 0;
    if (TDXTexture* p = AsDXTexture(GetLibImageXY(Lib, Index, px, py)))
      DrawBlend(Surface, X_ + px + ShiftX, Y_ + py + ShiftY, p, true);
  };
  // A library set in FeatureEffects takes precedence; the return below keeps the numbered
  // WeaponEffect from being drawn as well.
  if (FeatureEffects.WeaponLib >= 0) {
    draw(GetEffectResLibrary(FeatureEffects.WeaponLib), Frame + FeatureEffects.WeaponStart);
    if (FeatureEffects.WeaponAssassinLib >= 0)
      draw(GetEffectResLibrary(FeatureEffects.WeaponAssassinLib), Frame + FeatureEffects.WeaponStart);
    return;
  }
  const int e = WeaponEffect;
  if (FeatureExtra != 0 || e == 0) return;
  if (Job == 3) {
    // Job 3 has separate left and right libraries with 888 pictures per block. Effect 202 with Sex
    // 1 at frame 10 gives (202 + 1 - 200) x 888 + 10 = 2674 in both.
    const bool late = e >= 200;
    const int index = Frame + (late ? e + Sex - 200 : e + Sex) * 888;
    draw(Named(late ? LibraryId::L_Weapon_ef_L : LibraryId::Weapon_ef3_L), index);
    draw(Named(late ? LibraryId::L_Weapon_ef_R : LibraryId::Weapon_ef3_R), index);
    return;
  }
  int lib, first;
  // The order of the tests matters: they go down from 200, and the last branch is left with 76 to
  // 115. Each library restarts its numbering at zero, so effect 120 becomes first = 4 in
  // Weapon_ef3.
  if (e >= 200)
    lib = LibraryId::L_Weapon_ef, first = e - 200;
  else if (e >= 152)
    lib = LibraryId::Weapon_ef4, first = e - 152;
  else if (e >= 116)
    lib = LibraryId::Weapon_ef3, first = e - 116;
  else if (e < 76)
    lib = LibraryId::Weapon_ef, first = e;
  else
    lib = LibraryId::Weapon_ef2, first = e - 76;
  // Blocks here hold 600 pictures, not 888. With first 4, Sex 1 and frame 5 the index is 5 x 600 +
  // 5 = 3005.
  draw(Named(lib), (first + Sex) * 600 + Frame);
}

// The caller has already checked WeaponTexture; only the second weapon is optional here. Weapons
// get tint 0, so the state tint of body and hair does not reach them.
void THumActor::DrawWeapons(TDXTexture* Surface, int X_, int Y_, bool Blend) {
  DrawBody(Surface, WeaponTexture, X_ + WeaponPX + ShiftX, Y_ + WeaponPY + ShiftY, Blend, 0, false);
  if (Weapon2Texture)
    DrawBody(Surface, Weapon2Texture, X_ + Weapon2PX + ShiftX, Y_ + Weapon2PY + ShiftY, Blend, 0, false);
  DrawWeaponEffectLayer(Surface, X_, Y_, LastLoadedFrame);
}

void THumActor::DrawDressEffect(TDXTexture* Surface, int X_, int Y_, bool Blend, bool MainPass, uint8_t Tint) {
  // The player's own effect is drawn in every pass. For others it needs the main pass, or a
  // blended extra pass while FocusActor or MagicTarget is set.
  const bool passAllows = IsPlayer() || (Blend && !MainPass && (FocusActor || MagicTarget)) || MainPass;
  if (!passAllows) return;
  const int x = X_ + EffectLayerPX + ShiftX, y = Y_ + EffectLayerPY + ShiftY;
  const int e = DressEffect;
  // These four effects are drawn like a body layer, with Blend and Tint; the rest go through
  // DrawBlend, which takes neither.
  if (e == 58 || e == 59 || e == 80 || e == 81)
    DrawBody(Surface, EffectTexture, x, y, Blend, Tint, false);
  else
    DrawBlend(Surface, x, y, EffectTexture, true);
}

void THumActor::DrawHumanMarks(TDXTexture* Surface, int X_, int Y_) {
  auto draw = [&](int Lib, int Index) {
    int px = 0, py = 0;
    if (TDXTexture* p = AsDXTexture(GetLibImageXY(Named(Lib), Index, px, py)))
      DrawBlend(Surface, X_ + px + ShiftX, Y_ + py + ShiftY, p, true);
  };
  if (State & (1u << 20)) {
    const bool struck = CurrentAction == 32;
    // While struck, counter values 0 to 2 pick 3900 to 3902; after that the idle loop returns even
    // if action 32 is still running. An AnimCounter of 7 gives 3890 + 7 % 3 = 3891.
    draw(LibraryId::Magic, struck && StruckMarkCounter < 3 ? 3900 + StruckMarkCounter : 3890 + AnimCounter % 3);
    if (ServerAuraOption && AuraMark)
      draw(LibraryId::Magic6, struck && StruckMarkCounter <= 2 ? 723 + StruckMarkCounter : 720 + AnimCounter % 3);
  }
  // While bit 29 is set, pictures 698 to 709 loop at 80 ms each. The time noted on each draw lets
  // the branch below play a closing run once the bit clears, provided it was seen within the last
  // 10 seconds.
  if (State & (1u << 29)) {
    draw(LibraryId::Magic9_16, 698 + StateAnimCounter);
    StateAnimBitTick = plat::clock::GetTickCount();
    StateAnimActive = true;
    if (MoreThanElapsed(StateAnimStepTick, 80)) {
      StateAnimStepTick = plat::clock::GetTickCount();
      if (++StateAnimCounter > 11) StateAnimCounter = 0;
    }
  } else if (StateAnimActive && !MoreThanElapsed(StateAnimBitTick, 10000)) {
    draw(LibraryId::Magic9_16, 710 + StateAnimCounter);
    if (MoreThanElapsed(StateAnimStepTick, 80)) {
      StateAnimStepTick = plat::clock::GetTickCount();
      ++StateAnimCounter;
    }
    // The closing run ends after picture 716 and clears StateAnimActive, so it plays once per loss
    // of the bit.
    if (StateAnimCounter > 6) {
      StateAnimCounter = 0;
      StateAnimActive = false;
    }
  }
}

void THumActor::DrawCastEffects(TDXTexture* Surface, int X_, int Y_) {
  if (!Casting) return;
  const int n = Spell.EffectNumber;
  // Ids below 60001 draw their pictures directly from CastFrame. Higher ids draw nothing here and
  // only hand an animation to the Attach fields.
  if (Spell.MagicId < 60001) {
    if (CastFrame < 0 || CastFrame > CastFrames - 1) return;
    THGImages* lib = nullptr;
    int base = 0;
    GetEffectBase(n - 1, 0, lib, base);
    auto draw = [&](int Index) {
      int px = 0, py = 0;
      if (TDXTexture* p = AsDXTexture(GetLibImageXY(lib, Index, px, py)))
        DrawBlend(Surface, X_ + px + ShiftX, Y_ + py + ShiftY, p, true);
    };
    // Effects 108 and 114 have ten pictures per direction: Dir 3 at CastFrame 4 reads base + 34.
    if (n > 0) draw(base + ((n == 108 || n == 114) ? Dir * 10 : 0) + CastFrame);
    const bool group10 = Between(n, 213, 215);
    const bool group20 = n == 54 || Between(n, 231, 233) || Between(n, 237, 239);
    const bool group30 = n == 55 || n == 56 || Between(n, 246, 248) || Between(n, 250, 252);
    // Some effects add layers at a fixed distance from the first. Effect 232 at CastFrame 5 draws
    // base + 5, base + 25 and base + 45, while 237 to 239 stop after the second.
    if (group10 || group20 || group30) draw(base + CastFrame + (group10 ? 10 : group20 ? 20 : 30));
    if (group10 || (group20 && !Between(n, 237, 239)) || group30)
      draw(base + CastFrame + (group10 ? 20 : group20 ? 40 : 60));
    return;
  }
  if (!CustomCastPending) return;
  // Cleared before the lookup, so each cast is set up once and a failed lookup is not repeated on
  // every draw.
  CustomCastPending = false;
  THumCustomMagic magic;
  if (!FindHumCustomMagic(Spell.MagicId, magic) || magic.Library.empty()) return;
  THGImages* lib = LibraryByName(magic.Library);
  if (!lib) return;
  AttachLibrary = lib;
  AttachFront = magic.AnimFront;
  AttachActive = true;
  AttachDuration = 0;
  AttachFirst = magic.AnimFirst;
  AttachLast = magic.AnimLast;
  AttachFrameTime = magic.AnimFrameTime;
  AttachMode = magic.AnimMode;
  AttachTick = plat::clock::GetTickCount();
  AttachCounter = 0;
  // The sound name comes from a data file: it may only name a file below Wav.
  if (plat::fs::IsSafeName(magic.SoundName)) MyPlaySound("wav\\" + magic.SoundName);
}

// Layers are painted back to front, so the order of calls decides what covers what. Dir above 7 is
// refused because it is multiplied into picture indexes below.
void THumActor::DrawChr(TDXTexture* Surface, int X_, int Y_, bool Blend, bool MainPass) {
  if (Dir > 7) return;
  if (HideOtherHumans && this != PlayerActor && this != HeroActor) return;
  int step = 0;
  try {
    step = 1;
    RefreshSurface();
    const uint8_t tint = GetStateTint();
    step = 2;
    DrawOverlay(Surface, X_, Y_, true);
    DrawAttachedAnim(Surface, X_, false, Y_);
    step = 3;
    if (IsHuman()) {
      // Outside 0 to 599 the previous WeaponBehind is kept. Despite its name, 1 means the weapon
      // is drawn after body and hair.
      if (CurrentFrame >= 0 && CurrentFrame < 600) WeaponBehind = WeaponDrawnAfter(CurrentFrame, Sex);
      if (!Dead && Stealth) {
        int px = 0, py = 0;
        if (TDXTexture* p =
                AsDXTexture(GetLibImageXY(Named(LibraryId::magic_ck), 1550 + AnimCounter % 10, px, py)))
          DrawBlend(Surface, X_ + px + ShiftX, Y_ + py + ShiftY, p, true);
      }
      if (DressEffect != 0 && FeatureExtra == 0 && FacesDown(Dir) && EffectTexture)
        DrawDressEffect(Surface, X_, Y_, Blend, MainPass, tint);
      if (WeaponBehind == 0 && !Blend && Weapon > 1 && WeaponTexture) DrawWeapons(Surface, X_, Y_, Blend);
      if (MountTexture) {
        const int x = X_ + MountPX + ShiftX, y = Y_ + MountPY + ShiftY;
        if (Mount < 200)
          DrawBody(Surface, MountTexture, x, y, Blend, tint, false);
        else
          DrawBlend(Surface, x, y, MountTexture, true);
      }
      const int bx = X_ + BodyPX + ShiftX, by = Y_ + BodyPY + ShiftY;
      if (SpecialPose) {
        DrawBlend(Surface, bx, by, Body, true);
      } else {
        DrawMountEffect(Surface, X_, Y_);
        DrawBody(Surface, Body, bx, by, Blend, tint, false);
        if (Mount != 13 && Mount != 15 && Mount != 16) DrawMountEffect(Surface, X_, Y_);
      }
      DrawBody(Surface, HairTexture, X_ + HairPX + ShiftX, Y_ + HairPY + ShiftY, Blend, tint, false);
      if (WeaponBehind == 1 && Weapon > 1 && WeaponTexture) DrawWeapons(Surface, X_, Y_, Blend);
      if (EffectTexture && FeatureExtra == 0) {
        // Effect 50 is drawn here for every direction, without the pass test of DrawDressEffect,
        // and stops at death.
        if (DressEffect == 50 && !Dead)
          DrawBlend(Surface, X_ + EffectLayerPX + ShiftX, Y_ + EffectLayerPY + ShiftY, EffectTexture, true);
        else if (DressEffect != 0 && DressEffect != 50 && !FacesDown(Dir))
          DrawDressEffect(Surface, X_, Y_, Blend, MainPass, tint);
      }
      if (!Dead) DrawHumanMarks(Surface, X_, Y_);
    }
    step = 4;
    DrawStateOverlay(Surface, X_, Y_);
    DrawOverlay(Surface, X_, Y_, false);
    DrawAttachedAnim(Surface, X_, true, Y_);
    DrawStatusMarks(Surface, X_, Y_);
    step = 5;
    DrawCastEffects(Surface, X_, Y_);
    step = 6;
    if (HitEffect && HitEffectKind > 0) {
      THGImages* lib = nullptr;
      int base = 0, px = 0, py = 0;
      GetEffectBase(HitEffectKind - 1, 1, lib, base);
      const int k = HitEffectKind;
      // Stride is the number of pictures per direction. Kind 8 facing 2, two frames into the
      // action, reads base + 2 + 40; a stride of 10 would give base + 22.
      const int stride = k == 8 || k == 27 || (k >= 35 && k <= 38) ? 20 : 10;
      if (TDXTexture* p = AsDXTexture(GetLibImageXY(lib, base + CurrentFrame - StartFrame + Dir * stride, px, py)))
        DrawBlend(Surface, X_ + px + ShiftX, Y_ + py + ShiftY, p, true);
    }
    step = 7;
    if (OverlayAnim) {
      int px = 0, py = 0;
      if (TDXTexture* p =
              AsDXTexture(GetLibImageXY(Named(LibraryId::Magic), Dir * 10 + OverlayCounter + 3750, px, py)))
        DrawBlend(Surface, X_ + px + ShiftX, Y_ + py + ShiftY, p, true);
    }
  } catch (...) {
    // Exceptions end here, so one failing actor does not stop its caller; step names the stage
    // that threw.
    DebugOut("THumActor.DrawChr" + std::to_string(step));
  }
}
