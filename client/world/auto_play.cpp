// Automatic play: target choice, attacks with the chosen skill, pick-up
// walks and wander walks, paced by the 100 ms step and the 1000 ms cast and
// name-query pauses.

#include "client/world/auto_play.h"

#include <cstdlib>
#include <initializer_list>

#include "client/engine/debug_out.h"
#include "client/state/bag_operations.h"
#include "client/state/data_loaders.h"
#include "client/state/map_geometry.h"
#include "client/state/skill_entry.h"
#include "client/world/actor.h"
#include "client/world/actor_host.h"
#include "client/world/auto_play_host.h"
#include "client/world/hum_actor.h"
#include "client/world/map.h"
#include "client/world/path_finder.h"
#include "client/world/play_scene.h"
#include "client/world/world_host.h"
#include "shared/delphi/random.h"
#include "shared/delphi/ticks.h"

IAutoPlayHost* AutoPlayHost = nullptr;

namespace {


// Squared, so no root is needed: a straight neighbour is at 1, a diagonal one at 2. All distance
// limits compared with it are squared too.
int SqDist(int X1, int Y1, int X2, int Y2) { return (X1 - X2) * (X1 - X2) + (Y1 - Y2) * (Y1 - Y2); }

int Near(int X, int Y) { return PlayScene ? PlayScene->CountMonstersNear(X, Y, 2) : 0; }

constexpr uint32_t kChatFore = 0x0000FFFF;  // yellow
constexpr uint32_t kChatBack = 0x000000FF;  // red

// Wander points drawn in one step before the step gives up (the next step
// draws again).
constexpr int kWanderDraws = 8;

// The player's magic record of the first id in Ids that the player has.
const TSkillEntry* FirstMagic(std::initializer_list<int> Ids) {
  // The ids are the outer loop, so the order of Ids is the order of preference, whatever the order
  // of MagicList. The record stays owned by MagicList.
  for (int id : Ids)
    for (const auto& magic : MagicList)
      if (magic && magic->MagicId == id) return magic.get();
  return nullptr;
}

bool OnCell(const TActor& A, int X, int Y) { return A.X == X && A.Y == Y; }

}  // namespace

OwnedGuaJi MakeGuaJi() {
  // The deleter is written here, where TGuaJi is a complete type.
  return OwnedGuaJi(new TGuaJi(), [](TGuaJi* g) { delete g; });
}

// These clocks start at the present, so the first step comes about 100 ms later and the first cast
// more than 1000 ms later.
TGuaJi::TGuaJi() { TickTime = AttackTick = IdleTick = plat::clock::GetTickCount(); }

// Target does not own its actor, so the scene must confirm the pointer before anyone reads through
// it.
TActor* TGuaJi::LiveTarget() const {
  if (!Target || !PlayScene || !PlayScene->IsValidActor(Target)) return nullptr;
  return Target;
}

// Does nothing without a living player or when already active. Names is left alone here; Stop and
// ServerControl clear it.
void TGuaJi::Start() {
  if (!PlayerActor || PlayerActor->Dead || Active) return;
  Target = SkipTarget = AutoAttackTarget = FocusActor = nullptr;
  NewTarget = false;
  LastHeroTargetId = -1;
  if (AutoPlayHost) AutoPlayHost->SetPickupItemIndex(-1);
  WanderX = WanderY = -1;
  Active = true;
  TickTime = plat::clock::GetTickCount();
  // Tick compares this with the current map and stops automatic play after a map change.
  StartMap_ = GameMap ? GameMap->MapName : std::string();
  if (MapMode && AutoPlayHost) AutoPlayHost->AddChatLine("[开始自动挂机]", kChatFore, kChatBack);
}

void TGuaJi::Stop() {
  if (!Active) return;
  Active = false;
  Target = SkipTarget = AutoAttackTarget = FocusActor = nullptr;
  NewTarget = false;
  Names.clear();
  LastHeroTargetId = -1;
  if (AutoPlayHost) AutoPlayHost->SetPickupItemIndex(-1);
  WanderX = WanderY = -1;
  // Drops the rest of an automatic walk, so that it does not outlive automatic play.
  if (PathFinder) PathFinder->ResetPath();
  if (MapMode && AutoPlayHost) AutoPlayHost->AddChatLine("[停止自动挂机]", kChatFore, kChatBack);
}

