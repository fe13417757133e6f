// Spell-launching monsters: special actions with a launch at a fixed frame
// and an attached animation, the red-thunder monster's layers, and the
// dragon-state monsters' one-shot animations.

#include "client/world/monster_launcher.h"

#include <array>

#include "client/engine/dx_image_texture.h"
#include "client/engine/sound_list.h"
#include "client/state/library_lookups.h"
#include "client/state/library_table.h"
#include "client/state/map_geometry.h"
#include "client/world/actor_host.h"
#include "client/world/monster_common.h"
#include "client/world/monster_host.h"
#include "platform/clock/clock.h"

namespace {


// A launcher's special action. Appearance 0: any. Offset -1: no launch;
// Sound and SelfSound -1: none; SelfLibrary nullptr: no attached animation.
struct TLaunchRow {
  // Race and Action must both match, and Appearance too unless it is 0, so a row's place in the
  // table matters when one race has both kinds.
  uint8_t Race;
  uint16_t Appearance;
  uint16_t Action;
  // Index into the race's action table, so 2 plays its third record.
  uint8_t Record;
  // Last value of the effect counter, which CalcActorFrame starts at 0.
  uint8_t CounterEnd;
  // Compared with FrameOffset() in Run to pick the moment of the launch.
  int8_t Offset;
  int16_t EffectNumber;
  uint8_t EffectType;
  int16_t Sound;
  const char* SelfLibrary;
  int16_t SelfFirst;
  int16_t SelfSound;
};
// The three appearances of race 94 stand before its two rows with appearance 0. Those two have no
// launch, sound or attached animation, so a race 94 monster of another appearance only plays
// record 2 with the counter. Placed first, they would catch appearances 252 to 254 as well.
constexpr std::array<TLaunchRow, 16> kLaunchRows = {{
    {94, 252, 23, 2, 2, 1, 31, 2, 10332, "Magic", 3840, 10330},
    {94, 252, 20018, 2, 2, 1, 4, 2, 10062, "Magic", 600, 10060},
    {94, 253, 23, 2, 2, 1, 34, 2, -1, "Magic2", 130, 10450},
    {94, 253, 20018, 2, 2, 1, 4, 2, 10062, "Magic", 600, 10060},
    {94, 254, 23, 2, 2, 1, 39, 1, 10391, "Magic2", 400, 10390},
    {94, 254, 20018, 2, 2, 1, 2, 2, 10022, "Magic", 200, 10020},
    {94, 0, 23, 2, 2, -1, 0, 0, -1, nullptr, 0, -1},
    {94, 0, 20018, 2, 2, -1, 0, 0, -1, nullptr, 0, -1},
    {92, 0, 23, 2, 2, 1, 31, 2, 10332, "Magic", 3840, 10330},
    {92, 0, 20018, 2, 2, 1, 27, 2, 10292, "Magic", 1790, 10290},
    {93, 0, 23, 3, 10, 1, 102, 2, -1, nullptr, 0, -1},
    {38, 0, 22, 3, 8, 2, 51, 2, 10332, nullptr, 0, -1},
    {38, 0, 23, 3, 8, 1, 102, 2, -1, nullptr, 0, -1},
    {38, 0, 20018, 3, 8, 1, 4, 2, 10062, nullptr, 0, -1},
    {39, 0, 23, 3, 8, 2, 21, 2, 10332, nullptr, 0, -1},
    {29, 0, 23, 3, 10, 2, 48, 2, 10480, nullptr, 0, -1},
}};

// The row of a launcher's special action (rows of its appearance before
// those of any appearance), or nullptr.
const TLaunchRow* LaunchRowOf(const TActor& A) {
  // The first match wins. Race 94 with appearance 253 and action 23 stops at the third row (effect
  // 34, no launch sound), while appearance 300 falls through to the row without a launch.
  for (const TLaunchRow& r : kLaunchRows)
    if (r.Race == A.Race && r.Action == A.CurrentAction &&
        (r.Appearance == 0 || r.Appearance == A.Appearance))
      return &r;
  // The callers take nullptr as the sign of an ordinary action.
  return nullptr;
}

// A ground animation (blended, plain drawn effect) on a cell.
void GroundAnim(int X, int Y, const char* Library, int First, int Frames, uint32_t FrameTime) {
  // Without a scene the animation is dropped silently.
  if (MonsterScene) MonsterScene->AddNormalDrawEffect(X, Y, Library, First, Frames, static_cast<int>(FrameTime), true);
}

}  // namespace

