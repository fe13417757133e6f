#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <imgui.h>
#include <imgui_internal.h>

#include "tests/platform/app_events.h"
#include "tests/support/leak_check.h"
#include "tests/support/peak_allocation.h"

#include "platform/app/application.h"
#include "platform/app/timer.h"
#include "platform/clock/clock.h"
#include "platform/font/font.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/cjk_font.h"
#include "platform/ui/controls.h"
#include "platform/text/text.h"
#include "platform/ui/form.h"

namespace {

TEST(UiForm, FindsAChineseFont) {
  auto font = plat::ui::FindCjkFont();
  ASSERT_TRUE(font.has_value());
  EXPECT_FALSE(font->path.empty());
}

// The font file is mapped once for the whole process: the forms' atlas and
// the text faces read it in place, and a form copies none of it.
TEST(UiForm, FontFileIsMappedOnceAndNotCopied) {
  LeakCheckPause driverAllocations;
  auto file = plat::ui::FindCjkFont();
  ASSERT_TRUE(file.has_value());
  ASSERT_TRUE(plat::font::Font::Open("宋体", 12, 0));
  ASSERT_TRUE(plat::font::Font::Open("宋体", 16, plat::font::kBold));
  plat::app::Application app;
  std::optional<std::size_t> peak;
  {
    test_support::PeakAllocation allocation;
    plat::ui::Form form("设置", 200, 100);
    peak = allocation.Peak();
  }
  if (peak) {
    EXPECT_LT(*peak, std::filesystem::file_size(file->path) / 2) << "the font file was copied";
  }
  std::ifstream maps("/proc/self/maps");
  int mappings = 0;
  for (std::string line; std::getline(maps, line);)
    mappings += line.size() > file->path.size() && line.ends_with(" " + file->path);
  EXPECT_EQ(mappings, 1);
}

// Every control drawn offscreen for a few frames, with Chinese texts that
// make the font grow between frames; untouched controls report no change.
TEST(UiForm, BuildsEveryControlOffscreen) {
  LeakCheckPause driverAllocations;  // the GL driver keeps some for the process
  plat::app::Application app;
  plat::ui::Form form("设置", 300, 400);
  form.Window().Show();
  bool check = true;
  int combo = 1;
  int32_t number = 7;
  int32_t color = 0x00FF8000;
  bool flag = false;
  std::string name = "名字";
  std::string password = "pw";
  int changes = 0;
  int frames = 0;
  form.OnBuild = [&] {
    using namespace plat::ui;
    ++frames;
    if (BeginMenu("配置文件")) {
      changes += MenuItem("保存配置文件");
      EndMenu();
    }
    Label("游戏窗口设置");
    changes += CheckBox("游戏开发模式", check);
    changes += Button("解锁");
    SameLine();
    changes += Button("disabled", false);
    changes += Combo("服务器", combo, {"一区", "二区"});
    ProgressBar(0.5f, "50%");
    changes += InputText("密码", password, 19, true);
    BeginGroup("控件列表", 80);
    TreeNodeState root = TreeNode("窗口(DWin)", &frames, true, false);
    changes += root.clicked;
    if (root.open) {
      changes += TreeNode("按钮(DButton)", &combo, false, true).clicked;
      TreePop();
      TreePop();
    }
    EndGroup();
    if (BeginInspector("props", 120)) {
      InspectorCategory("基本属性");
      changes += InspectBool("窗体显示", flag);
      changes += InspectInt("X", number);
      changes += InspectColor("底部颜色", color);
      changes += InspectText("说明文字", name, 60);
      EndInspector();
    }
    StatusBar({{"控件类型:TDButton", 120}, {"", 160}});
  };
  for (int i = 0; i < 3; ++i) {
    app.ProcessMessages();
    form.Render();
  }
  EXPECT_EQ(frames, 3);
  EXPECT_EQ(changes, 0);
  EXPECT_EQ(number, 7);
  EXPECT_EQ(color, 0x00FF8000);
  EXPECT_EQ(name, "名字");
}

}  // namespace

