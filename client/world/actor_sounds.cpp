// Sound choice by race, look, weapons, ground and magic, and the sounds of
// action starts and frames.

#include <initializer_list>

#include "client/engine/sound_list.h"
#include "client/world/actor.h"
#include "client/world/actor_host.h"
#include "shared/delphi/random.h"

namespace {

bool In(int v, std::initializer_list<int> list) {
  for (int x : list)
    if (x == v) return true;
  return false;
}

// Both ends count as inside, so the ranges below are written with their first and last code.
bool Between(int v, int lo, int hi) { return v >= lo && v <= hi; }

// Footstep sound of a ground code, before the overrides.
int StepSoundOfGround(int g) {
  // Lo and Hi are inclusive. A code found in no span falls through to the tests after the table.
  struct Span {
    int Lo, Hi, Sound;
  };
  static constexpr Span kSpans[] = {
      {251, 255, 13},   {1006, 1010, 13}, {1051, 1055, 13}, {1061, 1065, 13}, {1451, 1455, 13}, {1651, 1655, 13},
      {331, 350, 9},    {451, 455, 9},    {551, 555, 9},    {751, 755, 9},    {951, 955, 9},    {1251, 1255, 9},
      {1401, 1425, 9},  {1456, 1475, 9},  {1501, 1525, 9},  {1551, 1575, 9},  {606, 610, 5},    {651, 655, 5},
      {661, 665, 5},    {2001, 2050, 5},  {2401, 2425, 5},  {3026, 3050, 5},  {4626, 4650, 5},  {4676, 4679, 5},
      {1801, 1825, 29}, {1826, 1925, 21}, {2151, 2175, 21}, {3076, 3100, 21}, {3326, 3350, 21}, {3376, 3400, 21},
      {2076, 2100, 25}, {2126, 2150, 25}, {3231, 3232, 17}, {3247, 3247, 17}, {3278, 3278, 17}, {3781, 3800, 17},
  };
  for (const Span& s : kSpans)
    if (Between(g, s.Lo, s.Hi)) return s.Sound;
  // Picks every 25th code from 3826 to 4426: 3826, 3851, 3876 and so on match, while 3827 gets the
  // default 1.
  if (Between(g, 3826, 4426) && (g - 3826) % 25 == 0) return 17;
  return 1;
}

// The player's footstep sound on the cell under it.
int FootstepSound(int X, int Y) {
  // Without a scene, or when the cell lookup fails, the step falls back to the default sound 1.
  if (!ActorScene) return 1;
  int wx = 0, wy = 0;
  ActorScene->MapWindowOrigin(wx, wy);
  TActorGroundCell cell;
  // Halving and doubling rounds the offset within the window down to an even one: 6 and 7 both
  // read 6. The middle and front images tested below come from that same even cell.
  if (!ActorScene->MapWindowCell(2 * ((X - wx) / 2), 2 * ((Y - wy) / 2), cell)) return 1;
  // The low 15 bits are the image number, and each library adds 10000. A cell of library 1 thus
  // lands at 10000 or more, past all the ground ranges, and gets sound 1 unless its middle or
  // front image decides.
  const int g = (cell.BackgroundImage & 0x7FFF) + 10000 * cell.ObjectLib;
  int sound = StepSoundOfGround(g);
  // Splits the range into blocks of 25 and changes only the even ones: 826 to 850 becomes 5, while
  // 851 to 875 keeps the sound from the table. The next line works the same way.
  if (Between(g, 826, 1350) && ((g - 826) / 25) % 2 == 0) sound = 5;
  if (Between(g, 1376, 1800) && ((g - 1376) / 25) % 2 == 0) sound = 21;
  if (In(g, {1386, 1387, 1392, 1393})) sound = 17;
  const int m = cell.MiddleImage & 0x7FFF;
  // From here on the later match wins, so a middle image overrides the ground and a front image
  // overrides both.
  if (Between(m, 1, 116)) sound = 1;
  if (Between(m, 121, 125)) sound = 9;
  const int f = cell.FrontImage & 0x7FFF;
  if (Between(f, 222, 290) || Between(f, 584, 659) || Between(f, 1184, 1207)) sound = 5;
  if (Between(f, 3126, 3268)) sound = 17;
  if (Between(f, 3317, 3590)) sound = 25;
  if (Between(f, 3758, 3949) || Between(f, 6031, 7000)) sound = 17;
  if (Between(f, 7164, 7296) || Between(f, 7405, 7415)) sound = 5;
  return sound;
}

bool IsHumanAttack(int a) {
  return In(a, {8, 14, 15, 16, 18, 19, 57, 20064, 20096, 20098, 20104, 20106, 20108, 65069}) ||
         Between(a, 24, 27) || Between(a, 60, 74) || Between(a, 76, 81);
}

// Indexed by Weapon / 2, so the caller must keep the index at 24 or below.
constexpr int kSwingByWeaponClass[25] = {57, 51, 52, 54, 53, 52, 50, 54, 56, 52, 53, 54, 56,
                                         52, 52, 53, 53, 53, 56, 57, 50, 56, 52, 53, 55};

// Cast, flight and hit sounds of the magics that do not follow the rule;
// -1 leaves the field as it is.
struct SpellSounds {
  int First, Last, Cast, Flight, Hit;
};
// Hit 0 is not the same as -1: magics 48 and 50 set HitSound to 0, while 41 leaves it untouched.
constexpr SpellSounds kSpellSounds[] = {
    {41, 41, 10430, -1, -1},          {44, 44, 10390, 10040, 10392},    {45, 45, 10350, -1, 10037},
    {48, 48, 10370, -1, 0},           {50, 50, 10360, -1, 0},           {59, 59, 10480, -1, 10482},
    {62, 62, 10520, -1, 10522},       {63, 63, 10530, -1, 10532},       {64, 64, 10540, -1, 10542},
    {65, 65, 10550, -1, 10552},       {66, 66, 10310, 10311, 10312},    {72, 72, 10410, -1, -1},
    {119, 121, 11011, 10112, 10112},  {122, 124, 10100, 10110, 10111},  {125, 127, 10230, 10231, 10232},
    {128, 130, 10060, 10061, 10062},  {131, 136, 10150, 10151, 10152},  {137, 139, 10170, 10171, 10172},
    {146, 148, 10130, 10131, 10132},  {149, 151, 10300, 10301, 10302},  {152, 154, 10220, 10221, 10222},
    {155, 157, 10330, 10331, 10332},
};

// The impact sound of a struck actor by the attacker's weapon class.
int StruckByWeaponClass(int a, bool HeavyDress, bool Human) {
  // Classes above 18 count as class 0 and give base + 3. The result also depends on the victim:
  // class 7 gives 71 on a human in light dress but 73 on a non-human.
  if (a > 18) a = 0;
  const int base = HeavyDress ? 80 : 70;
  if (a == 0) return base + 3;
  if (!Human && a == 7) return base + 3;
  if (In(a, {3, 7, 11})) return base + 1;
  if (In(a, {8, 12, 18})) return base + 2;
  return base;
}

void PlayIfSet(int Sound) {
  if (Sound >= 0) PlaySoundByIndex(Sound);
}

}  // namespace

