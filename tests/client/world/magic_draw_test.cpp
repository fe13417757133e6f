/*
 * Checks which quads magic effects send to the screen, with which picture, position and blending.
 * The fixture writes a Magic library, builds a play scene with a player, and drives effects by a
 * manual clock. Effects are run, drawn and then read back through Quads, which hands over what was
 * drawn since the previous call.
 */
#include <gtest/gtest.h>

#include <memory>

#include "client/state/client_globals.h"
#include "client/state/screen_globals.h"
#include "client/world/magic_eff.h"
#include "client/world/play_scene.h"
#include "platform/clock/clock.h"
#include "tests/client/state/library_canvas_fixture.h"
#include "tests/client/world/world_fixture.h"

namespace {

class MagicDrawTest : public LibraryCanvasTest {
 protected:
  void SetUp() override {
    LibraryCanvasTest::SetUp();
    // The picture offsets 3 and 4 come back in the expected quad positions below.
    WriteLibrary("Magic", 400, 2, 2, 3, 4);
    OpenLibraries();
    GameScreenWidth = 800;
    GameScreenHeight = 600;
    PlayScene = std::make_unique<TPlayScene>();
    PlayScene->SendMsg(50, 1, 10, 10, 0, 0, 0, FeatureOf(0), "");
    ASSERT_NE(PlayerActor, nullptr);
  }
  void TearDown() override {
    // PlayerActor points at an actor of the scene, so it is cleared before the scene is destroyed.
    PlayerActor = nullptr;
    PlayScene.reset();
    LibraryCanvasTest::TearDown();
  }
  plat::clock::ManualClock clock{100000};
};

TEST_F(MagicDrawTest, FlyingThenExplodingPicturesAtTheCellAnchor) {
  TMagicEff e(90, 100, 100, 100, 600, 100, 1, 1, 0);  // flying right: Dir16 4
  e.DrawEff(Screen());
  EXPECT_TRUE(Quads().empty());  // still at its start
  PlayerActor->ShiftX = 5;  // the view scrolled by 5 pixels since creation
  clock.Advance(180);
  e.Run();
  e.DrawEff(Screen());
  auto q = Quads();
  ASSERT_EQ(q.size(), 1u);
  // The picture is base 100, plus 10, plus ten per direction: 150 + CurFrame for direction 4.
  EXPECT_EQ(q[0].texture, Picture(LibraryId::Magic, 100 + 10 + 4 * 10 + e.CurFrame));
  EXPECT_EQ(q[0].x, e.CurX - 5 + 3 - 24);
  EXPECT_EQ(q[0].y, e.CurY + 4 - 16);
  EXPECT_TRUE(q[0].additive);

  TMagicEff burst(90, 100, 200, 150, 200, 150, 0, 0, 0);
  burst.Run();
  burst.DrawEff(Screen());
  q = Quads();
  ASSERT_EQ(q.size(), 1u);
  // Type 0 explodes from the start, and its explosion base is the effect base plus 170: 100 + 170
  // = 270 at frame 0.
  EXPECT_EQ(q[0].texture, Picture(LibraryId::Magic, 270));
}

TEST_F(MagicDrawTest, EffectsOfAGoneActorDrawNothing) {
  PlayScene->SendMsg(10, 2, 11, 10, 0, 0, 0, FeatureOf(80), "");
  TActor* actor = PlayScene->FindActor(2);
  ASSERT_NE(actor, nullptr);
  TCharEffect on(300, 4, 50, actor);
  TObjectEffects obj(actor, Libraries[LibraryId::Magic].get(), 310, 4, 50, false);
  on.DrawEff(Screen());
  obj.DrawEff(Screen());
  EXPECT_EQ(Quads().size(), 2u);
  PlayScene->ClearOtherActors();  // frees the actor
  // Both effects still hold the old actor pointer here, so drawing must check it against the scene
  // before reading through it.
  on.DrawEff(Screen());
  obj.DrawEff(Screen());
  EXPECT_TRUE(Quads().empty());
}

}  // namespace
