// The main window over the real world: the play scene drawn through the
// frame step once it is current, the held map change, the services the
// world asks of the main window.

#include "client/engine/dx_texture.h"
#include "client/engine/play_sound_thread.h"
#include "client/main/main_services_world.h"
#include "client/main/scene_overlay.h"
#include "client/state/screen_globals.h"
#include "client/world/ground_events.h"
#include "client/world/magic_eff.h"
#include "client/world/magic_eff_factory.h"
#include "client/world/map.h"
#include "client/world/monster_host.h"
#include "client/world/play_scene.h"
#include "tests/client/main/main_fixture.h"
#include "tests/support/demo_world.h"
#include "tests/support/gate_script.h"

using namespace main_test;
using plat::gfx::RecordedDraw;

namespace {

class WireWorldTest : public MainWindowTest {
 protected:
  WireWorldTest() {
    std::string error;
    EXPECT_TRUE(test_support::BuildDemoWorld(game.path(), nullptr, &error)) << error;
  }
  ~WireWorldTest() override {
    main.reset();
    mainWorld.reset();
    FreeSceneObjects();
  }

  // The window over the screen overlay and the world, its engine started.
  TfrmMain& Started() {
    plat::fs::SetRoot(game.path());
    CreateSceneObjects();
    mainWorld = std::make_unique<TMainWorld>();
    TfrmMain& m = Make({&sceneOverlay, mainWorld.get(), nullptr, nullptr});
    PlaySoundThread.reset();  // its thread would move the manual clock
    m.FormActivate();
    return m;
  }

  // The player on the demo map, as the server's enter messages put it there.
  void EnterDemoMap() {
    using namespace test_support::demo;
    PlayScene->SendMsg(51, 0, kStartX, kStartY, 0, 0, 0, TFeature{}, kMapName);
    TFeature human{};
    PlayScene->SendMsg(50, kPlayerId, kStartX, kStartY, 4, 0, 0, human, "");
  }

  // Draws into render targets (not the back buffer) during one drawn frame.
  int TargetDrawsOfOneFrame(TfrmMain& m) {
    Device().ClearRecord();
    clock.Advance(40);
    m.TimerRunTimer();
    int n = 0;
    for (const RecordedDraw& d : Device().Draws())
      if (!d.toBackBuffer) ++n;
    return n;
  }

  plat::clock::ManualClock clock{5000};
  TSceneOverlay sceneOverlay;
  std::unique_ptr<TMainWorld> mainWorld;
};

TEST_F(WireWorldTest, ThePlaySceneIsDrawnOnlyWhileItIsCurrent) {
  TfrmMain& m = Started();
  ASSERT_NE(mainWorld->FrameTarget(), nullptr);
  ASSERT_NE(mainWorld->TileTarget(), nullptr);
  ASSERT_NE(mainWorld->BarOverlay(), nullptr);
  EXPECT_EQ(mainWorld->BarOverlay()->Format, kFormatA1R5G5B5) << "the one form the bar fills can be copied into";
  EnterDemoMap();
  ASSERT_NE(PlayerActor, nullptr);
  ASSERT_TRUE(GameMap->IsOpen());

  EXPECT_EQ(TargetDrawsOfOneFrame(m), 0);  // the intro scene is current
  sceneOverlay.SwitchScene(stPlayGame);
  const int drawn = TargetDrawsOfOneFrame(m);
  EXPECT_GT(drawn, 40);  // ground tiles, objects and the player
  EXPECT_FALSE(mainWorld->MapViewMoved());  // the tile layer was drawn for this view

  // The device reset forgets the drawn view: the tile layer is drawn again.
  mainWorld->ResetDrawnMapRect();
  EXPECT_TRUE(mainWorld->MapViewMoved());

  sceneOverlay.SwitchScene(stIntro);
  EXPECT_EQ(TargetDrawsOfOneFrame(m), 0);
}

TEST_F(WireWorldTest, TheHeldMapChangeLoadsTheMapAndTheServicesLiveWithTheWorld) {
  Started();
  EnterDemoMap();
  TMessageHeader held{};
  held.Ident = 634;
  held.Param = 7;
  held.Tag = 9;
  mainWorld->EnterMapChange(held, test_support::demo::kSecondMapName);
  EXPECT_EQ(PlayerActor->X, 7);
  EXPECT_EQ(PlayerActor->Y, 9);
  EXPECT_EQ(GameMap->MapName, test_support::demo::kSecondMapName);
  EXPECT_TRUE(GameMap->IsOpen());

  EXPECT_EQ(SceneDrawHost, mainWorld.get());
  EXPECT_EQ(WorldWindow, mainWorld.get());
  EXPECT_EQ(ActorWindow, mainWorld.get());
  ASSERT_NE(EventManager, nullptr);
  ASSERT_NE(MagicEffFactory, nullptr);

  // The monsters' effects: a missile with its look, a drawn effect and a
  // ground event facing the monster's direction.
  TFlyLook look;
  look.Library = "NoSuchLibrary";
  look.FirstImage = 3573;
  look.FrameTime = 40;
  look.ExplosionImage = 3600;
  ASSERT_TRUE(MonsterScene->NewFlyObject(PlayerActor, 7, 9, 10, 9, 0, 12, look));
  auto* axe = dynamic_cast<TFlyingAxe*>(PlayScene->FlyObjects.back().get());
  ASSERT_NE(axe, nullptr);
  EXPECT_EQ(axe->FlyImageBase, 3573);
  EXPECT_EQ(axe->FrameTime, 40u);
  EXPECT_EQ(axe->ExplosionBase, 3600);
  const size_t effects = PlayScene->Effects.size();
  MonsterScene->AddNormalDrawEffect(7, 9, "Mon12", 1420, 20, 100, true);
  MonsterScene->AddObjectEffect(PlayerActor, "Mon12", 100, 10, 60, true);
  EXPECT_EQ(PlayScene->Effects.size(), effects + 2);
  MonsterScene->AddGroundEvent(77, 7, 9, 1, 5);
  ASSERT_EQ(EventManager->Events.size(), 1u);
  EXPECT_EQ(EventManager->Events[0]->Param, 5);
  EXPECT_EQ(EventManager->Events[0]->ServerId, 77);
  EXPECT_EQ(MonsterScene, PlaySceneMonsterServices());

  main->ActionLocked = true;
  EXPECT_FALSE(mainWorld->CanSendAction());
  main->ActionLocked = false;
  EXPECT_TRUE(mainWorld->CanSendAction());

  mainWorld->ClearPlayerActor();
  EXPECT_EQ(PlayerActor, nullptr);
  EXPECT_FALSE(mainWorld->PlayerReadyForMapChange());

  main.reset();
  mainWorld.reset();
  EXPECT_EQ(SceneDrawHost, nullptr);
  EXPECT_EQ(ActorWindow, nullptr);
  EXPECT_EQ(EventManager, nullptr);
  // The monsters' services stay; without the event manager they add nothing.
  MonsterScene->AddGroundEvent(78, 7, 9, 1, 5);
}

}  // namespace
