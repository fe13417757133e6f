#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "client/engine/draw_canvas.h"
#include "client/engine/dx_font.h"
#include "client/engine/dx_image_texture.h"
#include "client/engine/dx_texture.h"
#include "client/engine/image_font.h"
#include "client/engine/tovik_engine.h"
#include "client/scenes/login_scene.h"
#include "client/scenes/select_chr_scene.h"
#include "client/state/client_globals.h"
#include "client/state/library_table.h"
#include "client/state/screen_globals.h"
#include "platform/clock/clock.h"
#include "platform/fs/fs.h"
#include "platform/image/image.h"
#include "tests/support/demo_world.h"
#include "tests/support/gl_window.h"
#include "tests/support/temp_folder.h"

// The login and selection scenes drawn on the OpenGL device with the demo
// world's pictures, compared at a quarter of their size with pictures
// checked by eye once and kept beside this test. Set ORV_UPDATE_SCREENSHOTS=1
// to write them again.
namespace {

constexpr int kW = 800, kH = 600, kScale = 4;

using Picture = plat::image::Picture;

// The screen averaged over kScale x kScale blocks.
Picture Reduced(const std::vector<uint32_t>& px) {
  Picture p;
  p.width = kW / kScale;
  p.height = kH / kScale;
  p.pixels.resize(static_cast<size_t>(p.width * p.height));
  for (int y = 0; y < p.height; ++y)
    for (int x = 0; x < p.width; ++x) {
      uint32_t sum[3] = {};
      for (int dy = 0; dy < kScale; ++dy)
        for (int dx = 0; dx < kScale; ++dx) {
          const uint32_t c = px[static_cast<size_t>((y * kScale + dy) * kW + x * kScale + dx)];
          for (int s = 0; s < 3; ++s) sum[s] += (c >> (8 * s)) & 0xFF;
        }
      uint32_t out = 0xFF000000u;
      for (int s = 0; s < 3; ++s) out |= (sum[s] / (kScale * kScale)) << (8 * s);
      p.pixels[static_cast<size_t>(y * p.width + x)] = out;
    }
  return p;
}

// Channels within `tolerance`, for all but one pixel in a hundred.
::testing::AssertionResult SamePicture(const Picture& got, const Picture& want, int tolerance) {
  if (want.width != got.width || want.height != got.height) return ::testing::AssertionFailure() << "picture size";
  int differing = 0;
  for (size_t i = 0; i < got.pixels.size(); ++i)
    for (int s = 0; s < 24; s += 8) {
      const int a = static_cast<int>((got.pixels[i] >> s) & 0xFF), b = static_cast<int>((want.pixels[i] >> s) & 0xFF);
      if (std::abs(a - b) > tolerance) {
        ++differing;
        break;
      }
    }
  if (differing > got.width * got.height / 100) return ::testing::AssertionFailure() << differing << " pixels differ";
  return ::testing::AssertionSuccess();
}

class LoginGlScreenshotTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const char* error = "";
    window_ = orv::test::SharedGlWindow(&error);
    ASSERT_TRUE(window_) << error;
    GameScreenWidth = kW;
    GameScreenHeight = kH;
    ScreenSizeClass = ScreenSizeClassFor(kW);
    CreateEngine(kTovikVersion, engine_);
    engine_->SetNumber(kStateScreenWidth, kW);
    engine_->SetNumber(kStateScreenHeight, kH);
    engine_->SetFlag(kStateWindowed, true);
    engine_->SetWindow(kStateHostWindow, window_);
    ASSERT_TRUE(engine_->StartUp());
    BindTextureEngine();
    ASSERT_TRUE(font_.Build("宋体", 9));
    canvas_ = std::make_unique<TDXDrawCanvas>(&font_);
    TImageFont::Instance().CanvasFont = TFontSpec{};
    factory_ = std::make_unique<TDXImageTextureFactory>();
    std::string problem;
    ASSERT_TRUE(test_support::BuildDemoWorld(folder_.path(), nullptr, &problem)) << problem;
    plat::fs::SetRoot(folder_.path());
    CreateImageLibraries(factory_.get());
    OpenImageLibraries(nullptr);
  }
  void TearDown() override {
    FreeImageLibraries();
    plat::fs::SetRoot({});
    TImageFont::Instance().Clear();
    factory_.reset();
    canvas_.reset();
    UnbindTextureEngine();
    if (engine_) engine_->CloseDown();
    GameScreenWidth = 1024;
    GameScreenHeight = 768;
    ScreenSizeClass = ScreenSizeClassFor(1024);
    ServerName.clear();
  }

  // Paints the scene twice (pictures load on first use) and compares the
  // screen with the kept picture `name`.
  void Check(TScene& scene, const std::string& name) {
    std::vector<uint32_t> px;
    int w = 0, h = 0;
    for (int pass = 0; pass < 2; ++pass) {
      ASSERT_TRUE(engine_->Gfx_BeginScene(nullptr));
      engine_->Gfx_ClearTarget(0xFF000000);
      scene.PaintScene(canvas_->ScreenTexture.get());
      engine_->Gfx_FinishScene();
    }
    engine_->GetDevice()->ReadBackBuffer(px, w, h);
    ASSERT_EQ(w, kW);
    ASSERT_EQ(h, kH);
    const Picture got = Reduced(px);
    const std::filesystem::path kept = std::filesystem::path(ORV_TEST_SOURCE_DIR) / "data" / (name + ".bmp");
    if (std::getenv("ORV_UPDATE_SCREENSHOTS")) {
      std::filesystem::create_directories(kept.parent_path());
      ASSERT_TRUE(plat::image::WriteBmpFile(kept, got, plat::image::BmpDepth::Rgb24));
      return;
    }
    auto want = plat::image::ReadFile(kept);
    ASSERT_TRUE(want) << kept;
    EXPECT_TRUE(SamePicture(got, *want, 12)) << name;
  }

  plat::clock::ManualClock clock_{100000};
  TempFolder folder_;
  void* window_ = nullptr;
  TovikEnginePtr engine_;
  TDXFont font_;
  std::unique_ptr<TDXDrawCanvas> canvas_;
  std::unique_ptr<TDXImageTextureFactory> factory_;
};

TEST_F(LoginGlScreenshotTest, LoginBackgroundWithTheDoorHalfOpen) {
  TLoginScene scene;
  scene.StartDoorAnimation();
  for (int i = 0; i < 8; ++i) {
    clock_.Advance(101);
    scene.PaintScene(nullptr);
  }
  ASSERT_EQ(scene.DoorFrame, 8);
  Check(scene, "login_door");
}

TEST_F(LoginGlScreenshotTest, SelectionWithTwoCharactersOneStanding) {
  ServerName = "演示服务器";
  TSelectChrScene scene;
  scene.ClearSlots();
  scene.SetCharSlot("勇士", 0, 1, 22, 0);
  scene.SetCharSlot("小法师", 1, 2, 1018, 1);
  scene.MarkSelected(0);
  Check(scene, "select_two");
}

}  // namespace
