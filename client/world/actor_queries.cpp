// The play scene's questions about the world: picking actors and ground
// items under a screen point, walkability of cells, and actor lookups.

#include <cstdlib>

#include "client/state/client_globals.h"
#include "client/state/map_geometry.h"
#include "client/state/text_lines.h"
#include "client/world/map.h"
#include "client/world/play_scene.h"

namespace {

// The point (SX, SY) relative to the top-left corner of the actor's body
// image where the world drawing puts it.
void BodyPoint(const TPlayScene& Scene, const TActor& Actor, int SX, int SY, int& BX, int& BY) {
  const TRect view = GameMap ? GameMap->ViewRect : TRect{};
  // A map cell is 48 by 32 pixels. With origin, shift and view.Left at 0, DrawX 2 and BodyPX 5,
  // the image starts at 101, so SX 110 gives BX 9. A negative result lies left of the image.
  BX = SX - (Scene.ViewOriginX + (Actor.DrawX - view.Left) * 48 + Actor.ShiftX + Actor.BodyPX);
  BY = SY - (Scene.ViewOriginY + (Actor.DrawY - view.Top - 1) * 32 + Actor.ShiftY + Actor.BodyPY);
}

// The body point lies inside the body image less a margin on each side.
bool InsideFocusBox(const TActor& Actor, int BX, int BY) {
  const int w = Actor.BodyWidth();
  const int h = Actor.BodyHeight();
  // Images wider than 40 or taller than 70 are trimmed evenly to about that size around the
  // middle. Width 60 gives a margin of 10 and accepts 10 to 49; width 40 or less is not trimmed.
  const int mx = w > 40 ? (w - 40) / 2 : 0;
  const int my = h > 70 ? (h - 70) / 2 : 0;
  return BX >= mx && BX < w - mx && BY >= my && BY < h - my;
}

bool IsHumanRace(int Race) { return Race == 0 || Race == 1 || Race == 150; }

// Races never counted as monsters around the player.
bool IsNotCountedRace(int Race) {
  switch (Race) {
    case 0: case 1: case 10: case 12: case 15: case 50: case 98: case 99: case 100: case 103: case 112: case 122:
    case 150:
      return true;
    default:
      return (Race >= 23 && Race <= 28) || (Race >= 54 && Race <= 58);
  }
}

}  // namespace

// Scans the ten cell rows around the point's row for actors whose body
// passes Hit; the Nth hit is returned at once, else the last one.
template <class HitFn>
static TActor* PickActor(TPlayScene& Scene, int SX, int SY, bool SkipDead, int& Count, int Nth, HitFn Hit) {
  // Count is the zero-based number of the last hit, so -1 means that nothing was hit. A negative
  // Nth matches no hit and therefore yields the last one.
  Count = -1;
  int cx = 0, cy = 0;
  Scene.ScreenToCell(SX, SY, cx, cy);
  TActor* remembered = nullptr;
  for (int i = 0; i <= 9; ++i) {
    // Rows run from cy + 8 up to cy - 1, because a body can cover the point while its actor stands
    // on another row.
    const int row = cy + 8 - i;
    // Within a row the list is walked from its end, so of two actors on one row the later in the
    // list is hit first.
    for (size_t k = Scene.Actors.size(); k-- > 0;) {
      TActor* actor = Scene.Actors[k].get();
      if (actor == PlayerActor || (SkipDead && actor->Dead) || !actor->Shown || actor->Y != row) continue;
      int bx = 0, by = 0;
      BodyPoint(Scene, *actor, SX, SY, bx, by);
      if (!Hit(*actor, bx, by)) continue;
      ++Count;
      if (Count == Nth) return actor;
      remembered = actor;
    }
  }
  return remembered;
}

TActor* TPlayScene::GetCharacter(int SX, int SY, bool SkipDead, int& Count, int Nth) {
  return PickActor(*this, SX, SY, SkipDead, Count, Nth,
                   [](const TActor& a, int bx, int by) { return a.HitTest(bx, by); });
}

