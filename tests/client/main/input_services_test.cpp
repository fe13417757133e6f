// The main window with its real services: the dialog form, the screen
// overlay, the world and automatic play behind the input code, on the demo
// map, connected to the scripted gate.

#include "client/engine/play_sound_thread.h"
#include "client/main/client_idents.h"
#include "client/main/main_services_dialogs.h"
#include "client/main/main_services_input.h"
#include "client/main/main_services_overlay.h"
#include "client/main/main_services_world.h"
#include "client/main/scene_overlay.h"
#include "client/main/server_idents.h"
#include "client/scenes/draw_screen.h"
#include "client/scenes/login_scene.h"
#include "client/state/world_values.h"
#include "client/widgets/d_edit.h"
#include "client/windows/bar_family.h"
#include "client/windows/bar_state.h"
#include "client/windows/frm_dlg.h"
#include "client/world/auto_play.h"
#include "client/world/path_finder.h"
#include "client/world/play_scene.h"
#include "tests/client/main/main_fixture.h"
#include "tests/support/demo_world.h"
#include "tests/support/gate_server.h"

using namespace main_test;
using plat::app::ssAlt;
using plat::app::ssCtrl;
using test_support::Gate;
using test_support::RawMsg;
using test_support::TextMsg;

namespace {

class InputServicesTest : public GateWindowTest {
 protected:
  InputServicesTest() : GateWindowTest(test_support::DefaultGateScript(), 5000) {}
  ~InputServicesTest() override {
    autoPlayHost.reset();
    main.reset();
    FreeDialogForms();
    overlayHosts.reset();
    mainWorld.reset();
    FreeSceneObjects();
    FocusedControl = nullptr;
  }

  // The window as the program makes it, its engine started, the dialog form
  // made, automatic play ready.
  TfrmMain& Started() {
    plat::fs::SetRoot(game.path());
    CreateSceneObjects();
    mainWorld = std::make_unique<TMainWorld>();
    overlayHosts = std::make_unique<TMainOverlayHosts>();
    TfrmMain& m = Make({&sceneOverlay, mainWorld.get(), nullptr, &realDialogs, &input});
    autoPlayHost = std::make_unique<TMainAutoPlayHost>(m);
    CreateDialogForms();
    PlaySoundThread.reset();  // its thread would move the manual clock
    m.FormActivate();
    GuaJiInstance = MakeGuaJi();
    return m;
  }

  // Connected to the gate, the player on the demo map in the play scene.
  TfrmMain& InGame() {
    std::string error;
    EXPECT_TRUE(test_support::BuildDemoWorld(game.path(), nullptr, &error)) << error;
    WriteServerSettings(gate.port(Gate::Login));
    TfrmMain& m = Started();
    // The login forms are gone once the player is in the game.
    realDialogs.HideLogo();
    LoginScene->HideLoginForms();
    m.FormShow();
    EXPECT_TRUE(Pump([&] { return m.SocketConnected; }));
    using namespace test_support::demo;
    PlayScene->SendMsg(51, 0, kStartX, kStartY, 0, 0, 0, TFeature{}, kMapName);
    PlayScene->SendMsg(50, kPlayerId, kStartX, kStartY, 4, 0, 0, TFeature{}, "");
    sceneOverlay.SwitchScene(stPlayGame);
    return m;
  }

  bool GateGot(uint16_t Ident, const std::string& Body) {
    return Pump([&] {
      for (const auto& r : gate.Messages())
        if (r.header.Ident == Ident && r.text == Body) return true;
      return false;
    });
  }

  static bool Shown(const char* Name) {
    const TDControl* c = FrmDlg->FindControl(Name);
    return c && c->Visible;
  }
  static TDEdit& ChatEdit() { return *FrmDlg->BarFamily->Chat.DEditsay; }

  void Key(TfrmMain& m, uint16_t K, plat::app::ShiftState Shift = 0) { m.FormKeyDown(K, Shift); }
  void Type(TfrmMain& m, char C) {
    uint16_t key = static_cast<uint8_t>(C);
    m.FormKeyDown(key, 0);
    if (key != 0) m.FormKeyPress(C);
  }

