#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "client/widgets/d_win_manager.h"
#include "client/windows/frm_dlg.h"
#include "client/windows/npc_dialog.h"
#include "platform/app/application.h"
#include "platform/clock/clock.h"
#include "tests/client/windows/screenshot_form.h"
#include "tests/support/demo_world.h"
#include "tests/support/gl_screenshot.h"
#include "tests/support/temp_folder.h"

// The demo NPC's dialog over the demo world's pictures, drawn on the OpenGL
// device, compared (at half size) with a picture checked by eye once and kept
// beside this test. ORV_UPDATE_SCREENSHOTS=1 writes it again (and the
// full-size screen to the temporary folder).
namespace npc_dialog_gl_screenshot_test {

constexpr int kW = 480, kH = 200;
using Picture = plat::image::Picture;

TEST(NpcDialogGlScreenshot, DemoDialogWithItsTwoLinks) {
  plat::clock::ManualClock clock{5000};
  plat::app::Application app;
  TempFolder folder;
  std::string problem;
  ASSERT_TRUE(test_support::BuildDemoWorld(folder.path(), nullptr, &problem)) << problem;
  test_support::GlWindowsScreen screen;
  ASSERT_TRUE(screen.Start(kW, kH, folder.path(), &problem)) << problem;
  Picture shot;
  std::vector<TClickPoint> links;
  {
    TDWinManager manager("none.uic");
    TFrmDlg form(nullptr);
    form.FormCreate();
    PlaceWithoutLogoAndBar(form);
    TNpcDialog& dlg = *form.NpcDialog;
    dlg.ShowNpcDialog(0, "村长", "欢迎你，勇士！\\<去另一张地图/@goto>\\<离开/@exit>");
    // Pictures load on first use: the second frame is the one kept.
    for (int pass = 0; pass < 2; ++pass) ASSERT_TRUE(screen.Paint(manager));
    shot = screen.screen.ReadBack();
    links = dlg.NpcClickPoints;
  }
  screen.Stop();

  // The links where the demo's players click them.
  ASSERT_EQ(links.size(), 2u);
  EXPECT_EQ(links[0].Command, "@goto");
  EXPECT_EQ(links[0].Left, 20);
  EXPECT_EQ(links[0].Top, 34);
  EXPECT_EQ(links[1].Command, "@exit");
  EXPECT_EQ(links[1].Top, 50);

  ASSERT_EQ(shot.pixels.size(), static_cast<size_t>(kW * kH));
  const Picture got = test_support::Reduced(shot, 0, 0, 416, 176, 2);
  EXPECT_EQ(test_support::CompareWithKept(got, shot,
                                          std::filesystem::path(ORV_TEST_SOURCE_DIR) / "data" / "npc_dialog_demo.bmp",
                                          {16, 2}),
            "");
}

}  // namespace npc_dialog_gl_screenshot_test