void TGuaJi::SetActive(bool On) {
  if (On == Active) return;
  if (On)
    Start();
  else
    Stop();
}

// Either start text works as a switch: it starts automatic play when idle and stops it when
// active. Other texts stop it, and a text with '#' that is no command is then read as a list of
// monster names.
void TGuaJi::ServerControl(const std::string& Text) {
  MapMode = false;
  const bool on = Text == "#开启挂机", mapOn = Text == "#开启地图挂机";
  if (!on && !mapOn) {
    SetActive(false);
    Names.clear();
  }
  if (on || mapOn) {
    // Must come before SetActive, because Start and Stop read MapMode to decide whether to write
    // the chat line.
    MapMode = mapOn;
    Names.clear();
    SetActive(!Active);
  } else if (Text == "#关闭挂机") {
    if (AutoPlayHost) AutoPlayHost->SetPickupItemIndex(-1);
  } else if (!Text.empty() && Text[0] == '#') {
    std::string rest = Text.substr(1);
    size_t from = 0;
    // Splits at commas and skips empty parts: "#A,,B" gives A and B. A comma at the end adds
    // nothing.
    while (from <= rest.size()) {
      const size_t comma = rest.find(',', from);
      const std::string name = rest.substr(from, comma == std::string::npos ? std::string::npos : comma - from);
      if (!name.empty()) Names.push_back(name);
      if (comma == std::string::npos) break;
      from = comma + 1;
    }
  }
}

void TGuaJi::Tick() {
  // Automatic play ends with the player's life, its presence and its map.
  if (Active && (!PlayerActor || PlayerActor->Dead || (GameMap && GameMap->MapName != StartMap_))) Stop();
  if (!Active || !AtLeastElapsed(TickTime, 100)) return;
  TickTime = plat::clock::GetTickCount();
  // The check above has stopped automatic play if the player is gone, so the pointer can be read
  // here.
  TActor& me = *PlayerActor;
  const uint8_t quiet = PathFinder ? PathFinder->Quiet : 0;
  if (PathFinder && PathFinder->WalkTargetX > 0 && PathFinder->WalkTargetY > 0) {
    const bool arrived = OnCell(me, PathFinder->WalkTargetX, PathFinder->WalkTargetY);
    switch (quiet) {
      // A pick-up walk has priority: the target is dropped and nothing else is chosen until the
      // walk ends. On arrival the pick-up is sent, provided an item index is still set.
      case 1:
        Target = nullptr;
        if (arrived) {
          if (AutoPlayHost && AutoPlayHost->PickupItemIndex() >= 0) AutoPlayHost->SendPickup();
          PathFinder->Quiet = 0;
        }
        return;
      // A wander walk goes on to the choice below, so a monster found on the way can interrupt it.
      case 2:
        if (arrived) {
          WanderX = WanderY = -1;
          PathFinder->Quiet = 0;
        }
        break;
      case 3: {
        const TActor* t = LiveTarget();
        // The approach ends when the target is gone or when the player shares its column or row.
        if (!t || me.X == t->X || me.Y == t->Y) {
          WanderX = WanderY = -1;
          PathFinder->Quiet = 0;
        }
        break;
      }
      default:
        break;
    }
  }
  // Read again, because the cases above may have set Quiet to 0. Only with 0 may a new pick-up or
  // wander walk begin.
  const uint8_t mode = PathFinder ? PathFinder->Quiet : 0;
  switch (ChooseAction()) {
    case 1:
      Attack();
      // Attacking cancels a pick-up or wander walk, but an approach (3) goes on, since it leads to
      // the target.
      if (mode != 3 && PathFinder) PathFinder->ResetPath();
      break;
    case 2:
      if (mode == 0 && PickupItem) {
        if (AutoPlayHost) AutoPlayHost->AutoGotoXY(PickupItem->X, PickupItem->Y, 1);
        // FindItem skips tried items, so an item that cannot be reached or taken does not hold the
        // player in a loop.
        PickupItem->Tried = true;
      }
      break;
    default:
      if (mode != 0) break;
      // A wander point survives a fight: if the walk was cut short, the player sets out for the
      // same point again before a new one is drawn.
      if (WanderX > 0 && WanderY > 0 && !OnCell(me, WanderX, WanderY)) {
        if (AutoPlayHost) AutoPlayHost->AutoGotoXY(WanderX, WanderY, 2);
        break;
      }
      for (int i = 0; i < kWanderDraws; ++i) {
        int x = 0, y = 0;
        if (!RandomWalkPoint(x, y)) continue;
        WanderX = x;
        WanderY = y;
        if (AutoPlayHost) AutoPlayHost->AutoGotoXY(x, y, 2);
        break;
      }
      break;
  }
}

