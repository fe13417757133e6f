/*
 * Drives the launcher's account dialogs, message box, text wrapping and packet cutting, mostly
 * through the public fields and click handlers of the forms. AccountTest starts the launcher
 * beside a login server peer, and its helpers connect the two, fill a valid form and pump until an
 * answer has come back. Answers are judged by the text collected in messages, by the dialog's
 * state and by what the peer recorded. Two tests open real windows and act on them from a pump
 * handler, since the opening call holds the test until the window closes. The wrapping and width
 * tests need no launcher.
 */
#include "tests/launcher/launcher_fixture.h"

#include <SDL2/SDL.h>

#include <chrono>
#include <cstring>
#include <thread>

#include "launcher/account_dialogs.h"
#include "launcher/account_record.h"
#include "shared/message_codec.h"
#include "tests/support/login_server_peer.h"
#include "tests/support/long_lists.h"

namespace {

// The peer is a member, so it exists before SetUp adds its accounts and before Connect asks for
// its port.
class AccountTest : public LauncherTest {
 protected:
  void SetUp() override {
    MakeClientFolder(clientDir);
    Start();
    main->SecrchTimer.SetEnabled(false);  // no list fetching in between
    peer.AddAccount("taken", "secret1");
    peer.AddAccount("player", "oldpass");
    // This account keeps a valid password, so a refusal for it can come only from the lock.
    peer.Lock("player");
    peer.AddAccount("hero", "oldpass");
  }
  // Pumps until `done` or a few real seconds: the socket talks to a real peer.
  bool PumpUntil(const std::function<bool()>& done) {
    // The deadline runs on real time because the socket does, while each round moves the
    // launcher's own clock by 10 ms. Launcher timers therefore advance during the wait, by an
    // amount that depends on the number of rounds.
    auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!done() && std::chrono::steady_clock::now() < until) {
      app.ProcessMessages();
      main->RunPosted();
      clock.Advance(10);
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    // The condition is evaluated once more here, so it must be free of side effects. A wait that
    // ran out yields false unless the last round fulfilled it.
    return done();
  }
  // Returns void because ASSERT_TRUE leaves the enclosing function with a plain return. A failure
  // there ends this helper, not the test that called it.
  void Connect() {
    main->ClientSocket.SetAddress("127.0.0.1");
    main->ClientSocket.SetPort(peer.port());
    main->ClientSocket.SetActive(true);
    ASSERT_TRUE(PumpUntil([&] { return main->ClientSocket.Connected(); }));
    EXPECT_EQ(main->lbInfo.Caption, "状态:[开启]");
  }
  // Produces a form that passes CheckFields, so a test can spoil one field and know which check
  // answered. Reset comes first because fields not set here, such as EditEMail, would otherwise
  // keep an earlier case's value.
  void FillNewAccount(const std::string& account) {
    TFrmNewAccount& d = main->FrmNewAccount();
    d.Reset();
    d.EditAccount = account;
    d.EditPassword = d.EditConfirm = "pass1";
    d.EditYourName = "Li Lei";
    d.EditMobPhone = "13800000000";
    d.EditQuiz = "q";
    d.EditAnswer = "a";
  }
  test_support::LoginServerPeer peer;
};

TEST_F(AccountTest, NewAccountAcceptedThenRefusedAsTaken) {
  Connect();
  TFrmNewAccount& d = main->FrmNewAccount();
  d.Showing = true;
  FillNewAccount("Newbie");
  d.ButtonOKClick();
  // The button stays off while the answer is pending; the refusal further down turns it on again.
  EXPECT_FALSE(d.ButtonOKEnabled);
  ASSERT_TRUE(PumpUntil([&] { return !messages.empty(); }));
  // The strings hold two bytes per Chinese character, so 18 bytes are the nine characters of the
  // first sentence. The rest of the message is left unchecked.
  EXPECT_EQ(messages[0].substr(0, 18), "您的帐号创建成功。");
  EXPECT_FALSE(d.Showing);
  // The name was typed as "Newbie" and reaches the peer in lower case.
  EXPECT_TRUE(peer.HasAccount("newbie"));
  EXPECT_EQ(peer.Requests()[0].digit, '1');
  // Within 5 s a second request waits.
  FillNewAccount("Taken");
  d.ButtonOKClick();
  EXPECT_EQ(messages.back(), "请稍候再点确定！！！");
  // The wait is measured on the test clock, so moving it 5000 ms forward ends it without real
  // delay.
  clock.Advance(5000);
  d.ButtonOKClick();
  // Three messages are the success, the request to wait and the refusal.
  ASSERT_TRUE(PumpUntil([&] { return messages.size() == 3; }));
  EXPECT_EQ(messages.back(), "帐号 \"taken\" 已被其他的玩家使用了。\r请选择其它帐号名注册。");
  EXPECT_TRUE(d.ButtonOKEnabled);
  // The click that had to wait sent nothing: the peer's second request is the one from the third
  // click, and its digit follows '1' directly.
  EXPECT_EQ(peer.Requests()[1].digit, '2');
}

TEST_F(AccountTest, PasswordChangeAcceptedAndRefused) {
  Connect();
  TFrmChangePassword& d = main->FrmChangePassword();
  struct Case {
    const char* account;
    const char* old;
    const char* answer;
    bool okAfter;
  };
  // The accepted change stands last because it replaces hero's password, which the peer must still
  // hold as "oldpass" until then.
  const Case cases[] = {
      {"hero", "wrong", "输入的原始密码不正确！！！", true},
      {"nobody", "x", "输入的帐号不存在！！！", true},
      {"player", "oldpass", "此帐号被锁定！！！", true},
      {"hero", "oldpass", "密码修改成功。", false},
  };
  for (const Case& c : cases) {
    d.Reset();
    d.Showing = true;
    d.EditAccount = c.account;
    d.EditPassword = c.old;
    d.EditNewPassword = d.EditConfirm = "newpass";
    // Messages pile up over the cases, so the wait looks for growth beyond this count; an answer
    // to an earlier case cannot satisfy it.
    std::size_t before = messages.size();
    d.ButtonOKClick();
    ASSERT_TRUE(PumpUntil([&] { return messages.size() > before; })) << c.account;
    EXPECT_EQ(messages.back(), c.answer);
    EXPECT_EQ(d.ButtonOKEnabled, c.okAfter) << c.account;
    EXPECT_EQ(d.Showing, c.okAfter) << "the dialog closes after the success only: " << c.account;
    // Gets past the 5 s wait between requests, so the next case's click is sent.
    clock.Advance(5000);
  }
  EXPECT_EQ(peer.Password("hero"), "newpass");
}

TEST_F(AccountTest, FieldChecksAndADisconnectedRequest) {
  TFrmNewAccount& d = main->FrmNewAccount();
  d.Reset();
  // The e-mail field is optional: left empty after Reset, it checks as 0.
  EXPECT_EQ(CheckEmailText(d.EditEMail), 0);
  struct Case {
    std::function<void()> change;
    int focus;
  };
  // Each change breaks one rule: three characters where four are needed, ten digits where the
  // valid number has eleven, a confirmation unlike "pass1", and an address with nothing between
  // '@' and the dot.
  const Case cases[] = {
      {[&] { d.EditAccount = "abc"; }, TFrmNewAccount::kAccount},
      {[&] { d.EditMobPhone = "1380000000"; }, TFrmNewAccount::kMobPhone},
      {[&] { d.EditConfirm = "other"; }, TFrmNewAccount::kConfirm},
      {[&] { d.EditEMail = "a@.com"; }, TFrmNewAccount::kEMail},
  };
  for (const Case& c : cases) {
    FillNewAccount("abcd");
    c.change();
    // Clears the previous case's result, so the expected field must have been set by this check.
    d.FocusedField = -1;
    EXPECT_FALSE(d.CheckFields());
    EXPECT_EQ(d.FocusedField, c.focus);
  }
  // Of the four failed checks only the short account name speaks; the other three just move the
  // focus.
  EXPECT_EQ(messages, std::vector<std::string>{"登录帐号的长度必须大于3位."});
  // Valid fields, but no connection: said so, the dialog stays usable.
  FillNewAccount("abcd");
  d.ButtonOKClick();
  // The message is already there when the click returns, with no pumping in between.
  EXPECT_EQ(messages.back(), "未连接到服务器，请稍候再试！");
  EXPECT_TRUE(d.ButtonOKEnabled);
}

// The launcher lets its login connection go when it starts the client; the
// account dialogs connect again on their own and send once connected.
TEST_F(AccountTest, AfterTheClientRanTheDialogsConnectAgain) {
  Connect();
  main->ClientSocket.SetActive(false);  // as when the client was started
  ASSERT_TRUE(PumpUntil([&] { return !main->ClientSocket.Connected(); }));
  TFrmNewAccount& d = main->FrmNewAccount();
  d.Showing = true;
  FillNewAccount("Comeback");
  d.ButtonOKClick();
  ASSERT_TRUE(PumpUntil([&] { return !messages.empty(); }));
  EXPECT_EQ(messages[0].substr(0, 18), "您的帐号创建成功。");
  EXPECT_TRUE(peer.HasAccount("comeback"));
  // One connection came from Connect and one from the dialog, so a single click reconnects once.
  EXPECT_EQ(peer.Connections(), 2);

  main->ClientSocket.SetActive(false);
  ASSERT_TRUE(PumpUntil([&] { return !main->ClientSocket.Connected(); }));
  TFrmChangePassword& c = main->FrmChangePassword();
  c.Reset();
  c.Showing = true;
  c.EditAccount = "hero";
  c.EditPassword = "oldpass";
  c.EditNewPassword = c.EditConfirm = "newpass";
  c.ButtonOKClick();
  ASSERT_TRUE(PumpUntil([&] { return messages.size() == 2; }));
  EXPECT_EQ(messages.back(), "密码修改成功。");
  EXPECT_EQ(peer.Password("hero"), "newpass");
}

// While a dialog of the launcher is up, the main form takes no input: its
// buttons cannot open a second dialog or start the client under it.
TEST_F(AccountTest, TheDialogsKeepTheMainFormFromTakingInput) {
  plat::app::Window& mainWindow = main->Background().Window();
  const std::pair<const char*, std::function<void()>> dialogs[] = {
      {"new account", [&] { main->ImageButton3Click(); }},
      {"change password", [&] { main->ImageButton4Click(); }},
      {"message", [] { ShowLauncherMessage("请在网站找回密码！"); }},
  };
  for (const auto& [name, open] : dialogs) {
    mainWindow.SetFocus();
    int frames = 0;
    bool blocked = false;
    // The checks run in here because open() returns only after the box is closed. The third pump
    // with the box up does the checking and closes it, which lets open() return.
    auto token = app.AddPumpHandler([&] {
      plat::app::Window* box = app.ModalWindow() ? app.ModalWindow() : app.ActiveWindow();
      if (!box || box == &mainWindow || ++frames < 3) return;
      blocked = app.InputBlocked(&mainWindow) && !app.InputBlocked(box);
      box->Close();
    });
    open();
    // The handler refers to locals of this loop round, so it must be gone before they are.
    app.RemovePumpHandler(token);
    EXPECT_TRUE(blocked) << name;
    EXPECT_EQ(app.ModalWindow(), nullptr) << name;
    EXPECT_FALSE(app.InputBlocked(&mainWindow)) << name;
  }
}

// Escape in a field of the dialogs keeps what was typed there and the focus:
// what is typed next goes on in the same field (the first, or the one an
// Enter moved to).
TEST_F(AccountTest, EscapeInAFieldKeepsItsTextAndItsFocus) {
  struct Case {
    const char* what;
    std::function<void()> open;
    std::function<std::string()> field;
    bool enterFirst;
  };
  const Case cases[] = {
      {"new account", [&] { main->ImageButton3Click(); }, [&] { return main->FrmNewAccount().EditAccount; }, false},
      {"new account, password", [&] { main->ImageButton3Click(); },
       [&] { return main->FrmNewAccount().EditPassword; }, true},
      {"change password", [&] { main->ImageButton4Click(); }, [&] { return main->FrmChangePassword().EditAccount; },
       false},
      {"change password, old password", [&] { main->ImageButton4Click(); },
       [&] { return main->FrmChangePassword().EditPassword; }, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    main->Background().Window().SetFocus();
    int frames = 0;
    std::string typed, kept, after;
    // Works as a script counted in pumps since the dialog came up. Keys and text are only queued,
    // so each result is read some pumps later: "abcd" is pushed at 10 and read at 15, just before
    // Escape goes down.
    auto token = app.AddPumpHandler([&] {
      plat::app::Window* box = app.ModalWindow() ? app.ModalWindow() : app.ActiveWindow();
      if (!box || box == &main->Background().Window()) return;
      auto key = [&](bool down, SDL_Scancode code, SDL_Keycode sym) {
        SDL_Event e{};
        e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
        // The event names the dialog's window as its target, as real keyboard input would.
        e.key.windowID = box->Id();
        e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
        e.key.keysym.scancode = code;
        e.key.keysym.sym = sym;
        SDL_PushEvent(&e);
      };
      auto text = [&](const char* t) {
        SDL_Event e{};
        e.type = SDL_TEXTINPUT;
        e.text.windowID = box->Id();
        // SDL's text array holds 32 bytes, which the short strings used here fit with their
        // terminator.
        std::strcpy(e.text.text, t);
        SDL_PushEvent(&e);
      };
      switch (++frames) {
        case 3:
        case 5:
          if (c.enterFirst) key(frames == 3, SDL_SCANCODE_RETURN, SDLK_RETURN);
          break;
        case 10: text("abcd"); break;
        case 15:
        case 17:
          if (frames == 15) typed = c.field();
          key(frames == 15, SDL_SCANCODE_ESCAPE, SDLK_ESCAPE);
          break;
        case 20:
          kept = c.field();
          text("ef");
          break;
        case 25:
          after = c.field();
          box->Close();
          break;
      }
    });
    c.open();
    app.RemovePumpHandler(token);
    EXPECT_EQ(typed, "abcd");
    EXPECT_EQ(kept, "abcd");
    // Tells the two failures apart: a field cleared by Escape would end as "ef", a lost focus as
    // "abcd".
    EXPECT_EQ(after, "abcdef");
  }
}

// The new-account dialog's hints are cut into lines of its width, never
// inside a character.
TEST(LauncherText, WrapsToAWidthBetweenCharacters) {
  // Stands in for a font: 12 for a two-byte character, 6 for a single byte. A lead byte at the
  // very end has no partner and counts as 6.
  auto measure = [](std::string_view s) {
    float w = 0;
    for (std::size_t i = 0; i < s.size(); ++i) {
      const bool pair = static_cast<unsigned char>(s[i]) >= 0x81 && i + 1 < s.size();
      w += pair ? 12 : 6;
      i += pair ? 1 : 0;
    }
    return w;
  };
  const std::string accountHint = "[用户]也称：帐户,帐号,ID可以是字符,数字的组合,ID必须至少有4位。";
  std::vector<std::string> lines = WrapToWidth(accountHint, 252, measure);
  // The hint measures 378, more than one line of 252 and less than two.
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0] + lines[1], accountHint);
  for (const std::string& line : lines) EXPECT_LE(measure(line), 252) << line;
  struct Case {
    std::string text;
    float width;
    std::vector<std::string> lines;
  };
  // At width 20, "ab" takes 12 and the next character would make 24, so it starts a new line. At
  // width 5 nothing fits, yet each line still gets one character. A '\r' breaks the line and is
  // dropped, and a line of exactly 24 fits into 24.
  const Case cases[] = {
      {"再次输入密码以确认。", 252, {"再次输入密码以确认。"}},
      {"ab用户", 20, {"ab", "用", "户"}},
      {"用a", 5, {"用", "a"}},
      {"一\r二三", 24, {"一", "二三"}},
  };
  for (const Case& c : cases) EXPECT_EQ(WrapToWidth(c.text, c.width, measure), c.lines) << c.text;
}

