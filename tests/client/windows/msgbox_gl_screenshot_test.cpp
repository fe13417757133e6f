#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "client/engine/draw_canvas.h"
#include "client/engine/dx_font.h"
#include "client/engine/dx_image_texture.h"
#include "client/engine/image_font.h"
#include "client/engine/tovik_engine.h"
#include "client/state/library_table.h"
#include "client/state/screen_globals.h"
#include "client/widgets/d_win_manager.h"
#include "client/widgets/engine_widget_host.h"
#include "client/windows/frm_dlg.h"
#include "platform/app/application.h"
#include "platform/clock/clock.h"
#include "platform/fs/fs.h"
#include "platform/image/image.h"
#include "tests/support/demo_world_art.h"
#include "tests/support/gl_window.h"
#include "tests/support/temp_folder.h"

// A Yes/No message box of two lines over the demo world's box and button
// pictures (written alone, as the demo world draws them), drawn on
// the OpenGL device and compared (at half size) with a picture checked by eye
// once and kept beside this test. ORV_UPDATE_SCREENSHOTS=1 writes it again
// (and the full-size screen beside it in the temporary folder).
namespace {

constexpr int kW = 480, kH = 200;
using Picture = plat::image::Picture;

// Every 2 x 2 block of the box's rectangle averaged into one pixel.
Picture HalfSize(const std::vector<uint32_t>& px, int x0, int y0, int w, int h) {
  Picture p;
  p.width = w / 2;
  p.height = h / 2;
  for (int y = 0; y < p.height; ++y)
    for (int x = 0; x < p.width; ++x) {
      uint32_t sum[3] = {0, 0, 0};
      for (int dy = 0; dy < 2; ++dy)
        for (int dx = 0; dx < 2; ++dx) {
          const uint32_t c = px[static_cast<size_t>((y0 + 2 * y + dy) * kW + x0 + 2 * x + dx)];
          for (int s = 0; s < 3; ++s) sum[s] += (c >> (8 * s)) & 0xFF;
        }
      p.pixels.push_back(0xFF000000u | (sum[2] / 4) << 16 | (sum[1] / 4) << 8 | sum[0] / 4);
    }
  return p;
}

::testing::AssertionResult Similar(const Picture& got, const Picture& want, int tolerance) {
  if (got.width != want.width || got.height != want.height) return ::testing::AssertionFailure() << "picture size";
  int differing = 0;
  for (size_t i = 0; i < got.pixels.size(); ++i)
    for (int s = 0; s < 24; s += 8) {
      const int a = static_cast<int>((got.pixels[i] >> s) & 0xFF), b = static_cast<int>((want.pixels[i] >> s) & 0xFF);
      if (std::abs(a - b) > tolerance) {
        ++differing;
        break;
      }
    }
  if (differing > got.width * got.height / 50) return ::testing::AssertionFailure() << differing << " pixels differ";
  return ::testing::AssertionSuccess();
}

TEST(MsgBoxGlScreenshot, YesNoBoxOverTheDemoPictures) {
  const char* error = "";
  void* window = orv::test::SharedGlWindow(&error);
  ASSERT_TRUE(window) << error;
  plat::clock::ManualClock clock{5000};
  plat::app::Application app;
  TempFolder folder;
  {
    namespace art = test_support::demo_art;
    std::vector<test_support::LibraryImage> images(361, art::Bar(2, 2, 0));
    images[360] = art::Panel(452, 179, "");
    images[41] = art::Button(80, 34, "确定", 0);
    images[42] = art::Button(80, 34, "确定", 2);
    images[43] = art::Button(80, 34, "取消", 0);
    images[44] = art::Button(80, 34, "取消", 2);
    const auto files = test_support::BuildWzl(images, test_support::WzlEncoding::Argb8888, true);
    ASSERT_TRUE(test_support::WriteBinaryFile(folder.path() / "Data" / "Prguse_16.wzl", files.wzl));
    ASSERT_TRUE(test_support::WriteBinaryFile(folder.path() / "Data" / "Prguse_16.wzx", files.wzx));
  }
  TovikEnginePtr engine;
  CreateEngine(kTovikVersion, engine);
  engine->SetNumber(kStateScreenWidth, kW);
  engine->SetNumber(kStateScreenHeight, kH);
  engine->SetFlag(kStateWindowed, true);
  engine->SetWindow(kStateHostWindow, window);
  ASSERT_TRUE(engine->StartUp());
  BindTextureEngine();
  auto font = std::make_unique<TDXFont>();
  ASSERT_TRUE(font->Build("宋体", 9));
  auto canvas = std::make_unique<TDXDrawCanvas>(font.get());
  auto factory = std::make_unique<TDXImageTextureFactory>();
  plat::fs::SetRoot(folder.path());
  CreateImageLibraries(factory.get());
  OpenImageLibraries(nullptr);
  auto host = std::make_unique<TEngineWidgetHost>(*ImagesThread, nullptr);
  WidgetHost = host.get();
  GameScreenWidth = kW;
  GameScreenHeight = kH;
  std::vector<uint32_t> px;
  {
    TDWinManager manager("none.uic");
    TFrmDlg form(nullptr);
    form.FormCreate();
    form.PlaceLoginWindows();
    const auto pump = app.AddPumpHandler([&] {
      ASSERT_TRUE(engine->Gfx_BeginScene(nullptr));
      engine->Gfx_ClearTarget(0xFF305030);
      manager.DirectPaint(canvas->ScreenTexture.get());
      engine->Gfx_FinishScene();
      int w = 0, h = 0;
      engine->GetDevice()->ReadBackBuffer(px, w, h);
      form.DMsgDlg.SetVisible(false);
    });
    form.RunMessageBox("是否确认离开？\\\\数据将会保存", mbYes | mbNo);
    app.RemovePumpHandler(pump);
    EXPECT_EQ(form.DMsgDlg.GLeft, (kW - 452) / 2);
  }
  WidgetHost = nullptr;
  host.reset();
  FreeImageLibraries();
  plat::fs::SetRoot({});
  TImageFont::Instance().Clear();
  factory.reset();
  canvas.reset();
  font.reset();
  UnbindTextureEngine();
  engine->CloseDown();
  GameScreenWidth = 1024;
  GameScreenHeight = 768;

  ASSERT_EQ(px.size(), static_cast<size_t>(kW * kH));
  const Picture got = HalfSize(px, (kW - 452) / 2, (kH - 179) / 2, 452, 178);
  const std::filesystem::path kept = std::filesystem::path(ORV_TEST_SOURCE_DIR) / "data" / "msgbox_yes_no.bmp";
  if (std::getenv("ORV_UPDATE_SCREENSHOTS")) {
    Picture full;
    full.width = kW;
    full.height = kH;
    for (uint32_t c : px) full.pixels.push_back(c | 0xFF000000u);
    ASSERT_TRUE(plat::image::WriteBmpFile("/tmp/msgbox_yes_no_full.bmp", full, plat::image::BmpDepth::Rgb24));
    std::filesystem::create_directories(kept.parent_path());
    ASSERT_TRUE(plat::image::WriteBmpFile(kept, got, plat::image::BmpDepth::Rgb24));
    return;
  }
  auto want = plat::image::ReadFile(kept);
  ASSERT_TRUE(want) << kept;
  EXPECT_TRUE(Similar(got, *want, 16));
}

}  // namespace
