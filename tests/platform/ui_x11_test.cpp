// Message and input boxes on a real X server with a window manager, driven
// by real X input. Skipped on the offscreen driver (see x11_run.sh).
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <imgui.h>

#include "tests/platform/app_events.h"
#include "tests/support/leak_check.h"
#include "tests/support/x_session.h"

#include "platform/app/application.h"
#include "platform/app/timer.h"
#include "platform/clock/clock.h"
#include "platform/text/text.h"
#include "platform/ui/controls.h"
#include "platform/ui/canvas.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/folder_dialog.h"
#include "platform/ui/form.h"
#include "tests/support/temp_folder.h"

using xtest::Xdo;

namespace {

class UiX11 : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!xtest::OnX()) GTEST_SKIP() << "needs an X server";
    ASSERT_TRUE(xtest::WaitForWindowManager());
    app_test::KeepVideoLoaded();
    app = std::make_unique<plat::app::Application>();
  }

  // Pumps messages until `done` (at most xtest::kWaitLimit of waiting for the X side).
  bool PumpUntil(const std::function<bool()>& done) {
    auto end = std::chrono::steady_clock::now() + xtest::kWaitLimit;
    while (!done()) {
      if (std::chrono::steady_clock::now() > end || app->Terminated()) return false;
      app->ProcessMessages();
      plat::clock::Sleep(1);
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
  }

  LeakCheckPause driverAllocations;  // the GL driver keeps some for the process
  std::unique_ptr<plat::app::Application> app;
};

// Clicks button `index` of a box's centred row of `count` buttons.
bool ClickBoxButton(const std::string& id, int index, int count) {
  xtest::Rect r = xtest::Geometry(id);
  int row = count * 75 + (count - 1) * 6;
  int x = (r.w - row) / 2 + index * 81 + 37;
  int y = r.h - 6 - 4 - 12;
  return Xdo("mousemove --window " + id + " " + std::to_string(x) + " " + std::to_string(y) + " click 1");
}

TEST_F(UiX11, MessageBoxDrawsChineseAndAnswersKeysAndButtons) {
  struct Case {
    plat::ui::Buttons buttons;
    std::string input;  // xdotool key, or "click N"
    plat::ui::Answer answer;
  };
  using plat::ui::Answer;
  using plat::ui::Buttons;
  const Case cases[] = {
      {Buttons::OkCancel, "key Return", Answer::Ok},   {Buttons::OkCancel, "key Escape", Answer::Cancel},
      {Buttons::OkCancel, "click 1", Answer::Cancel},  {Buttons::YesNo, "click 1", Answer::No},
      {Buttons::YesNo, "key Return", Answer::Yes},     {Buttons::YesNo, "key Escape", Answer::No},
  };
  int textWidth = -1;
  int buttonInk = -1;
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    const Case& c = cases[i];
    xtest::Script script([&] {
      std::string id = xtest::FindWindow("^Box$");
      if (id.empty() || !Xdo("windowactivate --sync " + id)) return false;
      // Keys and clicks go to the box once it is drawn.
      xtest::Shot shot = xtest::GrabSettled(id);
      if (i == 0) {
        // The text line: nine Chinese characters of 12 px, not '?' marks nor
        // UTF-8 bytes read as Latin characters.
        xtest::Rect r = shot.area;
        int left = r.w, right = -1;
        for (int y = 18; y < 36; ++y)
          for (int x = 0; x < r.w; ++x)
            if (shot.Ink({x, y, 1, 1})) left = std::min(left, x), right = std::max(right, x);
        textWidth = right - left + 1;
        int row = 2 * 75 + 6;
        buttonInk = shot.Ink({(r.w - row) / 2, r.h - 33, 75, 23});
        if (const char* dir = std::getenv("ORV_X11_SHOTS")) shot.Save(std::string(dir) + "/message_box.ppm");
      }
      if (c.input.rfind("click ", 0) == 0) return ClickBoxButton(id, c.input.back() - '0', 2);
      return Xdo(c.input);
    });
    Answer answer = plat::ui::MessageBox("Box", "确定要退出游戏吗？", c.buttons);
    EXPECT_TRUE(script.Join()) << i;
    EXPECT_EQ(answer, c.answer) << i;
  }
  EXPECT_GE(textWidth, 90);
  EXPECT_LE(textWidth, 116);
  EXPECT_GT(buttonInk, 20);  // "确定" drawn on the first button
}

