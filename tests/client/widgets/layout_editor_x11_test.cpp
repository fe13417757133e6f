// The layout editor on a real X server with a window manager, driven by
// real X input: its real password prompts, its first frame, a drag of its
// title bar, a tree click. Skipped on the offscreen driver (see x11_run.sh).
#include <atomic>
#include <chrono>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/x_session.h"
#include "client/widgets/des_cipher.h"
#include "platform/text/text.h"
#include "layout_editor_fixture.h"

using xtest::Xdo;

namespace {

class LayoutEditorX11 : public LayoutEditorTestBase {
 protected:
  void SetUp() override {
    if (!xtest::OnX()) GTEST_SKIP() << "needs an X server";
    ASSERT_TRUE(xtest::WaitForWindowManager());
    MakeWidgets();
  }
  void TearDown() override { Close(); }

  // The editor with its real dialogs, shown left of a main window at (700, 120).
  void Open() {
    NewManager();
    editor->PlaceMainWindow = [this](int left, int top) {
      mainPlaced.push_back({left, top});
      placed = true;
    };
    editor->ShowEditor(700, 120, TfrmDlgConfig::kHeight - 28);
  }

  // Pumps messages (the editor paints itself) until `done`, at most 20 s.
  bool PumpUntil(const std::function<bool()>& done) {
    auto end = std::chrono::steady_clock::now() + xtest::kWaitLimit;
    while (!done()) {
      if (std::chrono::steady_clock::now() > end || app.Terminated()) return false;
      app.ProcessMessages();
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
  }

  // The X id of the first window whose title matches, once it shows: a loaded
  // machine may take longer than one look allows.
  static std::string Shown(const std::string& title) {
    std::string id;
    xtest::WaitFor([&] { return !(id = xtest::FindWindow(title)).empty(); });
    return id;
  }
  static std::string EditorWindow() { return Shown(plat::text::GbkToUtf8("^游戏窗口设置$")); }
  static bool Click(const std::string& id, int x, int y) {
    return Xdo("mousemove --window " + id + " " + std::to_string(x) + " " + std::to_string(y) + " click 1");
  }
  // Clicks a menu's title, then its entry once the menu shows it.
  static bool ClickMenu(const std::string& id, int x, int y, int entryX, int entryY) {
    const xtest::Rect w = xtest::Geometry(id);
    const xtest::Rect entry{w.x + entryX - 20, w.y + entryY - 6, 60, 12};
    const xtest::Shot closed = xtest::Grab(entry);
    return Click(id, x, y) && xtest::WaitFor([&] { return xtest::Grab(entry).pixels != closed.pixels; }) &&
           Click(id, entryX, entryY);
  }
  // Types into the box titled `title` and presses Return.
  static bool Answer(const std::string& title, const std::string& typed) {
    std::string box = Shown(title);
    return !box.empty() && Xdo("windowactivate --sync " + box) &&
           (typed.empty() || Xdo("type --delay 10 " + typed)) && Xdo("key Return");
  }

  std::vector<plat::app::Point> mainPlaced;
  std::atomic<bool> placed{false};
};

// Places of the editor's controls at its default size (client pixels).
constexpr int kMenuX = 30, kMenuY = 8;        // "配置文件"
constexpr int kSaveX = 40, kSaveY = 30;       // "保存配置文件" in the open menu
constexpr int kUnlockX = 40, kUnlockY = 89;   // "解锁Uic配置"
constexpr int kTreeX = 60, kTreeY = 146;      // "(DGrid)", the first child in the tree

TEST_F(LayoutEditorX11, RealPasswordPromptsSaveAndUnlock) {
  Open();
  ASSERT_FALSE(editor->Locked());
  xtest::Script saving([] {
    std::string id = EditorWindow();
    if (id.empty() || xtest::GrabSettled(id).pixels.empty()) return false;
    return ClickMenu(id, kMenuX, kMenuY, kSaveX, kSaveY) && Answer("^Uic", "secret") && Answer("^$", "");
  });
  ASSERT_TRUE(PumpUntil([&] { return saving.Done() && !plat::app::App().ModalWindow(); }));
  EXPECT_TRUE(saving.Join());
  EXPECT_TRUE(plat::fs::FileExists("DefInition.Uic"));
  EXPECT_EQ(UicCheckValue, UicPasswordCheckValue("secret"));
  EXPECT_EQ(editor->StatusPanel(0), "文件数量:0");

  UicRecordList.Add("X(Y)", TUicRecord{});
  ASSERT_TRUE(WriteUicFile("DefInition.Uic"));
  Open();
  ASSERT_TRUE(editor->Locked());
  xtest::Script unlocking([] {
    std::string id = EditorWindow();
    if (id.empty() || xtest::GrabSettled(id).pixels.empty()) return false;
    return Click(id, kUnlockX, kUnlockY) && Answer("^Uic", "secret");
  });
  ASSERT_TRUE(PumpUntil([&] { return unlocking.Done() && !plat::app::App().ModalWindow(); }));
  EXPECT_TRUE(unlocking.Join());
  EXPECT_FALSE(editor->Locked());
}

TEST_F(LayoutEditorX11, OnlyADragOfTheTitleBarMovesTheMainWindow) {
  Open();
  std::atomic<bool> drawn{false};
  xtest::Script first([&] {
    std::string id = EditorWindow();
    drawn = !id.empty() && !xtest::GrabSettled(id).pixels.empty();
    return drawn.load();
  });
  ASSERT_TRUE(PumpUntil([&] { return first.Done(); }));
  ASSERT_TRUE(first.Join());
  EXPECT_TRUE(mainPlaced.empty());
  EXPECT_FALSE(editor->Docking);

  // The button goes up only once the window manager has moved the window
  // and the editor has taken that move (a move is the user's while a button
  // is held): a loaded manager that reads the release first takes the drag
  // for a click, and a loaded test pumps the move after a quick release.
  xtest::Script drag([this] {
    std::string id = EditorWindow();
    if (id.empty()) return false;
    xtest::Rect before = xtest::Geometry(id);
    auto moved = [&] {
      xtest::Rect now = xtest::Geometry(id);
      return now.x != before.x || now.y != before.y;
    };
    return Xdo("mousemove --window " + id + " 120 -10 mousedown 1") && Xdo("mousemove_relative --sync 20 15") &&
           xtest::WaitFor(moved) && xtest::WaitFor([this] { return placed.load(); }) &&
           Xdo("mousemove_relative --sync 20 15 mouseup 1");
  });
  ASSERT_TRUE(PumpUntil([&] { return drag.Done() && !mainPlaced.empty(); }));
  EXPECT_TRUE(drag.Join());
  EXPECT_TRUE(editor->Docking);
  PumpUntil([&] {
    plat::app::Point at = editor->Form().Window().Position();
    return mainPlaced.back().x == at.x + TfrmDlgConfig::kWidth + 10 && mainPlaced.back().y == at.y;
  });
  plat::app::Point at = editor->Form().Window().Position();
  EXPECT_EQ(mainPlaced.back().x, at.x + TfrmDlgConfig::kWidth + 10);
  EXPECT_EQ(mainPlaced.back().y, at.y);
}

TEST_F(LayoutEditorX11, TreeClickSelectsAndGivesTheFocusBack) {
  plat::app::Window main("Main", 200, 150);
  main.SetPosition(760, 120);
  main.Show();
  Open();
  editor->FocusMainWindow = [&] { main.SetFocus(); };
  std::string shotDir = std::getenv("ORV_X11_SHOTS") ? std::getenv("ORV_X11_SHOTS") : "";
  int statusInk = 0;
  xtest::Script clicking([&] {
    std::string id = EditorWindow();
    if (id.empty() || xtest::GrabSettled(id).pixels.empty() || !Click(id, kTreeX, kTreeY)) return false;
    std::string mainId = xtest::FindWindow("^Main$");
    for (int i = 0; i < 100 && xtest::XdoOutput("getactivewindow") != mainId + "\n"; ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    xtest::Shot shot = xtest::GrabSettled(id);
    if (!shotDir.empty()) shot.Save(shotDir + "/layout_editor.ppm");
    // The status bar, at the bottom of the editor, shows the selected class.
    statusInk = shot.Ink({4, shot.area.h - 18, 120, 14});
    return xtest::XdoOutput("getactivewindow") == mainId + "\n";
  });
  ASSERT_TRUE(PumpUntil([&] { return clicking.Done(); }));
  EXPECT_TRUE(clicking.Join());
  ASSERT_NE(editor->SelectedNode(), nullptr);
  EXPECT_EQ(editor->SelectedNode()->Data, &grid);
  EXPECT_EQ(plat::app::App().ActiveWindow(), &main);
  EXPECT_GT(statusInk, 20);
}

}  // namespace
