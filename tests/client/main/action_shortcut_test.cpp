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
  TDEdit edit;
  TDMemo memo;
  struct Case {
    const char* what;
    TDControl* focus;
    bool shown;
    ShiftState shift;
    bool acts;
  } cases[] = {
      {"no focus", nullptr, true, ssCtrl, true},
      {"edit", &edit, true, ssCtrl, false},
      {"memo", &memo, true, ssCtrl, false},
      {"hidden edit", &edit, false, ssCtrl, true},
      {"hidden memo", &memo, false, ssCtrl, true},
      {"no focus, no Ctrl", nullptr, true, 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    edit.Visible = memo.Visible = c.shown;
    FocusedControl = c.focus;
    log.clear();
    uint16_t key = 'M';
    m.FormKeyDown(key, c.shift);
    EXPECT_EQ(Logged("ToggleMiniMap"), c.acts);
    EXPECT_EQ(key, c.acts ? 0 : 'M');
    EXPECT_EQ(FocusedControl, c.focus);
  }
}

}  // namespace