// The top-level window the pointer is over at this screen point.
std::string WindowAt(int x, int y) {
  const std::string out =
      xtest::XdoOutput("mousemove " + std::to_string(x) + " " + std::to_string(y) + " getmouselocation --shell");
  const std::size_t at = out.find("WINDOW=");
  return at == std::string::npos ? std::string() : out.substr(at + 7, out.find('\n', at) - at - 7);
}

TEST_F(UiX11, ABoxStartsInFrontOfAWindowThatStaysOnTop) {
  // Another program's window that stays on top (the launcher's): no window
  // of this application, so not the box's owner.
  SDL_Window* top = SDL_CreateWindow("OnTop", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 700, 500,
                                     SDL_WINDOW_ALWAYS_ON_TOP);
  ASSERT_NE(top, nullptr) << SDL_GetError();
  ASSERT_FALSE(xtest::FindWindow("^OnTop$").empty());
  std::string under;
  xtest::Script script([&] {
    const std::string box = xtest::FindWindow("^Box$");
    if (box.empty()) return false;
    const xtest::Rect r = xtest::Geometry(box);
    // The window manager stacks the new window once it is mapped.
    for (int attempt = 0; attempt < 20 && under != box; ++attempt) {
      std::this_thread::sleep_for(std::chrono::milliseconds(250));
      under = WindowAt(r.x + r.w / 2, r.y + r.h / 2);
    }
    return under == box && !xtest::GrabSettled(box).pixels.empty() && ClickBoxButton(box, 0, 1);
  });
  EXPECT_EQ(plat::ui::MessageBox("Box", "在前面"), plat::ui::Answer::Ok);
  EXPECT_TRUE(script.Join()) << "under the box's middle: " << under;
  SDL_DestroyWindow(top);
}

// A press on empty ground, then a tree node comes under the held button: its
// release is not the node's; a press and release on the node is.
TEST_F(UiX11, ATreeNodeTellsOnlyTheReleaseOfAPressOnIt) {
  plat::ui::Form form("Tree", 240, 120);
  std::atomic<bool> shown{true};
  std::atomic<int> released{0}, heldFrames{0}, upFrames{0}, x{0}, y{0};
  form.OnBuild = [&] {
    const bool down = ImGui::IsMouseDown(ImGuiMouseButton_Left);
    if (shown) {
      plat::ui::TreeNodeState node = plat::ui::TreeNode("按钮(DButton)", &form, false, true);
      const ImVec2 min = ImGui::GetItemRectMin(), max = ImGui::GetItemRectMax();
      x = static_cast<int>((min.x + max.x) / 2);
      y = static_cast<int>((min.y + max.y) / 2);
      released += node.released;
      if (node.open) plat::ui::TreePop();
    }
    if (down) shown = true;  // from the next frame on, under the held button
    if (shown && down) ++heldFrames;
    if (heldFrames > 0 && !down) ++upFrames;
  };
  form.Window().Show();
  ASSERT_TRUE(PumpUntil([&] {
    form.Render();
    return x > 0;
  }));
  shown = false;
  form.Render();
  std::atomic<int> releasedAtUp{-1};
  xtest::Script script([&] {
    const std::string id = xtest::FindWindow("^Tree$");
    const std::string at = std::to_string(x) + " " + std::to_string(y);
    if (id.empty() || !Xdo("mousemove --window " + id + " " + at + " mousedown 1")) return false;
    if (!xtest::WaitFor([&] { return heldFrames >= 3; }) || !Xdo("mouseup 1")) return false;
    if (!xtest::WaitFor([&] { return upFrames >= 3; })) return false;
    releasedAtUp = released.load();
    return Xdo("click 1");
  });
  EXPECT_TRUE(PumpUntil([&] {
    form.Render();
    return script.Done() && released > std::max(releasedAtUp.load(), 0);
  }));
  EXPECT_TRUE(script.Join());
  EXPECT_EQ(releasedAtUp, 0) << "the release of a press that began on empty ground";
  EXPECT_EQ(released, 1);
}

