// The player's action pipeline: the move request becomes a walk, run or
// mounted run on the player actor, the action slot goes to the game gate, and
// the lock and timing gates keep the pace the server expects. Casting.

#include "client/main/action_pipeline.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "client/engine/debug_out.h"
#include "client/main/client_idents.h"
#include "client/main/main_window.h"
#include "client/main/packet_intake.h"
#include "client/main/server_dispatch.h"
#include "client/main/world_messages.h"
#include "client/state/client_globals.h"
#include "client/state/map_geometry.h"
#include "client/state/screen_globals.h"
#include "client/state/server_config.h"
#include "client/world/actor.h"
#include "client/world/actor_host.h"
#include "client/world/magic_eff_factory.h"
#include "client/world/map.h"
#include "client/world/play_scene.h"
#include "shared/delphi/random.h"
#include "shared/delphi/rounding.h"
#include "shared/delphi/ticks.h"

// A value of -1 in MoveTargetX alone means that no step is wanted, so clearing X is enough to
// cancel one.
int32_t MoveTargetX = -1;
int32_t MoveTargetY = -1;
// 0 asks for a walk and 1 for a run; a run whose way is blocked sets this back to 0 and tries a
// walk in the same frame.
uint8_t MoveRun = 0;
int32_t MagicDelayExtra = 0;
uint32_t LastSpellTick = 0;
// Borrowed, not owned, and kept from cast to cast, so the actor may have left the scene meanwhile;
// AliveInScene has to pass before it is dereferenced.
TActor* LockedMagicTarget = nullptr;
// Start ticks indexed by CooldownSlot; 0 means that no cool-down was started.
std::array<uint32_t, 5> MagicCooldownStart{};
uint32_t LastStepTick = 0;
uint32_t LastAttackTick = 0;
uint32_t LastAttackTryTick = 0;
uint32_t LastSpellAttackTick = 0;
uint32_t LastStruckTick = 0;
int32_t NpcDialogOriginX = -1;
int32_t NpcDialogOriginY = -1;

// The bound is shCount, so a row too many fails to compile, but a missing one would silently leave
// a zero-filled row at the end.
const TSpecialHitRow kSpecialHits[shCount] = {
    {shPWR, 3018, 0, true},      {shPWR1, 3066, 0, true},     {shPWR2, 3067, 0, true},
    {shPWR3, 3068, 0, true},     {shLNG, 3019, 0, false},     {shLNG1, 3063, 0, false},
    {shLNG2, 3064, 0, false},    {shLNG3, 3065, 0, false},    {shWID, 3024, 3, false},
    {shWID1, 3060, 3, false},    {shWID2, 3061, 3, false},    {shWID3, 3062, 3, false},
    {shCSY, 3043, 3, false},     {shCSY1, 3046, 3, false},    {shCSY2, 3047, 3, false},
    {shCSY3, 3048, 3, false},    {shCRS, 3036, 6, false},     {shTWN, 3037, 10, true},
    {shQTWN, 3041, 10, true},    {shCID, 3040, 10, true},     {shCHLKU, 3045, 10, true},
    {shCHLKU1, 3052, 10, true},  {shCHLKU2, 3053, 10, true},  {shCHLKU3, 3054, 10, true},
    {shQHCHLKU, 3055, 10, true}, {shFIR, 3025, 7, true},      {shFIR1, 3069, 7, true},
    {shFIR2, 3070, 7, true},     {shFIR3, 3071, 7, true},     {sh4FIR, 3031, 7, true},
    {shDAILY, 3042, 10, true},   {shDAILY1, 3056, 10, true},  {shDAILY2, 3057, 10, true},
    {shDAILY3, 3058, 10, true},  {shDRAGON, 3044, 7, true},   {shDRAGON1, 3049, 7, true},
    {shDRAGON2, 3050, 7, true},  {shDRAGON3, 3051, 7, true},
};

