/*
 * Checks how magic effects are set up, fly, explode and end, without drawing them. Each test
 * builds effects directly, moves the fixture's clock by hand and calls Run, whose result tells
 * whether the effect is still alive. Effects hold plain pointers to actors of the scene, and
 * several tests delete such an actor to see that Run copes. Loops carry an upper bound so that an
 * effect that never ends fails the test instead of hanging it.
 */
#include <gtest/gtest.h>

#include <memory>

#include "client/state/map_geometry.h"
#include "client/world/magic_eff.h"
#include "shared/delphi/rounding.h"
#include "tests/client/world/world_fixture.h"

namespace {

class MagicEffTest : public WorldTest {
 protected:
  void SetUp() override {
    WorldTest::SetUp();
    player = EnterPlayer(1, 50, 50);
  }
  TActor* player = nullptr;
};

TEST_F(MagicEffTest, TypeSetsFramesAndExplosion) {
  struct Case {
    int type, id;
    bool loop;
    int frames, explosionFrames;
    bool repeat, exploding;
    int explosionBase;
  };
  // A frame count of -1 goes with the types that start out exploding; Run later replaces it by the
  // explosion's count. The usual explosion base is the effect base plus 170, so 1000 gives 1170.
  // Repeat is not a plain copy of `loop`: type 1 with id 10 repeats without it, and type 4 does
  // not repeat even with it.
  const Case cases[] = {
      {0, 5, false, -1, 20, false, true, 1170},
      {1, 10, false, 10, 10, true, false, 190},  // dedicated bolt below id 84
      {1, 90, false, 6, 10, false, false, 1170},
      {8, 90, true, 6, 10, true, false, 1170},
      {3, 90, true, 3, 3, true, false, 1170},
      {12, 90, true, 6, 1, true, false, 1170},
      {15, 90, false, 6, 2, false, false, 1170},
      {2, 74, false, -1, 35, false, true, 0},  // no derived explosion base
      {2, 70, false, -1, 5, false, true, 0},
      {6, 80, false, -1, 5, false, true, 0},
      {18, 73, false, -1, 20, false, true, 0},
      {2, 90, false, -1, 30, false, true, 1170},
      {17, 71, false, -1, 20, false, true, 0},
      {14, 90, false, -1, 0, false, true, 1170},
      {4, 90, true, 0, 0, false, false, 1170},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.type << "/" << c.id);
    TMagicEff e(c.id, 1000, 100, 100, 400, 250, static_cast<uint8_t>(c.type), c.loop, 7);
    EXPECT_EQ(e.FrameCount, c.frames);
    EXPECT_EQ(e.ExplosionFrames, c.explosionFrames);
    EXPECT_EQ(e.Repeat, c.repeat);
    EXPECT_EQ(e.Exploding, c.exploding);
    EXPECT_EQ(e.ExplosionBase, c.explosionBase);
  }
  TMagicEff e(90, 0, 100, 100, 400, 250, 1, 0, 0);
  // The longer axis gets speed 500 and the other its share: the way is 300 by 150, so VelY is 150
  // * 500 / 300 = 250.
  EXPECT_EQ(e.VelX, 500);
  EXPECT_EQ(e.VelY, 250);
  EXPECT_EQ(e.Dir16, GetDirection16(100, 100, 400, 250));
  TMagicEff bolt(82, 0, 100, 100, 100, 100, 1, 0, 0);  // moved start, equal points aside
  EXPECT_EQ(bolt.StartX, 30);
  EXPECT_EQ(bolt.StartY, 90);
  // Start and target coincide, so there is no longer axis to divide by, and the speed must stay 0.
  TMagicEff still(90, 0, 100, 100, 100, 100, 1, 0, 0);
  EXPECT_EQ(still.VelX, 0);
  EXPECT_EQ(still.VelY, 0);
}

TEST_F(MagicEffTest, StraightFlightMovesByTimeAndEndsWithItsFrames) {
  TMagicEff e(90, 0, 100, 100, 1000, 100, 1, 0, 0);  // 6 frames, not repeating
  for (int step = 1; step <= 5; ++step) {
    clock.Advance(51);
    ASSERT_TRUE(e.Run()) << step;
    EXPECT_EQ(e.CurFrame, step);
  }
  // Speed is in pixels per 900 ms. Five steps of 51 ms make 255 ms, and 500 / 900 * 255 is 141.7,
  // so the bolt stands at 100 + 142 = 242.
  EXPECT_EQ(e.CurX, 100 + Round(500 / 900.0 * 255));
  EXPECT_EQ(e.CurY, 100);
  EXPECT_FALSE(e.Exploding);
  clock.Advance(51);
  EXPECT_FALSE(e.Run());  // past its sixth frame
  // The frame is held at the last valid one, so a draw after the end does not reach the next
  // picture.
  EXPECT_EQ(e.CurFrame, 5);
}