// Weighs the nearest target against the nearest item by squared distance. It also refreshes Target
// and PickupItem, which Attack and Tick use right afterwards.
int TGuaJi::ChooseAction() {
  TActor& me = *PlayerActor;
  // Picking up needs map mode, fewer than 46 bag items and more than 2 units of weight to spare.
  // The casts keep the difference signed, so an overloaded player gets a negative number and not a
  // huge one.
  const bool mayPickUp =
      CountBagItems() < 46 && MapMode && static_cast<int>(me.Stats.MaxWeight) - static_cast<int>(me.Stats.Weight) > 2;
  // LiveTarget is tested first, so Dead and Removed are read only from an actor the scene still
  // knows.
  if (Target && (!LiveTarget() || Target->Dead || Target->Removed)) Target = AutoAttackTarget = FocusActor = nullptr;
  if (!Target) {
    Target = FindTarget();
    NewTarget = true;
  }
  // 100000 stands for "none" and lies far above the real distances here: FindTarget looks at most
  // 11 cells away on each axis, which is 242 squared.
  int t = 100000;
  if (Target) {
    t = SqDist(Target->X, Target->Y, me.X, me.Y);
    if (t == 0) Target = nullptr;
  }
  int i = 100000;
  PickupItem = nullptr;
  if (mayPickUp) {
    PickupItem = FindItem();
    if (PickupItem && PlayScene && PlayScene->CanWalkStrict(PickupItem->X, PickupItem->Y))
      i = SqDist(PickupItem->X, PickupItem->Y, me.X, me.Y);
    else
      PickupItem = nullptr;
  }
  if (i == 100000 && (t == 100000 || t == 0)) return 3;
  // The item must be nearer by more than 2 in squared distance. With the item at 4, a target at 9
  // loses to it (9 > 6), while a target at 5 is attacked first.
  return t > i + 2 ? 2 : 1;
}

// Rules out the player, the listed races and any actor whose name contains an opening bracket.
bool TGuaJi::IsAttackable(const TActor* Actor) const {
  if (!Actor || Actor == PlayerActor) return false;
  switch (Actor->Race) {
    case 0: case 1: case 10: case 12: case 23: case 24: case 25: case 26: case 27: case 28: case 50: case 54:
    case 55: case 56: case 57: case 58: case 98: case 99: case 100: case 103: case 122: case 150:
      return false;
    default:
      return Actor->Name.find('(') == std::string::npos;
  }
}

bool TGuaJi::IsAllowedName(const std::string& Name) const {
  if (Names.empty()) return true;
  for (const std::string& n : Names)
    if (n == Name) return true;
  return false;
}