namespace {

constexpr uint32_t kActionLockMs = 10000;
// How long a pressed step waits for the player to be free to step: the
// last step's end, not a lost answer; by then he may have meant otherwise.
constexpr uint32_t kPressedStepWaitMs = 1000;
constexpr uint32_t kMoveFailPauseMs = 1000;
constexpr int kNpcDialogRange = 8;
constexpr int kHitSpeedFactor = 60;

bool HasStateBit(const TActor& A, int Bit) { return (A.State >> Bit) & 1u; }

// Queues an action of the player on its own cell.
void QueueOnPlayer(TActor& P, int Ident, int X, int Y, int Dir) {
  P.QueueMsg(Ident, X, Y, Dir, 0, 0, "", 0, TFeature{});
}

// Takes the same arguments as QueueOnPlayer but goes through ReplaceMsg; steps are given this way,
// while turns are queued.
void ReplaceOnPlayer(TActor& P, int Ident, int X, int Y, int Dir) {
  P.ReplaceMsg(Ident, X, Y, Dir, 0, 0, "", 0, TFeature{});
}

// UseMagic returns early for these ids, so pressing their key sends nothing.
bool IsPassiveMagic(int Id) {
  static constexpr int kIds[] = {3, 4, 7, 67, 110, 111, 112, 140, 141, 142};
  return std::find(std::begin(kIds), std::end(kIds), Id) != std::end(kIds);
}

// Magics whose target is whatever lies under the mouse (no locked target).
bool TargetsFocusActor(int Id) {
  static constexpr int kIds[] = {2,  9,  10, 14, 15, 19, 22, 23, 29, 31, 33, 40, 46, 49, 52, 53, 56, 58, 71, 86};
  if (std::find(std::begin(kIds), std::end(kIds), Id) != std::end(kIds)) return true;
  return (Id >= 122 && Id <= 127) || (Id >= 131 && Id <= 136) || (Id >= 149 && Id <= 157) ||
         (Id >= 173 && Id <= 175);
}

// Magics that do not count as an attack for leaving the game.
bool IsPeacefulMagic(int Id) {
  return Id == 2 || Id == 12 || (Id >= 14 && Id <= 19) || Id == 21 || Id == 25 || Id == 26 || Id == 28 ||
         Id == 29 || Id == 30 || Id == 31;
}

// Maps a magic to its index in MagicCooldownStart, or -1 when it has no cool-down here. A new slot
// also needs room in that array.
int CooldownSlot(int Id) {
  switch (Id) {
    case 79: return 0;
    case 96: return 1;
    case 97: return 2;
    case 98: return 3;
    case 99: return 4;
    default: return -1;
  }
}

// Runs when the effect factory calls the hook, not when UseMagic queues the cast, so a cast that
// never gets that far starts no cool-down.
void StartCooldown(int32_t MagicId) {
  const int slot = CooldownSlot(MagicId);
  if (slot >= 0) MagicCooldownStart[static_cast<size_t>(slot)] = plat::clock::GetTickCount();
}

// The cool-down hook of the effect factory is ours from program start.
[[maybe_unused]] const bool kCooldownHook = (StartMagicCoolDown = &StartCooldown, true);

// The scene is asked about the pointer before Dead is read, since the actor behind a remembered
// pointer may no longer exist.
bool AliveInScene(TActor* A) { return A && PlayScene && PlayScene->IsValidActor(A) && !A->Dead; }

// The debug output's line of what came of a step a press asked for.
void LogPressedStep(uint32_t AskedTick, const std::string& What) {
  DebugOut("input: step asked at " + std::to_string(AskedTick) + " " + What + " at " +
           std::to_string(plat::clock::GetTickCount()));
}

}  // namespace

// Shortens an interval by a percentage, rounding the part taken off: 820 at 10 percent loses 82
// and gives 738. A percentage above 100 would go negative and is held at 0, which matters because
// CanHitNow casts the result to unsigned.
int32_t ApplySpeedPercent(int32_t Interval, uint8_t Percent) {
  if (Percent > 0) Interval -= Round(static_cast<double>(Percent) * Interval / 100.0);
  return std::max(Interval, 0);
}