TEST_F(MagicEffTest, EffectWithoutFrameStepsEndsAtTenSeconds) {
  TMagicEff e(90, 0, 100, 100, 100, 100, 14, 0, 0);  // explosion of 0 frames
  // The limit itself still counts as alive: Run holds at 10000 ms and gives up at 10001.
  clock.Advance(10000);
  EXPECT_TRUE(e.Run());
  EXPECT_EQ(e.FrameCount, 0);
  clock.Advance(1);
  EXPECT_FALSE(e.Run());
}

TEST_F(MagicEffTest, HomingBoltExplodesOnItsTargetAndSurvivesItsRemoval) {
  TActor* target = Spawn(2, 55, 50);
  ASSERT_NE(target, nullptr);
  int sx = 0, sy = 0, tx = 0, ty = 0;
  scene().CellToScreen(50, 50, sx, sy);
  scene().CellToScreen(55, 50, tx, ty);
  TMagicEff e(90, 0, sx, sy, tx, ty, 1, 1, 0);
  e.Owner = player;
  e.Target = target;
  // Set after construction, yet it takes effect, because Run copies it to FrameCount on arrival.
  e.ExplosionFrames = 4;
  int steps = 0;
  while (!e.Exploding && steps < 100) {
    clock.Advance(20);
    ASSERT_TRUE(e.Run());
    ++steps;
  }
  ASSERT_TRUE(e.Exploding) << "never arrived";
  EXPECT_GT(steps, 3);
  EXPECT_EQ(e.CellX, 55);
  EXPECT_EQ(e.FrameCount, 4);
  EXPECT_FALSE(e.Repeat);

  // The target leaves the scene: the explosion stays where it was and ends by its frames.
  scene().DeleteActor(2);
  ASSERT_FALSE(scene().IsValidActor(target));
  int frames = 0;
  // Run comes before the advance, so the first turn shows explosion frame 0. Four turns succeed
  // and the fifth Run passes the last frame.
  while (e.Run() && frames < 20) {
    clock.Advance(51);
    ++frames;
  }
  EXPECT_EQ(frames, 4);
  // Run has dropped the pointer to the deleted actor, which may no longer be read.
  EXPECT_EQ(e.Target, nullptr);
}

TEST_F(MagicEffTest, FixedEffectsEndByTheirOwnFrames) {
  TMapEffect map(100, 3, 52, 50);
  TCharEffect onActor(200, 2, 40, player);
  int runs = 0;
  while (map.Run()) {
    clock.Advance(31);
    ASSERT_LT(++runs, 10);
  }
  EXPECT_EQ(runs, 3);
  EXPECT_EQ(map.CurFrame, 2);
  clock.Advance(10000);  // no time limit: still on its last frame step
  // However late it comes, one Run steps at most one frame. After more than ten seconds this
  // effect moves from frame 0 to 1, the last of its two, and ends on the next step.
  EXPECT_TRUE(onActor.Run());
  clock.Advance(41);
  EXPECT_FALSE(onActor.Run());
}

TEST_F(MagicEffTest, FireGunLeavesATrailThatFadesAndStopsWithoutItsOwner) {
  int sx = 0, sy = 0;
  scene().CellToScreen(50, 50, sx, sy);
  TFireGunEffect gun(300, sx, sy, sx + 480, sy);
  gun.Owner = player;
  int runs = 0;
  while (!gun.Finished && runs < 100) {
    clock.Advance(51);
    ASSERT_TRUE(gun.Run());
    ++runs;
  }
  // Puff 0 is the newest one, and higher slots hold older puffs.
  EXPECT_EQ(gun.Puffs[0].Age, 1);
  EXPECT_GT(gun.Puffs[1].Age, 1);
  int fade = 0;
  // Finished stops the flight but not the effect: Run keeps returning true until the puffs have
  // aged away.
  while (gun.Run() && fade < 50) {
    clock.Advance(51);
    ++fade;
  }
  EXPECT_LT(fade, 50);  // the trail fades

  TFireGunEffect orphan(300, sx, sy, sx + 480, sy);
  orphan.Owner = Spawn(3, 52, 52);
  scene().DeleteActor(3);
  clock.Advance(51);
  EXPECT_FALSE(orphan.Run());  // its owner has gone
}

}  // namespace