TEST_F(UiX11, TimersFireAndOtherFormsPaintButTakeNoInputWhileABoxWaits) {
  plat::clock::ManualClock clock;
  plat::ui::Form other("Other", 200, 80);
  other.Window().SetPosition(40, 40);
  std::atomic<int> presses{0}, frames{0}, ticks{0};
  other.OnBuild = [&] {
    ++frames;
    if (plat::ui::Button("Press")) ++presses;
  };
  plat::app::Timer timer(100, true, [&] {
    ++ticks;
    other.Render();
  });
  other.Window().Show();
  // The button is clicked once the form has drawn it: the controls know
  // where it lies only from a frame that built it, and a press taken in the
  // form's first frame meets no button.
  auto pressOther = [&] {
    std::string id = xtest::FindWindow("^Other$");
    return !id.empty() && xtest::WaitFor([&] { return frames > 1; }) && !xtest::GrabSettled(id).pixels.empty() &&
           Xdo("mousemove --window " + id + " 20 12 click 1");
  };
  {
    xtest::Script script(pressOther);
    ASSERT_TRUE(PumpUntil([&] { return presses == 1; })) << "a press without a box counts";
    ASSERT_TRUE(script.Join());
  }
  int framesBefore = frames;
  int ticksBefore = ticks;
  xtest::Script script([&] {
    std::string box = xtest::FindWindow("^Box$");
    if (box.empty() || !pressOther()) return false;
    if (!xtest::WaitFor([&] { return ticks >= ticksBefore + 5; })) return false;
    return Xdo("windowactivate --sync " + box + " key Return");
  });
  EXPECT_EQ(plat::ui::MessageBox("Box", "文字"), plat::ui::Answer::Ok);
  EXPECT_TRUE(script.Join());
  EXPECT_GE(ticks - ticksBefore, 5);
  EXPECT_GE(frames - framesBefore, 5);
  EXPECT_EQ(presses, 1);
}

TEST_F(UiX11, InputBoxTypingPastItsLimitAndClosingItsOwner) {
  plat::ui::Form owner("Owner", 300, 200);
  owner.OnBuild = [] { plat::ui::Label("主窗口"); };
  owner.Window().SetPosition(300, 300);
  std::vector<std::string> events;
  owner.Window().OnClose = [&] { events.push_back("owner closed"); };
  owner.Window().Show();
  owner.Render();

  // Typing past 16 bytes keeps what fits, cut on a character boundary;
  // Enter gives it. The field has the focus from the start.
  std::string typed = plat::text::GbkToUtf8("abcdefghijklmn中文字");
  ASSERT_TRUE(xtest::MapKeys(typed));
  xtest::Script typing([&] {
    std::string id = xtest::FindWindow("^Limit$");
    return !id.empty() && !xtest::GrabSettled(id).pixels.empty() &&
           Xdo("windowactivate --sync " + id + " type --delay 20 '" + typed + "'") &&
           Xdo("key --delay 20 BackSpace BackSpace x Return");
  });
  std::optional<std::string> text = plat::ui::InputBox("Limit", "名字", "", false, 16, &owner.Window());
  EXPECT_TRUE(typing.Join());
  EXPECT_EQ(text, std::optional<std::string>("abcdefghijklmx"));

  // Alt+F4 on the owner while the box waits: the box ends as cancelled
  // first, then the owner closes.
  xtest::Script closing([&] {
    std::string box = xtest::FindWindow("^Ask$");
    std::string ownerId = xtest::FindWindow("^Owner$");
    return !box.empty() && !ownerId.empty() && !xtest::GrabSettled(box).pixels.empty() &&
           Xdo("windowactivate --sync " + box + " type abc") &&
           Xdo("windowactivate --sync " + ownerId + " key alt+F4");
  });
  text = plat::ui::InputBox("Ask", "名字", "", true, 16, &owner.Window());
  events.push_back(text ? "box gave text" : "box cancelled");
  EXPECT_TRUE(closing.Join());
  EXPECT_TRUE(PumpUntil([&] { return events.size() == 2; }));
  EXPECT_EQ(events, (std::vector<std::string>{"box cancelled", "owner closed"}));
}

