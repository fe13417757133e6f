#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "client/world/play_scene.h"
#include "client/world/scene_draw_host.h"
#include "tests/client/world/world_fixture.h"

// The order in which the world drawing and the light pass ask the actors,
// effects and events to draw, with logging stand-ins for each.
namespace {

std::string g_log;

class LogActor final : public TActor {
 public:
  LogActor(std::string name, int x, int y, int light = 0) : tag(std::move(name)), light(light) {
    X = DrawX = x;
    Y = DrawY = y;
  }
  void DrawChr(TDXTexture*, int, int, bool Blend, bool MainPass) override {
    // The suffix tells the passes apart: nothing in the main pass, ~ for a blended extra pass, ?
    // for an unblended one. A plain "living;" therefore also proves that the main pass was asked
    // for.
    g_log += tag + (MainPass ? "" : Blend ? "~" : "?") + ";";
  }
  void DrawEff(TDXTexture*, int, int) override { g_log += tag + ".eff;"; }
  void DrawLight(TDXTexture*, int, int, int) override { g_log += tag + ".light;"; }
  int GetLightLevel() override { return light; }
  std::string tag;
  int light;
};

class LogEffect final : public TSceneEffect {
 public:
  LogEffect(std::string name, int row) : tag(std::move(name)), row(row) {}
  bool Run() override { return true; }
  int32_t RowCellY() const override { return row; }
  void DrawEff(TDXTexture*) override { g_log += tag + ";"; }
  void DrawEffLight(TDXTexture*) override { g_log += tag + ".light;"; }
  std::string tag;
  int row;
};

class LogEvents final : public ISceneEvents {
 public:
  void Execute() override {}
  int32_t Count() override { return 1; }
  void EventCell(int32_t, int32_t& X, int32_t& Y) override { X = 50, Y = 47; }
  void FreeEvent(int32_t) override {}
  void RaiseEventLevel(int32_t, int32_t, int32_t) override {}
  void DrawEvent(int32_t, TDXTexture*, int, int) override { g_log += "event;"; }
  bool EventHasLight(int32_t) override { return true; }
  void DrawEventLight(int32_t, TDXTexture*, int, int) override { g_log += "event.light;"; }
};

class Host final : public ISceneDrawHost {
 public:
  bool GateReconnect() override { return reconnect; }
  TDropItem* FocusItem() override { return nullptr; }
  bool MouseOverPlayer() override { return false; }
  int DeathFilterKind() override { return 0; }
  TDXTexture* BarOverlay() override { return nullptr; }
  bool reconnect = false;
};

class DrawingTest : public WorldTest {
 protected:
  void SetUp() override {
    WorldTest::SetUp();
    g_log.clear();
    SceneEvents = &events;
    SceneDrawHost = &host;
    player = Add("player", 50, 50);
    PlayerActor = player;
    scene().UpdateScene();  // the view around (50, 50)
  }
  void TearDown() override {
    // Both globals point at members of this fixture, so they are cleared before those members are
    // destroyed.
    SceneEvents = nullptr;
    SceneDrawHost = nullptr;
    WorldTest::TearDown();
  }
  LogActor* Add(const std::string& tag, int x, int y, int light = 0) {
    // The scene owns the actor and the returned pointer only borrows it. The downcast holds
    // because the object handed over is a LogActor.
    return static_cast<LogActor*>(scene().AddActor(std::make_unique<LogActor>(tag, x, y, light)));
  }
  LogEvents events;
  Host host;
  LogActor* player = nullptr;
};

}  // namespace

// Actors are added in another order than they are drawn: below comes first here but last in the
// log, as its row 52 lies under the player's 50.
TEST_F(DrawingTest, RowsDrawEventsDeadActorsLivingActorsAndFlyingObjectsTopToBottom) {
  Add("below", 50, 52);
  Add("dead", 49, 47)->Dead = true;
  Add("living", 51, 47);
  Add("tall", 52, 48)->DrawLevel = 1;  // drawn in the row above its own
  Add("far", 50 + 16, 47);               // beyond the drawing range
  scene().FlyObjects.push_back(std::make_unique<LogEffect>("fly", 47));
  scene().DrawObjectRows();
  EXPECT_EQ(g_log, "event;dead;living;tall;fly;player;below;");
}