// Each point of attack speed takes 60 off on top of a fixed 280, with 800 as the most that can go.
// From a base of 1400, speed 5 gives 1400 - 580 = 820, while speed 9 would take 820 and is capped,
// giving 600. A speed of -5 adds 20 instead. The percentage is applied afterwards, to the
// shortened interval.
int32_t HitInterval(int32_t Base, int8_t AttackSpeed, uint8_t Percent) {
  const int32_t interval = Base - std::min(800, AttackSpeed * kHitSpeedFactor + 280);
  return ApplySpeedPercent(interval, Percent);
}

uint8_t SkillEffectType(const TSkillEntry& Skill) { return Skill.Reserved27[1]; }

// The two bytes are added as int, so 200 and 100 give 300 rather than wrapping.
int32_t SkillSpellCost(const TSkillEntry& Skill) { return Skill.Reserved27[2] + Skill.Reserved27[3]; }

// The delay lies in raw bytes in the machine's own byte order; memcpy avoids an unaligned read.
// SetSkillCastValues writes the same place and must change together with this.
int32_t SkillDelay(const TSkillEntry& Skill) {
  int32_t delay = 0;
  std::memcpy(&delay, Skill.Reserved56, sizeof delay);
  return delay;
}

uint16_t SkillEffectValue(const TSkillEntry& Skill) { return InnerForceCode(Skill); }

void SetSkillCastValues(TSkillEntry& Skill, uint8_t EffectType, uint8_t Cost, uint8_t ExtraCost, int32_t Delay) {
  Skill.Reserved27[1] = EffectType;
  Skill.Reserved27[2] = Cost;
  Skill.Reserved27[3] = ExtraCost;
  std::memcpy(Skill.Reserved56, &Delay, sizeof Delay);
}

// ---------------------------------------------------------------------------
// Gates

bool TfrmMain::CanSendAction() {
  // The call that finds the lock older than ten seconds releases it but still answers false; only
  // the next call passes. ProcessPlayerAction relies on this by calling twice.
  if (!ActionLocked) return true;
  if (MoreThanElapsed(LastActionTick, kActionLockMs)) ActionLocked = false;
  return false;
}

// The player must be idle, have neither of two state bits set, and have waited out ActionDelay
// since ActionDelayStart. This looks only at the player; the lock on the last sent action is
// CanSendAction's matter, so callers test both.
bool TfrmMain::CanActNow() {
  TActor* p = PlayerActor;
  if (!p || !p->IsIdle()) return false;
  if (HasStateBit(*p, 19) || HasStateBit(*p, 26)) return false;
  return MoreThanElapsed(ActionDelayStart, ActionDelay);
}

// A true answer also stamps LastHitTick and so uses up the interval. Ask only when the hit will
// really follow, and only once for each hit. Without a player the speed counts as 0.
bool TfrmMain::CanHitNow() {
  const int8_t speed = PlayerActor ? static_cast<int8_t>(PlayerActor->AttackSpeed) : 0;
  const int32_t interval = HitInterval(HitIntervalBase, speed, SpeedPercent);
  if (!MoreThanElapsed(LastHitTick, static_cast<uint32_t>(interval))) return false;
  LastHitTick = plat::clock::GetTickCount();
  return true;
}

// Cancels the wanted step, has the actor undo its move and starts the one-second pause during
// which CanMoveNow refuses further steps.
void TfrmMain::ApplyMoveFailed() {
  MoveTargetX = -1;
  MoveTargetY = -1;
  MoveFailed = true;
  MoveFailTick = plat::clock::GetTickCount();
  if (PlayerActor) PlayerActor->UndoMove();
}