// The folder box, clicked: a click selects a row, a double click opens it,
// and the buttons give the pick or nothing.
TEST_F(UiX11, FolderBoxPicksTheFolderClickedOrOpened) {
  namespace fs = std::filesystem;
  TempFolder tree;
  const std::string chinese = reinterpret_cast<const char*>(u8"中文");
  for (const fs::path& p : {tree.path() / "Alpha", tree.path() / "beta" / "inner", tree.path() / chinese})
    fs::create_directories(p);
  struct Case {
    // "row N", "double N" (rows: "..", Alpha, beta, 中文), "path TEXT" (typed
    // at the end of the path line), "ok", "cancel"
    std::vector<std::string> actions;
    std::optional<fs::path> picked;    // relative to the tree
  };
  const Case cases[] = {
      {{"double 2", "ok"}, "beta"},
      {{"double 2", "row 1", "ok"}, "beta/inner"},
      {{"double 2", "double 0", "row 3", "ok"}, chinese},
      {{"row 1", "cancel"}, std::nullopt},
      {{"path /beta/inner", "ok"}, "beta/inner"},
      {{"path /nope", "ok", "cancel"}, std::nullopt},
      {{"path /nope", "row 1", "ok"}, "Alpha"},
  };
  const std::string title = plat::text::GbkToUtf8("浏览文件夹");
  int listInk = -1, iconPixels = -1;
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    const Case& c = cases[i];
    xtest::Script script([&] {
      std::string id = xtest::FindWindow("^" + title + "$");
      if (id.empty() || !Xdo("windowactivate --sync " + id)) return false;
      xtest::Shot shot = xtest::GrabSettled(id);
      if (i == 0) {
        // Names and folder icons on the rows of Alpha, beta and 中文.
        int top = plat::ui::kFolderListTop + plat::ui::kFolderRowHeight;
        listInk = shot.Ink({plat::ui::kFolderListLeft, top, 200, 3 * plat::ui::kFolderRowHeight});
        iconPixels = 0;
        for (int y = top; y < top + 3 * plat::ui::kFolderRowHeight; ++y)
          for (int x = plat::ui::kFolderListLeft; x < plat::ui::kFolderListLeft + 22; ++x) {
            uint32_t p = shot.At(x, y);
            if ((p >> 16 & 0xFF) > 0xD0 && (p >> 8 & 0xFF) > 0xA0 && (p & 0xFF) < 0x80) ++iconPixels;
          }
        if (const char* dir = std::getenv("ORV_X11_SHOTS")) shot.Save(std::string(dir) + "/folder_box.ppm");
      }
      for (const std::string& a : c.actions) {
        bool ok = true;
        if (a == "ok" || a == "cancel") {
          ok = ClickBoxButton(id, a == "ok" ? 0 : 1, 2);
        } else if (a.rfind("path ", 0) == 0) {
          ok = Xdo("mousemove --window " + id + " 200 36 click 1") && Xdo("key End") &&
               Xdo("type --delay 20 '" + a.substr(5) + "'");
          xtest::GrabSettled(id);
        } else {
          // The X server takes a double click's presses in one request, with
          // no delay between them: a busy test thread would spread them, and
          // so would a starved server's late wake-up after a delay.
          int row = a.back() - '0';
          const xtest::Rect box = xtest::Geometry(id);
          ok = xtest::Clicks(box.x + plat::ui::kFolderListLeft + 40,
                             box.y + plat::ui::kFolderListTop + row * plat::ui::kFolderRowHeight +
                                 plat::ui::kFolderRowHeight / 2,
                             1, a.rfind("double", 0) == 0 ? 2 : 1, 0, 0);
          xtest::GrabSettled(id);  // the box has taken the clicks
        }
        if (!ok) return false;
      }
      return true;
    });
    std::optional<fs::path> picked = plat::ui::BrowseForFolder("请选择正确的游戏客户端目录", tree.path());
    EXPECT_TRUE(script.Join()) << i;
    std::optional<fs::path> expected;
    if (c.picked) expected = tree.path() / *c.picked;
    EXPECT_EQ(picked, expected) << i;
  }
  EXPECT_GE(listInk, 15);  // the three names
  EXPECT_GT(iconPixels, 3 * 60);
}