TEST_F(DrawingTest, ActorAnchorsFollowTheirRowAndDrawLevel) {
  LogActor* a = Add("a", 52, 47);
  a->ShiftX = 5;
  LogActor* d = Add("d", 48, 47);
  d->Dead = true;
  scene().DrawObjectRows();
  // A cell is 48 by 32 pixels. The name is centred with half a cell, 24, and follows ShiftX; it
  // sits 47 above top for a living actor but only 12 for a dead one.
  const int left = scene().ViewOriginX + (52 - GameMap->ViewRect.Left) * 48;
  const int top = scene().ViewOriginY + (47 - GameMap->ViewRect.Top - 1) * 32;
  EXPECT_EQ(a->NameX, left + 5 + 24);
  EXPECT_EQ(a->NameY, top - 47);
  EXPECT_EQ(d->NameY, top - 12);
}

TEST_F(DrawingTest, GateReconnectDrawsOnlyTheMapObjects) {
  Add("living", 51, 47);
  host.reconnect = true;
  scene().DrawObjectRows();
  EXPECT_EQ(g_log, "");
}

// The log follows rows 47, 48, 49 and 50 (event, fly, lamp, player); the Effects list comes after
// them, although magic has row 0. The player lights despite level 0, while hidden stays dark
// despite level 2.
TEST_F(DrawingTest, LightComesFromLitActorsNearThePlayerEventsFlyingObjectsAndEffects) {
  Add("dark", 51, 50, 0);       // a monster without light adds none
  Add("lamp", 52, 49, 2);       // lit, in range
  Add("hidden", 48, 49, 2)->Stealth = true;
  Add("far", 50 + 11, 50, 3);   // 11 columns away: no light even in view
  scene().FlyObjects.push_back(std::make_unique<LogEffect>("fly", 48));
  scene().Effects.push_back(std::make_unique<LogEffect>("magic", 0));
  scene().DrawLighting();
  EXPECT_EQ(g_log, "event.light;fly.light;lamp.light;player.light;magic.light;");
}

TEST_F(DrawingTest, WhileReconnectingOnlyMapLightsAndEffectsLight) {
  Add("lamp", 52, 49, 2);
  scene().Effects.push_back(std::make_unique<LogEffect>("magic", 0));
  host.reconnect = true;
  scene().DrawLighting();
  EXPECT_EQ(g_log, "magic.light;");
}

TEST_F(DrawingTest, ShakeMovesThePictureUpInThreeStepsPerCycle) {
  scene().StartShake(1);
  std::string offsets;
  // The clock moves after the offset is read, so the first entry belongs to the start of the
  // shake. Forty frames cover 1200 ms, by which time the shake must be over; only the first 16
  // offsets are compared.
  for (int frame = 0; frame < 40; ++frame) {
    scene().StepShake();
    offsets += std::to_string(scene().ShakeOffset) + ",";
    clock.Advance(30);
  }
  EXPECT_FALSE(scene().Shaking);
  // At 30 ms a frame: up 6 until 120 ms have passed, 4 until another 120, 5
  // until another 170, with a still frame between the steps.
  EXPECT_EQ(offsets.substr(0, 43), "0,-6,-6,-6,0,-4,-4,-4,0,-5,-5,-5,-5,-5,0,0,");
}

TEST_F(DrawingTest, MapViewMovedWhenTheViewOriginChanged) {
  // Marks the current view as already drawn, so the first check is false; the player's three
  // columns then shift the view away from it.
  GameMap->LastDrawnRect = GameMap->ViewRect;
  EXPECT_FALSE(scene().MapViewMoved());
  player->X = player->DrawX = 53;
  scene().UpdateScene();
  EXPECT_TRUE(scene().MapViewMoved());
}
