/*
 * Chooses the effect class, pictures, timing and target for a spell or missile and hands the
 * finished object to the play scene, which owns it from then on. NewMagic takes its settings from
 * the switch on effect type and number, while NewMagicEx reads them from a packed record at fixed
 * byte offsets. Both turn map cells into screen points, construct the object, then overwrite
 * fields the constructor has set, so the assignments must follow the construction. NewFlyObject
 * fills the scene's FlyObjects list; the other calls fill Effects. Without a PlayScene none of
 * them does anything.
 */
#include "client/world/magic_eff_factory.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "client/engine/debug_out.h"
#include "client/engine/sound_list.h"
#include "client/state/client_globals.h"
#include "client/state/data_loaders.h"
#include "client/state/library_lookups.h"
#include "client/state/library_table.h"
#include "client/world/actor.h"
#include "client/world/actor_host.h"
#include "client/world/effect_image.h"
#include "client/world/magic_eff.h"
#include "client/world/play_scene.h"
#include "platform/clock/clock.h"

void (*StartMagicCoolDown)(int32_t MagicId) = nullptr;
std::unique_ptr<TMagicEffFactory> MagicEffFactory;

namespace {

// Lends the library out of the table, which keeps ownership. Id is used directly as the index, so
// it must be a valid slot; an empty slot gives nullptr.
THGImages* Named(int Id) { return Libraries[static_cast<size_t>(Id)].get(); }

// Searches Effects and not FlyObjects, so missiles made by NewFlyObject never count as running.
// The cast skips scene effects that are not TMagicEff and so carry no id.
bool EffectIdRuns(int32_t EffectId) {
  for (const auto& e : PlayScene->Effects)
    if (const auto* m = dynamic_cast<const TMagicEff*>(e.get()); m && m->EffectId == EffectId) return true;
  return false;
}

void ToScreen(int CX, int CY, int& SX, int& SY) {
  SX = SY = 0;
  PlayScene->CellToScreen(CX, CY, SX, SY);
}

// The fixed explosion settings: ExplosionBase, no target, frame time, frames.
void Fixed(TMagicEff& E, int32_t Base, uint32_t FrameTime, int32_t Frames) {
  E.ExplosionBase = Base;
  // Without a target the effect belongs to the ground: NewMagic then stores ToX, ToY as its target
  // cell instead of an actor's cell.
  E.Target = nullptr;
  E.FrameTime = FrameTime;
  E.ExplosionFrames = Frames;
}

// Copies the bytes rather than casting a pointer because the fields are packed: the 32-bit value
// at 91 and the 16-bit ones at 95, 97 and 99 all lie on odd offsets. Bytes are taken in the
// machine's own order, and At plus the size of T must stay inside the record.
template <class T>
T ReadAt(const TCustomMagicData& R, size_t At) {
  T v{};
  std::memcpy(&v, R.data() + At, sizeof(T));
  return v;
}

// A length-prefixed text at At, cut to Capacity and the record's end; "(空)" is none.
std::string TextAt(const TCustomMagicData& R, size_t At, size_t Capacity) {
  // The byte at At is the length and the text starts right after it. The smallest of the three
  // limits wins: a length byte of 200 with Capacity 63 gives at most 63 characters. At must lie
  // inside the record, or the subtraction would wrap around.
  const size_t n = std::min<size_t>({R[At], Capacity, R.size() - At - 1});
  std::string s(reinterpret_cast<const char*>(R.data() + At + 1), n);
  return s == "(空)" ? std::string() : s;
}

// "wav\" + Name, the whole cut to 24 characters.
void PlayWav(const std::string& Name) {
  if (Name.empty()) return;
  // The prefix takes 4 of the 24 characters, which leaves 20 for the name, the same capacity the
  // callers pass to TextAt.
  MyPlaySound(("wav\\" + Name).substr(0, 24));
}

}  // namespace