// Returns the nearest actor that passes the filters, or nullptr. Among equally near ones the first
// in the scene's list wins, because a later one must be strictly nearer.
TActor* TGuaJi::FindTarget() {
  if (!PlayScene || !PlayerActor) return nullptr;
  const TActor& me = *PlayerActor;
  TActor* best = nullptr;
  int bestD = 999;
  for (const auto& owned : PlayScene->Actors) {
    TActor* a = owned.get();
    if (a->Dead || a->Removed || std::abs(a->X - me.X) > 11 || std::abs(a->Y - me.Y) > 11) continue;
    if (a == SkipTarget || (a->State & 1u) != 0 || !IsAttackable(a)) continue;
    const int d = SqDist(a->X, a->Y, me.X, me.Y);
    if (d >= bestD || !IsAllowedName(a->Name)) continue;
    bool take = false;
    // Jobs 0 and 3 need a straight neighbour or a free line to the target; jobs 1 and 2 accept any
    // distance but 0. The line test comes last, since it walks the cells one after another.
    if (me.Job == 0 || me.Job == 3) take = d == 1 || CanReachInLine(a->X, a->Y);
    if (me.Job == 1 || me.Job == 2) take = d > 0;
    if (take) {
      best = a;
      bestD = d;
    }
  }
  return best;
}

TDropItem* TGuaJi::FindItem() {
  const TActor& me = *PlayerActor;
  TDropItem* best = nullptr;
  // Squared, so an item 9 cells straight away (81) or 7 by 7 away (98) still counts, while one 10
  // cells away does not.
  int bestD = 99;
  for (size_t k = 0; k < GroundItems.size(); ++k) {
    TDropItem* item = GroundItems[k].get();
    const int d = SqDist(item->X, item->Y, me.X, me.Y);
    if (d <= 0 || d >= bestD || item->Tried || item->PickedUp) continue;
    const TShowItem* filter = FindFilterItem(item->Name);
    if (!filter || !filter->AutoPlayPickup) continue;
    if (!item->OwnerName.empty() && item->OwnerName != me.Name) continue;
    best = item;
    bestD = d;
    // Called for each better item in turn, so the host ends up with the index of the one returned.
    // If nothing is found, its index is left as it was.
    if (AutoPlayHost) AutoPlayHost->SetPickupItemIndex(static_cast<int>(k));
  }
  return best;
}

// Tries the hero's joint attack first, then a skill, and only without a skill the ordinary attack.
// Each step does at most one of these.
void TGuaJi::Attack() {
  TActor* target = Target;
  if (!target || !PlayerActor) return;
  TActor& me = *PlayerActor;
  IAutoPlayHost* host = AutoPlayHost;
  // Without a host the key counts as pending, which blocks casting.
  const bool keyPending = !host || host->MagicKeyPending();
  if (HeroActor && host) {
    int32_t rage = 0, rageMax = 0, mp = 0;
    host->HeroGauge(rage, rageMax, mp);
    // Needs a full gauge, the hero within 8 cells on both axes and more than 50 magic points. It
    // shares AttackTick with the casts, so a joint attack also delays the next cast by a second.
    if (rageMax > 0 && rage >= rageMax && std::abs(HeroActor->X - me.X) <= 8 && std::abs(HeroActor->Y - me.Y) <= 8 &&
        MoreThanElapsed(AttackTick, 1000) && mp > 50 && !keyPending) {
      FocusActor = target;
      AttackTick = plat::clock::GetTickCount();
      host->UseMagic(5000, 5000, nullptr);
      return;
    }
  }
  // Asks for the name once per target: NewTarget is set when a target is chosen and cleared here.
  auto queryName = [&] {
    if (!NewTarget) return;
    if (host) host->SendQueryUserName(target->RecogId, target->X, target->Y);
    NewTarget = false;
  };
  const TSkillEntry* skill = ChooseSkill();
  if (skill) {
    FocusActor = target;
    MagicTarget = target;
    if (MoreThanElapsed(AttackTick, 1000)) {
      queryName();
      int sx = 0, sy = 0;
      if (PlayScene) PlayScene->CellToScreen(target->X, target->Y, sx, sy);
      if (host) host->SetCastPoint(sx, sy);
      // A cast waits while a magic key or the player's last action is
      // still being handled.
      if (!keyPending && (!ActorWindow || ActorWindow->CanSendAction())) {
        AttackTick = plat::clock::GetTickCount();
        host->UseMagic(sx, sy, skill);
      }
      // With too many monsters round the target for the hero, the step ends here, before the
      // player steps back or closes in.
      if (!HeroTarget()) return;
    }
    // Holds one hundredth of MaxHP, rounded down: 1250 gives 12, so job 1 steps back below 840 and
    // job 2 below 600. With MaxHP under 100 it is 0 and the player does not step back for low
    // health.
    const int hp = me.Stats.HP, quarter = me.Stats.MaxHP / 100;
    if (Near(me.X, me.Y) >= 1 && ((me.Job == 1 && hp < quarter * 70) || (me.Job == 2 && hp < quarter * 50))) {
      StepAway();
      return;
    }
    const TActor* focus = FocusActor;
    // The casting range is measured on each axis apart. At 7 columns away, job 1 runs closer; at 6
    // it stays.
    const int range = me.Job == 1 ? 6 : me.Job == 2 ? 5 : -1;
    if (focus && range > 0 && (std::abs(focus->X - me.X) > range || std::abs(focus->Y - me.Y) > range) && host)
      host->SetMoveTarget(focus->X, focus->Y, true);
    return;
  }
  if (MoreThanElapsed(IdleTick, 1000)) {
    IdleTick = plat::clock::GetTickCount();
    queryName();
  }
  if (me.Job == 0 || me.Job == 3) {
    if (SqDist(target->X, target->Y, me.X, me.Y) == 1 || CanReachInLine(target->X, target->Y)) {
      AutoAttackTarget = target;
      HeroTarget();
    } else {
      // Unreachable for a melee job: remembering it keeps FindTarget from choosing it again at
      // once. Only the latest such target is remembered.
      SkipTarget = target;
      Target = AutoAttackTarget = FocusActor = nullptr;
    }
  } else if (me.Job == 1 || me.Job == 2) {
    AutoAttackTarget = target;
  }
}

