// Keys and windows with the client as the program builds it: a click on a
// button leaves the next key to the game or to the field being typed into,
// and a window opened by the player or in answer to him is drawn in front.

#include <filesystem>

#include "client/main/hot_key_table.h"
#include "client/main/main_window.h"
#include "client/state/screen_globals.h"
#include "client/widgets/d_grid.h"
#include "client/windows/bar_family.h"
#include "client/windows/frm_dlg.h"
#include "client/windows/select_chr_windows.h"
#include "client/world/actor_host.h"
#include "tests/client/main/session_fixture.h"

using namespace session_test;

namespace {

constexpr uint16_t kF9 = 120;

class KeysAndWindows : public ClientSession {
 protected:
  bool InGame() {
    const std::vector<Step> steps = SessionSteps();
    return Play({steps[0], steps[1], steps[2], steps[3]}).empty();
  }
  bool LoggedIn() {
    const std::vector<Step> steps = SessionSteps();
    return Play({steps[0], steps[1], steps[2]}).empty();
  }
  // The place of a window among the shown windows, back to front.
  static long Place(const char* Name) {
    const auto& order = FrmDlg->DBackground.DControls;
    return std::find(order.begin(), order.end(), session_form::Control(Name)) - order.begin();
  }
  bool ShownSoon(const char* Name) { return Pump([&] { return session_form::Shown(session_form::Control(Name)); }); }
  static bool BagShown() { return session_form::Shown(session_form::Control("DItemBag")); }
  // Logged in, the creation window opened with its name field shown.
  bool CreationOpened() {
    return LoggedIn() && ClickControl("DscNewChr") &&
           Pump([&] { return session_form::Shown(&FrmDlg->SelectChrWindows->DEdChrName); });
  }
};

// The name field keeps the keys while the class and the sex are picked,
// and a press on the window around it does not take them either.
TEST_F(KeysAndWindows, TheNameFieldKeepsTheKeysWhileClassAndSexArePicked) {
  Start();
  ASSERT_TRUE(CreationOpened());
  TDEdit& name = FrmDlg->SelectChrWindows->DEdChrName;
  Type("Ar");
  for (const char* button : {"DccWizzard", "DccFemale", "DCreateChr"}) {
    ASSERT_TRUE(ClickControl(button));
    EXPECT_EQ(FocusedControl, &name) << button;
  }
  Type("ia");
  EXPECT_EQ(name.GetText(), "Aria");
}

// While the creation window is open, the selection's buttons under it leave
// the half-made slot alone (no second window, no start of a nameless
// character); Escape closes the window and the character picked before it
// is the one started.
TEST_F(KeysAndWindows, TheCreationWindowKeepsTheSelectionsButtonsOffItsSlot) {
  Start();
  ASSERT_TRUE(CreationOpened());
  TDEdit& name = FrmDlg->SelectChrWindows->DEdChrName;
  Type("Ar");
  ASSERT_TRUE(ClickControl("DscNewChr"));
  ASSERT_TRUE(ClickControl("DscStart"));
  Settle(50);
  EXPECT_TRUE(shownBoxes.empty()) << shownBoxes.front();
  EXPECT_EQ(Count(Gate::Selection, CS_PLAY_CHARACTER), 0);
  EXPECT_EQ(FocusedControl, &name);
  EXPECT_EQ(name.GetText(), "Ar");
  PressKey(plat::app::VK_ESCAPE, 27);
  EXPECT_FALSE(session_form::Shown(session_form::Control("DCreateChr")));
  EXPECT_FALSE(SelectChrScene->Creating() || SelectChrScene->Slots[2].Valid);
  ASSERT_TRUE(EnterGame());
  std::string played;
  for (const auto& m : gate->Messages())
    if (m.run_login) played = m.text;
  EXPECT_EQ(played.rfind(std::string(test_support::kDemoAccount) + "/" + test_support::demo::kCharacterName + "/", 0),
            0u)
      << played;
}

// Escape is the cancel of the new-account and password windows, whose field
// has the keys, and closes the restore window.
TEST_F(KeysAndWindows, EscapeClosesTheAccountAndRestoreWindows) {
  Start();
  ASSERT_TRUE(ToLoginScene());
  ASSERT_TRUE(ChooseServer());
  auto* id = dynamic_cast<TDEdit*>(session_form::Control("DEdId"));
  ASSERT_NE(id, nullptr);
  // Escape from the first field and from the one after it; what is typed
  // next goes to the login window's account field each time.
  for (const char* window : {"DLoginNew", "DLoginChgPw"}) {
    for (int tabs : {0, 1}) {
      SCOPED_TRACE(std::string(window) + " tabs " + std::to_string(tabs));
      ASSERT_TRUE(ClickControl(window));
      ASSERT_NE(FocusedControl, nullptr);
      ASSERT_FALSE(session_form::Shown(id));
      Type("newbie1");
      for (int i = 0; i < tabs; ++i) PressKey(plat::app::VK_TAB, '\t');
      PressKey(plat::app::VK_ESCAPE, 27);
      EXPECT_TRUE(session_form::Shown(id));
      EXPECT_FALSE(session_form::Shown(session_form::Control("DNewAccount")) ||
                   session_form::Shown(session_form::Control("DChgPw")));
      EXPECT_EQ(FocusedControl, id);
      const std::string before = id->GetText();
      Type("q");
      EXPECT_EQ(id->GetText(), before + "q");
      id->SetText("");
    }
  }
  ASSERT_TRUE(LogIn());
  ASSERT_TRUE(ClickControl("DscCredits"));
  TDControl* restore = session_form::Control("dwRecoverChr");
  ASSERT_TRUE(Pump([&] { return session_form::Shown(restore); }));
  PressKey(plat::app::VK_ESCAPE, 27);
  EXPECT_FALSE(session_form::Shown(restore));
  EXPECT_EQ(Count(Gate::Selection, CS_RESTORE_CHARACTER), 0);
}

// The fields of the new-account and password windows keep the keys when a
// press lands beside the window, on the scene: typing goes on in the field
// and Escape still cancels the window.
TEST_F(KeysAndWindows, APressBesideAnAccountWindowLeavesTheKeysWithItsField) {
  Start();
  ASSERT_TRUE(ToLoginScene());
  ASSERT_TRUE(ChooseServer());
  TDControl* background = session_form::Control("DBackground");
  ASSERT_NE(background, nullptr);
  for (const auto& [opener, name] : {std::pair{"DLoginNew", "DNewAccount"}, {"DLoginChgPw", "DChgPw"}}) {
    SCOPED_TRACE(name);
    ASSERT_TRUE(ClickControl(opener));
    auto* field = dynamic_cast<TDEdit*>(FocusedControl);
    ASSERT_NE(field, nullptr);
    Type("ab");
    // A point left of the window that no shown window covers.
    TDControl* window = session_form::Control(name);
    const int x = window->ParentToScreenX(window->GLeft) - 20;
    int y = window->ParentToScreenY(window->GTop) + window->GHeight / 2;
    auto covered = [&](int py) {
      for (TDControl* c : background->DControls)
        if (c != window && session_form::Shown(c) && x >= c->GLeft && x < c->GLeft + c->GWidth && py >= c->GTop &&
            py < c->GTop + c->GHeight)
          return true;
      return false;
    };
    while (covered(y)) y += 4;
    ASSERT_LT(y, GameScreenHeight);
    Click(x, y);
    Type("c");
    EXPECT_EQ(field->GetText(), "abc");
    PressKey(plat::app::VK_ESCAPE, 27);
    EXPECT_FALSE(session_form::Shown(window));
    field->SetText("");
  }
}

// A key bound to an action (here the plain Z to the shield action) typed
// into a field goes into the field, in every field of the login, account
// and creation windows and in the chat line; in the game it acts.
TEST_F(KeysAndWindows, AnActionsKeyTypedIntoAFieldStaysInIt) {
  const int shield = static_cast<int>(THotKeyAction::ActShieldKey);
  auto expectTyped = [&](TDEdit& e, const std::string& what) {
    SCOPED_TRACE(what);
    main->ActionShortcut[shield] = 'Z';
    main->ActionEnabled[shield] = true;
    ASSERT_TRUE(session_form::Shown(&e));
    e.SetText("");
    e.SetFocus();
    ASSERT_EQ(FocusedControl, &e);
    const bool hidden = HideOtherHumans;
    PressKey('Z', 'z');
    EXPECT_EQ(HideOtherHumans, hidden);
    EXPECT_EQ(e.GetText(), "z");
    e.SetText("");
  };
  Start();
  ASSERT_TRUE(ToLoginScene());
  ASSERT_TRUE(ChooseServer());
  for (const char* name : {"DEdId", "DEdPasswd"}) {
    auto* e = dynamic_cast<TDEdit*>(session_form::Control(name));
    ASSERT_NE(e, nullptr) << name;
    expectTyped(*e, name);
  }
  const struct {
    const char* window;
    TLoginEdit first, last;
  } accounts[] = {{"DLoginNew", leAccount, leAnswer}, {"DLoginChgPw", leChgAccount, leChgConfirm}};
  for (const auto& a : accounts) {
    ASSERT_TRUE(ClickControl(a.window));
    for (int e = a.first; e <= a.last; ++e)
      expectTyped(LoginScene->Edit(static_cast<TLoginEdit>(e)), std::string(a.window) + " " + std::to_string(e));
    PressKey(plat::app::VK_ESCAPE, 27);
  }
  ASSERT_TRUE(LogIn());
  ASSERT_TRUE(ClickControl("DscNewChr"));
  ASSERT_TRUE(Pump([&] { return session_form::Shown(&FrmDlg->SelectChrWindows->DEdChrName); }));
  expectTyped(FrmDlg->SelectChrWindows->DEdChrName, "DEdChrName");
  PressKey(plat::app::VK_ESCAPE, 27);
  ASSERT_TRUE(EnterGame());
  session_form::OpenChatEdit("");
  expectTyped(*FrmDlg->BarFamily->Chat.DEditsay, "DEditsay");
  PressKey(plat::app::VK_ESCAPE, 27);
  ASSERT_FALSE(session_form::Shown(FrmDlg->BarFamily->Chat.DEditsay.get()));
  // Without a field the key is the action's.
  const bool hidden = HideOtherHumans;
  PressKey('Z', 'z');
  EXPECT_NE(HideOtherHumans, hidden);
  HideOtherHumans = hidden;
}

// Pause and Alt+Enter are the chat line's keys while it is typed into: no
// screenshot, no switch to full screen.
TEST_F(KeysAndWindows, PauseAndAltEnterStayWithTheChatLine) {
  Start();
  ASSERT_TRUE(InGame());
  session_form::OpenChatEdit("");
  PressKey(plat::app::VK_PAUSE);
  const bool full = FullScreenMode;
  PressKey(plat::app::VK_RETURN, 0, plat::app::ssAlt);
  EXPECT_EQ(FullScreenMode, full);
  EXPECT_FALSE(std::filesystem::exists(game.path() / "Images")) << "a screenshot was taken";
}

// A press on empty ground beside the login fields takes their focus; Enter
// logs in all the same.
TEST_F(KeysAndWindows, EnterLogsInAfterAPressBesideTheLoginFields) {
  Start();
  const std::vector<Step> steps = SessionSteps();
  ASSERT_TRUE(Play({steps[0], steps[1]}).empty());
  ASSERT_TRUE(ClickControl("DEdId"));
  Type(test_support::kDemoAccount);
  ASSERT_TRUE(ClickControl("DEdPasswd"));
  Type(test_support::kDemoPassword);
  Click(GameScreenWidth - 5, GameScreenHeight - 5);
  ASSERT_EQ(FocusedControl, nullptr);
  PressKey(plat::app::VK_RETURN, '\r');
  EXPECT_TRUE(Pump([&] { return Current() == SelectChrScene.get(); }));
}

// The elder's dialog, opened in answer to a click on him while the guild
// window is shown, is drawn in front of it; the hero bag, opened while the
// bag is shown, in front of the bag.
TEST_F(KeysAndWindows, AWindowOpenedByThePlayerOrForHimComesToTheFront) {
  Start();
  ASSERT_TRUE(InGame());
  ASSERT_TRUE(ClickControl("DBotGuild"));
  ASSERT_TRUE(ShownSoon("DGuildDlg"));
  main->SendNpcClick(test_support::demo::kNpcId);
  ASSERT_TRUE(ShownSoon("DMerchantDlg"));
  EXPECT_GT(Place("DMerchantDlg"), Place("DGuildDlg"));

  PressKey(kF9);
  ASSERT_TRUE(BagShown());
  ASSERT_TRUE(ClickControl("CallHero"));
  ASSERT_TRUE(Pump([] { return HeroActor != nullptr; }));
  ASSERT_TRUE(ClickControl("HeroPackage"));
  ASSERT_TRUE(ShownSoon("DHeroItemBag"));
  Settle(100);  // the hero bag's contents arrive
  EXPECT_GT(Place("DHeroItemBag"), Place("DItemBag"));
}

// F9 pressed right after a click on the activity bar's gem button, when the
// gem window's answer has just shown the bag beside it, was meant to open
// the bag: it stays open. Once the bag has been seen, F9 closes it, and the
// player's own F9 pressed twice in a row opens and closes it.
TEST_F(KeysAndWindows, F9RightAfterACraftWindowShowedTheBagLeavesItOpen) {
  Start();
  ASSERT_TRUE(InGame());
  ASSERT_FALSE(BagShown());
  ASSERT_TRUE(ClickControl("DActivities7"));
  ASSERT_TRUE(ShownSoon("DMosaic"));
  ASSERT_TRUE(BagShown());
  PressKey(kF9);
  EXPECT_TRUE(BagShown()) << "F9 right after the click";
  clock.Advance(1000);
  PressKey(kF9);
  EXPECT_FALSE(BagShown()) << "F9 once the bag was seen";
  PressKey(kF9);
  EXPECT_TRUE(BagShown());
  PressKey(kF9);
  EXPECT_FALSE(BagShown()) << "the player's own F9 twice";
}

// Escape closes a notice with only OK, as read; a prompt with only OK
// stays open, and what is typed on after it goes into its field. The next
// key is the game's again.
TEST_F(KeysAndWindows, EscapeClosesANoticeButNotAPrompt) {
  Start();
  ASSERT_TRUE(InGame());
  answerBoxes = false;
  // Typed into the prompt's field once it has the keys, then Escape and
  // more digits; Enter closes a box that Escape left open.
  int presses = 0;
  const auto token = app.AddPumpHandler([&] {
    if (!session_form::MessageBoxOpen()) return;
    if (FrmDlg->MessageBoxInputActive && FocusedControl != &FrmDlg->MessageBoxEdit) return;
    if (presses++ > 0) return PressKey(plat::app::VK_RETURN, '\r');
    Type("3");
    PressKey(plat::app::VK_ESCAPE, 27);
    Type("5");
  });
  EXPECT_EQ(FrmDlg->RunMessageBox("请输入你需要拆分的物品数量：", mbOK | mbInput), mrOk);
  EXPECT_EQ(FrmDlg->MessageBoxInput, "35");
  EXPECT_EQ(presses, 2) << "Escape closed the prompt";
  presses = 0;
  EXPECT_EQ(FrmDlg->RunMessageBox("您输入的数值不正确，请重新输入！", mbOK), mrOk);
  EXPECT_EQ(presses, 1) << "Escape closed the notice";
  app.RemovePumpHandler(token);
  EXPECT_FALSE(session_form::MessageBoxOpen());
  PressKey(kF9);
  EXPECT_TRUE(BagShown());
}

// While a message box is open every key is the box's or nobody's: no belt
// item, skill, game key, hot key, window or chat line, whichever box it is
// (Alt+X's, a notice, a prompt with its field) and whatever it answers.
TEST_F(KeysAndWindows, WhileABoxIsOpenNoKeyReachesTheGame) {
  using namespace plat::app;
  Start();
  ASSERT_TRUE(InGame());
  answerBoxes = false;
  Settle(50);
  main->ActionShortcut[static_cast<int>(THotKeyAction::ActShieldKey)] = 'Z';
  main->ActionEnabled[static_cast<int>(THotKeyAction::ActShieldKey)] = true;
  auto everyKey = [&] {
    for (const TGameKeyRow& row : kGameKeys) {
      const ShiftState shift = row.Modifier == TKeyModifier::Ctrl  ? ssCtrl
                               : row.Modifier == TKeyModifier::Alt ? ssAlt
                                                                    : ShiftState{};
      const bool letter = row.Key >= 'A' && row.Key <= 'Z';
      PressKey(row.Key, letter && !shift ? static_cast<char>(row.Key - 'A' + 'a') : row.Key == VK_TAB ? '\t' : 0,
               shift);
    }
    for (uint16_t f = VK_F1; f < VK_F1 + 8; ++f) {
      PressKey(f);
      PressKey(f, 0, ssCtrl);
    }
    for (char c = '1'; c <= '6'; ++c) PressKey(c, c);
    PressKey('Z', 'z');  // the shield action's key
    PressKey(VK_SPACE, ' ');
    PressKey('1', '!', ssShift);
    PressKey('2', '@', ssShift);
    PressKey(191, '/');
    PressKey(VK_PRIOR);
  };
  struct Box {
    const char* name;
    const char* text;
    std::function<void()> open;
    uint16_t close;
  };
  const Box boxes[] = {
      {"Alt+X's box", "是否确认退出？",
       [&] {
         clock.Advance(11000);  // out of battle
         PressKey('X', 0, ssAlt);
       },
       VK_ESCAPE},
      {"a notice", "内容不能为空！", [&] { FrmDlg->RunMessageBox("内容不能为空！", mbOK); }, VK_RETURN},
      {"a prompt", "请输入对方的名字", [&] { FrmDlg->RunMessageBox("请输入对方的名字", mbOK | mbInput); }, VK_RETURN},
  };
  for (const Box& b : boxes) {
    SCOPED_TRACE(b.name);
    const size_t sent = gate->Messages().size();
    const auto windows = ShownWindows();
    const bool hidden = HideOtherHumans;
    bool typed = false;
    std::vector<std::string> others;
    uint16_t pending = 0;
    const auto token = app.AddPumpHandler([&] {
      if (!session_form::MessageBoxOpen()) return;
      if (session_form::MessageBoxText() != b.text) {
        others.push_back(session_form::MessageBoxText());
        return PressKey(VK_ESCAPE, 27);
      }
      if (typed || (FrmDlg->MessageBoxInputActive && FocusedControl != &FrmDlg->MessageBoxEdit)) return;
      typed = true;
      everyKey();
      pending = main->PendingMagicKey;
      PressKey(b.close, static_cast<char>(b.close));
    });
    b.open();
    app.RemovePumpHandler(token);
    EXPECT_TRUE(typed);
    EXPECT_FALSE(session_form::MessageBoxOpen());
    EXPECT_EQ(pending, 0);
    EXPECT_TRUE(others.empty()) << others.front();
    Settle(30);
    EXPECT_EQ(Sent(sent), "");
    EXPECT_EQ(ShownWindows(), windows);
    EXPECT_FALSE(session_form::Shown(session_form::Control("DEditsay")));
    EXPECT_EQ(HideOtherHumans, hidden);
    EXPECT_EQ(Current(), PlayScene.get());
  }
}

// The Enter that closes a box is the box's: it opens no chat line, and the
// digit typed next uses its belt item. The Enter after it is the game's.
TEST_F(KeysAndWindows, TheEnterThatClosesABoxStaysOutOfTheGame) {
  Start();
  ASSERT_TRUE(InGame());
  Settle(50);
  int slot = 0;
  while (slot < 6 && ItemIsEmpty(BagItems[slot])) ++slot;
  ASSERT_LT(slot, 6) << "an item on the belt";
  const char digit = static_cast<char>('1' + slot);
  const TGameItem item = BagItems[slot];
  for (int buttons : {int{mbOK}, mbOK | mbInput}) {
    SCOPED_TRACE(buttons);
    const int used = Count(Gate::Game, CS_USE_ITEM);
    FrmDlg->RunMessageBox("内容不能为空！", buttons);  // the fixture answers it with Enter
    EXPECT_FALSE(session_form::MessageBoxOpen());
    EXPECT_FALSE(session_form::Shown(session_form::Control("DEditsay")));
    clock.Advance(10000);  // the last use long answered
    PressKey(digit, digit);
    EXPECT_TRUE(Got(Gate::Game, CS_USE_ITEM, used + 1));
    BagItems[slot] = item;
  }
  PressKey(plat::app::VK_RETURN, '\r');
  EXPECT_TRUE(session_form::Shown(session_form::Control("DEditsay")));
}

// A press held on a bag item, then F9 (the bag closes), then the release:
// nothing is lifted, and the next click on the ground drops nothing.
TEST_F(KeysAndWindows, ABagClosedUnderAHeldPressLiftsNothing) {
  Start();
  ASSERT_TRUE(InGame());
  Settle(50);
  PressKey(kF9);
  ASSERT_TRUE(BagShown());
  auto* grid = dynamic_cast<TDGrid*>(session_form::Control("DItemGrid"));
  ASSERT_NE(grid, nullptr);
  int slot = 6;
  while (slot < kBagSlots && ItemIsEmpty(BagItems[slot])) ++slot;
  ASSERT_LT(slot, kBagSlots) << "an item in the bag";
  const int x = grid->ParentToScreenX(grid->GLeft) + (slot - 6) % 8 * (grid->ColWidth + grid->ColSpace) + grid->ColWidth / 2;
  const int y = grid->ParentToScreenY(grid->GTop) + (slot - 6) / 8 * (grid->RowHeight + grid->RowSpace) + grid->RowHeight / 2;
  Press(x, y);
  PressKey(kF9);
  ASSERT_FALSE(BagShown());
  Release(x, y);
  EXPECT_FALSE(HoldingItem);
  EXPECT_FALSE(ItemIsEmpty(BagItems[slot]));
  clock.Advance(1000);
  Click(GameScreenWidth / 2 + 60, GameScreenHeight / 2);
  Settle(30);
  EXPECT_EQ(Count(Gate::Game, CS_DROP_ITEM), 0);
}

// A refusal's message box over the new-account window leaves the window's
// fields shown around it, and what was typed into them stays.
TEST_F(KeysAndWindows, ARefusalOverTheAccountWindowLeavesItsFieldsAsTheyWere) {
  Start();
  ASSERT_TRUE(ToLoginScene());
  ASSERT_TRUE(ChooseServer());
  ASSERT_TRUE(ClickControl("DLoginNew"));
  TDEdit& account = LoginScene->Edit(leAccount);
  TDEdit& password = LoginScene->Edit(lePassword);
  ASSERT_EQ(FocusedControl, &account);
  Type("newbie1");
  PressKey(plat::app::VK_TAB, '\t');
  Type("ab");  // too short
  answerBoxes = false;
  bool boxSeen = false, fieldsDuring = false;
  const auto token = app.AddPumpHandler([&] {
    if (boxSeen || !session_form::MessageBoxOpen()) return;
    boxSeen = true;
    fieldsDuring = session_form::Shown(&account) && session_form::Shown(&password);
    PressKey(plat::app::VK_RETURN, '\r');
  });
  ASSERT_TRUE(ClickControl("DNewAccountOk"));
  ASSERT_TRUE(Pump([&] { return boxSeen && !session_form::MessageBoxOpen(); }));
  app.RemovePumpHandler(token);
  EXPECT_TRUE(fieldsDuring);
  EXPECT_TRUE(session_form::Shown(&account));
  EXPECT_EQ(account.GetText(), "newbie1");
  EXPECT_EQ(password.GetText(), "ab");
  EXPECT_EQ(Count(Gate::Login, CS_CREATE_ACCOUNT), 0);
}

}  // namespace