// Takes the place of whatever factory was registered before.
TMagicEffFactory::TMagicEffFactory() { SceneEffectFactory = this; }

TMagicEffFactory::~TMagicEffFactory() {
  // The pointer is cleared only if it still refers to this object, so destroying an old factory
  // does not unhook a newer one.
  if (SceneEffectFactory == this) SceneEffectFactory = nullptr;
}

// Runs in three steps: look up pictures and points, let the switch build an effect or leave it
// empty, then fill in the target cell and owner and add it. Done is set inside the switch as soon
// as the type is known, so it can be true although the number matched nothing and no effect was
// added. It stays false when the call ends at the running-id check.
void TMagicEffFactory::NewMagic(TActor* Owner, int EffectId, int EffectNumber, int FromX, int FromY, int ToX,
                                int ToY, int32_t TargetId, uint8_t EffectType, bool Loop, int Extra, bool& Done) {
  Done = false;
  if (!PlayScene) return;
  try {
    // A second effect with an id still in Effects is dropped. Id 111 is exempt, so several of
    // those may run side by side.
    if (EffectId != 111 && EffectIdRuns(EffectId)) return;
    int sx = 0, sy = 0, tx = 0, ty = 0;
    ToScreen(FromX, FromY, sx, sy);
    ToScreen(ToX, ToY, tx, ty);
    THGImages* lib = nullptr;
    int base = 0;
    // A number below 1 carries the picture base itself, negated: -250 gives base 250 and leaves
    // lib null. From 1 up the number is looked up in a zero-based table, so 1 asks for entry 0.
    // With no Owner, base stays 0 and lib stays null, which also turns off the library helpers
    // below.
    if (Owner) {
      if (EffectNumber < 1)
        base = -EffectNumber;
      else
        GetEffectBase(EffectNumber - 1, 0, lib, base);
    }
    TActor* target = PlayScene->FindActor(TargetId);
    const uint8_t loop = Loop ? 1 : 0;
    std::unique_ptr<TMagicEff> e;
    // Keeps the caller's EffectType and takes its own base, since some numbers use a fixed picture
    // base instead of the looked-up one.
    auto bolt = [&](int32_t Base) {
      return std::make_unique<TMagicEff>(EffectId, Base, sx, sy, tx, ty, EffectType, loop, Extra);
    };
    // Passes type 2 whatever EffectType is, because types 4 and 7 build fixed effects through it
    // as well.
    auto fixed = [&]() { return std::make_unique<TMagicEff>(EffectId, base, sx, sy, tx, ty, 2, loop, Extra); };
    // Replaces the library the constructor chose with the one found for the number. This helper
    // and the next two write through e, so they must be called after e has been assigned.
    auto plusLib = [&]() {
      if (lib) e->Images = lib;
    };
    // Here lib is merely a switch: the library named by Id is used, but only if the lookup above
    // found one. Otherwise the constructor's choice stays.
    auto libTo = [&](int Id) {
      if (lib) e->Images = Named(Id);
    };
    // Works like libTo but picks from MonLibs, where Index counts from 0: 31 is Mon32.
    auto libToMon = [&](int Index) {
      if (lib) e->Images = MonLibs[static_cast<size_t>(Index)].get();
    };
    // Only the player's own casts start a cool-down; the same spell cast by another actor just
    // shows the effect.
    auto coolDown = [&](int32_t MagicId) {
      if (Owner && Owner == PlayerActor && StartMagicCoolDown) StartMagicCoolDown(MagicId);
    };
    // Level 0 counts as 1, so the picture bases computed from it below never fall under those of
    // the first level.
    const int poisonLevel = std::max<int>(1, LastMagicLevel);

    switch (EffectType) {
      case 0: case 1: case 3:
        Done = true;
        switch (EffectNumber) {
          case 39: e = bolt(base), e->Target = target, e->FrameCount = 4, plusLib(); break;
          // This class and the one for 60 get the Owner through the constructor in place of a
          // target, and do not receive EffectId.
          case 42: e = std::make_unique<TfenshenThunder>(10, sx, sy, tx, ty, Owner), plusLib(); break;
          case 60: e = std::make_unique<TPHHitEffect>(0, sx, sy, tx, ty, Owner); break;
          case 63:
            e = std::make_unique<TFireFixedEffect>(EffectId, base, sx, sy, tx, ty, EffectType, loop, Extra);
            e->Target = target, e->ExplosionFrames = 36, plusLib();
            break;
          case 100: case 101:
            // Numbers 100 and 101 differ only in the flight pictures; frame time, frame count and
            // library are shared.
            e = bolt(EffectNumber == 100 ? 100 : 280);
            e->Target = target, e->FrameTime = 120, e->FrameCount = 3, libTo(LibraryId::Magic5);
            break;
          case 102:
            e = std::make_unique<TFireDragonEffect>(EffectId, 130, sx, sy, tx, ty, EffectType, loop, Extra);
            e->Target = target, e->FrameTime = 120, e->ExplosionBase = 200, e->ExplosionFrames = 20;
            libTo(LibraryId::Dragon);
            break;
          case 103:
            e = bolt(4140);
            e->Target = target, e->FrameTime = 120, e->FrameCount = 3, e->ExplosionBase = 4220;
            e->ExplosionFrames = 3, libToMon(31);  // Mon32
            break;
          case 104: case 105:
            e = std::make_unique<TFireDragonEffect>(EffectId, 6528, sx, sy, tx, ty, EffectType, loop, Extra);
            e->Target = target, e->FrameTime = 120, e->FrameCount = 6;
            // Both numbers fly with the pictures from 6528 and part ways at the explosion: 104
            // plays 11 frames from 6535, 105 plays 16 frames from 6504.
            e->ExplosionBase = EffectNumber == 104 ? 6535 : 6504;
            e->ExplosionFrames = EffectNumber == 104 ? 11 : 16;
            libToMon(33);  // Mon34
            break;
          default: e = bolt(base), e->Target = target; break;
        }
        break;
      case 2:
        switch (EffectNumber) {
          // Listed so that they do not reach the default case, which would give them a general
          // effect. Here e stays empty and nothing is added.
          case 19: case 116: break;
          // Keeps the target, unlike the cases that go through Fixed, and leaves the number of
          // explosion frames as constructed.
          case 18: e = fixed(), e->ExplosionBase = 1570, e->Target = target, e->FrameTime = 80; break;
          case 21: e = fixed(), Fixed(*e, 1660, 80, 20); break;
          case 26:
            e = fixed(), e->ExplosionBase = 3990, e->Target = target, e->FrameTime = 80, e->ExplosionFrames = 10;
            break;
          case 27: e = fixed(), Fixed(*e, 1800, 80, 10); break;
          case 30:
            e = fixed(), e->ExplosionBase = 3930, e->Target = target, e->FrameTime = 80, e->ExplosionFrames = 16;
            break;
          case 31: e = fixed(), Fixed(*e, 3850, 80, 20); break;
          case 34: e = fixed(), Fixed(*e, 140, 80, 20), plusLib(); break;
          case 40: e = fixed(), Fixed(*e, 620, 80, 20), plusLib(); break;
          case 45: e = fixed(), Fixed(*e, 920, 80, 20), plusLib(); break;
          case 47: e = fixed(), Fixed(*e, 1010, 80, 20), plusLib(); break;
          case 48: e = fixed(), Fixed(*e, 1060, 50, 20), plusLib(); break;
          case 49: e = fixed(), Fixed(*e, 1110, 80, 10), plusLib(); break;
          case 51: e = fixed(), Fixed(*e, 640, 70, 30), plusLib(); break;
          case 54:
            // Each level has its own run of 20 pictures, and PoisonToggle picks one of two sets.
            // Level 3 gives 60 + 160 = 220 with the toggle on and 60 + 220 = 280 with it off.
            e = fixed(), Fixed(*e, poisonLevel * 20 + (PoisonToggle ? 160 : 220), 80, 12);
            libTo(LibraryId::SuitMagic);
            break;
          // Levels 1, 2 and 3 give 90, 110 and 130, the same bases that numbers 250 to 252 use
          // directly.
          case 56: e = fixed(), Fixed(*e, poisonLevel * 20 + 70, 80, 19), libTo(LibraryId::Magic8_16); break;
          case 79:
            // Start and end are both the From point, so the effect plays where it was cast and not
            // at the To cell.
            e = std::make_unique<TMagicEff>(EffectId, base, sx, sy, sx, sy, 2, loop, Extra);
            e->ExplosionBase = 4199, e->FrameTime = 100, e->ExplosionFrames = 15;
            e->Images = Named(LibraryId::Magic);
            coolDown(79);
            break;
          case 96: case 97: case 98: case 99: {
            // Both tables are indexed by EffectNumber - 96 and must keep the same length and
            // order. Number 98 takes entry 2: 21 frames from 2317.
            static constexpr int32_t kBase[] = {2266, 2287, 2317, 2346}, kFrames[] = {6, 21, 21, 12};
            e = std::make_unique<TMagicEff>(EffectId, base, sx, sy, sx, sy, 2, loop, Extra);
            e->ExplosionBase = kBase[EffectNumber - 96], e->FrameTime = 100;
            e->ExplosionFrames = kFrames[EffectNumber - 96];
            e->Images = Named(LibraryId::Magic8_16);
            // The cool-down is started for EffectId here, whereas number 79 passes its own number.
            coolDown(EffectId);
            break;
          }
          case 102:
            e = std::make_unique<TMagicEff>(EffectId, 3730, sx, sy, tx, ty, 2, loop, Extra);
            Fixed(*e, 3730, 200, 10), libToMon(23);  // Mon24
            break;
          case 192: e = fixed(), Fixed(*e, 510, 80, 19), plusLib(); break;
          case 193: e = fixed(), Fixed(*e, 550, 80, 20), plusLib(); break;
          case 194: e = fixed(), Fixed(*e, 590, 80, 30), plusLib(); break;
          case 195: e = fixed(), Fixed(*e, 40, 50, 16), plusLib(); break;
          case 196: e = fixed(), Fixed(*e, 100, 50, 16), plusLib(); break;
          case 197: e = fixed(), Fixed(*e, 160, 50, 21), plusLib(); break;
          case 213: e = fixed(), Fixed(*e, 350, 80, 20), libTo(LibraryId::Magic7_16); break;
          case 214: e = fixed(), Fixed(*e, 380, 80, 15), libTo(LibraryId::Magic7_16); break;
          case 215: e = fixed(), Fixed(*e, 410, 80, 15), libTo(LibraryId::Magic7_16); break;
          case 231: case 232: case 233:
            // The three numbers lie 10 pictures apart in either set: 233 gives 850 with
            // PoisonToggle on and 640 with it off.
            e = fixed(), Fixed(*e, (PoisonToggle ? 830 : 620) + 10 * (EffectNumber - 231), 80, 8), plusLib();
            break;
          case 250: e = fixed(), Fixed(*e, 90, 80, 18), libTo(LibraryId::Magic8_16); break;
          case 251: e = fixed(), Fixed(*e, 110, 80, 19), libTo(LibraryId::Magic8_16); break;
          case 252: e = fixed(), Fixed(*e, 130, 80, 19), libTo(LibraryId::Magic8_16); break;
          case 255: e = fixed(), Fixed(*e, 2123, 80, 14), libTo(LibraryId::Magic8_16); break;
          // A number without a case of its own still shows an effect, built on the looked-up base
          // and tied to the target.
          default: e = fixed(), e->Target = target, e->FrameTime = 80; break;
        }
        break;
      case 4:
        if (EffectNumber == 35) {
          e = fixed();
          // The target is the caster, so the effect belongs to the actor who cast the spell and
          // not to the one aimed at.
          e->ExplosionBase = 165, e->Target = Owner, e->FrameTime = 60, e->ExplosionFrames = 10, plusLib();
        }
        break;
      // EffectNumber plays no part for this type; the picture base is always 930.
      case 5: e = std::make_unique<TFireGunEffect>(930, sx, sy, tx, ty); break;
      case 6:
        if (EffectNumber == 8) {
          e = std::make_unique<TLightingThunder>(970, sx, sy, tx, ty, target);
        } else if (EffectNumber >= 225 && EffectNumber <= 227) {
          // One run of 170 pictures per number: 225 starts at 1100, 226 at 1270 and 227 at 1440.
          e = std::make_unique<TLightingThunder>(1100 + 170 * (EffectNumber - 225), sx, sy, tx, ty, target);
          libTo(LibraryId::Magic7_16);
        }
        break;
      case 7:
        switch (EffectNumber) {
          case 9: case 70: case 71: case 72: case 73: case 74: case 80:
            // The strike is tied to the destination point, with no actor passed, so it does not
            // follow a target that walks away.
            e = std::make_unique<TThuderEffect>(10, tx, ty, nullptr);
            e->ExplosionFrames = 6, e->Images = Named(LibraryId::Magic2);
            break;
          case 61: case 62: case 64: case 65: case 118: case 119: {
            // Turns the scattered numbers into an index shared by the two tables below; 118
            // becomes 4, which means 15 frames from 210. A new number needs a case label, a step
            // in this chain and an entry in both tables, since whatever is not named in the chain
            // ends up as 5.
            const int i = EffectNumber == 61 ? 0 : EffectNumber == 62 ? 1 : EffectNumber == 64 ? 2
                          : EffectNumber == 65 ? 3 : EffectNumber == 118 ? 4 : 5;
            static constexpr int32_t kBase[] = {495, 390, 230, 561, 210, 20}, kFrames[] = {19, 25, 27, 37, 15, 11};
            e = fixed(), Fixed(*e, kBase[i], 80, kFrames[i]), plusLib();
            break;
          }
          case 228: case 229: case 230:
            // Numbers 228, 229 and 230 start at 210, 230 and 250.
            e = std::make_unique<TThuderEffect>(210 + 20 * (EffectNumber - 228), tx, ty, nullptr);
            e->ExplosionFrames = EffectNumber == 230 ? 8 : 6, e->Images = Named(LibraryId::Magic7_16);
            break;
          default: break;
        }
        break;
      case 8:
        // Set before the number is looked at, so the caller gets true even for a number that adds
        // no effect.
        Done = true;
        switch (EffectNumber) {
          case 10: case 17:
            e = std::make_unique<TExploBujaukEffect>(1160, sx, sy, tx, ty, target);
            // Number 10 and number 17 share the flight pictures from 1160. Number 10 also shortens
            // or lengthens the frame time to 80, while 17 keeps the constructed value.
            e->ExplosionBase = EffectNumber == 10 ? 1360 : 1540;
            if (EffectNumber == 10) e->FrameTime = 80;
            break;
          case 100:
            e = std::make_unique<TExploBujaukEffect>(140, sx, sy, tx, ty, target);
            e->ExplosionBase = 300, e->Target = target, e->FrameTime = 80, e->ExplosionFrames = 4, plusLib();
            break;
          case 120:
            e = std::make_unique<TExploBujaukEffect>(940, sx, sy, tx, ty, target), libTo(LibraryId::Magic8_16);
            break;
          case 246: case 247: case 248: {
            const int i = EffectNumber - 246;
            static constexpr int32_t kBase[] = {600, 940, 1280};
            e = std::make_unique<TExploBujaukEffect>(kBase[i], sx, sy, tx, ty, target);
            // Flight bases lie 340 apart and explosion bases 10 apart: 248 flies with 1280 and
            // explodes with 1640.
            e->ExplosionBase = 1620 + 10 * i, e->Target = target, e->FrameTime = 80, e->ExplosionFrames = 6;
            libTo(LibraryId::Magic8_16);
            break;
          }
          default: break;
        }
        break;
      case 9: {
        Done = true;
        // EffectNumber goes along as the magic number, and the length of the animation is chosen
        // from the same number below: 46 gets 24 frames, 220 gets 20, and a number not named gets
        // 10.
        e = std::make_unique<TBujaukGroundEffect>(1160, EffectNumber, sx, sy, tx, ty);
        const int n = EffectNumber;
        e->ExplosionFrames = (n == 11 || n == 12)                                ? 16
                             : n == 46                                           ? 24
                             : ((n >= 219 && n <= 221) || (n >= 234 && n <= 236)) ? 20
                                                                                  : 10;
        break;
      }
      case 13:
        // Other numbers keep the plain bolt on the looked-up base. For 32 and 37 the library is
        // set without asking whether lib was found. Done stays false although a bolt is made.
        e = bolt(base);
        if (EffectNumber == 32)
          e->Images = MonLibs[20].get(), e->ExplosionBase = 3580, e->Target = target, e->FrameTime = 20;
        else if (EffectNumber == 37)
          e->Images = MonLibs[21].get(), e->ExplosionBase = 3520, e->Target = target, e->FrameTime = 20;
        break;
      case 14:
        if (EffectNumber == 34) {
          e = std::make_unique<TThuderEffect>(140, tx, ty, nullptr);
          e->ExplosionFrames = 10, e->Images = Named(LibraryId::Magic2);
        } else if (EffectNumber == 101) {
          e = std::make_unique<TThuderEffect>(100, tx, ty, nullptr);
          e->ExplosionFrames = 15, e->Images = Named(LibraryId::Magic6);
        }
        break;
      case 15:
        Done = true;
        // Goes into Effects with the caller's EffectId and so takes part in the running-id check,
        // unlike the same class made by NewFlyObject.
        e = std::make_unique<TFlyingBug>(EffectId, base, sx, sy, tx, ty, EffectType, loop, Extra);
        e->Target = target;
        break;
      case 17:
        e = std::make_unique<TRedThunderEffect>(230, tx, ty, nullptr);
        e->ExplosionFrames = 6;
        break;
      case 18: {
        const int n = EffectNumber;
        // 93 is left out on purpose of the condition: it yields no effect.
        if (n == 91 || n == 92 || n == 94 || n == 95) {
          const int32_t lavaBase = n == 91 ? 470 : n == 92 ? 350 : n == 94 ? 6112 : 6552;
          const int32_t frames = n == 91 ? 10 : n == 92 ? 34 : 9;
          e = std::make_unique<TLavaEffect>(lavaBase, tx, ty, nullptr, frames);
        }
        break;
      }
      default: break;  // 10, 11, 12, 16 and above 18: nothing
    }
    // Reached with an empty e when the type or number has no effect; that is no error.
    if (!e) return;
    // e->Target may be the Owner or a found actor, and its cell may be read only while the scene
    // still holds it. Failing that, the cell aimed at is stored.
    if (TActor* t = TMagicEff::Alive(e->Target)) {
      e->TargetCellX = t->X;
      e->TargetCellY = t->Y;
    } else {
      e->TargetCellX = ToX;
      e->TargetCellY = ToY;
    }
    e->Owner = Owner;
    PlayScene->Effects.push_back(std::move(e));
  } catch (...) {
    DebugOut("TPlayScene.NewMagic" + std::to_string(EffectNumber));
  }
}

