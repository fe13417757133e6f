/*
 * Builds the demo world in a temporary folder, starts an OpenGL screen on it and takes one picture
 * of each of three assistant tabs. Each shot gets a new form and widget manager, while the options
 * and the filter list are globals set between the shots. The pictures are read back first and
 * compared with the kept files once the screen has stopped.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "client/state/assistant_options.h"
#include "client/state/client_globals.h"
#include "client/state/data_loaders.h"
#include "client/state/screen_globals.h"
#include "client/widgets/d_win_manager.h"
#include "client/windows/bar_state.h"
#include "client/windows/features/assistant_window.h"
#include "client/windows/frm_dlg.h"
#include "platform/app/application.h"
#include "platform/clock/clock.h"
#include "tests/client/windows/features/quiet_assistant_host.h"
#include "tests/client/windows/screenshot_form.h"
#include "tests/support/demo_world.h"
#include "tests/support/gl_screenshot.h"
#include "tests/support/temp_folder.h"

// The assistant window drawn on the OpenGL device over the demo world's
// pictures: the basic tab with some boxes ticked, the item filter list and
// the protection tab with its edits and the open scroll list. Compared (at
// half size) with pictures checked by eye once and kept beside this test;
// ORV_UPDATE_SCREENSHOTS=1 writes them again.
namespace assistant_gl_screenshot_test {

constexpr int kW = 800, kH = 600;
using Picture = plat::image::Picture;

class AssistantGlScreenshot : public ::testing::Test {
 protected:
  // The options, filter list, bar state and screen size are globals that outlive the fixture, so
  // they are put back for the tests that follow.
  ~AssistantGlScreenshot() override {
    ResetAssistantOptions();
    FilterItems.clear();
    ResetBarState();
    GameScreenWidth = 1024;
    GameScreenHeight = 768;
  }

  // Prepare runs after the tab is chosen and before the first paint. It is a plain function
  // pointer, so the lambdas passed in cannot capture and work on the window or on globals.
  Picture Shoot(int Tab, void (*Prepare)(TAssistantWindow&)) {
    TDWinManager manager("none.uic");
    TFrmDlg form(nullptr);
    form.FormCreate();
    PlaceWithoutLogoAndBar(form);
    TAssistantWindow& w = form.AddFamily(std::make_unique<TAssistantWindow>(form, host));
    w.ApplyLayout();
    w.SetVisible(true);
    w.TabClick(w.Tabs[static_cast<std::size_t>(Tab)]);
    Prepare(w);
    for (int pass = 0; pass < 2; ++pass) EXPECT_TRUE(screen.Paint(manager));
    return screen.screen.ReadBack();
  }

  // A clock that stands still keeps anything drawn by time the same in every run.
  plat::clock::ManualClock clock{5000};
  plat::app::Application app;
  TempFolder folder;
  // Declared after the folder and so destroyed before it, which matters when a failed assertion
  // skips Stop.
  test_support::GlWindowsScreen screen;
  QuietAssistantHost host;
};

TEST_F(AssistantGlScreenshot, BasicItemAndProtectionTabs) {
  std::string problem;
  ASSERT_TRUE(test_support::BuildDemoWorld(folder.path(), nullptr, &problem)) << problem;
  ASSERT_TRUE(screen.Start(kW, kH, folder.path(), &problem)) << problem;
  GameScreenWidth = kW;
  GameScreenHeight = kH;
  DCheckVyrDuraWarning = true;
  DCheckVyrAvoidShift = true;
  OptShowGroupMembers = true;
  const Picture basic = Shoot(0, [](TAssistantWindow& w) { w.SyncBoxes(); });
  for (const char* n : {"金创药", "木剑", "蜡烛"}) {
    TShowItem item;
    item.Name = n;
    FilterItems.push_back(item);
  }
  // Different flags on the rows make their boxes differ in the picture. The third row keeps its
  // defaults.
  FilterItems[0].AutoPickup = true;
  FilterItems[1].RareHint = FilterItems[1].ShowName = true;
  const Picture items = Shoot(1, [](TAssistantWindow& w) { w.FilterListSelected = 1; });
  ReturnScrollKind = 5;
  const Picture protect = Shoot(2, [](TAssistantWindow& w) { w.DBtnVyrRandomNameStr->SetVisible(true); });
  screen.Stop();

  const auto kept = std::filesystem::path(ORV_TEST_SOURCE_DIR) / "data";
  // The corner of the 466 x 420 area to cut out: 400 - 233 = 167 and 300 - 160 = 140. Halved, it
  // gives a picture of 233 x 210.
  const int x = kW / 2 - 233, y = kH / 2 - 160;
  for (const auto& [shot, name] : {std::pair{&basic, "assistant_basic.bmp"}, std::pair{&items, "assistant_items.bmp"},
                                   std::pair{&protect, "assistant_protect.bmp"}})
    EXPECT_EQ(test_support::CompareWithKept(test_support::Reduced(*shot, x, y, 466, 420, 2), *shot, kept / name, {16, 2}),
              "")
        << name;
}

}  // namespace assistant_gl_screenshot_test
