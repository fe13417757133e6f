// A new player's first minutes with the client as the program builds it:
// keys typed before the game, the chat line, the bottom bar's buttons and
// labels, driven through the main window's key and mouse events.

#include "client/main/action_pipeline.h"
#include "client/state/data_loaders.h"
#include "client/state/state_item_image.h"
#include "client/state/world_values.h"
#include "client/windows/bar_family.h"
#include "client/windows/frm_dlg.h"
#include "tests/client/main/session_fixture.h"

using namespace session_test;

namespace {

class FirstMinutes : public ClientSession {
 protected:
  // Types text as keys: a key-down and the character of each.
  void Keys(const std::string& Text) {
    for (char ch : Text) {
      const char up = ch >= 'a' && ch <= 'z' ? static_cast<char>(ch - 'a' + 'A') : ch;
      PressKey(static_cast<uint16_t>(up), ch);
    }
  }
  bool ChatShown() { return session_form::Shown(session_form::Control("DEditsay")); }
  // Every message the gates got, for failure texts.
  std::string Sent() {
    std::ostringstream s;
    for (const auto& r : gate->Messages()) s << static_cast<int>(r.gate) << ":" << r.header.Ident << " " << r.text << "; ";
    return s.str();
  }
  std::vector<std::string> ChatTexts() {
    std::vector<std::string> out;
    for (const auto& r : gate->Messages())
      if (r.header.Ident == CS_CHAT) out.push_back(r.text);
    return out;
  }
};

TEST_F(FirstMinutes, KeysBeforeTheGameSendNothingAndTheChatLineKeepsWhatIsTyped) {
  Start();
  ASSERT_TRUE(ToLoginScene());
  EXPECT_FALSE(ChatShown());
  // At the logo a space only closes the logo; at the server list typed keys
  // and Enter go nowhere, nor in the selection.
  Pump([&] { return session_form::Shown(session_form::Control("DLOGO")); });
  PressKey(plat::app::VK_SPACE, ' ');
  ASSERT_TRUE(Got(Gate::Login, CS_LOGO_CLICK));
  Keys("hello\r");
  ASSERT_TRUE(ClickControl("DSServer1"));
  ASSERT_TRUE(Pump([&] { return session_form::Shown(session_form::Control("DEdId")); }));
  Settle(50);
  EXPECT_EQ(Count(Gate::Login, CS_CHAT), 0) << Sent();
  EXPECT_FALSE(ChatShown());
  ASSERT_TRUE(LogIn());
  Keys("xyz\r");
  ASSERT_TRUE(EnterGame());
  EXPECT_FALSE(ChatShown());
  EXPECT_TRUE(ChatTexts().empty()) << Sent();

  // In the game the first Enter opens the chat line, which keeps every key
  // typed into it (no hot key fires meanwhile) and says it with Enter.
  PressKey(plat::app::VK_RETURN, '\r');
  ASSERT_TRUE(ChatShown());
  Keys("hello all fun");
  PressKey(plat::app::VK_RETURN, '\r');
  ASSERT_TRUE(Got(Gate::Game, CS_CHAT));
  EXPECT_EQ(ChatTexts(), std::vector<std::string>{"hello all fun"});
  EXPECT_FALSE(ChatShown());
  EXPECT_EQ(Count(Gate::Game, CS_PET_DEATH), 0) << Sent();
  // With the line closed, F is the hot key again.
  PressKey('F', 'f');
  EXPECT_TRUE(Got(Gate::Game, CS_PET_DEATH));
}

}  // namespace

// Every button and label of the bottom bar, clicked in the game: the player
// does not move, and the keyboard still works afterwards (Enter opens the
// chat line, Escape closes it). The bar's logout and exit ask first and are
// left out.
TEST_F(FirstMinutes, BarClicksNeitherWalkNorTakeTheKeyboard) {
  Start();
  const std::vector<Step> steps = SessionSteps();
  ASSERT_EQ(Play({steps[0], steps[1], steps[2], steps[3]}), "");
  std::vector<TDControl*> controls;
  for (const char* parent : {"DBottom", "DBottomStrs"}) {
    TDControl* p = session_form::Control(parent);
    ASSERT_TRUE(p) << parent;
    for (TDControl* c : p->DControls)
      if (c->Visible && c->Name != "DBotLogout" && c->Name != "DBotExit" && c->Name != "DEditsay" &&
          c->GWidth > 0 && c->GHeight > 0)
        controls.push_back(c);
  }
  ASSERT_GT(controls.size(), 20u);
  const int x = PlayerActor->X, y = PlayerActor->Y;
  for (TDControl* c : controls) {
    if (!session_form::Shown(c)) continue;
    // The release ends any walk, so the press is looked at while held.
    Press(session_form::CenterX(*c), session_form::CenterY(*c));
    EXPECT_EQ(MoveTargetX, -1) << c->Name;
    Release(session_form::CenterX(*c), session_form::CenterY(*c));
    Settle(30);
    // The option button opens the assistant window, which keeps Enter for
    // itself while it shows; F12 closes it again.
    if (session_form::Shown(session_form::Control("DWNewVyrAssistant"))) {
      PressKey(plat::app::VK_F12);
      EXPECT_FALSE(session_form::Shown(session_form::Control("DWNewVyrAssistant"))) << c->Name;
    }
    PressKey(plat::app::VK_RETURN, '\r');
    EXPECT_TRUE(ChatShown()) << "Enter after a click on " << c->Name;
    PressKey(plat::app::VK_ESCAPE, 27);
    EXPECT_FALSE(ChatShown()) << c->Name;
  }
  Settle(200);
  EXPECT_EQ(Count(Gate::Game, CS_WALK) + Count(Gate::Game, CS_RUN), 0) << Sent();
  EXPECT_EQ(PlayerActor->X, x);
  EXPECT_EQ(PlayerActor->Y, y);
  // The bar kept its place under the auction buttons at the right edge,
  // which are drawn over its panel and asked for a press before it.
  const auto& order = FrmDlg->DBackground.DControls;
  const auto at = [&](const char* name) {
    return std::find(order.begin(), order.end(), session_form::Control(name)) - order.begin();
  };
  for (const char* name : {"DButtonSell", "DButtonSellItem"}) EXPECT_GT(at(name), at("DBottom")) << name;
  // Alt+X still reaches the game.
  EXPECT_TRUE(LogOut());
}