// Has two independent halves: an effect launched from the owner, then an animation attached to the
// actor that was hit. A missing library, a negative base or an owner who has gone skips the first
// half and still lets the second one run.
void TMagicEffFactory::NewMagicEx(TActor* Owner, const TSpellRecord& Spell) {
  if (!PlayScene) return;
  try {
    // LaunchState plays the part that EffectId has in NewMagic, with the same exemption for 111.
    if (Spell.LaunchState != 111 && EffectIdRuns(Spell.LaunchState)) return;
    const TCustomMagicData* rec = FindCustomMagic(std::to_string(Spell.MagicId));
    if (!rec) return;
    const TCustomMagicData& r = *rec;
    const int32_t boltBase = ReadAt<int32_t>(r, 91);
    const std::string libName = TextAt(r, 101, 63);
    THGImages* lib = libName.empty() ? nullptr : LibraryByName(libName);
    TActor* owner = TMagicEff::Alive(Owner);
    if (boltBase >= 0 && lib && owner) {
      int sx = 0, sy = 0, tx = 0, ty = 0;
      ToScreen(owner->X, owner->Y, sx, sy);
      std::unique_ptr<TMagicEff> e;
      if (Spell.EffectType == 2) {
        ToScreen(Spell.SpellTargetX, Spell.SpellTargetY, tx, ty);
        e = std::make_unique<TMagicEff>(Spell.LaunchState, ReadAt<int32_t>(r, 168), sx, sy, tx, ty, 2,
                                        r[166] != 0 ? 1 : 0, ReadAt<uint16_t>(r, 174));
        // The record holds two picture groups, one starting at 91 and one at 168. For this type
        // the group at 91 supplies the explosion and the one at 168 the effect base; the flying
        // kind below uses them the other way round.
        e->ExplosionBase = boltBase;
        // A nonzero byte at 176 ties the effect to the caster; otherwise it stays on the ground.
        e->Target = r[176] != 0 ? owner : nullptr;
        e->FrameTime = ReadAt<uint16_t>(r, 99);
        e->ExplosionFrames = ReadAt<uint16_t>(r, 95);
      } else if (Spell.EffectType == 7) {
        ToScreen(Spell.SpellTargetX, Spell.SpellTargetY, tx, ty);
        e = std::make_unique<TThuderEffect>(boltBase, tx, ty, nullptr);
        e->ExplosionFrames = ReadAt<uint16_t>(r, 95);
        e->FrameTime = ReadAt<uint16_t>(r, 99);
      } else {
        TActor* target = PlayScene->FindActor(Spell.SpellTargetId);
        // Aims at the cell where the target stands now, and falls back on the cell sent with the
        // spell when the actor is not found.
        if (target)
          ToScreen(target->X, target->Y, tx, ty);
        else
          ToScreen(Spell.SpellTargetX, Spell.SpellTargetY, tx, ty);
        // The id passed is 112 and not LaunchState, the value compared at the top. The byte at
        // 166, a loop flag for type 2, is handed over as FullDirections here.
        e = std::make_unique<TMagicEffDirX>(112, boltBase, sx, sy, tx, ty, 1, ReadAt<uint16_t>(r, 99),
                                            ReadAt<uint16_t>(r, 95), ReadAt<uint16_t>(r, 97), r[166], r[165],
                                            r[177]);
        e->Target = target;
        e->ExplosionBase = ReadAt<int32_t>(r, 168);
        e->FrameTime = ReadAt<uint16_t>(r, 174);
        e->ExplosionFrames = ReadAt<uint16_t>(r, 172);
      }
      e->Images = lib;
      PlayScene->Effects.push_back(std::move(e));
      PlayWav(TextAt(r, 274, 20));
    }
    TActor* hit = PlayScene->FindActor(Spell.SpellTargetId);
    const std::string hitLibName = TextAt(r, 187, 63);
    // The attached animation needs an actor, a base that is not negative and a library name; a
    // missing one leaves whatever the actor already shows untouched.
    if (hit && ReadAt<int32_t>(r, 178) >= 0 && !hitLibName.empty()) {
      if (THGImages* hitLib = LibraryByName(hitLibName)) {
        // An actor has one set of these fields, so a new hit replaces an animation still attached.
        // Resetting the tick and the counter together makes the new one start from its beginning.
        hit->AttachLibrary = hitLib;
        hit->AttachFront = r[251] == 0;
        hit->AttachActive = true;
        hit->AttachFirst = ReadAt<int32_t>(r, 178);
        hit->AttachLast = ReadAt<uint16_t>(r, 182);
        hit->AttachFrameTime = ReadAt<uint16_t>(r, 185);
        hit->AttachTick = plat::clock::GetTickCount();
        hit->AttachCounter = 0;
        hit->AttachMode = r[184];
        PlayWav(TextAt(r, 295, 20));
      }
    }
  } catch (...) {
    DebugOut("TPlayScene.NewMagicEx");
  }
}