bool TGuaJi::HeroTarget() {
  TActor* target = Target;
  if (!HeroActor || !target) return true;
  if ((HeroActor->Job == 0 || HeroActor->Job == 3) && Near(target->X, target->Y) > 5) return false;
  // LastHeroTargetId keeps the order from being repeated every 100 ms for the same target.
  if (AutoPlayHost && AutoPlayHost->AssistantOption("boYXGJDGGS") && target->RecogId != LastHeroTargetId) {
    LastHeroTargetId = target->RecogId;
    AutoPlayHost->SendHeroTarget(target->RecogId, target->X, target->Y);
  }
  return true;
}

// Returns the first suitable skill the player has, or nullptr, which sends Attack to the ordinary
// attack. Jobs other than 1 and 2 get nullptr.
const TSkillEntry* TGuaJi::ChooseSkill() {
  if (!PlayerActor) return nullptr;
  const TActor& me = *PlayerActor;
  const TActor* target = LiveTarget();
  if (me.Job == 1) {
    // More than 2 monsters round the player or the target calls for this list. If the player has
    // none of its magics, the choice goes on below.
    if (Near(me.X, me.Y) > 2 || (target && Near(target->X, target->Y) > 2))
      if (const TSkillEntry* m = FirstMagic({175, 174, 173, 58, 157, 156, 155, 33, 127, 126, 125, 23})) return m;
    if (Random(5) == 1 && MoreThanElapsed(Magic45Tick, 3000))
      if (const TSkillEntry* m = FirstMagic({45})) {
        Magic45Tick = plat::clock::GetTickCount();
        return m;
      }
    return FirstMagic({121, 120, 119, 11, 5, 1});
  }
  if (me.Job != 2) return nullptr;
  const auto* human = dynamic_cast<const THumActor*>(&me);
  // Summons only while there are no servants. If the player is not a THumActor, the servant test
  // is passed over.
  if (HasSupply(1) && MoreThanElapsed(SummonTick, 2000) && (!human || human->Servants.empty()))
    if (const TSkillEntry* m = FirstMagic({151, 150, 149, 30, 139, 138, 137, 17})) {
      SummonTick = plat::clock::GetTickCount();
      return m;
    }
  // Casts when the target lacks either state bit. Both rounds share PoisonTick, so after one
  // choice the other bit waits 20 seconds as well.
  for (uint32_t bit : {31u, 30u}) {
    if (target && (target->State & (1u << bit)) == 0 && MoreThanElapsed(PoisonTick, 20000) && HasSupply(2))
      if (const TSkillEntry* m = FirstMagic({130, 129, 128, 6})) {
        PoisonTick = plat::clock::GetTickCount();
        return m;
      }
  }
  // The remaining magics of this job all need supply 1, so without it there is nothing left to
  // choose.
  if (!HasSupply(1)) return nullptr;
  if (Random(3) == 1)
    if (const TSkillEntry* m = FirstMagic({169, 168, 167, 59})) return m;
  return FirstMagic({148, 147, 146, 13});
}

