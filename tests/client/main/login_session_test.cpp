// The login scene's road with the client as the program builds it: a login
// gate that sends its server list before it is asked, and the server's
// answers to the account windows.

#include "client/main/server_idents.h"
#include "client/widgets/d_edit.h"
#include "tests/client/main/session_fixture.h"

using namespace session_test;

namespace {

class LoginSession : public ClientSession {
 protected:
  // The login gate sends its list as soon as the client connects, before
  // the logo's request; a login after it is answered as after the logo's.
  void ListOnConnect() {
    test_support::GateRule& early = script.Prepend(test_support::When(
        Gate::Login, test_support::kOnConnect, {test_support::TextMsg(SC_LOGIN_ACCEPTED, "{server}/1/", 0, 0, 0, 1)}));
    early.set_vars = {{"listed", "1"}};
  }
  bool Shown(const char* Name) { return session_form::Shown(session_form::Control(Name)); }
};

// The list is drawn over the login scene at once and the player's first
// click on its button picks the server; the login goes through.
TEST_F(LoginSession, AServerListSentOnConnectIsShownAndTakesTheFirstClick) {
  ListOnConnect();
  Start();
  ASSERT_TRUE(ToLoginScene());
  ASSERT_TRUE(Pump([&] { return Shown("DSServer1"); }));
  Settle(20);
  EXPECT_FALSE(Shown("DLOGO")) << "the list is what is drawn";
  TDControl* button = session_form::Control("DSServer1");
  ASSERT_NE(button, nullptr);
  Click(session_form::CenterX(*button), session_form::CenterY(*button));
  ASSERT_TRUE(Pump([&] { return Shown("DEdId"); })) << "the first click picks the server";
  EXPECT_FALSE(Shown("DSelServerDlg"));
  EXPECT_TRUE(LogIn());
  EXPECT_EQ(Count(Gate::Login, CS_LOGIN), 1);
  EXPECT_EQ(Count(Gate::Login, CS_LOGO_CLICK), 0) << "the list is not asked for again";
  EXPECT_TRUE(shownBoxes.empty()) << shownBoxes.front();
}

// While the login gate lets the client wait, the login scene is what is
// drawn, under the logo and once the logo has gone.
TEST_F(LoginSession, TheLoginSceneIsDrawnWhileTheLoginGateIsLate) {
  holdLoginConnections = true;
  Start();
  ASSERT_TRUE(Pump([&] { return !main->FirstActivationPending && Shown("DLOGO"); }));
  EXPECT_EQ(Current(), LoginScene.get());
  PressKey(plat::app::VK_SPACE, ' ');
  Settle(50);
  ASSERT_FALSE(main->SocketConnected);
  ASSERT_FALSE(Shown("DLOGO"));
  EXPECT_EQ(Current(), LoginScene.get());
}

// An account id already taken: the refusal names the id the player typed,
// and the account window opens again with it, for the player to change.
TEST_F(LoginSession, ARefusedNewAccountNamesTheIdTypedAndKeepsItInItsField) {
  Start();
  ASSERT_TRUE(ToLoginScene());
  ASSERT_TRUE(ChooseServer());
  ASSERT_TRUE(ClickControl("DLoginNew"));
  const std::string id = test_support::kDemoAccount;
  const std::pair<TLoginEdit, std::string> fields[] = {
      {leAccount, id},         {lePassword, "pass1"},         {leConfirm, "pass1"}, {leFullName, "LiLei"},
      {leEMail, ""},           {leMobilePhone, "13800000000"}, {leQuestion, "q"},    {leAnswer, "a"}};
  for (const auto& [e, text] : fields) {
    ASSERT_EQ(FocusedControl, &LoginScene->Edit(e)) << "field " << e;
    Type(text);
    PressKey(plat::app::VK_TAB, '\t');
  }
  ASSERT_TRUE(ClickControl("DNewAccountOk"));
  ASSERT_TRUE(Got(Gate::Login, CS_CREATE_ACCOUNT));
  ASSERT_TRUE(Pump([&] { return !shownBoxes.empty(); }));
  EXPECT_EQ(shownBoxes.front().rfind("\"" + id + "\"这个帐号已注册.", 0), 0u) << shownBoxes.front();
  EXPECT_TRUE(Pump([&] { return Shown("DNewAccount"); }));
  EXPECT_EQ(LoginScene->Edit(leAccount).GetText(), id);
  EXPECT_TRUE(LoginScene->Edit(leAccount).Enabled);
}

}  // namespace