TActor* TPlayScene::GetAttackFocusCharacter(int SX, int SY, bool SkipDead, int& Count, int Nth) {
  // The looser box test runs only when HitTest finds nobody, and it starts Count again from -1.
  if (TActor* hit = GetCharacter(SX, SY, SkipDead, Count, Nth)) return hit;
  return PickActor(*this, SX, SY, SkipDead, Count, Nth, InsideFocusBox);
}

bool TPlayScene::IsPlayerAt(int SX, int SY) {
  if (!PlayerActor) return false;
  int cx = 0, cy = 0;
  ScreenToCell(SX, SY, cx, cy);
  // Only rows cy - 1 to cy + 2 can match, a narrower band than PickActor scans.
  if (PlayerActor->Y < cy - 1 || PlayerActor->Y > cy + 2) return false;
  int bx = 0, by = 0;
  BodyPoint(*this, *PlayerActor, SX, SY, bx, by);
  return PlayerActor->HitTest(bx, by);
}

TDropItem* TPlayScene::GetDropItemsAt(int SX, int SY, std::string& Names) {
  Names.clear();
  int cx = 0, cy = 0;
  ScreenToCell(SX, SY, cx, cy);
  TDropItem* first = nullptr;
  for (const auto& item : GroundItems) {
    if (item->X != cx || item->Y != cy) continue;
    if (!first) first = item.get();
    // Each name is followed by one backslash, the last one too, so two items give two names and
    // two separators.
    Names += item->Name + "\\";
  }
  return first;
}

// Adds to List without clearing it, so the caller decides whether to start empty.
void TPlayScene::ListDropItemsAtCell(int X, int Y, std::vector<TDropItem*>& List) {
  for (const auto& item : GroundItems)
    if (item->X == X && item->Y == Y) List.push_back(item.get());
}

// A living, shown actor on (X, Y) that the server's pass-through options do
// not let the player through.
static bool Blocks(const TActor& Actor) {
  // Hidden and dead actors never block. The pass-through options are then tried by race, and race
  // 122 does not block under any setting.
  if (!Actor.Shown || Actor.Dead) return false;
  const int race = Actor.Race;
  if (IsHumanRace(race) && WalkThroughHumans) return false;
  if (race == 50 && WalkThroughNpcs) return false;
  if (race != 0 && race != 50 && WalkThroughMonsters) return false;
  return race != 122;
}

bool TPlayScene::CrashManEx(int X, int Y) {
  for (const auto& actor : Actors)
    if (actor->X == X && actor->Y == Y && Blocks(*actor)) return true;
  return false;
}

// The map is tested first, which guards against a missing map and saves the walk over all actors
// for closed cells.
bool TPlayScene::CanWalkEx(int X, int Y) { return GameMap && GameMap->CanMove(X, Y) && !CrashManEx(X, Y); }

bool TPlayScene::CanWalkOnMap(int X, int Y) { return GameMap && GameMap->CanMoveOnMap(X, Y) && !CrashManEx(X, Y); }

void TPlayScene::FillWalkable(std::vector<uint8_t>& Walkable, int32_t Width, int32_t Height) {
  Walkable.clear();
  // Walkable stays empty when there is no map or its size differs from the one asked for, so
  // callers must check for that before indexing.
  if (!GameMap || GameMap->Width() != Width || GameMap->Height() != Height) return;
  Walkable = GameMap->WalkableCells();
  for (const auto& actor : Actors) {
    // The bounds test keeps the index below inside the array for actors standing off the map.
    if (actor->X < 0 || actor->Y < 0 || actor->X >= Width || actor->Y >= Height || !Blocks(*actor)) continue;
    // Cells are stored column by column: with Height 100, cell (3, 7) is entry 307.
    Walkable[static_cast<size_t>(actor->X) * static_cast<size_t>(Height) + static_cast<size_t>(actor->Y)] = 0;
  }
}