// The server's free flag is enough; otherwise a matching item must be worn in slot 5 or 9 or lie
// in the bag from slot 6 on. Supply 1 means Shape 5, any other value Shape 0 to 2.
bool TGuaJi::HasSupply(int Supply) {
  if (AutoPlayHost && AutoPlayHost->FreeSupply(Supply) == 1) return true;
  auto fits = [Supply](const TGameItem& item) {
    return item.Def.Kind == 25 && !ItemIsEmpty(item) && item.MakeIndex != 0 &&
           (Supply == 1 ? item.Def.Shape == 5 : item.Def.Shape <= 2);
  };
  if (fits(EquipItems[5]) || fits(EquipItems[9])) return true;
  for (int slot = 6; slot < kBagSlots; ++slot)
    if (fits(BagItems[slot])) return true;
  return false;
}

void TGuaJi::StepAway() {
  if (!PlayerActor || !PlayScene || !AutoPlayHost) return;
  const TActor& me = *PlayerActor;
  // Looks for a two-cell run in all eight directions first and tries single steps only if no run
  // is possible. The cell with the fewest monsters near it wins, and the first direction wins a
  // tie.
  for (int dist : {2, 1}) {
    int bestX = 0, bestY = 0, bestScore = 0;
    bool found = false;
    for (int d = 0; d < 8; ++d) {
      int nx = 0, ny = 0;
      if (!NextStep(me.X, me.Y, d, dist, nx, ny)) continue;
      if (dist == 2 ? !PlayScene->CanRunTo(me.X, me.Y, nx, ny) : !CanWalkEx(nx, ny)) continue;
      const int score = Near(nx, ny);
      if (!found || score < bestScore) {
        found = true;
        bestX = nx;
        bestY = ny;
        bestScore = score;
      }
    }
    if (found) {
      AutoPlayHost->SetMoveTarget(bestX, bestY, dist == 2);
      return;
    }
  }
}

// Follows the line from the player to the target in the starting direction and fails at the first
// blocked cell. It only simulates the walk; nobody is moved.
bool TGuaJi::CanReachInLine(int TX, int TY) {
  if (!PlayerActor) return false;
  int cx = PlayerActor->X, cy = PlayerActor->Y;
  const uint8_t dir = GetDirection(cx, cy, TX, TY);
  int bx = 0, by = 0;
  GetBackPos(TX, TY, dir, bx, by);
  // When the player is already next to the cell before the target, or on it, only that cell has to
  // be free.
  if (std::abs(cx - bx) <= 1 && std::abs(cy - by) <= 1) return CanWalkEx(bx, by);
  // Each pass moves at least one cell towards the target; a line across the
  // largest map ends well within the bound.
  for (int pass = 0; pass < 2000; ++pass) {
    if (GetDirection(cx, cy, TX, TY) != dir) return true;
    // Every cell stepped on must be free, the target's own included.
    int nx = 0, ny = 0;
    // Goes two cells at a time while far away, then one. After the first pass the distance is
    // measured to the target itself, no longer to the cell before it.
    if (std::abs(cx - bx) >= 2 || std::abs(cy - by) >= 2) {
      if (!NextStep(cx, cy, dir, 2, nx, ny) || !CanWalkTwo(cx, cy, nx, ny)) return false;
    } else {
      if (!NextStep(cx, cy, dir, 1, nx, ny) || !CanWalkEx(nx, ny)) return false;
    }
    cx = nx;
    cy = ny;
    bx = TX;
    by = TY;
  }
  return false;
}

