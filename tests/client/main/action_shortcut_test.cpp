// An action's shortcut key acts from the game; the same key typed into a
// shown edit or memo with the focus stays in it.

#include "client/main/hot_key_table.h"
#include "client/widgets/d_edit.h"
#include "client/widgets/d_memo.h"
#include "tests/client/main/input_fixture.h"

using namespace input_test;
using namespace plat::app;

namespace {

constexpr uint16_t kCtrl = 0x4000;  // a shortcut's Ctrl bit

class ActionShortcutTest : public InputTest {
 protected:
  ~ActionShortcutTest() override { FocusedControl = nullptr; }
};

TEST_F(ActionShortcutTest, AShortcutActsUnlessAShownEditHasTheFocus) {
  TfrmMain& m = InGame();
  const int map = static_cast<int>(THotKeyAction::ActMinMapKey);
  m.ActionShortcut[map] = 'M' | kCtrl;
  m.ActionEnabled[map] = true;
  TDControl window;
  TDEdit edit;
  TDMemo memo;
  edit.SetDParent(&window);
  memo.SetDParent(&window);
  struct Case {
    const char* what;
    TDControl* focus;
    bool shown;
    bool windowShown;
    ShiftState shift;
    bool acts;
  } cases[] = {
      {"no focus", nullptr, true, true, ssCtrl, true},
      {"edit", &edit, true, true, ssCtrl, false},
      {"memo", &memo, true, true, ssCtrl, false},
      {"hidden edit", &edit, false, true, ssCtrl, true},
      {"hidden memo", &memo, false, true, ssCtrl, true},
      {"edit in a hidden window", &edit, true, false, ssCtrl, true},
      {"memo in a hidden window", &memo, true, false, ssCtrl, true},
      {"no focus, no Ctrl", nullptr, true, true, 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    edit.Visible = memo.Visible = c.shown;
    window.Visible = c.windowShown;
    FocusedControl = c.focus;
    log.clear();
    uint16_t key = 'M';
    m.FormKeyDown(key, c.shift);
    EXPECT_EQ(Logged("ToggleMiniMap"), c.acts);
    EXPECT_EQ(key, c.acts ? 0 : 'M');
    EXPECT_EQ(FocusedControl, c.focus);
  }
  edit.SetDParent(nullptr);
  memo.SetDParent(nullptr);
}

// A shortcut of a disabled action does nothing and leaves the key to the
// game; enabled again, it acts.
TEST_F(ActionShortcutTest, ADisabledActionsShortcutLeavesTheKey) {
  TfrmMain& m = InGame();
  const int map = static_cast<int>(THotKeyAction::ActMinMapKey);
  m.ActionShortcut[map] = 'M' | kCtrl;
  for (bool enabled : {false, true}) {
    SCOPED_TRACE(enabled);
    m.ActionEnabled[map] = enabled;
    log.clear();
    uint16_t key = 'M';
    m.FormKeyDown(key, ssCtrl);
    EXPECT_EQ(Logged("ToggleMiniMap"), enabled);
    EXPECT_EQ(key, enabled ? 0 : 'M');
  }
}

}  // namespace