// Two clicks on a row are told apart by when they were pressed, not by when
// the box got round to them. The presses go with set server times, queued
// while a timer holds the loop; a slow program sleeps in that timer on every
// pass, so the frames that report the two clicks lie farther apart than a
// double click. Then a click on row 1 and "确定" show where the box is.
TEST_F(UiX11, FolderRowsDoubleClickByTheTimesOfTheirPresses) {
  namespace fs = std::filesystem;
  TempFolder tree;
  ASSERT_TRUE(fs::create_directories(tree.path() / "Alpha" / "inner"));
  struct Case {
    unsigned long gapMs;  // between the two presses, on the server's clock
    int slowPassMs;       // the program's sleep on each pass while it takes them
    const char* picked;   // relative to the tree
  };
  const Case cases[] = {
      {120, 700, "Alpha/inner"},  // a double click taken late opens the row
      {900, 0, "Alpha"},          // two slow clicks taken at once only select it
  };
  const std::string title = plat::text::GbkToUtf8("浏览文件夹");
  const int rowX = plat::ui::kFolderListLeft + 40;
  const int rowY = plat::ui::kFolderListTop + plat::ui::kFolderRowHeight + plat::ui::kFolderRowHeight / 2;
  std::atomic<bool> hold{false};
  std::atomic<bool> holding{false};
  std::atomic<int> slowPassMs{0};
  std::atomic<int> passes{0};
  plat::app::Timer loop(1, true, [&] {
    holding = hold.load();
    while (hold) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    holding = false;
    std::this_thread::sleep_for(std::chrono::milliseconds(slowPassMs.load()));
    ++passes;
  });
  unsigned long time = 0x80000000ul;  // far from the server's own clock
  for (const Case& c : cases) {
    SCOPED_TRACE(c.gapMs);
    time += 10000;
    xtest::Script script([&] {
      std::string id = xtest::FindWindow("^" + title + "$");
      if (id.empty() || !Xdo("windowactivate --sync " + id)) return false;
      xtest::GrabSettled(id);  // placed where it stays
      if (!Xdo("mousemove --window " + id + " " + std::to_string(rowX) + " " + std::to_string(rowY))) return false;
      hold = true;
      if (!xtest::WaitFor([&] { return holding.load(); })) {
        hold = false;
        return false;
      }
      bool sent = xtest::SendClick(id, rowX, rowY, time) && xtest::SendClick(id, rowX, rowY, time + c.gapMs);
      slowPassMs = c.slowPassMs;
      const int start = passes;
      hold = false;
      // Each click takes two frames; a pass builds at least one.
      bool taken = xtest::WaitFor([&] { return passes >= start + 6; });
      slowPassMs = 0;
      if (!sent || !taken || !Xdo("click 1")) return false;
      xtest::GrabSettled(id);
      return ClickBoxButton(id, 0, 2);
    });
    std::optional<fs::path> picked = plat::ui::BrowseForFolder("请选择正确的游戏客户端目录", tree.path());
    EXPECT_TRUE(script.Join());
    EXPECT_EQ(picked, std::optional<fs::path>(tree.path() / c.picked));
  }
}

}  // namespace

TEST_F(UiX11, AFormResizedBeforeItIsShownDrawsItsFirstFrameFromTheTop) {
  plat::ui::Form form("Resized", 300, 600);
  plat::image::Picture black;
  black.width = 300;
  black.height = 40;
  black.pixels.assign(300 * 40, 0xFF000000u);
  plat::ui::Picture bar(std::move(black));
  form.OnBuild = [&] { bar.Draw(0, 0); };
  form.Render();  // hidden, at its first size
  form.Window().SetClientSize(300, 380);
  form.Window().Show();
  std::string id = xtest::FindWindow("^Resized$");
  ASSERT_FALSE(id.empty());
  ASSERT_TRUE(xtest::WaitFor([&] { return xtest::Geometry(id).h == 380; }));
  form.Render();  // the first frame shown; nothing draws again before the grab
  xtest::Shot shot;
  ASSERT_TRUE(xtest::WaitFor([&] {
    shot = xtest::Grab(xtest::Geometry(id));
    return shot.area.h == 380 && shot.Ink({0, 0, 300, 380}) > 0;
  }));
  EXPECT_GE(shot.Ink({0, 0, 300, 40}), 300 * 40 * 9 / 10);
  EXPECT_EQ(shot.Ink({0, 40, 300, 340}), 0) << "drawn lower by the old height";
  if (HasFailure()) shot.Save(::testing::TempDir() + "resized_form.ppm");
}
