/*
 * Drives the login scene through its own calls and through mouse and key events, then checks what
 * it sends, which boxes it raises, which windows and edits show and where the focus lands. The
 * fixture ties one scene to a recording sender and to windows placed as on an 800 x 600 surface;
 * most tests open a form, fill its edits and submit. The last two tests instead install the global
 * screen and scenes and switch between them, and must take them down again, because globals
 * outlive a test.
 */
#include "client/scenes/login_scene.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <tuple>

#include "client/scenes/draw_screen.h"
#include "client/scenes/select_chr_scene.h"
#include "client/state/screen_globals.h"
#include "client/widgets/d_edit.h"
#include "client/widgets/d_window.h"
#include "platform/app/application.h"
#include "platform/clock/clock.h"
#include "tests/client/scenes/login_requests_double.h"

namespace {

class LoginSceneTest : public ::testing::Test {
 protected:
  LoginSceneTest() {
    // The screen size is global, so the destructor has to put 1024 x 768 back for the tests that
    // follow.
    GameScreenWidth = 800;
    GameScreenHeight = 600;
    scene.Requests = &requests;
    scene.Forms = {&login, &newAccount, &changePassword, &edId, &edPasswd};
    edPasswd.PasswordChar = '*';
    // The windows where the placement puts them on an 800 x 600 surface.
    for (auto [w, x, y, width, height] : {std::tuple{&newAccount, 88, 77, 624, 446},
                                          std::tuple{&changePassword, 180, 156, 440, 287}}) {
      // A click enters at the background and travels down the tree, so these two windows need it
      // as parent. The login window gets none, as no test here clicks in it.
      w->SetDParent(&background);
      w->GLeft = x, w->GTop = y, w->GWidth = width, w->GHeight = height;
    }
    scene.AttachEdits();
  }
  ~LoginSceneTest() override {
    // The focus may still point at an edit owned by this fixture. It is cleared here, before the
    // members are destroyed, so that the next test does not start with a dangling pointer.
    FocusedControl = nullptr;
    GameScreenWidth = 1024;
    GameScreenHeight = 768;
  }

  // A left press and release at a screen point, through the window tree.
  void Click(int X, int Y) {
    background.MouseDown(plat::app::mbLeft, plat::app::ssLeft, X, Y);
    background.MouseUp(plat::app::mbLeft, 0, X, Y);
  }
  void ClickEdit(TLoginEdit E) {
    const TDEdit& e = scene.Edit(E);
    // GLeft and GTop count from the parent, so they are turned into screen coordinates first; half
    // the size is then added to hit the middle of the edit.
    Click(e.ParentToScreenX(e.GLeft) + e.GWidth / 2, e.ParentToScreenY(e.GTop) + e.GHeight / 2);
  }
  // Types Text into edit E and presses Enter there.
  void EnterIn(TLoginEdit E, const std::string& Text) {
    scene.Edit(E).SetText(Text);
    // 13 is the carriage return that Enter produces. It sits in a variable because a key handler
    // may change the character it is given.
    char key = 13;
    scene.Edit(E).KeyPress(key);
  }
  bool Focused(TLoginEdit E) { return FocusedControl == &scene.Edit(E); }
  TAccountRecord Sent() {
    TAccountRecord r;
    // Reads the raw bytes back as the struct. This holds only while TAccountRecord is trivially
    // copyable and no larger than the 156 recorded bytes.
    std::memcpy(&r, requests.record, sizeof r);
    return r;
  }
  // Fills the new-account form with acceptable values.
  void FillNewAccount() {
    const std::pair<TLoginEdit, const char*> values[] = {
        {leAccount, "  NewUser "}, {lePassword, "pass1"},       {leConfirm, "pass1"},
        {leFullName, "Zhang San"}, {leEMail, " a@b.cn "},       {leMobilePhone, "13800000000"},
        {leQuestion, "pet"},       {leAnswer, " cat "},
    };
    for (const auto& [e, text] : values) scene.Edit(e).SetText(text);
  }

