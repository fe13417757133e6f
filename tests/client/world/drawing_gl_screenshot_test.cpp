#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "client/state/client_globals.h"
#include "client/state/library_table.h"
#include "client/state/screen_globals.h"
#include "client/world/map.h"
#include "client/world/path_finder.h"
#include "client/world/play_scene.h"
#include "client/world/scene_draw_host.h"
#include "client/engine/dx_image_texture.h"
#include "client/world/world_host.h"
#include "platform/clock/clock.h"
#include "tests/support/demo_world.h"
#include "tests/support/gl_screenshot.h"
#include "tests/support/temp_folder.h"

// The demo village drawn on the OpenGL device as the main window composes a
// frame (tile layer, world, light map multiplied over it), by day and by
// night, compared with pictures checked by eye once and kept beside this
// test. Set ORV_UPDATE_SCREENSHOTS=1 to write them again.
namespace drawing_gl_screenshot_test {

constexpr int kW = 480, kH = 360;

using Picture = plat::image::Picture;

TFeature FeatureOf(int race, int look, int hair = 0) {
  TFeature f{};
  f.Look = look;
  f.Kind = race | hair << 16;
  return f;
}

class DrawingGlScreenshotTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    world_ = new TempFolder;
    std::string error;
    built_ = test_support::BuildDemoWorld(world_->path(), nullptr, &error);
    EXPECT_TRUE(built_) << error;
  }
  static void TearDownTestSuite() { delete world_; }

  void SetUp() override {
    ASSERT_TRUE(built_);
    std::string error;
    ASSERT_TRUE(screen_.Start(kW, kH, false, &error)) << error;
    screen_.OpenLibraries(world_->path());
    GameScreenWidth = PlayViewWidth = kW;
    GameScreenHeight = PlayViewHeight = kH;
    PathFinder = std::make_unique<TTarselMap>();
    GameMap = std::make_unique<TMap>(LibraryDownloadRequests());
    PlayScene = std::make_unique<TPlayScene>();
    PlayScene->Canvas = screen_.canvas.get();
    PlayScene->RestoreResources();
    GameMap->LoadMap("demo1", 22, 18);
    // The player on the path beside the signpost, a chicken and a slime.
    PlayScene->SendMsg(50, 1, 22, 18, 4, 0, 0, FeatureOf(0, 1 << 16 | 2, 1), "");
    PlayScene->SendMsg(10, 2, 24, 19, 6, 0, 0, FeatureOf(19, 10), "");
    PlayScene->SendMsg(10, 3, 20, 20, 2, 0, 0, FeatureOf(19, 20), "");
  }
  void TearDown() override {
    PlayScene.reset();
    RemovedActors.clear();
    PlayerActor = HeroActor = FocusActor = MagicTarget = nullptr;
    GameMap.reset();
    PathFinder.reset();
    screen_.Stop();
    DarknessOn = false;
    GameScreenWidth = PlayViewWidth = 1024;
    GameScreenHeight = PlayViewHeight = 768;
  }

  bool Begin(const std::unique_ptr<TDXRenderTargetTexture>& target) {
    if (!screen_.engine->Gfx_BeginScene(target ? target->Target : nullptr)) return false;
    screen_.engine->Gfx_ClearTarget(0);
    return true;
  }

  // Two frames (the first loads the pictures), composed as the main window
  // does, then the back buffer compared with the kept picture `name`.
  void Check(const std::string& name) {
    DrawFrames();
    const Picture got = screen_.ReadBack();
    ASSERT_EQ(got.width, kW);
    EXPECT_EQ(test_support::CompareWithKept(got, std::filesystem::path(ORV_TEST_SOURCE_DIR) / "data" / (name + ".bmp")),
              "")
        << name;
  }

  void DrawFrames() {
    for (int frame = 0; frame < 2; ++frame) {
      PlayScene->UpdateScene();
      if (DarknessOn && Begin(PlayScene->LightSurface)) {
        screen_.canvas->FillRectColor(TRect{0, 0, kW, kH}, 0xFF283048, 2);
        PlayScene->DrawLighting();
        screen_.engine->Gfx_FinishScene();
      }
      if (screen_.engine->Gfx_BeginScene(PlayScene->MapSurface->Target)) {
        PlayScene->DrawTileLayer();
        screen_.engine->Gfx_FinishScene();
      }
      ASSERT_TRUE(Begin(PlayScene->SceneSurface));
      PlayScene->DrawWorld();
      screen_.engine->Gfx_FinishScene();
      ASSERT_TRUE(Begin(nullptr));
      TDXTexture* screen = screen_.Screen();
      TDXTexture* frameTexture = PlayScene->SceneSurface.get();
      screen->Draw(0, 0, frameTexture->GetClientRect(), frameTexture, true);
      const TRect game{0, 0, kW, kH};
      if (DarknessOn) screen->StretchDrawColored(game, game, PlayScene->LightSurface.get(), 0xFFFFFFFF, 107);
      screen_.engine->Gfx_FinishScene();
    }
  }

  static TempFolder* world_;
  static bool built_;
  plat::clock::ManualClock clock_{100000};
  test_support::GlScreen screen_;
};
TempFolder* DrawingGlScreenshotTest::world_ = nullptr;
bool DrawingGlScreenshotTest::built_ = false;