// ---- the launchers ----

void TSpellLauncher::CalcActorFrame() {
  const TLaunchRow* row = LaunchRowOf(*this);
  // Ordinary actions are left entirely to the base class; the code below handles just the actions
  // that have a row.
  if (!row) {
    TGasKuDeGi::CalcActorFrame();
    return;
  }
  CurrentFrame = -1;
  BodyOffset = GetMonsterImageBase(Appearance);
  const TRaceActionTable* t = GetRaceActionTable(Race, Appearance);
  if (!t) return;
  ActionTable = t;
  SetRange((*t)[row->Record], false);
  AttackTick = plat::clock::GetTickCount();
  CalcMoveShift(Dir, 0, 0, 1);
  UseEffect = true;
  // The counter takes the FrameTime that SetRange has just stored from the record, so this call
  // has to stay behind it.
  StartMonsterCounter(*this, 0, row->CounterEnd, FrameTime);
}

void TSpellLauncher::Run() {
  // A false result ends the call before the launch test is reached.
  if (!GasStep(false, false)) return;
  // The row is looked up after the step, so it follows CurrentAction as the step leaves it.
  const TLaunchRow* row = LaunchRowOf(*this);
  if (!row || row->Offset < 0 || FrameOffset() != row->Offset) return;
  // NewMagic needs a variable for its last argument; the value is not used afterwards.
  bool flies = false;
  if (ActorScene)
    ActorScene->NewMagic(this, 111, row->EffectNumber, X, Y, TargetX, TargetY, TargetId, row->EffectType, true, 0,
                         flies);
  // The sound does not depend on ActorScene and is played even when no spell could be created.
  if (row->Sound >= 0) PlaySoundByIndex(row->Sound);
}

void TSpellLauncher::LoadSelfAnimation() {
  const TLaunchRow* row = LaunchRowOf(*this);
  if (!row) return;
  // This drops the layer texture for the whole special action, not just at counter value 1, which
  // is why the callers run their base LoadSurface first.
  EffectTexture = nullptr;
  if (EffectFrame != 1 || !row->SelfLibrary) return;
  if (MonsterScene) MonsterScene->AddObjectEffect(this, row->SelfLibrary, row->SelfFirst, 10, 60, true);
  // SelfSound is not tested for -1 because each row with a SelfLibrary also has a sound. A new row
  // with a library but no sound would need a test here.
  PlaySoundByIndex(row->SelfSound);
}

void TheCrutchesSpider::LoadSurface() {
  TGasKuDeGi::LoadSurface();
  LoadSelfAnimation();
}

void TSnowy::LoadSurface() {
  TGasKuDeGi::LoadSurface();
  LoadSelfAnimation();
}

// ---- TRedThunderZuma ----