// Fills the sound fields from the current action and look. Nothing is reset first, so a field that
// no branch sets keeps its value from an earlier action. PlayActionSound calls this before it
// plays anything, and PlayFrameSound later uses the fields chosen here.
void TActor::SelectSounds() {
  // The attacker is looked up only for action 32 and may still be nullptr, which is why each use
  // below tests it.
  TActor* attacker = CurrentAction == 32 && ActorScene ? ActorScene->FindActor(AttackerId) : nullptr;
  if (IsHuman()) {
    if (IsPlayer() && (CurrentAction == 5 || CurrentAction == 6 || CurrentAction == 7 || CurrentAction == 9 ||
                       CurrentAction == 11 || CurrentAction == 13)) {
      StepSound = FootstepSound(X, Y);
      // Actions 13 and 5 use the sound two above the ground's own: 1 becomes 3, 17 becomes 19.
      if (CurrentAction == 13 || CurrentAction == 5) StepSound += 2;
    }
    StruckVoice = Sex == 0 ? 138 : 139;
    DieSound = Sex == 0 ? 144 : 145;
    if (IsHumanAttack(CurrentAction)) {
      // Two neighbouring weapon codes share a class: 10 and 11 both give 5 and swing sound 52.
      // Classes past the table use 57.
      const int w = Weapon / 2;
      SwingSound = w > 24 ? 57 : kSwingByWeaponClass[w];
    }
    if (CurrentAction == 32 && StruckValue < 1 && attacker && attacker->IsHuman())
      StruckSound = StruckByWeaponClass(attacker->Weapon / 2, Dress / 2 == 3, true);
    if (Casting && Spell.MagicId >= 1) {
      const int m = Spell.MagicId;
      const SpellSounds* special = nullptr;
      // The ranges do not overlap, so at most one entry matches and the missing break does not
      // matter.
      for (const SpellSounds& s : kSpellSounds)
        if (Between(m, s.First, s.Last)) special = &s;
      if (special) {
        CastSound = special->Cast;
        if (special->Flight >= 0) FlightSound = special->Flight;
        if (special->Hit >= 0) HitSound = special->Hit;
      } else {
        // The general rule reserves ten numbers for a magic: id 11 gives 10110, 10111 and 10112.
        CastSound = 10000 + 10 * m;
        FlightSound = 10001 + 10 * m;
        HitSound = 10002 + 10 * m;
      }
    }
  } else {
    if (CurrentAction == 32 && StruckValue < 1 && attacker)
      StruckSound = StruckByWeaponClass(attacker->Weapon / 2, false, false);
    if (Race != 50) {
      // A look owns a block of ten sounds: Appearance 12 starts at 320, so it growls with 321 and
      // dies with 325. Two ranges of looks borrow a fixed block instead.
      int first = Appearance * 10 + 200;
      if (Between(Appearance, 270, 275)) first = 1910;
      if (Between(Appearance, 300, 302)) first = 570;
      AppearSound = first;
      GrowlSound = first + 1;
      AttackSound = first + 2;
      SwingSound = first + 3;
      StruckVoice = first + 4;
      // Race 108 dies with 1925 only while it uses its own block; with a borrowed block it keeps
      // that block's death sound.
      DieSound = Race == 108 && first == Appearance * 10 + 200 ? 1925 : first + 5;
      DieSound2 = first + 6;
    }
  }
  // A second layer for the same blow, by the coarser Weapon / 4: weapon 20 gives 5 and sound 62.
  // Groups 0, 19 and those above 24 match nothing and leave StruckSound2 as it was.
  if (CurrentAction == 32 && attacker && attacker->IsHuman()) {
    const int b = attacker->Weapon / 4;
    if (b == 1 || In(b, {8, 12, 18, 21}))
      StruckSound2 = 61;
    else if (In(b, {2, 5, 9, 13, 14, 22}))
      StruckSound2 = 62;
    else if (In(b, {3, 7, 11}))
      StruckSound2 = 64;
    else if (In(b, {4, 10, 15, 16, 17, 23}))
      StruckSound2 = 63;
    else if (In(b, {6, 20}))
      StruckSound2 = 60;
    else if (b == 24)
      StruckSound2 = 65;
  }
}