TEST_F(DrawingGlScreenshotTest, TheVillageByDay) { Check("scene_day"); }

// A walk with straight, diagonal and longer moves and a change of the map
// window: the tile layer shifted with only its changed strips drawn again
// holds, after every move, the same pixels as the layer drawn whole.
TEST_F(DrawingGlScreenshotTest, TheTileLayerShiftedOnAWalkKeepsEveryPixel) {
  const TPoint walk[] = {{22, 18}, {23, 18}, {24, 19}, {24, 20}, {23, 21}, {21, 21}, {20, 20}, {20, 19},
                         {23, 16}, {24, 15}, {30, 25}, {31, 26}, {38, 38}, {41, 41}, {40, 40}, {22, 18}};
  auto layerAfterWalk = [&](bool incremental, int& shifted) {
    PlayScene->IncrementalTiles = incremental;
    PlayScene->TileLayer.Valid = false;
    std::vector<std::vector<uint32_t>> pictures;
    shifted = 0;
    for (const TPoint& at : walk) {
      TActor* player = PlayerActor;
      player->X = player->DrawX = at.X;
      player->Y = player->DrawY = at.Y;
      PlayScene->UpdateScene();
      if (PlayScene->MapViewMoved() && screen_.engine->Gfx_BeginScene(PlayScene->MapSurface->Target)) {
        PlayScene->DrawTileLayer();
        screen_.engine->Gfx_FinishScene();
      }
      if (PlayScene->TileLayer.OriginX != 0 || PlayScene->TileLayer.OriginY != 0) ++shifted;
      // The whole layer, a corner at a time, onto the back buffer.
      const int lw = PlayScene->MapSurface->GetWidth(), lh = PlayScene->MapSurface->GetHeight();
      for (const TPoint corner : {TPoint{0, 0}, TPoint{kW - lw, 0}, TPoint{0, kH - lh}, TPoint{kW - lw, kH - lh}}) {
        EXPECT_TRUE(Begin(nullptr));
        PlayScene->DrawTileLayerPart(screen_.Screen(), corner.X, corner.Y, TRect{0, 0, lw, lh});
        screen_.engine->Gfx_FinishScene();
        pictures.push_back(screen_.ReadBack().pixels);
      }
    }
    return pictures;
  };
  int shifted = 0, unshifted = 0;
  const auto kept = layerAfterWalk(true, shifted), whole = layerAfterWalk(false, unshifted);
  EXPECT_GE(shifted, 8);
  EXPECT_EQ(unshifted, 0);
  ASSERT_EQ(kept.size(), whole.size());
  for (size_t i = 0; i < kept.size(); ++i) {
    SCOPED_TRACE(walk[i / 4].X * 100 + walk[i / 4].Y);
    EXPECT_TRUE(kept[i] == whole[i]);
    EXPECT_NE(std::count(kept[i].begin(), kept[i].end(), kept[i][0]), static_cast<ptrdiff_t>(kept[i].size()));
  }
  PlayScene->IncrementalTiles = true;
}

