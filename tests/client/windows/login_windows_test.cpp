/*
 * Checks the login windows through the real form: the logo, the choice of a server, the login
 * fields and the check code. FormCreate builds the windows and hands their widgets to the global
 * LoginScene; the tests then call the widgets' own handlers and read Visible, FocusedControl and
 * the calls recorded in requests. ServerList, ServerName and FocusedControl are globals too, so
 * the fixture clears them after each test. Time passes only when a test advances the manual clock.
 */
#include "client/windows/login_windows.h"

#include <gtest/gtest.h>

#include <string>

#include "client/scenes/login_scene.h"
#include "client/state/client_globals.h"
#include "client/state/screen_globals.h"
#include "client/windows/frm_dlg.h"
#include "platform/clock/clock.h"
#include "tests/client/scenes/login_requests_double.h"

namespace {

class LoginWindowsTest : public ::testing::Test {
 protected:
  LoginWindowsTest() {
    // The scene and its Requests come before FormCreate, which fills in the scene's Forms and the
    // parents of its edits.
    LoginScene = std::make_unique<TLoginScene>();
    LoginScene->Requests = &requests;
    form.FormCreate();
  }
  ~LoginWindowsTest() override {
    // FocusedControl may point at a widget of the form, so it is cleared before the form is
    // destroyed. The scene goes last, as it holds pointers to those widgets and the form may still
    // reach for it.
    FocusedControl = nullptr;
    ServerList.clear();
    ServerName.clear();
    form.FormDestroy();
    LoginScene.reset();
  }
  TLoginWindows& W() { return *form.LoginWindows; }