void TRedThunderZuma::CalcActorFrame() {
  CurrentFrame = -1;
  BodyOffset = GetMonsterImageBase(Appearance);
  const TRaceActionTable* t = GetRaceActionTable(Race, Appearance);
  if (!t) return;
  const int a = CurrentAction;
  // The stone state matters just for action 10: a stone monster standing is handled below, a
  // living one by the base class. Actions 14, 20 and 23 are handled below in either state.
  if ((a == 10 && !Stone()) || (a != 10 && a != 14 && a != 20 && a != 23)) {
    TGasKuDeGi::CalcActorFrame();
    return;
  }
  ActionTable = t;
  // Record 7 serves twice: action 10 holds its first frame as the stone pose, and action 20 plays
  // the whole record.
  const TActionRecord& still = (*t)[7];
  switch (a) {
    case 10:
      // Start and end are the same frame, so the pose does not move.
      SetMonsterFrames(*this, FirstFrame(still, Dir), FirstFrame(still, Dir), still.FrameTime);
      IdleFrames = still.Frames;
      break;
    case 14:
      SetRange((*t)[2], false);
      UseEffect = true;
      // The direction is kept apart because LoadSurface picks the layer of action 14 by AttackDir,
      // which a later change of Dir leaves alone.
      AttackDir = Dir;
      StartMonsterCounter(*this, 0, 6, FrameTime);
      break;
    case 20:
      SetRange(still, false);
      AttackTick = plat::clock::GetTickCount();
      CalcMoveShift(Dir, 0, 0, 1);
      break;
    default:  // 23
      SetRange((*t)[3], false);
      AttackTick = plat::clock::GetTickCount();
      AttackDir = Dir;
      CalcMoveShift(Dir, 0, 0, 1);
      UseEffect = true;
      // The counter has its own step time of 150 here, while action 14 uses the record's
      // FrameTime.
      StartMonsterCounter(*this, 0, 6, 150);
      break;
  }
}

int TRedThunderZuma::GetIdleFrame(bool WarPose) {
  if (Stone()) {
    const TRaceActionTable* t = GetRaceActionTable(Race, Appearance);
    // This is the same frame that action 10 holds for a stone monster, so the pose does not jump
    // between the two.
    return t ? FirstFrame((*t)[7], Dir) : 0;
  }
  const int frame = TGasKuDeGi::GetIdleFrame(WarPose);
  // Outside the stone state each call starts the counter again from 0 and fetches the first image
  // of the direction, for example 2270 + 20 = 2290 for Dir 2.
  UseEffect = true;
  StartMonsterCounter(*this, 0, 4, 150);
  LoadAttackLayer("Mon24", 2270 + Dir * 10);
  return frame;
}

void TRedThunderZuma::LoadSurface() {
  TGasKuDeGi::LoadSurface();
  if (Stone()) return;
  if (CurrentAction == 11) {
    // While walking, the counter is put back to 0 at each fetch and the layer shows the first
    // image of the direction.
    EffectStart = EffectFrame = 0;
    EffectEnd = 6;
    LoadAttackLayer("Mon24", 2350 + Dir * 10);
  } else if (CurrentAction == 14) {
    // With AttackDir 3 and an effect offset of 2 the image is 2430 + 30 + 2 = 2462.
    LoadAttackLayer("Mon24", 2430 + AttackDir * 10 + EffectOffset());
  }
}

// ---- TDragonStateMonster ----

namespace {

// The map animations of the frame hook. Front: on the cell one step ahead;
// ByDir: the first image moves 10 a direction; Image -1: none (the offset
// is only recorded).
struct TDragonFrameRow {
  uint16_t Action;
  uint8_t Race;  // 0: both races
  int8_t Offset;
  bool Front;
  bool ByDir;
  int16_t Image;
  uint8_t Frames;
  uint16_t FrameTime;
};
// The row of action 14 draws nothing, but without it OnFrame would find no match and leave
// LastFrameOffset as it was during that action.
constexpr std::array<TDragonFrameRow, 5> kDragonFrameRows = {{
    {8, 214, 4, true, false, 5830, 10, 150},
    {14, 0, -1, false, false, -1, 0, 0},
    {23, 214, 2, false, true, 5500, 9, 150},
    {24, 213, 5, true, false, 4480, 10, 100},
    {25, 213, 3, false, false, 4490, 9, 100},
}};

}  // namespace

