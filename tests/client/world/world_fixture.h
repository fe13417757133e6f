#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "client/state/client_globals.h"
#include "client/state/screen_globals.h"
#include "client/world/actor.h"
#include "client/world/actor_host.h"
#include "client/world/play_scene.h"
#include "client/world/world_host.h"
#include "platform/clock/clock.h"
#include "tests/client/world/map_fixture.h"

// Records what the play scene asks of the main window.
struct RecordingWorldWindow final : IWorldWindow {
  void SetBottomBarVisible(bool v) override { log += v ? "bar on;" : "bar off;"; }
  void HideChatEdit() override { log += "chat hidden;"; }
  void SetAttributeMarkVisible(bool v) override { log += v ? "mark on;" : "mark off;"; }
  void ResizeScreen(int w, int h, int bpp) override {
    log += "resize " + std::to_string(w) + "x" + std::to_string(h) + "x" + std::to_string(bpp) + ";";
  }
  void RefreshMiniMap() override { log += "mini map;"; }
  std::string log;
};

inline TFeature FeatureOf(int race, int look = 0, int hair = 0, int job = 0) {
  TFeature f{};
  f.Look = look;
  f.Kind = race | hair << 16 | job << 24;
  return f;
}

// A 200 x 150 map named "w" with the play scene, a 1024 x 768 screen and a
// manual clock; every world global back to its start value afterwards.
class WorldTest : public MapTest {
 protected:
  void SetUp() override {
    MapTest::SetUp();
    PutMap("w", MapBytes(200, 150, 0));
    GameScreenWidth = 1024;
    GameScreenHeight = 768;
    PlayScene = std::make_unique<TPlayScene>();
    PlayScene->ComputeViewSize(GameScreenWidth, GameScreenHeight);
    WorldWindow = &window;
    GameMap->LoadMap("w", 0, 0);
  }
  void TearDown() override {
    PlayScene.reset();
    RemovedActors.clear();
    GroundItems.clear();
    FlyingItems.clear();
    PlayerActor = HeroActor = FocusActor = MagicTarget = AutoAttackTarget = nullptr;
    WalkThroughHumans = WalkThroughMonsters = WalkThroughNpcs = false;
    WorldWindow = nullptr;
    MapTest::TearDown();
  }
  TPlayScene& scene() { return *PlayScene; }
  // An actor of race `race` made by a turn message (10) at (x, y).
  TActor* Spawn(int32_t id, int x, int y, int race = 80, const std::string& name = "") {
    scene().SendMsg(10, id, x, y, 0, 0, 0, FeatureOf(race), name);
    return scene().FindActor(id);
  }
  TActor* EnterPlayer(int32_t id, int x, int y) {
    scene().SendMsg(50, id, x, y, 0, 0, 0, FeatureOf(0), "");
    return PlayerActor;
  }
  static std::vector<int> QueuedIdents(TActor* actor) {
    std::vector<int> idents;
    for (const auto& msg : actor->Queue) idents.push_back(msg->Ident);
    return idents;
  }

  plat::clock::ManualClock clock{100000};
  RecordingWorldWindow window;
};