// The failure pause ends here, on the first call after it has run out, so no timer is needed. A
// pending map change or gate reconnect refuses steps as well, however old the failure is.
bool TfrmMain::CanMoveNow(int /*Ident*/, int /*Dir*/) {
  if (MoveFailed && MoreThanElapsed(MoveFailTick, kMoveFailPauseMs)) MoveFailed = false;
  return !MoveFailed && !MapChangePending && !GateReconnect;
}

// True means that an open request was sent, not that the door is open; the caller must not step
// onto the cell yet. A cell without a door, or with one already open, gives false.
bool TfrmMain::TryOpenDoor(int X, int Y) {
  if (!GameMap) return false;
  const int door = GameMap->GetDoorIndex(X, Y);
  if (door <= 0 || GameMap->IsDoorOpen(X, Y)) return false;
  SendDoorOpen(door, X, Y);
  return true;
}

// ---------------------------------------------------------------------------
// The step and the slot

namespace {

// The walk rules toward (TX, TY) in Dir.
void WalkStep(TfrmMain& M, TActor& P, int Dir, int TX, int TY) {
  // The pause and the wait after a spell are checked before anything is queued; a refusal cancels
  // the target instead of keeping it for later.
  if (!M.CanMoveNow(CS_WALK, Dir) || P.CanWalkAfterSpell() <= 0) {
    MoveTargetX = -1;
    return;
  }
  // GetNextPos moves the coordinates it is given, so it works on copies and the actor's own cell
  // stays as it is.
  int nx = P.X, ny = P.Y;
  GetNextPos(static_cast<uint8_t>(Dir), nx, ny);
  if (PlayScene->CanWalkStrict(nx, ny)) {
    ReplaceOnPlayer(P, CS_WALK, nx, ny, Dir);
    LastStepTick = plat::clock::GetTickCount();
    return;
  }
  bool stepped = false;
  // When a door request goes out no side step is tried, so stepped stays false and the player at
  // most turns toward the target below.
  if (!M.TryOpenDoor(nx, ny)) {
    auto sideStep = [&](int SideDir, bool AvoidActors) {
      int sx = P.X, sy = P.Y;
      GetNextPos(static_cast<uint8_t>(SideDir), sx, sy);
      const bool free = AvoidActors ? !PlayScene->IsActorOnCell(sx, sy) : GameMap && GameMap->CanMove(sx, sy);
      if (!free) return false;
      ReplaceOnPlayer(P, CS_WALK, sx, sy, SideDir);
      LastStepTick = plat::clock::GetTickCount();
      return true;
    };
    if (!PlayScene->IsActorOnCell(nx, ny)) {
      // With no actor in the way it is the ground that blocks, so the left neighbour direction is
      // tried and then the right; the short circuit keeps a second step from replacing the first.
      stepped = sideStep(TurnLeft(Dir), false) || sideStep(TurnRight(Dir), false);
    } else {
      stepped = sideStep(TurnLeft(Dir), true);
    }
  }
  if (!stepped) {
    // The direction is worked out afresh from the target, because Dir may have been reversed by
    // the caller. A player already facing that way gets no turn.
    const int toward = GetDirection(P.X, P.Y, TX, TY);
    if (toward != P.Dir) QueueOnPlayer(P, CS_TURN, P.X, P.Y, toward);
    MoveTargetX = -1;
  }
}

}  // namespace

// Puts the pipeline's shared state back to its start values. Zeroed cool-down ticks read as never
// started, and the -1 coordinates as no target and no dialog.
void ResetActionPipeline() {
  MoveTargetX = MoveTargetY = -1;
  MoveRun = 0;
  MagicDelayExtra = 0;
  LockedMagicTarget = nullptr;
  MagicCooldownStart = {};
  LastSpellTick = LastStepTick = LastAttackTick = LastAttackTryTick = LastSpellAttackTick = LastStruckTick = 0;
  NpcDialogOriginX = NpcDialogOriginY = -1;
}

