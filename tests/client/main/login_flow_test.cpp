// The pre-game road against the scripted gates: the real login and selection
// scenes and their windows behind the main window, driven by clicks on the
// windows' buttons.

#include <cstring>

#include "client/engine/play_sound_thread.h"
#include "client/main/client_idents.h"
#include "client/main/main_services_scenes.h"
#include "client/main/scene_overlay.h"
#include "client/scenes/draw_screen.h"
#include "client/scenes/intro_scene.h"
#include "client/scenes/login_scene.h"
#include "client/scenes/select_chr_scene.h"
#include "client/state/client_globals.h"
#include "client/world/play_scene.h"
#include "client/state/deleted_characters.h"
#include "client/widgets/d_edit.h"
#include "client/windows/login_windows.h"
#include "client/windows/select_chr_windows.h"
#include "tests/client/main/login_flow_form.h"
#include "tests/client/main/main_fixture.h"
#include "tests/support/gate_server.h"
#include "tests/support/sound_files.h"

using namespace main_test;
using test_support::Gate;
using test_support::GateServer;

namespace {

// The dialogs as the main window sees them: the server list and the
// recovery window are the form's; boxes are answered from the fake's queue.
class FormDialogs : public FakeDialogs {
 public:
  FormDialogs(std::vector<std::string>& log, std::unique_ptr<PregameForm>& form) : FakeDialogs(log), form_(form) {}
  void ShowServerButtons() override {
    FakeDialogs::ShowServerButtons();
    form_->Login().ShowServerButtons();
  }
  void ShowRecoverChr() override {
    FakeDialogs::ShowRecoverChr();
    form_->Select().ShowRecoverChr();
  }
  void CloseRecoverChr() override { form_->Select().btnRecvChrCloseClick(); }

 private:
  std::unique_ptr<PregameForm>& form_;
};

class LoginFlowTest : public GateWindowTest {
 protected:
  LoginFlowTest() {
    CreateSceneObjects();
    ConnectPregameScenes(&requests);
    form = std::make_unique<PregameForm>();
    WriteServerSettings(gate.port(Gate::Login));
  }
  ~LoginFlowTest() override {
    main.reset();
    form.reset();
    ConnectPregameScenes(nullptr);
    FocusedControl = nullptr;
    FreeSceneObjects();
    DeletedCharacters.clear();
  }

  // Runs the message loop, the manual clock moving 4 ms a pass, until done.
  bool Pump(const std::function<bool()>& done) {
    return PumpUntil(app, clock, done, {.limitMs = 60000, .stepMs = 4, .pauseUs = 100});
  }

  // The messages the gate got since the last call.
  std::vector<GateServer::Received> Fresh() {
    std::vector<GateServer::Received> all = gate.Messages();
    std::vector<GateServer::Received> out(all.begin() + static_cast<std::ptrdiff_t>(seen_), all.end());
    seen_ = all.size();
    return out;
  }
  bool Got(Gate g, uint16_t ident) {
    return Pump([&] {
      for (const auto& r : gate.Messages())
        if (r.gate == g && r.header.Ident == ident) return true;
      return false;
    });
  }
  // The last message of that ident the gate got.
  GateServer::Received Last(uint16_t ident) {
    GateServer::Received out;
    for (const auto& r : gate.Messages())
      if (r.header.Ident == ident) out = r;
    return out;
  }
  size_t Count(uint16_t ident) {
    size_t n = 0;
    for (const auto& r : gate.Messages()) n += r.header.Ident == ident;
    return n;
  }
  TScene* Current() { return DrawScreen ? DrawScreen->CurrentScene : nullptr; }
  void Type(TLoginEdit E, const std::string& Text) { LoginScene->Edit(E).SetText(Text); }
  static void Click(TDButton& B) { B.OnClick(&B, 0, 0); }
  TLoginWindows& L() { return form->Login(); }
  TSelectChrWindows& S() { return form->Select(); }
  // Typed into the login window and sent with its OK button.
  void LogIn(const std::string& Id, const std::string& Password) {
    L().DEdId.SetText(Id);
    L().DEdPasswd.SetText(Password);
    Click(L().DLoginOk);
  }
  bool BoxShown(const std::string& Text) {
    return Pump([&] { return std::find(formDialogs.boxes.begin(), formDialogs.boxes.end(), Text) != formDialogs.boxes.end(); });
  }

  TSceneOverlay realOverlay;
  TMainScenes realScenes;
  TPregameRequests requests;
  std::unique_ptr<PregameForm> form;
  FormDialogs formDialogs{log, form};

