#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "client/engine/draw_canvas.h"
#include "client/engine/dx_image_texture.h"
#include "client/engine/dx_texture.h"
#include "client/engine/image_font.h"
#include "client/engine/tovik_engine.h"
#include "client/state/client_globals.h"
#include "client/state/library_table.h"
#include "client/state/screen_globals.h"
#include "client/world/map.h"
#include "client/world/path_finder.h"
#include "client/world/play_scene.h"
#include "client/world/world_host.h"
#include "platform/clock/clock.h"
#include "platform/fs/fs.h"
#include "platform/image/image.h"
#include "tests/support/demo_world.h"
#include "tests/support/gl_window.h"
#include "tests/support/temp_folder.h"

// The demo village drawn on the OpenGL device as the main window composes a
// frame (tile layer, world, light map multiplied over it), by day and by
// night, compared with pictures checked by eye once and kept beside this
// test. Set ORV_UPDATE_SCREENSHOTS=1 to write them again.
namespace {

constexpr int kW = 480, kH = 360;

using Picture = plat::image::Picture;

TFeature FeatureOf(int race, int look, int hair = 0) {
  TFeature f{};
  f.Look = look;
  f.Kind = race | hair << 16;
  return f;
}

// Channels within `tolerance`, for all but 1% of the pixels.
::testing::AssertionResult SamePicture(const Picture& got, const Picture& want, int tolerance) {
  if (want.width != got.width || want.height != got.height) return ::testing::AssertionFailure() << "picture size";
  int differing = 0;
  for (size_t i = 0; i < got.pixels.size(); ++i)
    for (int s = 0; s < 24; s += 8)
      if (std::abs(static_cast<int>((got.pixels[i] >> s) & 0xFF) - static_cast<int>((want.pixels[i] >> s) & 0xFF)) >
          tolerance) {
        ++differing;
        break;
      }
  if (differing > got.width * got.height / 100) return ::testing::AssertionFailure() << differing << " pixels differ";
  return ::testing::AssertionSuccess();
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
    const char* error = "";
    window_ = orv::test::SharedGlWindow(&error);
    ASSERT_TRUE(window_) << error;
    CreateEngine(kTovikVersion, engine_);
    engine_->SetNumber(kStateScreenWidth, kW);
    engine_->SetNumber(kStateScreenHeight, kH);
    engine_->SetFlag(kStateWindowed, true);
    engine_->SetWindow(kStateHostWindow, window_);
    ASSERT_TRUE(engine_->StartUp());
    BindTextureEngine();
    canvas_ = std::make_unique<TDXDrawCanvas>(nullptr);
    factory_ = std::make_unique<TDXImageTextureFactory>();
    plat::fs::SetRoot(world_->path());
    CreateImageLibraries(factory_.get());
    OpenImageLibraries(nullptr);
    GameScreenWidth = PlayViewWidth = kW;
    GameScreenHeight = PlayViewHeight = kH;
    PathFinder = std::make_unique<TTarselMap>();
    GameMap = std::make_unique<TMap>(LibraryDownloadRequests());
    PlayScene = std::make_unique<TPlayScene>();
    PlayScene->Canvas = canvas_.get();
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
    FreeImageLibraries();
    plat::fs::SetRoot({});
    TImageFont::Instance().Clear();
    factory_.reset();
    canvas_.reset();
    UnbindTextureEngine();
    if (engine_) engine_->CloseDown();
    DarknessOn = false;
    GameScreenWidth = PlayViewWidth = 1024;
    GameScreenHeight = PlayViewHeight = 768;
  }

  bool Begin(const std::unique_ptr<TDXRenderTargetTexture>& target) {
    if (!engine_->Gfx_BeginScene(target ? target->Target : nullptr)) return false;
    engine_->Gfx_ClearTarget(0);
    return true;
  }

  // Two frames (the first loads the pictures), composed as the main window
  // does, then the back buffer compared with the kept picture `name`.
  void Check(const std::string& name) {
    for (int frame = 0; frame < 2; ++frame) {
      PlayScene->UpdateScene();
      if (DarknessOn && Begin(PlayScene->LightSurface)) {
        canvas_->FillRectColor(TRect{0, 0, kW, kH}, 0xFF283048, 2);
        PlayScene->DrawLighting();
        engine_->Gfx_FinishScene();
      }
      if (Begin(PlayScene->MapSurface)) {
        PlayScene->DrawTileLayer();
        engine_->Gfx_FinishScene();
      }
      ASSERT_TRUE(Begin(PlayScene->SceneSurface));
      PlayScene->DrawWorld();
      engine_->Gfx_FinishScene();
      ASSERT_TRUE(Begin(nullptr));
      TDXTexture* screen = canvas_->ScreenTexture.get();
      TDXTexture* frameTexture = PlayScene->SceneSurface.get();
      screen->Draw(0, 0, frameTexture->GetClientRect(), frameTexture, true);
      const TRect game{0, 0, kW, kH};
      if (DarknessOn) screen->StretchDrawColored(game, game, PlayScene->LightSurface.get(), 0xFFFFFFFF, 107);
      engine_->Gfx_FinishScene();
    }
    std::vector<uint32_t> px;
    Picture got;
    engine_->GetDevice()->ReadBackBuffer(px, got.width, got.height);
    ASSERT_EQ(got.width, kW);
    for (uint32_t& c : px) c |= 0xFF000000u;
    got.pixels = std::move(px);
    const std::filesystem::path kept = std::filesystem::path(ORV_TEST_SOURCE_DIR) / "data" / (name + ".bmp");
    if (std::getenv("ORV_UPDATE_SCREENSHOTS")) {
      ASSERT_TRUE(plat::image::WriteBmpFile(kept, got, plat::image::BmpDepth::Rgb24));
      return;
    }
    auto want = plat::image::ReadFile(kept);
    ASSERT_TRUE(want) << kept;
    EXPECT_TRUE(SamePicture(got, *want, 12)) << name;
  }

  static TempFolder* world_;
  static bool built_;
  plat::clock::ManualClock clock_{100000};
  void* window_ = nullptr;
  TovikEnginePtr engine_;
  std::unique_ptr<TDXDrawCanvas> canvas_;
  std::unique_ptr<TDXImageTextureFactory> factory_;
};
TempFolder* DrawingGlScreenshotTest::world_ = nullptr;
bool DrawingGlScreenshotTest::built_ = false;

TEST_F(DrawingGlScreenshotTest, TheVillageByDay) { Check("scene_day"); }

// The night darkens everything but the player's light.
TEST_F(DrawingGlScreenshotTest, TheVillageByNightWithThePlayersLight) {
  DarknessOn = true;
  Check("scene_night");
}

}  // namespace