namespace {

// Typed text past the byte limit: the box keeps what fits, cut on a GBK
// character boundary, shows exactly that (its editing state holds the same
// text) and reports one change, none on the frames after.
TEST(UiForm, TextBoxKeepsAndShowsTheCutTextAndReportsOneChange) {
  struct Case {
    std::string typed;  // UTF-8, as the window system sends it
    std::size_t limit;
    std::string kept;  // GBK
  };
  const Case cases[] = {
      {"abcdef", 4, "abcd"},
      {plat::text::GbkToUtf8("a中文"), 4, "a中"},
      {plat::text::GbkToUtf8("ab中"), 3, "ab"},
  };
  LeakCheckPause driverAllocations;
  app_test::KeepVideoLoaded();
  plat::app::Application app;
  for (const Case& c : cases) {
    plat::ui::Form form("text", 200, 80);
    form.Window().Show();
    std::string value;
    int changes = 0;
    int frames = 0;
    std::string shown;
    form.OnBuild = [&] {
      if (frames++ == 0) ImGui::SetKeyboardFocusHere();
      changes += plat::ui::InputText("##t", value, c.limit);
      ImGuiInputTextState* state = ImGui::GetInputTextState(ImGui::GetItemID());
      if (state) shown = std::string(state->TextA.Data, static_cast<std::size_t>(state->CurLenA));
    };
    form.Render();
    form.Render();
    app_test::Text(form.Window(), c.typed);
    for (int i = 0; i < 4; ++i) {
      app.ProcessMessages();
      form.Render();
    }
    EXPECT_EQ(value, c.kept) << c.typed;
    EXPECT_EQ(shown, plat::text::GbkToUtf8(c.kept)) << c.typed;
    EXPECT_EQ(changes, 1) << c.typed;
  }
}

}  // namespace

namespace {

// Keystrokes that arrive faster than frames, as a loaded machine delivers
// them: every press counts once and in order, characters and editing keys
// alike.
TEST(UiForm, TextBoxTakesKeystrokesQueuedBetweenFramesInOrder) {
  LeakCheckPause driverAllocations;
  app_test::KeepVideoLoaded();
  plat::app::Application app;
  plat::ui::Form form("text", 200, 80);
  form.Window().Show();
  std::string value;
  int frames = 0;
  form.OnBuild = [&] {
    if (frames++ == 0) ImGui::SetKeyboardFocusHere();
    plat::ui::InputText("##t", value, 16);
  };
  form.Render();
  form.Render();
  auto type = [&](SDL_Keycode key, const char* text) {
    app_test::Key(form.Window(), key);
    if (text) app_test::Text(form.Window(), text);
    app_test::Key(form.Window(), key, 0, false);
  };
  for (const char* c : {"a", "b", "c"}) type(SDL_GetKeyFromName(c), c);
  type(SDLK_BACKSPACE, nullptr);
  type(SDLK_BACKSPACE, nullptr);
  type(SDLK_x, "x");
  type(SDLK_b, "b");
  for (int i = 0; i < 20; ++i) {
    app.ProcessMessages();
    form.Render();
  }
  EXPECT_EQ(value, "axb");
}

}  // namespace

namespace {

// The owner of a waiting input box goes away (a timer destroys it); the box
// still ends on Escape, and nothing touches the gone owner.
TEST(UiForm, InputBoxOutlivesItsOwner) {
  LeakCheckPause driverAllocations;
  app_test::KeepVideoLoaded();
  plat::clock::ManualClock clock;
  plat::app::Application app;
  auto owner = std::make_unique<plat::ui::Form>("owner", 200, 80);
  owner->Window().Show();
  int ticks = 0;
  plat::app::Timer timer(50, true, [&] {
    if (++ticks == 1) {
      owner.reset();
    } else if (plat::app::Window* box = app.ModalWindow()) {
      app_test::Key(*box, SDLK_ESCAPE);
      app_test::Key(*box, SDLK_ESCAPE, 0, false);
    }
  });
  std::optional<std::string> typed = plat::ui::InputBox("box", "prompt", "text", false, 16, &owner->Window());
  EXPECT_FALSE(typed.has_value());
  EXPECT_EQ(owner, nullptr);
  EXPECT_GE(ticks, 2);
  EXPECT_EQ(app.ModalWindow(), nullptr);
}

// A frame that draws what is on show already is built but not drawn and
// shown again; a changed text is; without the shortcut every frame is.
TEST(UiForm, AFrameThatDrawsWhatIsOnShowIsNotShownAgain) {
  LeakCheckPause driverAllocations;
  app_test::KeepVideoLoaded();
  plat::app::Application app;
  plat::ui::Form form("still", 200, 80);
  form.Window().Show();
  std::string text = "one";
  int built = 0;
  form.OnBuild = [&] {
    ++built;
    plat::ui::Label(text);
  };
  form.Render();
  ASSERT_EQ(form.FramesShown(), 1);
  form.Render();
  EXPECT_EQ(form.FramesShown(), 1);
  EXPECT_TRUE(form.Settled());
  text = "two";
  form.Render();
  EXPECT_EQ(form.FramesShown(), 2);
  EXPECT_FALSE(form.Settled());
  plat::ui::FormShortcuts = false;
  form.Render();
  plat::ui::FormShortcuts = true;
  EXPECT_EQ(form.FramesShown(), 3);
  EXPECT_EQ(built, 4);
}

}  // namespace
