// Leaving the game as the player does (Alt+X) and the gate's reconnect hide
// every window the game families made, found by walking the dialog form.

#include <set>

#include "client/main/main_window.h"
#include "client/main/server_idents.h"
#include "client/scenes/login_scene.h"
#include "client/windows/features/assistant_window.h"
#include "client/widgets/d_control.h"
#include "client/windows/frm_dlg.h"
#include "client/windows/login_windows.h"
#include "client/windows/select_chr_windows.h"
#include "tests/client/main/session_fixture.h"

using namespace session_test;

namespace {

class LeaveGame : public ClientSession {
 protected:
  // The form's top-level widgets that are no pre-game window.
  static std::vector<TDControl*> GameWidgets() {
    const TLoginWindows& l = *FrmDlg->LoginWindows;
    const TSelectChrWindows& s = *FrmDlg->SelectChrWindows;
    const std::set<const TDControl*> pregame = {&l.DLOGO,    &l.DSelServerDlg, &l.DLogIn,       &l.DNewAccount,
                                                &l.DChgPw,   &l.DWCheckNum,    &s.DSelectChr,   &s.DCreateChr,
                                                &s.dwRecoverChr, &FrmDlg->DMsgDlg};
    std::set<const TDControl*> edits;
    for (const auto& e : LoginScene->Edits()) edits.insert(e.get());
    std::vector<TDControl*> out;
    for (TDControl* c : FrmDlg->DBackground.DControls)
      if (!pregame.count(c) && !edits.count(c)) out.push_back(c);
    return out;
  }
  // Shows every hidden game widget; those it showed.
  static std::vector<TDControl*> ShowAll() {
    std::vector<TDControl*> opened;
    for (TDControl* c : GameWidgets())
      if (!c->Visible) {
        c->SetVisible(true);
        opened.push_back(c);
      }
    return opened;
  }
  static std::string StillShown(const std::vector<TDControl*>& Widgets) {
    std::string names;
    for (TDControl* c : Widgets)
      if (c->Visible) names += c->Name + " ";
    return names;
  }
};

TEST_F(LeaveGame, AltXHidesEveryWindowOfEveryFamily) {
  Start();
  const std::vector<Step> steps = SessionSteps();
  ASSERT_EQ(Play({steps[0], steps[1], steps[2], steps[3]}), "");
  ASSERT_GT(ShowAll().size(), 60u);
  AssistantWindow()->DAutoMagic->Hint = "雷电术";
  ASSERT_TRUE(LogOut());
  EXPECT_EQ(StillShown(GameWidgets()), "");
  EXPECT_EQ(AssistantWindow()->DAutoMagic->Hint, "");
}

// The gate's switch keeps the player in the game and the bottom bar up; what
// the player opened goes.
TEST_F(LeaveGame, AGateReconnectHidesEveryWindowThePlayerOpened) {
  Start();
  const std::vector<Step> steps = SessionSteps();
  ASSERT_EQ(Play({steps[0], steps[1], steps[2], steps[3]}), "");
  const std::vector<TDControl*> opened = ShowAll();
  ASSERT_GT(opened.size(), 60u);
  const int logins = Count(Gate::Game, test_support::kRunLogin);
  const std::string to = "127.0.0.1/" + std::to_string(gate->port(Gate::Game));
  ASSERT_TRUE(gate->Push(Gate::Game, {test_support::TextMsg(SC_SWITCH_GATE, to)}));
  // The new gate gets the login again once the windows are reset.
  ASSERT_TRUE(Pump([&] { return Count(Gate::Game, test_support::kRunLogin) > logins; }));
  EXPECT_EQ(StillShown(opened), "");
}

}  // namespace