  // Declared before the form, so the clock is there when the form is constructed and outlives it.
  plat::clock::ManualClock clock{1000};
  RecordingPregameRequests requests;
  TFrmDlg form{nullptr};
};

// Right after FormCreate only the logo is showing. The form also knows its widgets by name, and
// the scene's pointers lead to the very same objects.
TEST_F(LoginWindowsTest, TheFormMakesTheWindowsAndHandsTheSceneItsWidgets) {
  EXPECT_TRUE(W().DLOGO.Visible);
  EXPECT_FALSE(W().DLogIn.Visible || W().DSelServerDlg.Visible || W().DNewAccount.Visible);
  EXPECT_EQ(form.FindControl("DEdPasswd"), &W().DEdPasswd);
  EXPECT_EQ(W().DEdPasswd.PasswordChar, '*');
  EXPECT_EQ(LoginScene->Forms.DEdId, &W().DEdId);
  // The account fields lie on their windows, drawn and hit over them.
  EXPECT_EQ(LoginScene->Edit(leAccount).DParent, &W().DNewAccount);
  EXPECT_EQ(LoginScene->Edit(leChgConfirm).DParent, &W().DChgPw);
  LoginScene->ShowForm(1);
  form.HideHostEdits();  // the account edits hide around a modal loop
  EXPECT_FALSE(LoginScene->Edit(leAccount).Visible);
  form.RestoreHostEdits();
  EXPECT_TRUE(LoginScene->Edit(leAccount).Visible);
}

// One server puts its button at 204 and two put theirs at 190 and 235; with four or six the tops
// are left alone. No servers, or seven, show no buttons, yet the dialog itself still opens.
TEST_F(LoginWindowsTest, ServerButtonsByTheNumberOfServers) {
  struct Case {
    int servers, shown, top1, top2;
  };
  const Case cases[] = {{1, 1, 204, -1}, {2, 2, 190, 235}, {4, 4, -1, -1}, {6, 6, -1, -1}, {7, 0, -1, -1}, {0, 0, -1, -1}};
  for (const Case& c : cases) {
    ServerList.assign(static_cast<size_t>(c.servers), "s");
    // -1 marks a top that ShowServerButtons didn't touch, so the cases can tell "left alone" from
    // "placed".
    for (auto& b : W().DSServer) b.GTop = -1;
    // Hidden first, so that the check below proves ShowServerButtons opens it each time.
    W().DSelServerDlg.SetVisible(false);
    W().ShowServerButtons();
    EXPECT_TRUE(W().DSelServerDlg.Visible);
    int shown = 0;
    for (auto& b : W().DSServer) shown += b.Visible;
    EXPECT_EQ(shown, c.shown) << c.servers;
    EXPECT_EQ(W().DSServer[0].GTop, c.top1) << c.servers;
    EXPECT_EQ(W().DSServer[1].GTop, c.top2) << c.servers;
  }
}

TEST_F(LoginWindowsTest, AServerChosenShowsTheLoginWindow) {
  ServerList = {"一区", "二区"};
  W().ShowServerButtons();
  W().DSServer[3].OnClick(&W().DSServer[3], 0, 0);  // no entry: nothing
  EXPECT_TRUE(W().DSelServerDlg.Visible);
  // The button's index is the index in ServerList: button 1 picks the second name.
  W().DSServer[1].OnClick(&W().DSServer[1], 0, 0);
  EXPECT_FALSE(W().DSelServerDlg.Visible);
  EXPECT_EQ(ServerName, "二区");
  EXPECT_TRUE(W().DLogIn.Visible && W().DEdId.Visible);
  EXPECT_EQ(FocusedControl, &W().DEdId);
}

TEST_F(LoginWindowsTest, EnterAndTabInTheLoginEdits) {
  LoginScene->ShowLoginForm();
  uint16_t key = plat::app::VK_TAB;
  W().DEdId.OnKeyDown(&W().DEdId, key, 0);
  EXPECT_EQ(FocusedControl, &W().DEdPasswd);
  W().DEdId.SetText("demo");
  // The handler takes the key by reference and sets it to 0 once it has used it, so the key is
  // filled in again before each call.
  key = plat::app::VK_RETURN;
  W().DEdId.OnKeyDown(&W().DEdId, key, 0);  // only the account: on to the password
  EXPECT_EQ(FocusedControl, &W().DEdPasswd);
  EXPECT_TRUE(requests.calls.empty());
  W().DEdPasswd.SetText("demo123");
  key = plat::app::VK_RETURN;
  W().DEdPasswd.OnKeyDown(&W().DEdPasswd, key, 0);
  EXPECT_EQ(requests.calls, std::vector<std::string>{"SendLogin demo/demo123"});
}

// Each paint more than a second after the last adds one count. Eight leave the logo up; the ninth
// hides it and sends "SendLogoClick", so the click that follows must not send a second one.
TEST_F(LoginWindowsTest, TheLogoLeavesAfterNineCountsOrAtOnceOnAClick) {
  for (int i = 0; i < 8; ++i) {
    clock.Advance(1001);
    W().DLOGODirectPaint(&W().DLOGO, nullptr);
  }
  EXPECT_TRUE(W().DLOGO.Visible);
  clock.Advance(1001);
  W().DLOGODirectPaint(&W().DLOGO, nullptr);
  EXPECT_FALSE(W().DLOGO.Visible);
  W().DLOGOClick();  // gone already: nothing more is sent
  EXPECT_EQ(requests.calls, std::vector<std::string>{"SendLogoClick"});
}

TEST_F(LoginWindowsTest, CheckCodeTakesLettersAndDigitsOnly) {
  // The list tests the ends of each range and the characters next to them: '/' and ':' lie around
  // the digits, '@' and '[' around the capitals, '`' and '{' around the small letters. Backspace
  // (8) and Enter (13) must pass as well, while Tab (9) is dropped.
  const std::pair<char, bool> keys[] = {{'7', true},  {'0', true},  {'9', true},  {'/', false}, {':', false},
                                        {'a', true},  {'z', true},  {'`', false}, {'{', false}, {'A', true},
                                        {'Z', true},  {'@', false}, {'[', false}, {'-', false}, {'\xD6', false},
                                        {8, true},    {13, true},   {9, false}};
  for (const auto& [key, kept] : keys) {
    // The handler drops a character by setting it to 0, so it works on a copy of the table's
    // entry.
    char k = key;
    W().DEditCheckNumKeyPress(&W().DEditCheckNum, k);
    EXPECT_EQ(k != 0, kept) << int(key);
  }
  EXPECT_EQ(W().DEditCheckNum.MaxLength, 8);
  W().DEditCheckNum.SetText("ab12");
  uint16_t enter = plat::app::VK_RETURN;
  W().DEditCheckNum.OnKeyDown(&W().DEditCheckNum, enter, 0);
  W().DCheckNumClose.OnClick(&W().DCheckNumClose, 0, 0);
  EXPECT_EQ(requests.calls, (std::vector<std::string>{"SendCheckNum ab12", "CloseMainWindow"}));
}

// Tab goes from each login field to the other. Enter goes to the first
// field still empty and sends the login once both are filled.
TEST_F(LoginWindowsTest, TabAndEnterStepBetweenTheLoginFields) {
  LoginScene->ShowLoginForm();
  TDEdit* id = &W().DEdId;
  TDEdit* pass = &W().DEdPasswd;
  // Each row sets both texts afresh, so the rows don't build on each other. With only the password
  // filled, Enter goes back to the account field, even from the password field.
  const struct {
    TDEdit* from;
    uint16_t key;
    const char *account, *password;
    TDEdit* focused;
  } steps[] = {{id, plat::app::VK_TAB, "", "", pass},       {pass, plat::app::VK_TAB, "", "", id},
               {pass, plat::app::VK_RETURN, "", "", id},    {pass, plat::app::VK_RETURN, "", "x", id},
               {id, plat::app::VK_RETURN, "demo", "", pass}, {pass, plat::app::VK_TAB, "demo", "", id}};
  for (const auto& s : steps) {
    SCOPED_TRACE(testing::Message() << s.from->Name << " " << s.key << " " << s.account << "/" << s.password);
    W().DEdId.SetText(s.account);
    W().DEdPasswd.SetText(s.password);
    // The focus starts on the field that gets the key, so a wrong handler can't pass on the focus
    // left by the row before.
    s.from->SetFocus();
    uint16_t key = s.key;
    s.from->OnKeyDown(s.from, key, 0);
    EXPECT_EQ(key, 0);
    EXPECT_EQ(FocusedControl, s.focused);
  }
  // No row has both fields filled, so no login may have been sent.
  EXPECT_TRUE(requests.calls.empty());
}

}  // namespace
