#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "client/widgets/d_win_manager.h"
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
namespace msgbox_gl_screenshot_test {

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
  test_support::GlWindowsScreen screen;
  std::string problem;
  ASSERT_TRUE(screen.Start(kW, kH, folder.path(), &problem)) << problem;
  Picture shot;
  {
    TDWinManager manager("none.uic");
    TFrmDlg form(nullptr);
    form.FormCreate();
    form.PlaceLoginWindows();
    const auto pump = app.AddPumpHandler([&] {
      ASSERT_TRUE(screen.Paint(manager));
      shot = screen.screen.ReadBack();
      form.DMsgDlg.SetVisible(false);
    });
    form.RunMessageBox("是否确认离开？\\\\数据将会保存", mbYes | mbNo);
    app.RemovePumpHandler(pump);
    EXPECT_EQ(form.DMsgDlg.GLeft, (kW - 452) / 2);
  }
  screen.Stop();

  ASSERT_EQ(shot.pixels.size(), static_cast<size_t>(kW * kH));
  const Picture got = test_support::Reduced(shot, (kW - 452) / 2, (kH - 179) / 2, 452, 178, 2);
  EXPECT_EQ(test_support::CompareWithKept(got, shot,
                                          std::filesystem::path(ORV_TEST_SOURCE_DIR) / "data" / "msgbox_yes_no.bmp",
                                          {16, 2}),
            "");
}

}  // namespace msgbox_gl_screenshot_test