TEST(LauncherMessage, IsWideEnoughForItsLongestLine) {
  struct Case {
    const char* text;
    int atLeast, atMost;
  };
  // The short text needs far less than 267, so that is the smallest width. In the long one the
  // third line is the widest with 23 characters of 12, and 24 to 40 are allowed for the margins.
  const Case cases[] = {
      {"密码修改成功。", 267, 267},
      {"您的帐号创建成功。\r请妥善保管您的帐号和密码，\r并且不要因任何原因把帐号和密码告诉任何其他人。\r"
       "如果忘记了密码,你可以通过我们的主页重新找回。",
       23 * 12 + 24, 23 * 12 + 40},
  };
  for (const Case& c : cases) {
    EXPECT_GE(gatehouse::LauncherMessageWidth(c.text), c.atLeast) << c.text;
    EXPECT_LE(gatehouse::LauncherMessageWidth(c.text), c.atMost) << c.text;
  }
}

TEST_F(AccountTest, PacketsAreCutFromTheReceivedText) {
  // A packet is an encoded header between '#' and '!'.
  auto frame = [](uint16_t ident, int32_t recog) {
    return "#" + EncodeMessageHeader(MakeMessageHeader(ident, recog, 0, 0, 0)) + "!";
  };
  std::string refused = frame(SC_PASSWORD_CHANGE_REFUSED, -1);
  // Text before the '#' and text ending in '!' without a '#' give no message and leave nothing in
  // the buffer.
  main->RecvBuffer = "noise" + refused + "trailing!";
  main->ClientTimerTimer();
  EXPECT_EQ(messages, std::vector<std::string>{"输入的原始密码不正确！！！"});
  EXPECT_TRUE(main->PacketBuffer.empty());
  // Split over two reads: handled once, after the second.
  main->RecvBuffer = refused.substr(0, 9);
  main->ClientTimerTimer();
  EXPECT_EQ(messages.size(), 1u);
  main->RecvBuffer = refused.substr(9);
  main->ClientTimerTimer();
  EXPECT_EQ(messages.size(), 2u);
  // Neither a packet starting with '+' nor one with the ident 999 shows a message.
  main->RecvBuffer = "#+GOOD!" + frame(999, 0);
  main->ClientTimerTimer();
  EXPECT_EQ(messages.size(), 2u);
}

// A read of many packets is cut where it lies: every whole packet is used
// and only the unfinished one is kept. bench/list_growth_bench measures how
// the time grows with the read.
TEST_F(AccountTest, ManyPacketsInOneReadAreCutWhereTheyLie) {
  main->RecvBuffer = test_support::ManyPacketsRead(32000);
  main->ClientTimerTimer();
  // The rest has no closing '!' yet, so it waits for the next read to complete it.
  EXPECT_EQ(main->PacketBuffer, "#half");
}

}  // namespace