// Runs once a frame in two stages. The first turns the wanted target into a step or turn on the
// player actor; the second sends whatever action the actor has left in LastClientMsg and empties
// that slot. Locks, delays and the actor's own state decide whether the first stage may act, but a
// filled slot is sent regardless of them.
void TfrmMain::ProcessPlayerAction() {
  TActor* p = PlayerActor;
  if (!p) return;
  // A lock whose answer was lost is released here every frame, also while
  // the player's step waits for it to end.
  CanSendAction();
  // Because of the call above, a lock that has just expired already lets a step through in this
  // frame. PlayScene is tested here for the step code below, which uses it unchecked.
  const bool mayStep = PlayScene && CanActNow() && CanSendAction();
  if (MoveTargetX >= 0 && mayStep && (MoveTargetX != p->X || MoveTargetY != p->Y)) {
    // Copies are needed because the branches below may set MoveTargetX to -1 and still call
    // WalkStep with the target.
    const int tx = MoveTargetX, ty = MoveTargetY;
    if (HasStateBit(*p, 28) || HasStateBit(*p, 25)) MoveRun = 0;
    int dir = GetDirection(p->X, p->Y, tx, ty);
    // With this bit set the player steps away from the target instead of toward it.
    if (HasStateBit(*p, 16)) dir = ReverseDirection(dir);
    if (MoveRun == 0) {
      WalkStep(*this, *p, dir, tx, ty);
    } else if (MoveRun == 1) {
      const bool health = TActor::HealthAllowsRun(p) > 0;
      const int distance = CellDistance(p->X, p->Y, tx, ty);
      bool walk = false;
      // A mounted run needs a mount from 50 to 199 and a target at least 3 cells off. At distance
      // 2 the same rider falls through to the ordinary run, and at distance 1 to the walk.
      if (p->Mount >= 50 && p->Mount <= 199 && distance >= 3 && health && CanMoveNow(CS_RIDE_RUN, dir)) {
        int nx = p->X, ny = p->Y;
        GetNextPos3(static_cast<uint8_t>(dir), nx, ny);
        if (PlayScene->CanHorseRunTo(p->X, p->Y, nx, ny)) {
          ReplaceOnPlayer(*p, CS_RIDE_RUN, nx, ny, dir);
          LastStepTick = plat::clock::GetTickCount();
        } else {
          MoveRun = 0;
          walk = true;
        }
      } else if (distance >= 2 && health) {
        if (!CanMoveNow(CS_RUN, dir)) {
          MoveTargetX = -1;
        } else {
          int nx = p->X, ny = p->Y;
          GetNextPos2(static_cast<uint8_t>(dir), nx, ny);
          if (PlayScene->CanRunTo(p->X, p->Y, nx, ny)) {
            ReplaceOnPlayer(*p, CS_RUN, nx, ny, dir);
            LastStepTick = plat::clock::GetTickCount();
          } else {
            MoveRun = 0;
            walk = true;
          }
        }
      } else {
        // The target is too near or health forbids running: the player is turned toward it if
        // needed, and WalkStep then tries a single step with the saved coordinates.
        const int toward = GetDirection(p->X, p->Y, tx, ty);
        if (toward != p->Dir) QueueOnPlayer(*p, CS_TURN, p->X, p->Y, toward);
        MoveTargetX = -1;
        walk = true;
      }
      if (walk) WalkStep(*this, *p, dir, tx, ty);
    }
  }
  // A pressed step waits while the last step runs or its answer is out (a
  // loaded machine's press may be released by then), for a second at most.
  if (pressedStep_ && mayStep) LogPressedStep(pressedStepTick_, "taken");
  // This has to come before the cleanup below, which would clear the flag without logging why the
  // step was lost.
  if (pressedStep_ && !mayStep && MoreThanElapsed(pressedStepTick_, kPressedStepWaitMs)) DropPressedStep("a second");
  // A target normally lasts one frame, used or not. It survives only while a pressed step is still
  // waiting for mayStep, and then until DropPressedStep ends the wait.
  if (mayStep || MoveTargetX < 0 || !pressedStep_) {
    MoveTargetX = -1;
    pressedStep_ = false;
  }

  TChrMsg& slot = p->LastClientMsg;
  if (slot.Ident <= 0) return;
  // The action is remembered before the slot is emptied, since the slot no longer tells afterwards
  // what was sent.
  LastActionIdent = slot.Ident;
  LastActionTag = slot.Dir;
  if (slot.Ident == CS_SPELL) {
    SendSpellMsg(CS_SPELL, slot.X, slot.Y, slot.Dir, slot.State);
  } else {
    SendActMsg(static_cast<uint16_t>(slot.Ident), slot.X, slot.Y, slot.Dir);
  }
  // An Ident of 0 marks the slot as empty; without this the same action would be sent again every
  // frame.
  slot.Ident = 0;
  // Checked only after an action was sent. The range is tested on each axis: from an origin at X
  // 100 the dialog stays at 107 and closes at 108.
  if (NpcDialogOriginX != -1 && (std::abs(p->X - NpcDialogOriginX) >= kNpcDialogRange ||
                                 std::abs(p->Y - NpcDialogOriginY) >= kNpcDialogRange)) {
    NpcDialogOriginX = -1;
    if (Services.Dialogs) Services.Dialogs->CloseMerchantDialog();
  }
}

