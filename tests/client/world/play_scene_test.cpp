/*
 * Tests the play scene through its messages and the world globals. SendMsg creates actors and the
 * player, UpdateScene moves the view along and takes out removed actors, and FillRowLists sorts
 * what is in range by map row. Much of the checking is about ownership: actors, ground items and
 * flying items refer to each other through plain pointers, and these must be cleared when an actor
 * goes. Positions are mostly derived from cells of 48 x 32 pixels on a 1024 x 768 screen.
 */
#include "client/world/play_scene.h"

#include "client/state/bag_operations.h"
#include "client/world/map.h"
#include "platform/image/image.h"
#include "tests/client/world/world_fixture.h"

namespace {

// In each row a range is the half view plus 3. The tile offset is what half the width less half a
// cell leaves over whole cells: for 800 pixels, 400 - 24 = 376 = 7 x 48 + 40.
TEST(PlaySceneView, CellCountsFollowTheScreenSize) {
  const struct {
    int w, h, halfX, halfY, rangeX, rangeY, tileOffset;
  } cases[] = {
      {1024, 768, 12, 12, 15, 15, 8},
      {800, 600, 9, 9, 12, 12, 40},
      {1920, 1080, 21, 17, 24, 20, 24},
  };
  for (const auto& c : cases) {
    TPlayScene scene;
    scene.ComputeViewSize(c.w, c.h);
    EXPECT_EQ(scene.HalfViewX, c.halfX) << c.w;
    EXPECT_EQ(scene.HalfViewY, c.halfY) << c.w;
    EXPECT_EQ(scene.RangeX, c.rangeX) << c.w;
    EXPECT_EQ(scene.RangeY, c.rangeY) << c.w;
    EXPECT_EQ(scene.TileOffsetX, c.tileOffset) << c.w;
  }
}

using PlaySceneTest = WorldTest;

TEST_F(PlaySceneTest, TheViewAndTheMapWindowFollowThePlayer) {
  TActor* player = EnterPlayer(1, 45, 130);
  ASSERT_NE(player, nullptr);
  scene().UpdateScene();
  // The view reaches 12 cells left, right and up but 15 down: 45 - 12 = 33, 130 - 12 = 118, 45 +
  // 12 = 57, 130 + 15 = 145.
  EXPECT_EQ(GameMap->ViewRect, (TRect{33, 118, 57, 145}));
  EXPECT_EQ(GameMap->WindowX, 0);
  // The window starts one block of 40 cells before the player's own: 130 / 40 = 3, and (3 - 1) x
  // 40 = 80.
  EXPECT_EQ(GameMap->WindowY, 80);
  player->X = player->DrawX = 130;
  player->Y = player->DrawY = 100;
  scene().UpdateScene();
  EXPECT_EQ(GameMap->ViewRect, (TRect{118, 88, 142, 115}));
  EXPECT_EQ(GameMap->WindowX, 80);
  EXPECT_EQ(GameMap->WindowY, 40);
}

TEST_F(PlaySceneTest, NothingRunsWithoutAPlayer) {
  TActor* other = Spawn(5, 10, 10);
  other->Removed = true;
  scene().UpdateScene();
  EXPECT_EQ(scene().FindActor(5), other);  // not even removed
}

TEST_F(PlaySceneTest, RowListsSortTheViewByRowAndKind) {
  TActor* player = EnterPlayer(1, 50, 50);
  // FillRowLists counts rows from the top of the view, so UpdateScene has to set the view first:
  // 50 - 12 = 38.
  scene().UpdateScene();  // view top 38
  TActor* living = Spawn(2, 52, 45);
  TActor* dead = Spawn(3, 48, 45);
  dead->Dead = true;
  TActor* tall = Spawn(4, 50, 46);
  tall->DrawLevel = 1;  // drawn in the row above its own
  Spawn(5, 50 + 16, 50);  // beyond RangeX (15)
  TActor* low = Spawn(6, 50, 50 + 18);  // RangeY + 3 below: still in range
  Spawn(7, 50, 50 + 19);
  GroundItems.push_back(std::make_unique<TDropItem>());
  GroundItems.back()->X = 51;
  GroundItems.back()->Y = 45;
  scene().FillRowLists();
  const TSceneRow& row45 = scene().RowLists[45 - 38];
  EXPECT_EQ(row45.Living, (std::vector<TActor*>{living, tall}));
  EXPECT_EQ(row45.Dead, (std::vector<TActor*>{dead}));
  EXPECT_EQ(row45.Items.size(), 1u);
  EXPECT_EQ(scene().RowLists[50 - 38].Living, (std::vector<TActor*>{player}));
  EXPECT_EQ(scene().RowLists[68 - 38].Living, (std::vector<TActor*>{low}));
  size_t total = 0;
  for (const TSceneRow& row : scene().RowLists) total += row.Living.size() + row.Dead.size();
  // Player, living, dead, tall and low are listed. Actor 5 is one column and actor 7 one row out
  // of range.
  EXPECT_EQ(total, 5u);
  EXPECT_EQ(scene().ViewOriginX, scene().TileOffsetX - 96);
  EXPECT_EQ(scene().ViewOriginY, -64);

  // The player moves down by ten rows: the lists follow.
  player->Y = player->DrawY = 60;
  // The view top is now 60 - 12 = 48, so the actor in row 68 moves from list 30 to list 20 without
  // having moved itself.
  scene().UpdateScene();
  scene().FillRowLists();
  EXPECT_EQ(scene().RowLists[60 - 48].Living, (std::vector<TActor*>{player}));
  EXPECT_EQ(scene().RowLists[68 - 48].Living, (std::vector<TActor*>{low}));
}

TEST_F(PlaySceneTest, TheAnimationCounterStepsAfter89Ms) {
  EnterPlayer(1, 10, 10);
  scene().UpdateScene();
  const int before = scene().SceneAnimCounter;
  clock.Advance(89);
  scene().UpdateScene();
  EXPECT_EQ(scene().SceneAnimCounter, before);
  clock.Advance(1);
  scene().UpdateScene();
  EXPECT_EQ(scene().SceneAnimCounter, before + 1);
  // The step that would pass 100000 starts again at 0.
  scene().SceneAnimCounter = 100000;
  clock.Advance(90);
  scene().UpdateScene();
  EXPECT_EQ(scene().SceneAnimCounter, 0);
}

TEST_F(PlaySceneTest, RemovedActorsLeaveTheListAndTheirReferences) {
  EnterPlayer(1, 10, 10);
  TActor* a = Spawn(2, 11, 10);
  TActor* b = Spawn(3, 12, 10);
  AutoAttackTarget = FocusActor = MagicTarget = a;
  a->Removed = true;
  scene().UpdateScene();
  EXPECT_EQ(scene().FindActor(2), nullptr);
  EXPECT_FALSE(scene().IsValidActor(a));
  EXPECT_TRUE(scene().IsValidActor(b));
  EXPECT_EQ(AutoAttackTarget, nullptr);
  EXPECT_EQ(FocusActor, nullptr);
  EXPECT_EQ(MagicTarget, nullptr);
  // The actor has left the scene but is not freed: RemovedActors owns it now, so the pointer can
  // still be compared.
  ASSERT_EQ(RemovedActors.size(), 1u);
  EXPECT_EQ(RemovedActors[0].get(), a);
}

TEST_F(PlaySceneTest, AReplacementTakesTheActorsPlaceWhenItIsIdle) {
  EnterPlayer(1, 10, 10);
  TActor* old = Spawn(2, 20, 21);  // busy with its first turn
  old->ReplacementId = 9;
  old->ReplacementFeature = FeatureOf(0, 4);
  // While an id is pending, NewActor refuses it, so the coming replacement cannot get a double.
  AddPendingFaceId(9);
  EXPECT_EQ(scene().NewActor(9, 1, 1, 0, FeatureOf(0), 0), nullptr);  // still pending
  // The replacement waits until the old actor has finished its turn. Up to 200 frames of 30 ms are
  // allowed, and the old actor must stay valid until the new one exists.
  for (int frame = 0; frame < 200 && !scene().FindActor(9); ++frame) {
    ASSERT_TRUE(scene().IsValidActor(old));
    clock.Advance(30);
    scene().UpdateScene();
  }
  TActor* replacement = scene().FindActor(9);
  ASSERT_NE(replacement, nullptr);
  EXPECT_EQ(replacement->X, 20);
  EXPECT_EQ(replacement->Y, 21);
  EXPECT_EQ(replacement->Dress, 4);
  EXPECT_FALSE(IsPendingFaceId(9));
  EXPECT_TRUE(old->Removed);
  EXPECT_EQ(old->ReplacementId, 0);
  // The old actor was only marked as removed; this update takes it out of the list.
  scene().UpdateScene();
  EXPECT_EQ(scene().FindActor(2), nullptr);
  EXPECT_EQ(RemovedActors.back().get(), old);
}

TEST_F(PlaySceneTest, ClearingActorsDropsEveryReference) {
  TActor* player = EnterPlayer(1, 10, 10);
  // This message creates the hero, which ClearOtherActors keeps together with the player.
  scene().SendMsg(5001, 2, 11, 10, 0, 0, 0, FeatureOf(0), "");
  TActor* monster = Spawn(3, 12, 10);
  FlyingItems.push_back(std::make_unique<TDropItemEx>());
  FlyingItems.back()->Actor = monster;
  AutoAttackTarget = MagicTarget = monster;
  FocusActor = player;

  scene().ClearOtherActors();
  EXPECT_EQ(scene().Actors.size(), 2u);
  EXPECT_EQ(PlayerActor, player);
  EXPECT_NE(HeroActor, nullptr);
  EXPECT_EQ(AutoAttackTarget, nullptr);
  // The focus is dropped although it pointed at the player, who stays.
  EXPECT_EQ(FocusActor, nullptr);
  EXPECT_EQ(FlyingItems.back()->Actor, nullptr);

  FocusActor = player;
  scene().ClearActors();
  EXPECT_TRUE(scene().Actors.empty());
  EXPECT_EQ(PlayerActor, nullptr);
  EXPECT_EQ(HeroActor, nullptr);
  EXPECT_EQ(FocusActor, nullptr);
  EXPECT_EQ(scene().FindActor(1), nullptr);
}

TEST_F(PlaySceneTest, RemovedActorsAreFreedAMinuteLaterWithEveryReference) {
  TActor* player = EnterPlayer(1, 10, 10);
  scene().SendMsg(5001, 2, 11, 10, 0, 0, 0, FeatureOf(0), "");
  TActor* hero = HeroActor;
  TActor* monster = Spawn(3, 12, 10);
  MagicTarget = monster;
  // A map enter takes player and hero out but keeps them bound.
  scene().SendMsg(51, 0, 30, 31, 0, 0, 0, TFeature{}, "w");
  EXPECT_EQ(PlayerActor, player);
  EXPECT_EQ(HeroActor, hero);
  EXPECT_EQ(player->X, 30);
  // Player and hero are in the removed list while PlayerActor and HeroActor still point at them,
  // so freeing the list must clear those globals too.
  EXPECT_EQ(RemovedActors.size(), 2u);
  scene().DeleteActor(3);
  EXPECT_EQ(MagicTarget, nullptr);
  MagicTarget = monster;  // a reference taken after the removal
  ASSERT_EQ(RemovedActors.size(), 3u);

  // The clock stands still in this test, so all three were removed at Now(). At exactly 60000 ms
  // they stay, and one millisecond later they are freed.
  FreeRemovedActors(clock.Now() + 60000);
  EXPECT_EQ(RemovedActors.size(), 3u);
  FreeRemovedActors(clock.Now() + 60001);
  EXPECT_TRUE(RemovedActors.empty());
  EXPECT_EQ(PlayerActor, nullptr);
  EXPECT_EQ(HeroActor, nullptr);
  EXPECT_EQ(MagicTarget, nullptr);
}

TEST_F(PlaySceneTest, DeadActorsGoToTheFrontAndWallsBeforeEveryone) {
  TActor* a = Spawn(1, 1, 1);
  TActor* b = Spawn(2, 2, 2);
  TActor* c = Spawn(3, 3, 3);
  b->Dead = true;
  scene().ActorDied(b);
  c->Dead = true;
  scene().ActorDied(c);
  // b went to the front first, and c was then placed behind the actors already dead, giving b, c,
  // a.
  EXPECT_EQ(scene().Actors[0].get(), b);
  EXPECT_EQ(scene().Actors[1].get(), c);
  EXPECT_EQ(scene().Actors[2].get(), a);
  scene().SetActorDrawLevel(a, 1);
  EXPECT_EQ(scene().Actors[2].get(), a);
  scene().SetActorDrawLevel(a, 0);
  // Draw level 0 puts an actor at the very front, even before the dead; level 1 left the order
  // alone.
  EXPECT_EQ(scene().Actors[0].get(), a);
  EXPECT_EQ(scene().FindActor(3), c);  // the index survives reordering
}

TEST_F(PlaySceneTest, GroundItemsFarAwayOnBothAxesArePurgedAndTakenOnesFly) {
  TActor* player = EnterPlayer(1, 50, 50);
  player->DrawX = 50;
  auto item = [](int x, int y, int id, bool picked) {
    auto it = std::make_unique<TDropItem>();
    it->X = x;
    it->Y = y;
    it->Id = id;
    it->PickedUp = picked;
    GroundItems.push_back(std::move(it));
  };
  item(70, 50, 1, false);  // 20 east, same row: stays
  item(70, 70, 2, false);  // far on both axes: purged
  item(51, 51, 3, true);   // taken: flies
  // The flight has the same Id as the taken ground item, and PurgeDropItems starts it when that
  // item leaves the ground.
  auto fly = std::make_unique<TDropItemEx>();
  fly->Id = 3;
  fly->X = 51;
  fly->Y = 51;
  fly->Flying = 1;
  fly->Actor = player;
  FlyingItems.push_back(std::move(fly));
  auto orphan = std::make_unique<TDropItemEx>();
  orphan->Id = 4;
  orphan->Flying = 1;
  FlyingItems.push_back(std::move(orphan));
  scene().PurgeDropItems();
  ASSERT_EQ(GroundItems.size(), 1u);
  EXPECT_EQ(GroundItems[0]->Id, 1);
  ASSERT_EQ(FlyingItems.size(), 2u);
  EXPECT_EQ(FlyingItems[0]->Started, 1);
  // The way to the player is 48 pixels left and 32 up. The longer side gets 500, the other its
  // share: 32 x 500 / 48 = 333.
  EXPECT_EQ(FlyingItems[0]->VelocityX, -500);  // one cell left, one row up
  EXPECT_EQ(FlyingItems[0]->VelocityY, -333);
  EXPECT_EQ(FlyingItems[1]->Flying, 0);  // no actor: purged next
  // The flight without an actor was only marked as ended above; this second call takes it out of
  // the list.
  scene().PurgeItemFlights();
  EXPECT_EQ(FlyingItems.size(), 1u);
}

TEST_F(PlaySceneTest, CellsAndScreenPointsConvertBothWays) {
  TActor* player = EnterPlayer(1, 100, 100);
  player->ShiftX = 0;
  int sx = 0, sy = 0;
  scene().CellToScreen(103, 98, sx, sy);
  // The player's cell is drawn at the middle of the screen, x 512, and three cells to the right
  // add 144.
  EXPECT_EQ(sx, 3 * 48 + 512);
  int cx = 0, cy = 0;
  scene().ScreenToCell(sx, sy, cx, cy);
  EXPECT_EQ(cx, 103);
  EXPECT_EQ(cy, 98);
}

TEST_F(PlaySceneTest, EnteringAndLeavingShowAndHideTheBar) {
  FlyingItems.push_back(std::make_unique<TDropItemEx>());
  scene().EnterScene();
  scene().LeaveScene();
  // The log joins the window calls of both methods, so their order is checked as well.
  EXPECT_EQ(window.log, "bar on;resize 1024x768x16;chat hidden;bar off;");
  EXPECT_TRUE(FlyingItems.empty());
}

TEST(LightSprites, RadialGreyFromWhiteToBlack) {
  const std::vector<uint8_t> bmp = LightSpriteBitmap(110);
  auto picture = plat::image::DecodeBmp(bmp);
  ASSERT_TRUE(picture.has_value());
  EXPECT_EQ(picture->width, 110);
  EXPECT_TRUE(picture->source.rgb565);
  // The mask drops the top byte, so only the colour is compared.
  EXPECT_EQ(picture->At(55, 55) & 0xFFFFFF, 0xFFFFFFu);
  EXPECT_EQ(picture->At(0, 0) & 0xFFFFFF, 0u);
  // The first point is 25 pixels from the centre and the second 45, so the first must be brighter.
  EXPECT_GT(picture->At(55, 30) & 0xFF, picture->At(55, 10) & 0xFF);
}

}  // namespace