bool TGuaJi::NextStep(int X, int Y, int Dir, int Dist, int& NX, int& NY) const {
  if (!GameMap) return false;
  int x = X, y = Y;
  for (int k = 0; k < Dist; ++k) GetNextPos(static_cast<uint8_t>(Dir), x, y);
  // Refuses moves that would leave the map: on a map 100 wide, two cells to the right are allowed
  // from 97 but not from 98. NX and NY are written only on success.
  if ((x < X && X < Dist) || (y < Y && Y < Dist)) return false;
  if ((x > X && X >= GameMap->Width() - Dist) || (y > Y && Y >= GameMap->Height() - Dist)) return false;
  NX = x;
  NY = y;
  return true;
}

bool TGuaJi::CanWalkTwo(int X1, int Y1, int X2, int Y2) {
  int mx = X1, my = Y1;
  // Checks the cell in between as well, so that a two-cell move cannot jump over an obstacle.
  GetNextPos(GetDirection(X1, Y1, X2, Y2), mx, my);
  return CanWalkEx(mx, my) && CanWalkEx(X2, Y2);
}

bool TGuaJi::CanWalkEx(int X, int Y) {
  try {
    return GameMap && GameMap->CanMove(X, Y) && !CrashManEx(X, Y);
  } catch (...) {
    DebugOut("TGuaJi.CanWalkEx");
    return false;
  }
}

bool TGuaJi::CrashManEx(int X, int Y) {
  try {
    if (!PlayScene) return false;
    for (const auto& owned : PlayScene->Actors) {
      const TActor& a = *owned;
      if (&a == PlayerActor || !a.Shown || a.Dead || a.X != X || a.Y != Y) continue;
      const int race = a.Race;
      if ((race == 0 || race == 1 || race == 150) && WalkThroughHumans) continue;
      if (race == 50 && WalkThroughNpcs) continue;
      // This also covers races 1 and 150, so they can be walked through when either the human or
      // the monster flag is set.
      if (race != 0 && race != 50 && WalkThroughMonsters) continue;
      if (race != 122) return true;
    }
    return false;
  } catch (...) {
    DebugOut("TGuaJi.CrashManEx");
    return false;
  }
}

bool TGuaJi::RandomWalkPoint(int& X, int& Y) {
  if (!GameMap) return false;
  const int w = GameMap->Width(), h = GameMap->Height();
  // One margin, taken from the height, serves both axes. On a map 300 wide and 200 high it is 50,
  // so X falls in 50 to 298 and Y in 50 to 198.
  const int m = h >= 150 ? 50 : h >= 30 ? 20 : 2;
  X = m + Random(w - m - 1);
  Y = m + Random(h - m - 1);
  return SearchWalkable(X, Y);
}

// Moves the point until it can be walked on, giving up after 201 tries. X and Y are changed even
// on failure, so the caller must check the result.
bool TGuaJi::SearchWalkable(int& X, int& Y) {
  if (!GameMap || !PlayScene) return false;
  const int w = GameMap->Width(), h = GameMap->Height();
  const int step = w >= 80 ? 10 : 3;
  const int n = h >= 150 ? 50 : h >= 50 ? 15 : 2;
  for (int tries = 0; tries < 201; ++tries) {
    if (PlayScene->CanWalkOnMap(X, Y)) return true;
    // Scans to the right in steps. With w 100 and h 60 the step is 10 and n is 15: from X 84 on, a
    // random column is taken and Y goes down by 10, or becomes random too once it reaches 44.
    if (X < w - n - 1) {
      X += step;
    } else {
      X = Random(w);
      if (Y < h - n - 1)
        Y += step;
      else
        Y = Random(h);
    }
  }
  return false;
}