// What the demo game's guide promises once the game is entered: the bar's
// stall button, the worn gear on the state window's figure and the mini map's
// labels of the village.
TEST_F(FirstMinutes, TheDemoGameShowsWhatItsGuideDescribes) {
  Start();
  const std::vector<Step> steps = SessionSteps();
  ASSERT_EQ(Play({steps[0], steps[1], steps[2], steps[3]}), "");
  EXPECT_TRUE(session_form::Shown(session_form::Control("DBooth")));
  EXPECT_TRUE(StallAllowYuanbao);
  for (const int slot : {0, 1}) {
    ASSERT_FALSE(ItemIsEmpty(EquipItems[slot])) << slot;
    int px = 0, py = 0;
    EXPECT_NE(GetStateItemImage(EquipItems[slot].Def.Look, px, py), nullptr) << slot;
  }
  EXPECT_EQ(MapTitle, "演示村");
  EXPECT_TRUE(std::any_of(MapDescs.begin(), MapDescs.end(), [](const TextMapName& d) { return d.MapName == MapTitle; }));
}

namespace {

// The new-account window of the login scene, used with the keyboard: Tab and
// Shift+Tab move between its fields in order, OK sends the account and the
// server's answer is shown; the login window comes back.
TEST_F(FirstMinutes, NewAccountFromTheLoginScene) {
  Start();
  ASSERT_TRUE(ToLoginScene());
  ASSERT_TRUE(ChooseServer());
  ASSERT_TRUE(ClickControl("DLoginNew"));
  ASSERT_TRUE(session_form::Shown(session_form::Control("DNewAccount")));
  auto edit = [](TLoginEdit e) { return &LoginScene->Edit(e); };
  for (int e = leAccount; e <= leAnswer; ++e)
    EXPECT_TRUE(session_form::Shown(edit(static_cast<TLoginEdit>(e)))) << "field " << e;
  EXPECT_EQ(FocusedControl, edit(leAccount));
  const std::pair<TLoginEdit, std::string> fields[] = {
      {leAccount, "newbie1"}, {lePassword, "pass1"},     {leConfirm, "pass1"}, {leFullName, "LiLei"},
      {leEMail, ""},          {leMobilePhone, "13800000000"}, {leQuestion, "q"},     {leAnswer, "a"}};
  for (const auto& [e, text] : fields) {
    EXPECT_EQ(FocusedControl, edit(e)) << "Tab reaches field " << e;
    Type(text);
    PressKey(plat::app::VK_TAB, '\t');
  }
  EXPECT_EQ(FocusedControl, edit(leAccount)) << "Tab from the last field goes round";
  PressKey(plat::app::VK_TAB, '\t', plat::app::ssShift);
  EXPECT_EQ(FocusedControl, edit(leAnswer)) << "Shift+Tab goes back";
  EXPECT_EQ(LoginScene->Edit(leAccount).GetText(), "newbie1");
  EXPECT_EQ(LoginScene->Edit(leMobilePhone).GetText(), "13800000000");
  ASSERT_TRUE(ClickControl("DNewAccountOk"));
  ASSERT_TRUE(Got(Gate::Login, CS_CREATE_ACCOUNT));
  ASSERT_TRUE(Pump([&] { return !shownBoxes.empty(); }));
  EXPECT_NE(shownBoxes.front().find("帐号已创建成功"), std::string::npos) << shownBoxes.front();
  EXPECT_TRUE(Pump([&] { return session_form::Shown(session_form::Control("DLogIn")); }));
  EXPECT_FALSE(session_form::Shown(session_form::Control("DNewAccount")));
  // The account made logs in.
  ASSERT_TRUE(ClickControl("DEdId"));
  Type("newbie1");
  ASSERT_TRUE(ClickControl("DEdPasswd"));
  Type("pass1");
  PressKey(plat::app::VK_RETURN, '\r');
  EXPECT_TRUE(Pump([&] { return Current() == SelectChrScene.get() && SelectChrScene->Slots[0].Valid; }));
  EXPECT_EQ(shownBoxes.size(), 1u) << shownBoxes.back();
}

}  // namespace