// The returned pointer is borrowed from FlyObjects and is good only while the object stays in that
// list. It is nullptr for FlyType 15 although that missile is added, because TFlyingBug does not
// derive from TFlyingAxe.
TFlyingAxe* TMagicEffFactory::NewFlyObject(TActor* Owner, int FromX, int FromY, int ToX, int ToY,
                                           int32_t TargetId, uint8_t FlyType) {
  if (!PlayScene) return nullptr;
  int sx = 0, sy = 0, tx = 0, ty = 0;
  ToScreen(FromX, FromY, sx, sy);
  ToScreen(ToX, ToY, tx, ty);
  std::unique_ptr<TMagicEff> e;
  TFlyingAxe* axe = nullptr;
  switch (FlyType) {
    case 11: e = std::make_unique<TFlyingArrow>(1, 1, sx, sy, tx, ty, FlyType, 1, 0); break;
    case 12: e = std::make_unique<TFlyingFireBall>(1, 1, sx, sy, tx, ty, FlyType, 1, 0); break;
    case 15: e = std::make_unique<TFlyingBug>(1, 1, sx, sy, tx, ty, FlyType, 1, 0); break;
    default: e = std::make_unique<TFlyingAxe>(1, 1, sx, sy, tx, ty, FlyType, 1, 0); break;
  }
  // Must come before the move into the list, which leaves e empty.
  axe = dynamic_cast<TFlyingAxe*>(e.get());
  e->TargetCellX = ToX;
  e->TargetCellY = ToY;
  e->Target = PlayScene->FindActor(TargetId);
  e->Owner = Owner;
  PlayScene->FlyObjects.push_back(std::move(e));
  return axe;
}

