#include <memory>
#include <string>
#include <string_view>

#include "client/main/main_dispatch_host.h"
#include "client/main/main_services.h"
#include "client/main/main_window.h"
#include "client/main/packet_intake.h"
#include "client/main/server_dispatch.h"
#include "client/state/client_globals.h"
#include "client/state/server_config.h"
#include "client/world/actor.h"
#include "fuzz/harness.h"
#include "platform/clock/clock.h"
#include "platform/net/client_socket.h"
#include "tests/support/leak_check.h"

namespace fuzz {

namespace {

// Dialogs that answer every box with OK and an empty input, and show nothing.
class QuietDialogs : public IMainDialogs {
 public:
  int RunMessageBox(const std::string&, int, std::string& Input) override {
    Input.clear();
    return mrOk;
  }
  void PlaceLoginWindows() override {}
  void PlaceGameWindows() override {}
  void ShowServerButtons() override {}
  void HideServerWindow() override {}
  void HideLogo() override {}
  void ShowLogo() override {}
  bool CheckCodeVisible() override { return false; }
  void ShowCheckCode() override {}
  void HideCheckCode() override {}
  void ShowRecoverChr() override {}
  void CloseRecoverChr() override {}
  void CloseGameWindows() override {}
  void HideHostEdits() override {}
  void RestoreHostEdits() override {}
  void SetChatPasswordMask(bool) override {}
  bool ChatPasswordMask() override { return false; }
  void HideChatEdit() override {}
  void FocusChatEdit() override {}
  void SetDrinkNpcText(int, const std::string&) override {}
  void TakeChosenDrinkCup() override {}
  int SellDlgMode() override { return 0; }
  void HideSignIcon() override {}
  void CloseMerchantDialog() override {}
};

// The main window, made once per process. No connection leaves the process:
// the gate answers name hosts and ports, and every attempt to reach one fails
// at once.
struct GateWindow {
  QuietDialogs dialogs;
  TActor player;
  std::unique_ptr<TfrmMain> main;
  uint32_t now = 1000;  // the manual clock's tick, kept from input to input

  GateWindow() {
    // The window system's and the GL driver's allocations last the process.
    LeakCheckPause pause;
    plat::net::SetConnectionsBlocked(true);
    NeedApplication();
    TMainServices services;
    services.Dialogs = &dialogs;
    main = std::make_unique<TfrmMain>(GameFolder(), services);
    main->SystemMessageBox = [](std::string_view, std::string_view, int) { return mrOk; };
  }
};

GateWindow& Window() {
  // Never destroyed: the window outlives every input of the process.
  static GateWindow* window = new GateWindow;
  return *window;
}

// A connection to the gate of `stage` made, as the socket's connect event
// tells the window.
void Connect(TfrmMain& m, uint8_t stage) {
  m.ConnectionStage = stage;
  m.SocketConnect();
}

// What the socket received, cut into packets and dispatched to the handlers
// the window binds.
void Receive(TfrmMain& m, std::string text) {
  std::erase(text, '*');  // keep-alives, answered by the socket's read event
  m.ServerIntake->Intake.Receive(text);
  for (int i = 0; i < 8; ++i) {
    m.ServerIntake->Timer1Timer();
    if (m.ServerIntake->Intake.RecvBuffer.empty() && m.ServerIntake->Intake.PacketBuffer.empty()) break;
  }
}

// The player leaves the game for the selection gate as the window does it:
// the leave confirmed, the socket's close, the reconnection command and the
// selection gate's connect. (No gate address is known, so the reopening
// fails at once instead of later.)
void LeaveGame(TfrmMain& m) {
  m.LogoutToSelectChr();
  m.SocketDisconnect();
  m.CmdTimerTimer();
  Connect(m, 2);
}

// The game gate sends the player to another game gate: the window closes its
// socket and logs in again there, keeping the player in the world.
void SwitchGate(TfrmMain& m) {
  m.ClientGetSwitchGate(EncodeString(""));
  // The failed reopening's return to the login is no part of a switch.
  m.CmdTimer.SetEnabled(false);
  m.CloseTimer.SetEnabled(false);
  Connect(m, 3);
}

// What the last input left: the session, the intake, the armed timers and
// the connection's flags.
void ResetWindow(TfrmMain& m) {
  m.ResetSessionState();
  ResetClientState();
  ResetServerConfig();
  IntakeBusy = 0;
  DecodeHeld = 0;
  MapChangePending = 0;
  m.ServerIntake->Intake.Clear();
  for (plat::app::Timer* timer : {&m.CmdTimer, &m.SelChrWaitTimer, &m.CloseTimer, &m.WaitMsgTimer})
    timer->SetEnabled(false);
  m.SelGateAddr.clear();
  m.LogoutPending = false;
  m.GateReconnect = false;
  PlayerActor = nullptr;
}

// Puts the window at `stage` and gives back the text received there. Before
// a leave or a switch, the text up to the first kGateLeaveMark is received
// in the game.
std::string_view EnterStage(GateWindow& w, GateStage stage, std::string_view text) {
  TfrmMain& m = *w.main;
  m.LoginSent = stage != GateStage::Login;
  if (stage != GateStage::SelectionAgain && stage != GateStage::GameReconnect) {
    Connect(m, stage == GateStage::Game ? 3 : static_cast<uint8_t>(stage));
    // The logon answer puts the player into the world.
    if (stage == GateStage::Game) PlayerActor = &w.player;
    return text;
  }
  Connect(m, 3);
  PlayerActor = &w.player;
  if (const size_t mark = text.find(kGateLeaveMark); mark != std::string_view::npos) {
    Receive(m, std::string(text.substr(0, mark)));
    text.remove_prefix(mark + 1);
  }
  if (stage == GateStage::SelectionAgain) {
    LeaveGame(m);
    // The world service, which the harness has not, drops the player when
    // the session is reset.
    PlayerActor = nullptr;
  } else {
    SwitchGate(m);
  }
  return text;
}

}  // namespace

// The first byte chooses the stage the window is at (GateStage); the rest is
// what the socket received, cut into packets and dispatched to the handlers
// the window binds.
void RunGatePackets(Input data) {
  if (data.empty()) return;
  GateWindow& w = Window();
  GameFolder();
  plat::clock::ManualClock clock(w.now);
  ResetWindow(*w.main);
  const auto stage = static_cast<GateStage>(data[0] % static_cast<uint8_t>(GateStage::Count));
  Receive(*w.main, std::string(EnterStage(w, stage, AsText(data.subspan(1)))));
  PlayerActor = nullptr;
  w.now = plat::clock::GetTickCount() + 1;
}

}  // namespace fuzz