// Ignores the pass-through options and the exception for race 122, which makes CanWalkStrict
// stricter than CanWalkEx.
bool TPlayScene::IsActorOnCell(int X, int Y) {
  for (const auto& actor : Actors)
    if (actor->X == X && actor->Y == Y && actor->Shown && !actor->Dead) return true;
  return false;
}

bool TPlayScene::CanWalkStrict(int X, int Y) { return GameMap && GameMap->CanMove(X, Y) && !IsActorOnCell(X, Y); }

bool TPlayScene::CanRunTo(int FromX, int FromY, int ToX, int ToY) {
  const uint8_t d = GetDirection(FromX, FromY, ToX, ToY);
  int nx = FromX, ny = FromY;
  GetNextPos(d, nx, ny);
  // Both the first step and the target must be free, so a run cannot jump over a blocker.
  return CanWalkEx(nx, ny) && CanWalkEx(ToX, ToY);
}

bool TPlayScene::CanHorseRunTo(int FromX, int FromY, int ToX, int ToY) {
  const uint8_t d = GetDirection(FromX, FromY, ToX, ToY);
  int nx = FromX, ny = FromY;
  GetNextPos(d, nx, ny);
  if (!CanWalkEx(nx, ny) || !CanWalkEx(ToX, ToY)) return false;
  // Carries on from the first step, so three cells are tested in all: first step, second step and
  // target.
  GetNextPos(d, nx, ny);
  return CanWalkEx(nx, ny) && CanWalkEx(ToX, ToY);
}

int TPlayScene::CountMonstersNear(int X, int Y, int Range) {
  int count = 0;
  for (const auto& actor : Actors) {
    if (actor->Dead || actor.get() == PlayerActor || IsNotCountedRace(actor->Race)) continue;
    // Actors with an opening bracket in their name are left out of the count.
    if (actor->Name.find('(') != std::string::npos) continue;
    // Distance is the sum of both axes: 2 across and 1 down is 3, inside a Range of 3.
    if (std::abs(actor->X - X) + std::abs(actor->Y - Y) <= Range) ++count;
  }
  return count;
}

TActor* TPlayScene::FindActorIndexed(int32_t Id) {
  TFoundId& slot = found_[FoundSlot(Id)];
  auto bucket = byId_.find(Id);
  if (bucket == byId_.end() || bucket->second.empty()) return nullptr;
  if (bucket->second.size() == 1) {
    // Only an id held by exactly one actor is remembered in the slot. A miss or a shared id leaves
    // the slot unchanged.
    slot = {Id, bucket->second.front()};
    return slot.Actor;
  }
  // Several actors share the id: the first in list order.
  for (const auto& actor : Actors)
    if (actor->RecogId == Id) return actor.get();
  return nullptr;
}

TActor* TPlayScene::FindActorByName(const std::string& Name) {
  for (const auto& actor : Actors)
    if (SameText(actor->Name, Name)) return actor.get();
  return nullptr;
}

TActor* TPlayScene::FindActorXY(int X, int Y) {
  TActor* last = nullptr;
  for (const auto& actor : Actors) {
    if (actor->X != X || actor->Y != Y) continue;
    // A living, shown actor wins at once; otherwise the last dead or hidden one on the cell is
    // returned.
    if (!actor->Dead && actor->Shown) return actor.get();
    last = actor.get();
  }
  return last;
}

// Searches the cell and its eight neighbours, and takes the first match in list order rather than
// the nearest. Race 0 is left out.
TActor* TPlayScene::ButchAnimal(int X, int Y) {
  for (const auto& actor : Actors)
    if (actor->Dead && actor->Race != 0 && std::abs(actor->X - X) <= 1 && std::abs(actor->Y - Y) <= 1)
      return actor.get();
  return nullptr;
}