void TMagicEffFactory::AddScrollHideEffect(int ImageBase, int Frames, int X, int Y) {
  if (!PlayScene) return;
  PlayScene->Effects.push_back(std::make_unique<TScrollHideEffect>(ImageBase, Frames, X, Y, nullptr));
}

// A null Library keeps the pictures the constructor chose. No running-id check is made, so
// repeated calls stack effects on the same actor.
void TMagicEffFactory::AddCharEffect(int ImageBase, int Frames, int FrameTime, TActor* Target, THGImages* Library) {
  if (!PlayScene) return;
  auto e = std::make_unique<TCharEffect>(ImageBase, Frames, static_cast<uint32_t>(FrameTime), Target);
  if (Library) e->Images = Library;
  PlayScene->Effects.push_back(std::move(e));
}

void TMagicEffFactory::AddMapEffect(int ImageBase, int Frames, int FrameTime, int X, int Y, THGImages* Library) {
  if (!PlayScene) return;
  auto e = std::make_unique<TMapEffect>(ImageBase, Frames, X, Y);
  // The TMapEffect constructor takes no frame time, so it is set afterwards.
  e->FrameTime = static_cast<uint32_t>(FrameTime);
  if (Library) e->Images = Library;
  PlayScene->Effects.push_back(std::move(e));
}
