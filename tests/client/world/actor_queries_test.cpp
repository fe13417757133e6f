/*
 * Exercises the scene's questions about actors and ground items: who blocks a cell, whether a walk
 * or run is open, who or what is at a place, and which actor the mouse picks. The tests enter a
 * player first, since the scene is viewed and judged around it, then spawn actors by id, cell and
 * race. Expected results depend on the order of those spawns and on flags such as Dead and Shown,
 * which are changed between checks. The walk-through switches, map, path finder and ground items
 * are shared globals rather than fields of the scene.
 */
#include "client/world/play_scene.h"

#include "client/world/map.h"
#include "tests/client/world/world_fixture.h"

namespace {

using ActorQueriesTest = WorldTest;

TEST_F(ActorQueriesTest, WhoBlocksACell) {
  EnterPlayer(1, 10, 10);
  Spawn(2, 11, 10);
  Spawn(3, 12, 10, 50);
  Spawn(4, 13, 10, 122);
  TActor* dead = Spawn(5, 14, 10);
  dead->Dead = true;
  TActor* hidden = Spawn(6, 15, 10);
  hidden->Shown = false;
  EXPECT_TRUE(scene().CrashManEx(10, 10));
  EXPECT_TRUE(scene().CrashManEx(11, 10));
  EXPECT_TRUE(scene().CrashManEx(12, 10));
  // A race 122 actor, a dead one and a hidden one leave their cells free, as does the empty cell
  // 16.
  for (int x : {13, 14, 15, 16}) EXPECT_FALSE(scene().CrashManEx(x, 10)) << x;

  WalkThroughHumans = true;
  EXPECT_TRUE(scene().CanWalkEx(10, 10));       // the player no longer blocks
  EXPECT_FALSE(scene().CanWalkStrict(10, 10));  // but the strict test sees it
  // The switches add up, each freeing one more kind of actor: race 50 here, the default spawn
  // next.
  WalkThroughNpcs = true;
  EXPECT_FALSE(scene().CrashManEx(12, 10));
  WalkThroughMonsters = true;
  EXPECT_FALSE(scene().CrashManEx(11, 10));
  EXPECT_FALSE(scene().IsActorOnCell(14, 10));
  // The walk-through switches are still on, so this query ignores them; only the dead actor at 14
  // is passed over.
  EXPECT_TRUE(scene().IsActorOnCell(11, 10));
}

TEST_F(ActorQueriesTest, WalkTestsCombineMapAndActors) {
  EnterPlayer(1, 10, 10);
  GameMap->SetCellWalkable(30, 30, false);
  Spawn(2, 31, 30);
  EXPECT_FALSE(scene().CanWalkEx(30, 30));
  EXPECT_FALSE(scene().CanWalkOnMap(30, 30));
  // The ground at (31, 30) is open; the actor standing there makes the test fail.
  EXPECT_FALSE(scene().CanWalkOnMap(31, 30));
  EXPECT_TRUE(scene().CanWalkOnMap(32, 30));
  EXPECT_FALSE(scene().CanWalkOnMap(-1, 0));
  EXPECT_FALSE(scene().CanWalkOnMap(200, 0));
  // A run from (10, 10) to (12, 10) tests (11, 10) and (12, 10).
  EXPECT_TRUE(scene().CanRunTo(10, 10, 12, 10));
  // Occupies the middle cell, not the end, so the run must check the cells it passes.
  Spawn(3, 11, 10);
  EXPECT_FALSE(scene().CanRunTo(10, 10, 12, 10));
  EXPECT_TRUE(scene().CanRunTo(10, 10, 10, 12));
  EXPECT_TRUE(scene().CanHorseRunTo(10, 10, 10, 13));
  // Two cells into the three-cell ride, whose end (10, 13) stays free.
  Spawn(4, 10, 12);
  EXPECT_FALSE(scene().CanHorseRunTo(10, 10, 10, 13));
}

TEST_F(ActorQueriesTest, ThePathFinderGoesAroundStandingActors) {
  EnterPlayer(1, 10, 10);
  Spawn(2, 12, 10);
  PathFinder->FindPath(10, 10, 14, 10);
  // Five points count both ends, as in (10,10), (11,10), (12,11), (13,10), (14,10): diagonal steps
  // make the detour no longer than the straight line.
  ASSERT_EQ(PathFinder->Path.size(), 5u);
  for (const TPathPoint& p : PathFinder->Path) EXPECT_FALSE(p.X == 12 && p.Y == 10);
  PathFinder->FindPath(10, 10, 12, 10);  // a living actor on the target
  EXPECT_TRUE(PathFinder->Path.empty());
}

TEST_F(ActorQueriesTest, Lookups) {
  EnterPlayer(1, 10, 10);
  TActor* a = Spawn(2, 20, 20, 80, "Bob");
  TActor* b = Spawn(3, 20, 20, 80);
  TActor* c = Spawn(4, 21, 21, 80);
  EXPECT_EQ(scene().FindActorByName("bOB"), a);
  EXPECT_EQ(scene().FindActorByName("Al"), nullptr);
  // With two living actors on the cell, the one spawned first wins.
  EXPECT_EQ(scene().FindActorXY(20, 20), a);
  a->Dead = true;
  EXPECT_EQ(scene().FindActorXY(20, 20), b);
  b->Shown = false;
  EXPECT_EQ(scene().FindActorXY(20, 20), b);  // none living: the last on the cell
  EXPECT_EQ(scene().FindActorXY(22, 22), nullptr);
  // The dead actor lies at (20, 20), one cell off diagonally, and is preferred to the living one
  // on the cell asked for; from (23, 23) it is out of reach.
  EXPECT_EQ(scene().ButchAnimal(21, 21), a);
  EXPECT_EQ(scene().ButchAnimal(23, 23), nullptr);
  EXPECT_EQ(scene().FindActor(4), c);
  EXPECT_EQ(scene().FindActor(99), nullptr);
}

TEST_F(ActorQueriesTest, CountMonstersNearSkipsServantsAndTheOtherRaces) {
  EnterPlayer(1, 10, 10);
  Spawn(2, 11, 10);                     // counted
  Spawn(3, 12, 12);                     // counted (distance 4)
  // Distance is the sum of both axes, 3 + 3 = 6, and the limit of 4 is inclusive, as 2 + 2 above
  // shows.
  Spawn(4, 13, 13);                     // too far (6)
  Spawn(5, 11, 11, 80, "狗(主人)");     // a servant
  Spawn(6, 11, 9, 50);                  // an NPC
  Spawn(7, 9, 9, 56);                   // an elf
  Spawn(8, 9, 10, 0);                   // another human
  Spawn(9, 10, 11)->Dead = true;
  EXPECT_EQ(scene().CountMonstersNear(10, 10, 4), 2);
}

TEST_F(ActorQueriesTest, GroundItemsOnACell) {
  TActor* player = EnterPlayer(1, 50, 50);
  player->ShiftX = player->ShiftY = 0;
  for (auto [x, y, name] : {std::tuple{50, 50, "剑"}, {51, 50, "盾"}, {50, 50, "药"}}) {
    auto item = std::make_unique<TDropItem>();
    item->X = x;
    item->Y = y;
    item->Name = name;
    GroundItems.push_back(std::move(item));
  }
  int sx = 0, sy = 0;
  scene().CellToScreen(50, 50, sx, sy);
  std::string names;
  // Takes screen coordinates, unlike the cell query below, and returns the first match in list
  // order while each name gathered ends in a backslash.
  TDropItem* first = scene().GetDropItemsAt(sx, sy, names);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->Name, "剑");
  EXPECT_EQ(names, "剑\\药\\");
  std::vector<TDropItem*> list;
  scene().ListDropItemsAtCell(51, 50, list);
  ASSERT_EQ(list.size(), 1u);
  EXPECT_EQ(list[0]->Name, "盾");
}

TEST_F(ActorQueriesTest, FocusFallsBackToTheBodyBox) {
  TActor* player = EnterPlayer(1, 50, 50);
  scene().UpdateScene();
  scene().FillRowLists();
  TActor* monster = Spawn(2, 52, 50);
  // Without a body image the box is 48 x 70 at the body's draw point.
  const int left = scene().ViewOriginX + (monster->DrawX - GameMap->ViewRect.Left) * 48;
  const int top = scene().ViewOriginY + (monster->DrawY - GameMap->ViewRect.Top - 1) * 32;
  int count = 0;
  EXPECT_EQ(scene().GetCharacter(left + 10, top + 10, true, count, 0), nullptr);
  EXPECT_EQ(scene().GetAttackFocusCharacter(left + 10, top + 10, true, count, 0), monster);
  EXPECT_EQ(count, 0);
  // The right edge is exclusive: offsets 0 to 47 are inside the 48-wide box.
  EXPECT_EQ(scene().GetAttackFocusCharacter(left + 48, top + 10, true, count, 0), nullptr);
  (void)player;
}

}  // namespace