void TActor::PlayActionSound() {
  // Arms one round of frame sounds for this action; PlayFrameSound disarms it.
  FrameSoundPending = true;
  SelectSounds();
  switch (CurrentAction) {
    case 14: case 21: case 22: case 23: case 65069:
      PlayIfSet(AttackSound);
      break;
    case 17:
      PlaySoundByIndex(CastSound);
      if (Spell.EffectNumber == 91) MyPlaySound("wav\\hero-shield.wav");
      if (Spell.MagicId == 60) PHHitSound(1);
      if (Spell.MagicId == 61) PHHitSound(2);
      if (Spell.EffectNumber == 51) MyPlaySound("wav\\M58-0.wav");
      break;
    case 20: case 28:
      PlaySoundByIndex(AppearSound);
      break;
    case 32:
      // A blow can sound in three layers: the weapon group, the impact and the victim's voice.
      // Negative ones are skipped.
      PlayIfSet(StruckSound2);
      PlayIfSet(StruckSound);
      PlayIfSet(StruckVoice);
      break;
    case 35:
      PlayIfSet(DieSound);
      break;
    default:
      break;
  }
}

void TActor::PlayFrameSound(int FrameOffset) {
  if (!FrameSoundPending) return;
  // The flag is tested only on entry to the method, so a branch may call this twice and both
  // sounds are heard; later frames then stay silent.
  auto play = [&](int Sound) {
    PlaySoundByIndex(Sound);
    FrameSoundPending = false;
  };
  const int a = CurrentAction;
  if (IsHuman()) {
    if (FrameOffset != 2) return;
    if (In(a, {14, 15, 16, 65069})) {
      play(SwingSound);
    } else if (In(a, {8, 69, 70, 71, 72, 25, 73, 76, 77, 78})) {
      play(SwingSound);
      play(137);
    } else if (In(a, {18, 66, 67, 68})) {
      play(SwingSound);
      play(Sex == 0 ? 130 : 131);
    } else if (In(a, {19, 63, 64, 65})) {
      play(SwingSound);
      play(132);
    } else if (In(a, {24, 60, 61, 62})) {
      play(SwingSound);
      play(133);
    } else if (a == 57) {
      play(SwingSound);
      play(142);
    } else if (a == 26 || a == 27) {
      MyPlaySound("wav\\longsword-hit.wav");
      FrameSoundPending = false;
    } else if (In(a, {20064, 20104, 20106, 20108})) {
      MyPlaySound(Sex == 0 ? "wav\\M56-0.wav" : "wav\\M56-3.wav");
      FrameSoundPending = false;
    }
    return;
  }
  if (Race == 50) return;
  if ((a == 10 || a == 11) && FrameOffset == 1) {
    // A lost roll leaves the flag set, so another call at frame 1 of the same action rolls again.
    if (Random(8) == 0) play(GrowlSound);
  } else if (a == 14 && FrameOffset == 3) {
    if (AttackSound >= 0) play(SwingSound);
  } else if (Appearance == 80 && a == 35 && FrameOffset == 2) {
    play(DieSound2);
  }
}