  // Members are destroyed in reverse order, so the scene goes first, while the sender, windows and
  // edits it points to still exist. Keep it declared last.
  plat::app::Application app;
  plat::clock::ManualClock clock{1000};
  RecordingPregameRequests requests;
  TDWindow background, login, newAccount, changePassword;
  TDEdit edId, edPasswd;
  TLoginScene scene;
};

// A missing '@' and a leading one both give 1; a dot right after the '@' or at the very end gives
// 2; an empty text gives both, 1 + 2 = 3. Having no dot after the '@', as in "a@bcn", sets no bit,
// and neither does a dot at the start.
TEST(LoginEmailCheck, BitsByPlaceOfAtAndDot) {
  const std::pair<const char*, int> cases[] = {
      {"a@b.cn", 0}, {"@b.cn", 1}, {"ab.cn", 1}, {"a@.cn", 2}, {"a@bcn.", 2}, {"a@bcn", 0}, {"", 3}, {".a@b", 0},
  };
  for (const auto& [text, bits] : cases) EXPECT_EQ(CheckEmailText(text), bits) << text;
}

// One class of characters is weak, two are medium, three or more are strong; a blank counts as a
// class of its own beside letters, so " abc" is medium. The blanks in front of a word belong to
// the expected text, and an empty password gives an empty word.
TEST_F(LoginSceneTest, PasswordStrengthCountsCharacterClasses) {
  const std::pair<const char*, const char*> cases[] = {
      {"abcd", "弱"},           {"abc1", "      中"},       {"aB1x", "             强"},
      {"aB1#", "             强"}, {" abc", "      中"},  {"", ""},
  };
  scene.ShowForm(1);
  for (const auto& [password, word] : cases) {
    scene.Edit(lePassword).SetText(password);
    scene.Edit(leConfirm).SetFocus();  // the focus-enter handler runs
    EXPECT_EQ(PasswordStrengthText, word) << password;
    // Still one line after several passes: the scene replaces the scale line and does not add to
    // it.
    ASSERT_EQ(scene.PasswordScaleLines.size(), 1u);
  }
}

// Kinds 1 and 2 share the account window and its tag 11. Kind 4 belongs to no form; its tag of -1
// matches no edit, so everything must be hidden.
TEST_F(LoginSceneTest, ShowFormShowsTheEditsOfItsTagAndTheirWindow) {
  struct Case {
    int kind;
    int tag;
    bool login, account, change;
  };
  const Case cases[] = {{0, 10, true, false, false}, {1, 11, false, true, false}, {2, 11, false, true, false},
                        {3, 12, false, false, true}, {4, -1, false, false, false}};
  for (const Case& c : cases) {
    // Refilled before each switch, so that each kind has to prove it empties the edits, including
    // those it hides.
    scene.Edit(leQuestion).SetText("left over");
    scene.ShowForm(c.kind);
    for (const auto& e : scene.Edits()) {
      EXPECT_EQ(e->Visible, e->Tag == c.tag) << c.kind;
      // The address edit is left out because it starts from an example address and not from an
      // empty text.
      if (e.get() != &scene.Edit(leEMail)) {
        EXPECT_TRUE(e->Text.empty()) << c.kind;
      }
    }
    EXPECT_EQ(login.Visible, c.login) << c.kind;
    EXPECT_EQ(edId.Visible, c.login) << c.kind;
    EXPECT_EQ(newAccount.Visible, c.account) << c.kind;
    EXPECT_EQ(changePassword.Visible, c.change) << c.kind;
  }
  scene.ShowForm(1);
  EXPECT_TRUE(Focused(leAccount));
  EXPECT_EQ(CheckEmailText(scene.Edit(leEMail).GetText()), 0);
  const TDEdit& account = scene.Edit(leAccount);
  // Positions are measured from the screen centre at (400, 300): the account edit starts at x =
  // 223, the confirmation edit at y = 344. The second is checked while its own window is hidden.
  EXPECT_EQ(account.ParentToScreenX(account.GLeft), 400 - 177);
  const TDEdit& confirm = scene.Edit(leChgConfirm);
  EXPECT_EQ(confirm.ParentToScreenY(confirm.GTop), 300 + 44);
}

// Whatever way a form was left, opening it again must give edits that are visible, take the focus
// on a click and receive typed keys.
TEST_F(LoginSceneTest, EveryOpeningOfTheAccountWindowsShowsFieldsThatTakeClicksAndKeys) {
  struct Opening {
    const char* name;
    std::function<void()> open, leave;
    TLoginEdit first, last;
  };
  // Each entry pairs a way in with a way out. In "failed check" the edits hold "7" from the loop
  // below, so the submit is refused and the form stays up; the next entry then opens it while it
  // is already open.
  const Opening openings[] = {
      {"cancel", [&] { scene.OpenNewAccount(); }, [&] { scene.CloseNewAccount(); }, leAccount, leAnswer},
      {"failed check", [&] { scene.OpenNewAccount(); }, [&] { scene.SubmitNewAccount(); }, leAccount, leAnswer},
      {"created",
       [&] { scene.OpenNewAccount(); },
       [&] {
         FillNewAccount();
         scene.SubmitNewAccount();
       },
       leAccount, leAnswer},
      {"change cancel", [&] { scene.OpenChangePassword(); }, [&] { scene.ShowLoginForm(); }, leChgAccount,
       leChgConfirm},
      {"change refused", [&] { scene.OpenChangePassword(); },
       [&] {
         scene.Edit(leChgConfirm).SetText("x");
         scene.SubmitChangePassword();
         scene.ShowLoginForm();
       },
       leChgAccount, leChgConfirm},
  };
  // The second round lets the first opening follow the last way out, so each way out is followed
  // by another opening.
  for (int round = 0; round < 2; ++round) {
    for (const Opening& o : openings) {
      SCOPED_TRACE(std::string(o.name) + " " + std::to_string(round));
      o.open();
      const TDWindow& window = scene.Edit(o.first).Tag == 12 ? changePassword : newAccount;
      // Three pixels in from the corner lies outside the edits, so the window itself takes the
      // press. Being raised must not put it in front of its own edits, which the clicks below
      // would reveal.
      Click(window.GLeft + 3, window.GTop + 3);  // a press on the window raises it
      // Counts through the enum values, so the edits of one form must stay next to each other in
      // TLoginEdit.
      for (int e = o.first; e <= o.last; ++e) {
        TDEdit& edit = scene.Edit(static_cast<TLoginEdit>(e));
        ASSERT_TRUE(edit.Visible);
        ClickEdit(static_cast<TLoginEdit>(e));
        EXPECT_EQ(FocusedControl, &edit) << e;
        // Emptied first so that the result is exactly the one key typed; the address edit would
        // otherwise still hold its example.
        edit.SetText("");
        char key = '7';
        // Sent to the background and not to the edit, so the key arrives only if the focus really
        // leads there.
        background.KeyPress(key);
        EXPECT_EQ(edit.GetText(), "7") << e;
      }
      o.leave();
    }
  }
}

// The example gives way to the first real character and not to the Tab that brought the player in.
// Its wording is not compared, only that it is present and well formed.
TEST_F(LoginSceneTest, TheExampleAddressGoesAtTheFirstKeyTypedIntoIt) {
  scene.OpenNewAccount();
  ClickEdit(leEMail);
  char tab = '\t';  // the character of the Tab that came into the field
  background.KeyPress(tab);
  EXPECT_EQ(CheckEmailText(scene.Edit(leEMail).GetText()), 0);
  EXPECT_FALSE(scene.Edit(leEMail).Text.empty());
  for (char c : std::string("me@x.cn")) background.KeyPress(c);
  EXPECT_EQ(scene.Edit(leEMail).GetText(), "me@x.cn");
  // The text is now the player's own, so backspace takes one character and does not empty the
  // field.
  char bs = 8;
  background.KeyPress(bs);
  EXPECT_EQ(scene.Edit(leEMail).GetText(), "me@x.c");
  // Opened again, the field starts from the example once more; Enter keeps it.
  scene.CloseNewAccount();
  scene.OpenNewAccount();
  EnterIn(leEMail, scene.Edit(leEMail).GetText());
  EXPECT_EQ(CheckEmailText(scene.Edit(leEMail).GetText()), 0);
  EXPECT_FALSE(scene.Edit(leEMail).Text.empty());
}

// The box column has three meanings: nullptr passes and moves the focus on, a text is the expected
// refusal, and an empty string is a refusal by beep alone with no box, as for the blank full name.
TEST_F(LoginSceneTest, EnterChecksTheFieldAndMovesOn) {
  struct Case {
    TLoginEdit edit;
    const char* text;
    const char* box;  // nullptr: passes
    bool beep;
  };
  const Case cases[] = {
      {leAccount, "abc", "你的ID必须至少有4个字符且不能有空格。再输入一遍吧。", true},
      {leAccount, "abcd", nullptr, false},
      {lePassword, "abc", "密码长度必须大于 4位.", true},
      {lePassword, "abcd", nullptr, false},
      {leEMail, "@b.cn", "邮箱格式不正确！！！", true},
      {leMobilePhone, "1380000000", "手机号码格式不正确！！！", true},
      {leMobilePhone, "13800000000", nullptr, false},
      {leFullName, "   ", "", true},
      {leQuestion, "pet", nullptr, false},
  };
  // Opened once for the whole table: EnterIn sets the text itself, so no row depends on what an
  // earlier one left in its edit.
  scene.ShowForm(1);
  for (const Case& c : cases) {
    requests.boxes.clear();
    requests.beeps = 0;
    EnterIn(c.edit, c.text);
    if (c.box) {
      // Tests the first character of box: an empty string means that no box at all is expected.
      const std::vector<std::string> expected = *c.box ? std::vector<std::string>{c.box} : std::vector<std::string>{};
      EXPECT_EQ(requests.boxes, expected) << c.text;
      EXPECT_TRUE(Focused(c.edit)) << c.text;
    } else {
      EXPECT_TRUE(requests.boxes.empty()) << c.text;
      // Moving on goes to the next enum value, so the order of TLoginEdit is also the order in
      // which Enter walks the form.
      EXPECT_TRUE(Focused(static_cast<TLoginEdit>(c.edit + 1))) << c.text;
    }
    EXPECT_EQ(requests.beeps, c.beep ? 1 : 0) << c.text;
  }
  // The confirmation is compared with this edit; "abcd" against "abce" differs in the last
  // character only.
  scene.Edit(lePassword).SetText("abcd");
  EnterIn(leConfirm, "abce");
  ASSERT_FALSE(requests.boxes.empty());
  EXPECT_EQ(requests.boxes.back(), "二次输入的密码不一至！！！");
  // The answer is the last edit of the form, so Enter wraps round to the first.
  EnterIn(leAnswer, "x");
  EXPECT_TRUE(Focused(leAccount));
}

// A handler swallows a key by setting it to 0. The same three characters pass in the full name, so
// the ban belongs to password edits.
TEST_F(LoginSceneTest, PasswordEditsSwallowBlankTildeAndQuote) {
  scene.ShowForm(1);
  for (char c : {' ', '~', '\''}) {
    char key = c;
    scene.EditKeyPress(&scene.Edit(lePassword), key);
    EXPECT_EQ(key, 0);
    // The first call has zeroed key, so it is loaded again.
    key = c;
    scene.EditKeyPress(&scene.Edit(leFullName), key);
    EXPECT_EQ(key, c);
  }
}

// Follows one login from submit to refusal: the id goes out in lower case, the password as typed,
// and both edits are emptied and hidden while the answer is awaited.
TEST_F(LoginSceneTest, SubmitLoginSendsLowerCaseIdAndEmptiesTheEdits) {
  scene.ShowForm(0);
  edId.SetText("Demo");
  edPasswd.SetText("demo123");
  scene.SubmitLogin();
  EXPECT_EQ(requests.calls, std::vector<std::string>{"SendLogin demo/demo123"});
  EXPECT_EQ(scene.LoginId, "demo");
  // The password is not kept after the send; the id is, because the edits are refilled from it
  // below.
  EXPECT_TRUE(scene.LoginPassword.empty());
  EXPECT_TRUE(edId.Text.empty() && edPasswd.Text.empty());
  EXPECT_FALSE(edId.Visible || edPasswd.Visible);

  // Refused: the account the player used comes back, the password does not.
  scene.ShowLoginEdits();
  EXPECT_TRUE(edId.Visible && edPasswd.Visible);
  EXPECT_EQ(FocusedControl, &edId);
  EXPECT_EQ(edId.GetText(), "demo");
  EXPECT_TRUE(edPasswd.Text.empty());
  edId.SetText("");
  edPasswd.SetText("x");
  scene.SubmitLogin();  // no id: nothing sent, the id edit focused
  // Still the one call from the first submit.
  EXPECT_EQ(requests.calls.size(), 1u);
  EXPECT_EQ(FocusedControl, &edId);
}

// The slash and the control character 1 are refused in a login, a tab in a password change. Three
// of the four logins end in a box and one is sent.
TEST_F(LoginSceneTest, TextsCarryingFieldSeparatorsAreRefused) {
  const std::pair<const char*, const char*> logins[] = {
      {"de/mo", "pw12"}, {"demo", "a/b"}, {"demo", "pw\x01"}, {"demo", "pw#1!"}};
  for (const auto& [id, password] : logins) {
    // Shown again on each pass, because a submit that goes through empties and hides the edits.
    scene.ShowForm(0);
    edId.SetText(id);
    edPasswd.SetText(password);
    scene.SubmitLogin();
  }
  // "#" and "!" go out encoded, where they split nothing.
  EXPECT_EQ(requests.calls, std::vector<std::string>{"SendLogin demo/pw#1!"});
  EXPECT_EQ(requests.boxes, std::vector<std::string>(3, kFieldSeparatorRefusal));
  requests.calls.clear();

  scene.ShowForm(3);
  scene.Edit(leChgAccount).SetText("demo");
  scene.Edit(leChgOldPassword).SetText("old1");
  // Both new passwords are alike, so the mismatch check can't be what refuses them.
  scene.Edit(leChgNewPassword).SetText("new\t1");
  scene.Edit(leChgConfirm).SetText("new\t1");
  scene.SubmitChangePassword();
  ASSERT_FALSE(requests.boxes.empty());
  EXPECT_TRUE(requests.calls.empty());
  EXPECT_EQ(requests.boxes.back(), kFieldSeparatorRefusal);
}

// The two-character "n1" is accepted here, although the new-account form demands at least four.
// The only thing checked before sending is that both entries agree.
TEST_F(LoginSceneTest, ChangePasswordChecksOnlyTheConfirmation) {
  scene.ShowForm(3);
  scene.Edit(leChgAccount).SetText("demo");
  scene.Edit(leChgOldPassword).SetText("demo123");
  scene.Edit(leChgNewPassword).SetText("n1");
  scene.Edit(leChgConfirm).SetText("n2");
  scene.SubmitChangePassword();
  EXPECT_EQ(requests.boxes, std::vector<std::string>{"两次输入的新密码不一致，请重新输入。"});
  EXPECT_TRUE(Focused(leChgNewPassword));
  // Only the confirmation is typed again: a refusal keeps the other edits, which the call expected
  // below shows.
  scene.Edit(leChgConfirm).SetText("n1");
  scene.SubmitChangePassword();
  EXPECT_EQ(requests.calls, std::vector<std::string>{"SendChangePassword demo\tdemo123\tn1"});
  EXPECT_TRUE(login.Visible);
  EXPECT_TRUE(scene.Edit(leChgOldPassword).Text.empty());
}

// Follows one registration to the raw record that is sent and to the copy the scene keeps, which
// holds the personal data but neither account nor password.
TEST_F(LoginSceneTest, NewAccountRecordAndStoredCopy) {
  scene.OpenNewAccount();
  FillNewAccount();
  scene.SubmitNewAccount();
  ASSERT_EQ(requests.calls, std::vector<std::string>{"SendNewAccount"});
  const TAccountRecord r = Sent();
  EXPECT_EQ(r.Account.Str(), "newuser");
  EXPECT_EQ(r.Password.Str(), "pass1");
  EXPECT_EQ(r.UserName.Str(), "Zhang San");
  EXPECT_EQ(r.EMail.Str(), "a@b.cn");
  EXPECT_EQ(r.MobilePhone.Str(), "13800000000");
  EXPECT_EQ(r.Quiz.Str(), "pet");
  EXPECT_EQ(r.Answer.Str(), "cat");
  EXPECT_TRUE(r.ReservedText1.Empty() && r.ReservedText2.Empty());
  // "newuser" fills bytes 1 to 7 behind the leading byte, so index 8 is the first one past the
  // text.
  EXPECT_EQ(requests.record[1 + 7], 0);  // bytes after a text are zero
  EXPECT_TRUE(scene.StoredAccount.Account.Empty() && scene.StoredAccount.Password.Empty());
  // An empty length alone would leave the characters in memory, so the first text byte is checked
  // as well.
  EXPECT_EQ(scene.StoredAccount.Password.Text[0], 0);
  EXPECT_EQ(scene.StoredAccount.UserName.Str(), "Zhang San");
  EXPECT_TRUE(login.Visible);
  EXPECT_FALSE(newAccount.Visible);
}

// Each pass starts from a valid form and spoils one edit, so the box and the focus can be traced
// to that edit. The entries of faults and refusals are paired by index and must be kept in step.
TEST_F(LoginSceneTest, NewAccountValidationFocusesTheFirstBadField) {
  const std::pair<TLoginEdit, const char*> faults[] = {
      {lePassword, "abc"}, {leConfirm, "other"}, {leFullName, "Z"},        {leQuestion, " "},
      {leAnswer, ""},      {leMobilePhone, "1380000000"}, {leEMail, "a@b"}, {leEMail, "a@.cn"},
  };
  const char* const refusals[] = {"密码长度必须大于 4位.", "二次输入的密码不一至！！！", "真实姓名至少要有2个字符！！！",
                                  "请输入密码提示问题！！！", "请输入问题答案！！！", "手机号码格式不正确！！！",
                                  "邮箱格式不正确！！！", "邮箱格式不正确！！！"};
  for (size_t i = 0; i < std::size(faults); ++i) {
    const auto& [edit, text] = faults[i];
    scene.OpenNewAccount();
    FillNewAccount();
    scene.Edit(edit).SetText(text);
    requests.boxes.clear();
    scene.SubmitNewAccount();
    EXPECT_TRUE(requests.calls.empty()) << text;
    EXPECT_TRUE(Focused(edit)) << text;
    EXPECT_EQ(requests.boxes, std::vector<std::string>{refusals[i]}) << text;
    // What was typed stays.
    EXPECT_EQ(scene.Edit(leMobilePhone).GetText(), edit == leMobilePhone ? text : "13800000000");
    EXPECT_TRUE(scene.Edit(edit).Visible && scene.Edit(leAccount).Visible);
  }
  requests.boxes.clear();
  scene.OpenNewAccount();
  FillNewAccount();
  scene.Edit(leAccount).SetText("abc");
  scene.SubmitNewAccount();
  EXPECT_EQ(requests.boxes.size(), 1u);
  EXPECT_TRUE(requests.calls.empty());
}

// In update mode the account can't be edited and closing has no effect; a successful submit sends
// SendUpdateAccount, ends the mode and returns to the login form.
TEST_F(LoginSceneTest, UpdateFormIsLeftOnlyBySubmitting) {
  TAccountRecord stored{};
  stored.Account.Assign("demo");
  stored.UserName.Assign("Li Si");
  stored.EMail.Assign("li@si.cn");
  scene.LoadAccountInfo(stored);
  EXPECT_TRUE(scene.UpdateMode);
  EXPECT_EQ(scene.NewAccountNote, "(请填写帐号相关信息。)");
  EXPECT_EQ(scene.Edit(leAccount).GetText(), "demo");
  EXPECT_FALSE(scene.Edit(leAccount).Enabled);
  EXPECT_EQ(scene.Edit(leEMail).GetText(), "li@si.cn");
  scene.CloseNewAccount();
  EXPECT_TRUE(newAccount.Visible);
  FillNewAccount();
  // FillNewAccount has just written another name here: SetText works on a disabled edit too.
  scene.Edit(leAccount).SetText("demo");
  scene.SubmitNewAccount();
  EXPECT_EQ(requests.calls, std::vector<std::string>{"SendUpdateAccount"});
  EXPECT_FALSE(scene.UpdateMode);
  EXPECT_TRUE(login.Visible);
}

// The door moves one frame per paint once more than 100 ms have passed. Reaching frame 17 starts
// the fade, and the selection scene takes over only when the fade-out has ended.
TEST_F(LoginSceneTest, DoorRunsThenTheSelectionSceneFollowsTheFade) {
  // The switch goes through the global screen and scenes, so the fixture's own scene is not used
  // here.
  DrawScreen = std::make_unique<TDrawScreen>();
  LoginScene = std::make_unique<TLoginScene>();
  SelectChrScene = std::make_unique<TSelectChrScene>();
  DrawScreen->SwitchScene(kSceneLogin);
  FadeOutActive = FadeInActive = false;
  LoginScene->StartDoorAnimation();
  // Sixteen rounds of 101 ms give sixteen steps. Painting at 100 ms first shows that the limit
  // itself is not enough.
  for (int i = 0; i < 16; ++i) {
    clock.Advance(100);
    LoginScene->PaintScene(nullptr);  // exactly 100 ms: no step
    clock.Advance(1);
    LoginScene->PaintScene(nullptr);
  }
  EXPECT_EQ(LoginScene->DoorFrame, 16);
  EXPECT_FALSE(FadeOutActive);
  clock.Advance(101);
  LoginScene->PaintScene(nullptr);
  EXPECT_EQ(LoginScene->DoorFrame, 17);
  EXPECT_TRUE(FadeOutActive && FadeInActive);
  EXPECT_EQ(ScreenFadeValue, 29);
  // However long the wait, the door stays at 17 and the login scene stays current while the
  // fade-out is active.
  clock.Advance(500);
  LoginScene->PaintScene(nullptr);
  EXPECT_EQ(LoginScene->DoorFrame, 17);
  EXPECT_EQ(DrawScreen->CurrentScene, LoginScene.get());
  // The frame step ran the fall to its end between two drawn frames.
  ScreenFadeValue = 1;
  FadeOutActive = false;
  LoginScene->PaintScene(nullptr);
  EXPECT_EQ(DrawScreen->CurrentScene, SelectChrScene.get());
  FadeOutActive = FadeInActive = false;
  ScreenFadeValue = 0;
  // The screen holds a plain pointer to the current scene, so it is cleared before the scenes are
  // destroyed.
  DrawScreen->CurrentScene = nullptr;
  SelectChrScene.reset();
  LoginScene.reset();
  DrawScreen.reset();
}

// The connection switches to the login scene that the start made current:
// the door, the form and what was typed stay; a restart starts it over.
TEST_F(LoginSceneTest, SwitchingToTheCurrentLoginSceneLeavesItAsItIsARestartStartsItOver) {
  DrawScreen = std::make_unique<TDrawScreen>();
  LoginScene = std::make_unique<TLoginScene>();
  // Shares the fixture's windows, so that what the global scene shows can be read from login and
  // edId.
  LoginScene->Forms = scene.Forms;
  DrawScreen->SwitchScene(kSceneLogin);
  LoginScene->ShowLoginForm();
  // Serves as a marker: a scene that started over would have lost it, as the restart below does.
  LoginScene->LoginId = "demo";
  DrawScreen->SwitchScene(kSceneLogin);
  EXPECT_TRUE(login.Visible && edId.Visible);
  EXPECT_EQ(LoginScene->LoginId, "demo");
  LoginScene->StartDoorAnimation();
  DrawScreen->SwitchScene(kSceneLogin);
  EXPECT_TRUE(LoginScene->DoorRunning);
  DrawScreen->RestartScene(kSceneLogin);
  EXPECT_FALSE(LoginScene->DoorRunning);
  EXPECT_EQ(LoginScene->LoginId, "");
  EXPECT_EQ(DrawScreen->CurrentScene, LoginScene.get());
  DrawScreen->CurrentScene = nullptr;
  LoginScene.reset();
  DrawScreen.reset();
}

}  // namespace
