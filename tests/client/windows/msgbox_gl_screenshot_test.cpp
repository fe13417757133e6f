#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "client/state/library_table.h"
#include "client/state/screen_globals.h"
#include "client/widgets/d_win_manager.h"
#include "client/widgets/engine_widget_host.h"
#include "client/windows/frm_dlg.h"
#include "platform/app/application.h"
#include "platform/clock/clock.h"
#include "tests/support/demo_world_art.h"
#include "tests/support/gl_screenshot.h"
#include "tests/support/temp_folder.h"

// A Yes/No message box of two lines over the demo world's box and button
// pictures (written alone, as the demo world draws them), drawn on
// the OpenGL device and compared (at half size) with a picture checked by eye
// once and kept beside this test. ORV_UPDATE_SCREENSHOTS=1 writes it again
// (and the full-size screen beside it in the temporary folder).
namespace {

constexpr int kW = 480, kH = 200;
using Picture = plat::image::Picture;

TEST(MsgBoxGlScreenshot, YesNoBoxOverTheDemoPictures) {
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
  test_support::GlScreen screen;
  std::string problem;
  ASSERT_TRUE(screen.Start(kW, kH, true, &problem)) << problem;
  screen.OpenLibraries(folder.path());
  ITovikEngine* engine = screen.engine.get();
  auto host = std::make_unique<TEngineWidgetHost>(*ImagesThread, nullptr);
  WidgetHost = host.get();
  GameScreenWidth = kW;
  GameScreenHeight = kH;
  Picture shot;
  {
    TDWinManager manager("none.uic");
    TFrmDlg form(nullptr);
    form.FormCreate();
    form.PlaceLoginWindows();
    const auto pump = app.AddPumpHandler([&] {
      ASSERT_TRUE(engine->Gfx_BeginScene(nullptr));
      engine->Gfx_ClearTarget(0xFF305030);
      manager.DirectPaint(screen.Screen());
      engine->Gfx_FinishScene();
      shot = screen.ReadBack();
      form.DMsgDlg.SetVisible(false);
    });
    form.RunMessageBox("是否确认离开？\\\\数据将会保存", mbYes | mbNo);
    app.RemovePumpHandler(pump);
    EXPECT_EQ(form.DMsgDlg.GLeft, (kW - 452) / 2);
  }
  WidgetHost = nullptr;
  host.reset();
  screen.Stop();
  GameScreenWidth = 1024;
  GameScreenHeight = 768;

  ASSERT_EQ(shot.pixels.size(), static_cast<size_t>(kW * kH));
  const Picture got = test_support::Reduced(shot, (kW - 452) / 2, (kH - 179) / 2, 452, 178, 2);
  if (test_support::UpdatingKeptPictures()) {
    ASSERT_TRUE(plat::image::WriteBmpFile(std::filesystem::temp_directory_path() / "msgbox_yes_no_full.bmp", shot,
                                          plat::image::BmpDepth::Rgb24));
  }
  EXPECT_EQ(test_support::CompareWithKept(got, std::filesystem::path(ORV_TEST_SOURCE_DIR) / "data" / "msgbox_yes_no.bmp",
                                          {16, 2}),
            "");
}

}  // namespace