// Does nothing when no pressed step is waiting, so casts can call it freely; a target that did not
// come from a press is left alone.
void TfrmMain::DropPressedStep(const char* Why) {
  if (!pressedStep_) return;
  LogPressedStep(pressedStepTick_, std::string("dropped after ") + Why);
  pressedStep_ = false;
  MoveTargetX = -1;
}

// ---------------------------------------------------------------------------
// Casting

const TSkillEntry* TfrmMain::FindMagicByKey(char Key) {
  // The first entry with this key wins and empty entries are skipped. The result still belongs to
  // MagicList, so it must not be kept past a change of the list.
  for (const auto& s : MagicList)
    if (s && s->HotKey == Key) return s.get();
  return nullptr;
}

const TSkillEntry* TfrmMain::FindMagic(int MagicId, int Owner) {
  // Owner 1 searches the player's list and 2 the hero's; any other value finds nothing.
  const TSkillList* list = Owner == 1 ? &MagicList : Owner == 2 ? &HeroMagicList : nullptr;
  if (!list) return nullptr;
  for (const auto& s : *list)
    if (s && s->MagicId == MagicId) return s.get();
  return nullptr;
}

bool TfrmMain::GetMagicByID(int MagicId) {
  // Only the low byte counts, so 261 looks for magic 5.
  const int id = MagicId & 0xFF;
  for (const auto& s : MagicList)
    if (s && s->MagicId == id) return true;
  return false;
}

void TfrmMain::TogglePoisonColour(const TSkillEntry& Skill) {
  const int id = Skill.MagicId;
  if (id != 6 && id != 38 && id != 128 && id != 129 && id != 130) return;
  // The colour stays as it is while an item is waiting in WaitingItem.
  if (!ItemIsEmpty(WaitingItem.Item)) return;
  PoisonToggle = !PoisonToggle;
}