void TDragonStateMonster::CalcActorFrame() {
  CurrentFrame = -1;
  Casting = false;
  BodyOffset = GetMonsterImageBase(Appearance);
  const TRaceActionTable* t = GetRaceActionTable(Race, Appearance);
  if (!t) return;
  const int a = CurrentAction;
  const bool r214 = Race == 214;
  if (a == 14) {
    TGasKuDeGi::CalcActorFrame();
    // This follows the base call, so the animation uses the FrameTime that is in force after it.
    GroundAnim(X, Y, "Mon34", Dir * 10 + (r214 ? 5326 : 4318), 10, FrameTime);
    return;
  }
  if (a != 8 && a != 23 && a != 24 && a != 25) {
    TGasKuDeGi::CalcActorFrame();
    return;
  }
  ActionTable = t;
  switch (a) {
    case 8:
      // The animation runs at the speed of the action played before.
      if (r214) GroundAnim(X, Y, "Mon36", Dir * 10 + 5590, 9, FrameTime);
      // For race 214 record 4 serves both action 8 and action 23; the third argument, 160 or left
      // out, tells them apart. Record 3 is shared in the same way by actions 24 and 25, with 80
      // for the latter.
      SetRange((*t)[4], false, r214 ? 160 : 0);
      break;
    case 23:
      SetRange((*t)[r214 ? 4 : 3], false);
      // Unlike in action 8, SetRange has already run, so this animation has the speed of the new
      // action.
      if (r214) GroundAnim(X, Y, "Mon34", 5448, 13, FrameTime);
      break;
    case 24:
      SetRange((*t)[3], false);
      GroundAnim(X, Y, "Mon34", Dir * 10 + (r214 ? 5406 : 4396), 10, FrameTime);
      break;
    default:  // 25
      SetRange((*t)[r214 ? 3 : 4], false, r214 ? 80 : 0);
      break;
  }
  AttackTick = plat::clock::GetTickCount();
  CalcMoveShift(Dir, 0, 0, 1);
}

void TDragonStateMonster::OnFrame(int FrameOffset) {
  for (const TDragonFrameRow& r : kDragonFrameRows) {
    if (r.Action != CurrentAction || (r.Race != 0 && r.Race != Race)) continue;
    // The comparison with LastFrameOffset makes the effect appear once although the offset can
    // stay the same over several calls. For offset 5, the calls 4, 5, 5, 6 create it at the first
    // 5 only.
    if (r.Image >= 0 && FrameOffset == r.Offset && FrameOffset != LastFrameOffset && ActorScene) {
      int cx = X, cy = Y;
      if (r.Front) GetFrontPos(X, Y, Dir, cx, cy);
      // For action 23 of race 214 and Dir 3 the first image is 5500 + 30 = 5530.
      ActorScene->AddMapEffect(r.Image + (r.ByDir ? Dir * 10 : 0), r.Frames, r.FrameTime, cx, cy,
                               LibraryByName("Mon34"));
    }
    // The offset is recorded even if nothing was drawn, so the next call compares with the latest
    // one.
    LastFrameOffset = FrameOffset;
    return;
  }
}

void TDragonStateMonster::LoadSurface() {
  TGasKuDeGi::LoadSurface();
  UnderTexture = nullptr;
  if (Race != 214) return;
  const int cur = FrameOffset();
  // OnFrame has already put image 5830 on the cell ahead at offset 4; this second animation
  // follows there at offset 7.
  if (CurrentAction == 8 && cur == 7) {
    int fx = X, fy = Y;
    GetFrontPos(X, Y, Dir, fx, fy);
    GroundAnim(fx, fy, "Mon34", 5840, 12, 100);
  } else if (CurrentAction == 23 && cur == 5) {
    GroundAnim(TargetX, TargetY, "Mon34", 5580, 10, 150);
  } else if (CurrentAction == 35 && cur == 7) {
    GroundAnim(X, Y, "Mon34", 5860, 10, 150);
  }
}

void TDragonStateMonster::DrawChr(TDXTexture* Surface, int X_, int Y_, bool Blend, bool) {
  if (!BeginMonsterDraw(*this)) return;
  DrawMonsterChr(*this, Surface, X_, Y_, Blend, nullptr, 0, 0, nullptr, 0, 0);
}