  TSceneOverlay sceneOverlay;
  TMainDialogs realDialogs;
  TMainInput input;
  std::unique_ptr<TMainWorld> mainWorld;
  std::unique_ptr<TMainOverlayHosts> overlayHosts;
  std::unique_ptr<TMainAutoPlayHost> autoPlayHost;
};

TEST_F(InputServicesTest, AKeyClosesTheLogoBeforeAnythingElse) {
  TfrmMain& m = Started();
  ASSERT_TRUE(Shown("DLOGO"));
  EXPECT_TRUE(input.LogoVisible());
  Key(m, 'A');
  EXPECT_FALSE(Shown("DLOGO"));
  EXPECT_FALSE(input.LogoVisible());
}

TEST_F(InputServicesTest, AltRRefreshesTheShownBagOncePerFiveSeconds) {
  TfrmMain& m = InGame();
  Key(m, 120);  // F9
  ASSERT_TRUE(Shown("DItemBag"));
  Key(m, 'R', ssAlt);
  EXPECT_TRUE(Pump([&] {
    for (const auto& r : gate.Messages())
      if (r.header.Ident == 81) return true;
    return false;
  }));
  Key(m, 'R', ssAlt);
  ASSERT_NE(DrawScreen, nullptr);
  int refused = 0;
  for (const auto& line : DrawScreen->ChatLines) refused += line.Text == "请稍后使用刷新功能...";
  EXPECT_EQ(refused, 1);
}

TEST_F(InputServicesTest, GameKeysToggleTheWindowsAndEnterWorksTheChatEdit) {
  TfrmMain& m = InGame();
  ASSERT_NE(PlayerActor, nullptr);
  ASSERT_TRUE(sceneOverlay.PlaySceneCurrent());
  EXPECT_TRUE(Shown("DBottom"));  // the play scene shows the bottom bar

  // Window keys: each toggles its (still empty) window.
  const std::pair<uint16_t, const char*> toggles[] = {{120, "DItemBag"}, {121, "DStateWin"}, {'B', "DShop"}};
  for (const auto& [key, name] : toggles) {
    const plat::app::ShiftState shift = key == 'B' ? ssCtrl : 0;
    clock.Advance(1001);  // the shop button's click pause
    Key(m, key, shift);
    EXPECT_TRUE(Shown(name)) << name;
    clock.Advance(1001);
    Key(m, key, shift);
    EXPECT_FALSE(Shown(name)) << name;
  }

  // Escape closes the chat edit; Enter opens it; Enter in the edit sends the
  // line and closes it, and the Enter character that follows does not open
  // it again.
  Key(m, plat::app::VK_ESCAPE);
  EXPECT_FALSE(ChatEdit().Visible);
  Type(m, '\r');
  ASSERT_TRUE(ChatEdit().Visible);
  EXPECT_EQ(ChatEdit().GetText(), "");
  EXPECT_EQ(FocusedControl, &ChatEdit());
  ChatEdit().SetText("hello all");
  Type(m, '\r');
  EXPECT_FALSE(ChatEdit().Visible);
  EXPECT_FALSE(ChatSentFlag);
  EXPECT_TRUE(GateGot(CS_CHAT, "hello all"));
  Type(m, '\r');
  EXPECT_TRUE(ChatEdit().Visible);
  Key(m, plat::app::VK_ESCAPE);
  EXPECT_FALSE(ChatEdit().Visible);

  // "/" opens a whisper to the last target.
  m.WhisperTarget = "Bob";
  Type(m, '/');
  EXPECT_TRUE(ChatEdit().Visible);
  EXPECT_EQ(ChatEdit().GetText(), "/Bob ");
}

TEST_F(InputServicesTest, ChatLinesFromTheGateReachThePanelAndTheKeysScrollThem) {
  TfrmMain& m = InGame();
  std::vector<test_support::ServerMessage> lines;
  for (int i = 0; i < 12; ++i) lines.push_back(RawMsg(SC_CHAT_TEXT_RAW, "line " + std::to_string(i)));
  ASSERT_TRUE(gate.Push(Gate::Login, lines));
  ASSERT_TRUE(Pump([&] { return ChatBoardHost->LineCount() == 12; }));
  EXPECT_EQ(ChatBoardHost->LineText(11), "line 11");
  EXPECT_EQ(ChatBoardHost->LineBackColor(11), 0xDBu);
  // Twelve lines in a panel of nine: the board shows the last nine and the
  // panel's thumb stands at the bottom.
  TChatPanel& chat = FrmDlg->BarFamily->Chat;
  EXPECT_EQ(ChatBoardHost->TopLine(), 3);
  EXPECT_EQ(chat.DBottomPull->GTop, 26 + 21);  // 3 of 11 lines down the thumb's 76 pixels

  // Page Up scrolls a page but not past the first line; Down one line.
  Key(m, plat::app::VK_PRIOR);
  EXPECT_EQ(ChatBoardHost->TopLine(), 0);
  EXPECT_EQ(chat.DBottomPull->GTop, 26);
  Key(m, plat::app::VK_DOWN);
  EXPECT_EQ(ChatBoardHost->TopLine(), 1);
  Key(m, plat::app::VK_NEXT);
  Key(m, plat::app::VK_NEXT);
  EXPECT_EQ(ChatBoardHost->TopLine(), 11);

  // The chat board emptied with the messages empties the panel's links.
  chat.ChatLinkAreas.push_back(TClickPoint{});
  DrawScreen->ClearAllMessages();
  EXPECT_EQ(ChatBoardHost->LineCount(), 0);
  EXPECT_TRUE(chat.ChatLinkAreas.empty());
}

TEST_F(InputServicesTest, TheServerStartsAutomaticPlayWhichTheMouseTimerStepsAndCtrlZStops) {
  TfrmMain& m = InGame();
  using namespace test_support::demo;
  ASSERT_TRUE(gate.Push(Gate::Login, {RawMsg(SC_AUTO_GOTO, "#开启挂机", 0, kStartX + 3, kStartY)}));
  ASSERT_TRUE(Pump([&] { return GuaJiInstance->Active; }));
  // The order also walks to its cell and asks for the mini map.
  EXPECT_EQ(PathFinder->WalkTargetX, kStartX + 3);
  EXPECT_EQ(PathFinder->Quiet, 0);
  EXPECT_TRUE(GateGot(CS_MINIMAP, ""));

  // Alone on the map, the next step of the mouse timer wanders.
  clock.Advance(100);
  m.MouseTimerTimer();
  EXPECT_EQ(PathFinder->Quiet, 2);
  EXPECT_EQ(PathFinder->WalkTargetX, GuaJiInstance->WanderX);
  EXPECT_GT(GuaJiInstance->WanderX, 0);

  // Names from the server stop it and wait for the arrival; Ctrl+Z empties
  // them.
  ASSERT_TRUE(gate.Push(Gate::Login, {RawMsg(SC_AUTO_GOTO, "#Hen,Deer", 0, kStartX, kStartY + 2)}));
  ASSERT_TRUE(Pump([&] { return !GuaJiInstance->Active; }));
  EXPECT_EQ(GuaJiInstance->Names, (std::vector<std::string>{"Hen", "Deer"}));
  EXPECT_TRUE(input.AutoPlayHasTasks());
  Key(m, 'Z', ssCtrl);
  EXPECT_FALSE(input.AutoPlayHasTasks());

  // A map title other than the current one only tells where it works.
  MapTitle = "Town";
  const size_t before = DrawScreen->ChatLines.size();
  ASSERT_TRUE(gate.Push(Gate::Login, {RawMsg(SC_AUTO_GOTO, "Castle", 0, kStartX + 5, kStartY)}));
  ASSERT_TRUE(Pump([&] { return DrawScreen->ChatLines.size() > before; }));
  EXPECT_EQ(DrawScreen->ChatLines.back().Text, "[提示] 到达[Castle]才可使用...");
  EXPECT_NE(PathFinder->WalkTargetX, kStartX + 5);
}

TEST_F(InputServicesTest, TheWorldsWindowServicesReachTheForm) {
  Started();
  TDControl* mark = FrmDlg->FindControl("Clewattribute");
  ASSERT_NE(mark, nullptr);
  WorldWindow->SetAttributeMarkVisible(true);
  EXPECT_TRUE(mark->Visible);
  WorldWindow->SetBottomBarVisible(true);
  EXPECT_TRUE(Shown("DBottom"));
  input.OpenChatEdit("x");
  WorldWindow->HideChatEdit();
  EXPECT_FALSE(ChatEdit().Visible);
  // Leaving the game state stops automatic play.
  GuaJiInstance->Active = true;
  mainWorld->StopAutoWalk();
  EXPECT_FALSE(GuaJiInstance->Active);
}

}  // namespace