void TfrmMain::UseMagic(int ScreenX, int ScreenY, const TSkillEntry* Skill) {
  const uint32_t now = plat::clock::GetTickCount();
  // The screen point 5000, 5000 without a skill is a signal for the hero command, not a place; it
  // skips the mana, interval and target checks.
  if (ScreenX == 5000 && ScreenY == 5000 && !Skill) {
    MagicDelayExtra = 450;
    LastSpellTick = now;
    SendDefMsg(CS_HERO_GOTETH, 0, 0, 0, 0);
    return;
  }
  TActor* p = PlayerActor;
  if (!Skill || !p) return;
  // Effect type 0 marks a magic that needs no target. It skips the mana check here and is sent
  // directly below, without passing through the player's action queue.
  const bool selfMagic = SkillEffectType(*Skill) == 0;
  if (!selfMagic && SkillSpellCost(*Skill) > p->Stats.MP) {
    if (Services.Input) Services.Input->AddSystemMessage("魔法值不够！！！");
    return;
  }
  LastMagicLevel = Skill->Level;
  const int id = Skill->MagicId;
  if (IsPassiveMagic(id)) return;

  if (selfMagic) {
    if ((id == 26 || (id >= 143 && id <= 145)) && !MoreThanElapsed(FireArmTick, 10000)) return;
    if (id == 27 && !MoreThanElapsed(DashTick, 3000)) return;
    // A negative base is raised to 0 before the cast, because -1 as unsigned would block such
    // magics for weeks.
    if (MoreThanElapsed(LastSpellTick, static_cast<uint32_t>(std::max(MagicIntervalBase, 0)))) {
      LastSpellTick = now;
      MagicDelayExtra = 0;
      DropPressedStep("a cast");
      SendSpellMsg(CS_SPELL, p->Dir, 0, id, 0);
    }
    return;
  }

  if (const int slot = CooldownSlot(id); slot >= 0) {
    const uint32_t start = MagicCooldownStart[static_cast<size_t>(slot)];
    const uint32_t elapsed = TicksElapsed(start);
    // A cool-down lasts 60 seconds. After 12500 ms the line shows (60000 - 12500) / 1000 = 47
    // seconds, rounded down, so the last second shows 0.
    if (start != 0 && elapsed < 60000) {
      if (Services.Overlay)
        Services.Overlay->AddChatLine("技能凝固时间！剩余秒数:" + std::to_string((60000 - elapsed) / 1000), 0xFF,
                                      0xFFFFFF);
      return;
    }
  }
  const int dir = GetDirectionByAngle(ScreenCenterX + 390, ScreenCenterY + 175, ScreenX, ScreenY);
  TogglePoisonColour(*Skill);
  if (TargetsFocusActor(id)) {
    MagicTarget = FocusActor;
  } else {
    // A living actor under the mouse becomes the new locked target, except one of race 50. With
    // nothing suitable there, the earlier target is used again, so the mouse need not stay on it.
    if (FocusActor && AliveInScene(FocusActor) && FocusActor->Race != 50) LockedMagicTarget = FocusActor;
    MagicTarget = LockedMagicTarget;
  }
  // Clearing only MagicTarget makes the cast fall back to the cell under the mouse.
  if (!AliveInScene(MagicTarget)) MagicTarget = nullptr;
  int tx = 0, ty = 0;
  int32_t targetId = 0;
  if (MagicTarget) {
    tx = MagicTarget->X;
    ty = MagicTarget->Y;
    targetId = MagicTarget->RecogId;
  } else if (PlayScene) {
    PlayScene->ScreenToCell(ScreenX, ScreenY, tx, ty);
  }
  // Both gates must pass before the cast is recorded; a refused cast leaves the spell ticks alone
  // and does not drop a waiting step.
  if (!CanActNow() || !CanSendAction()) return;
  DropPressedStep("a cast");
  LastSpellTick = now;
  auto spell = std::make_unique<TSpellRecord>();
  spell->MagicId = id;
  spell->EffectNumber = SkillEffectValue(*Skill);
  // A skill delay of 300 gives 500.
  MagicDelayExtra = SkillDelay(*Skill) + 200;
  if (!IsPeacefulMagic(id)) LastSpellAttackTick = now;
  SpellWalkPause = 0;
  // Against a human target the pause is random, from 300 to 1399; otherwise it stays 0.
  if (MagicTarget && MagicTarget->IsHuman()) SpellWalkPause = static_cast<uint32_t>(Random(1100) + 300);
  // The spell record passes to the queued message, so spell is empty after this line.
  p->QueueMsg(CS_SPELL, tx, ty, dir, 0, targetId, "", 0, TFeature{}, std::move(spell));
}