// Entering another map a cell away from where the last one was drawn: the
// layer shows the new map's tiles alone, as the layer drawn whole does.
TEST_F(DrawingGlScreenshotTest, TheTileLayerOfAnotherMapKeepsNothingOfTheLast) {
  auto layerAfterMapChange = [&](bool incremental) {
    PlayScene->IncrementalTiles = incremental;
    PlayScene->TileLayer.Valid = false;
    std::vector<uint32_t> shown;
    for (const auto& [map, at] : {std::pair{"demo1", TPoint{22, 18}}, std::pair{"demo2", TPoint{23, 19}}}) {
      GameMap->LoadMap(map, at.X, at.Y);
      PlayerActor->X = PlayerActor->DrawX = at.X;
      PlayerActor->Y = PlayerActor->DrawY = at.Y;
      PlayScene->UpdateScene();
      if (PlayScene->MapViewMoved() && screen_.engine->Gfx_BeginScene(PlayScene->MapSurface->Target)) {
        PlayScene->DrawTileLayer();
        screen_.engine->Gfx_FinishScene();
      }
      EXPECT_TRUE(Begin(nullptr));
      const int lw = PlayScene->MapSurface->GetWidth(), lh = PlayScene->MapSurface->GetHeight();
      PlayScene->DrawTileLayerPart(screen_.Screen(), 0, 0, TRect{0, 0, lw, lh});
      screen_.engine->Gfx_FinishScene();
      shown = screen_.ReadBack().pixels;
    }
    return shown;
  };
  const auto kept = layerAfterMapChange(true), whole = layerAfterMapChange(false);
  EXPECT_TRUE(kept == whole);
  PlayScene->IncrementalTiles = true;
}

// The night darkens everything but the player's light.
TEST_F(DrawingGlScreenshotTest, TheVillageByNightWithThePlayersLight) {
  DarknessOn = true;
  Check("scene_night");
}

// The main window's bar overlay: the health-bar fills are copied into it and
// it is laid over the world, so the chicken at a quarter of its HP (after
// frames at full HP) shows the fill over the first quarter of its bar and the
// bar's back over the rest.
class OverlayHost final : public ISceneDrawHost {
 public:
  bool GateReconnect() override { return false; }
  TDropItem* FocusItem() override { return nullptr; }
  bool MouseOverPlayer() override { return false; }
  int DeathFilterKind() override { return 0; }
  TDXTexture* BarOverlay() override { return overlay.get(); }
  std::unique_ptr<TDXTexture> overlay;
};

TEST_F(DrawingGlScreenshotTest, HealthBarFillsAreLaidOverTheWorldThroughTheBarOverlay) {
  OverlayHost host;
  host.overlay = MakeBarOverlay(screen_.canvas.get(), kW, kH);
  ASSERT_NE(host.overlay, nullptr);
  SceneDrawHost = &host;
  TActor* chicken = PlayScene->FindActor(2);
  ASSERT_NE(chicken, nullptr);
  chicken->Stats.MaxHP = 20;
  chicken->Stats.HP = 20;  // a whole fill first: clearing the overlay takes it away again
  DrawFrames();
  chicken->Stats.HP = 5;
  DrawFrames();
  SceneDrawHost = nullptr;
  TDXTexture* back = AsDXTexture(GetLibImage(Libraries[LibraryId::Prguse3_16].get(), 0));
  TDXTexture* fill = AsDXTexture(GetLibImage(Libraries[LibraryId::L_Prguse].get(), 2));
  ASSERT_NE(back, nullptr);
  ASSERT_NE(fill, nullptr);
  ASSERT_EQ(back->GetWidth(), fill->GetWidth());
  const int width = fill->GetWidth(), filled = width / 4, top = chicken->NameY - 11;
  const int left = chicken->NameX - width / 2, row = fill->GetHeight() / 2;
  ASSERT_GT(filled, 0);
  const Picture got = screen_.ReadBack();
  auto near = [](uint32_t a, uint32_t b) {
    for (int shift = 0; shift < 24; shift += 8)
      if (std::abs(static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF)) > 8) return false;
    return true;
  };
  for (int x = 0; x < width; ++x) {
    const uint32_t colour = (x < filled ? fill : back)->GetPixel(x, row);  // blue-green-red
    const uint32_t want = (colour & 0xFF) << 16 | (colour & 0xFF00) | (colour >> 16 & 0xFF);
    const uint32_t shown = got.At(left + x, top + row) & 0xFFFFFF;
    EXPECT_TRUE(near(shown, want)) << "column " << x << (x < filled ? " (full part)" : " (empty part)") << ": "
                                   << std::hex << shown << " instead of " << want;
  }
}

}  // namespace drawing_gl_screenshot_test