 private:
  size_t seen_ = 0;
};

// The logo passed before the login gate has answered: the music it starts
// plays on when the connection comes and finds the login scene current.
TEST_F(LoginFlowTest, TheLoginMusicOutlivesALateLoginGate) {
  Write("Wav/log-in-long2.wav", orv_test::MakeWave(11025));
  TfrmMain& m = Make({&realOverlay, &world, &realScenes, &formDialogs});
  // A sound device without its thread, whose own clock would move the test's.
  PlaySoundThread = std::make_unique<TPlaySound>(nullptr);
  PlaySoundThread->InitSound();
  m.FormShow();
  ASSERT_FALSE(m.SocketConnected);
  L().DLOGO.OnClick(&L().DLOGO, 0, 0);
  const TSoundEngine& engine = *PlaySoundThread->Engine();
  ASSERT_EQ(engine.Buffers().size(), 1u);
  ASSERT_TRUE(Pump([&] { return m.SocketConnected; }));
  EXPECT_EQ(Current(), LoginScene.get());
  ASSERT_EQ(engine.Buffers().size(), 1u);
  EXPECT_TRUE(engine.Buffers()[0]->Playing());
  PlaySoundThread.reset();
}

TEST_F(LoginFlowTest, FromTheLogoToTheGame) {
  TfrmMain& m = Make({&realOverlay, &world, &realScenes, &formDialogs});
  PlaySoundThread.reset();  // its thread would move the manual clock
  m.FormShow();
  m.FormActivate();  // the engine starts and the frame timer runs the scenes
  ASSERT_TRUE(Pump([&] { return m.SocketConnected; }));
  EXPECT_EQ(Current(), LoginScene.get());

  // The logo click brings the server list; a server chosen shows the login window.
  L().DLOGO.OnClick(&L().DLOGO, 0, 0);
  EXPECT_FALSE(L().DLOGO.Visible);
  ASSERT_TRUE(Pump([&] { return Logged("ShowServerButtons"); }));
  // The demo server lists the one server the launcher hands over.
  EXPECT_TRUE(L().DSelServerDlg.Visible && L().DSServer[0].Visible && !L().DSServer[1].Visible);
  ASSERT_EQ(ServerList.size(), 1u);
  EXPECT_EQ(ServerList[0], test_support::demo::kServerName);
  Click(L().DSServer[0]);
  EXPECT_EQ(ServerName, ServerList[0]);
  EXPECT_TRUE(L().DLogIn.Visible && L().DEdId.Visible && !L().DSelServerDlg.Visible);

  // Refused logins: the box, then the login edits again.
  struct Refusal {
    const char* id;
    const char* password;
    const char* box;
  };
  const Refusal refusals[] = {{"Demo", "wrong", "密码输入错误。"},
                              {"locked", "x1", "这个帐号被锁定。"},
                              {"nobody", "x1", "帐号不存在，请检查你的帐号。"}};
  for (const Refusal& r : refusals) {
    const size_t before = Count(CS_LOGIN);
    LogIn(r.id, r.password);
    EXPECT_FALSE(L().DEdId.Visible);
    ASSERT_TRUE(BoxShown(r.box)) << r.id;
    ASSERT_EQ(Count(CS_LOGIN), before + 1);
    EXPECT_EQ(Last(CS_LOGIN).text, LoginScene->LoginId + "/" + r.password);
    EXPECT_TRUE(L().DEdId.Visible && L().DEdPasswd.Visible) << r.id;
    EXPECT_EQ(Current(), LoginScene.get());
  }
  EXPECT_EQ(Last(CS_LOGIN).fields.at(0), "nobody");

  // A new account: the record goes out, the login window returns.
  Click(L().DLoginNew);
  EXPECT_TRUE(L().DNewAccount.Visible);
  const std::pair<TLoginEdit, const char*> account[] = {
      {leAccount, "Player7"}, {lePassword, "pw1234"},      {leConfirm, "pw1234"}, {leFullName, "Wang Wu"},
      {leEMail, "w@wu.cn"},   {leMobilePhone, "13912345678"}, {leQuestion, "q"},      {leAnswer, "a"}};
  for (const auto& [e, text] : account) Type(e, text);
  Click(L().DNewAccountOk);
  ASSERT_TRUE(Got(Gate::Login, CS_CREATE_ACCOUNT));
  TAccountRecord sent{};
  DecodeBuffer(Last(CS_CREATE_ACCOUNT).body, &sent, sizeof sent);
  EXPECT_EQ(sent.Account.Str(), "player7");
  EXPECT_EQ(sent.Password.Str(), "pw1234");
  EXPECT_TRUE(L().DLogIn.Visible && !L().DNewAccount.Visible);

  // A password change: account, old and new password between tabs.
  Click(L().DLoginChgPw);
  EXPECT_TRUE(L().DChgPw.Visible);
  Type(leChgAccount, "demo");
  Type(leChgOldPassword, "demo123");
  Type(leChgNewPassword, "demo456");
  Type(leChgConfirm, "demo456");
  Click(L().DChgpwOk);
  ASSERT_TRUE(Got(Gate::Login, CS_CHANGE_PASSWORD));
  EXPECT_EQ(Last(CS_CHANGE_PASSWORD).text, "demo\tdemo123\tdemo456");
  EXPECT_TRUE(L().DLogIn.Visible && !L().DChgPw.Visible);

  // The good login: billing answer, server chosen, door, then the selection.
  LogIn(test_support::kDemoAccount, test_support::kDemoPassword);
  ASSERT_TRUE(Got(Gate::Login, CS_CHOOSE_SERVER));
  EXPECT_EQ(Last(CS_CHOOSE_SERVER).text, test_support::demo::kServerName);
  EXPECT_FALSE(L().DLogIn.Visible || L().DEdId.Visible);
  EXPECT_TRUE(m.LoginPassword.empty());
  ASSERT_TRUE(Pump([&] { return Current() == SelectChrScene.get(); }));
  EXPECT_TRUE(S().DSelectChr.Visible);
  ASSERT_TRUE(Pump([&] { return SelectChrScene->Slots[1].Valid; }));
  EXPECT_EQ(SelectChrScene->Slots[0].Name, test_support::demo::kCharacterName);
  EXPECT_TRUE(SelectChrScene->Slots[0].Selected);
  EXPECT_FALSE(SelectChrScene->Slots[2].Valid);

  // Create a character in the free slot; the page comes again with it.
  const size_t pages = Count(CS_CHARACTER_PAGE);
  Click(S().DscNewChr);
  EXPECT_EQ(SelectChrScene->CreatingIndex, 2);
  EXPECT_TRUE(S().DCreateChr.Visible);
  Click(S().DccWizzard);
  Click(S().DccFemale);
  S().DEdChrName.SetText("新人");
  Click(S().DccOk);
  EXPECT_FALSE(S().DCreateChr.Visible);
  ASSERT_TRUE(Got(Gate::Selection, CS_CREATE_CHARACTER));
  EXPECT_EQ(Last(CS_CREATE_CHARACTER).text, "demo/新人/1/1/1");
  ASSERT_TRUE(Pump([&] { return Count(CS_CHARACTER_PAGE) > pages && SelectChrScene->Slots[2].Valid; }));
  EXPECT_EQ(SelectChrScene->Slots[2].Name, "新人");

  // Delete it (Yes), then ask for the deleted characters and restore one.
  S().DSelectChrClick(700, 200);  // the third slot's area on 1024 x 768
  EXPECT_EQ(SelectChrScene->SelectedIndex, 2);
  SelectChrScene->Slots[2].Selecting = false;  // its select animation has run
  SelectChrScene->Slots[2].IdlePose = false;
  formDialogs.answers = {mrYes};
  Click(S().DscEraseChr);
  ASSERT_TRUE(Got(Gate::Selection, CS_DELETE_CHARACTER));
  EXPECT_EQ(Last(CS_DELETE_CHARACTER).text, "新人");
  ASSERT_TRUE(Pump([&] { return !SelectChrScene->Slots[2].Valid && Count(CS_CHARACTER_PAGE) > pages + 1; }));
  Click(S().DscCredits);
  ASSERT_TRUE(Pump([&] { return Logged("ShowRecoverChr"); }));
  ASSERT_EQ(DeletedCharacters.size(), 1u);
  EXPECT_EQ(DeletedCharacters[0].Name, "新人");
  EXPECT_TRUE(S().dwRecoverChr.Visible);
  S().dgrdRecoverNameGridSelect(0, 0);
  Click(S().btnRecover);
  ASSERT_TRUE(Got(Gate::Selection, CS_RESTORE_CHARACTER));
  EXPECT_EQ(Last(CS_RESTORE_CHARACTER).text, "demo/新人");
  EXPECT_FALSE(S().dwRecoverChr.Visible);
  ASSERT_TRUE(Pump([&] { return SelectChrScene->Slots[2].Valid; }));

  // Select the second character and start: the game gate takes the run login.
  S().DSelectChrClick(500, 200);  // the second slot's area
  EXPECT_EQ(SelectChrScene->SelectedIndex, 1);
  Click(S().DscStart);
  ASSERT_TRUE(Got(Gate::Selection, CS_PLAY_CHARACTER));
  EXPECT_EQ(Last(CS_PLAY_CHARACTER).text, "demo/小法师");
  ASSERT_TRUE(Pump([&] {
    for (const auto& r : gate.Messages())
      if (r.gate == Gate::Game && r.run_login) return true;
    return false;
  }));
  ASSERT_TRUE(Pump([&] { return Current() == LoginNotice.get() || Current() == PlayScene.get(); }));
}

}  // namespace
