#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include "client/engine/play_sound_thread.h"
#include "client/main/client_program.h"
#include "client/main/main_dispatch_host.h"
#include "client/main/main_services.h"
#include "client/main/main_window.h"
#include "client/main/packet_intake.h"
#include "client/main/server_dispatch.h"
#include "client/state/client_globals.h"
#include "client/state/data_loaders.h"
#include "client/state/server_config.h"
#include "client/windows/frm_dlg.h"
#include "client/world/auto_play.h"
#include "fuzz/harness.h"
#include "platform/app/application.h"
#include "platform/clock/clock.h"
#include "platform/net/client_socket.h"
#include "tests/support/leak_check.h"

namespace fuzz {

namespace {

// The player accepts every message box the dialog form opens (Yes, else OK)
// and types nothing into it.
void AnswerMessageBox() {
  if (!FrmDlg || !FrmDlg->DMsgDlg.Visible) return;
  TFrmDlg& f = *FrmDlg;
  for (TDButton* b : {&f.DMsgDlgYes, &f.DMsgDlgOk, &f.DMsgDlgCancel, &f.DMsgDlgNo}) {
    if (b->Visible) {
      f.DMsgDlgOkClick(b, 0, 0);
      return;
    }
  }
}

// More than the main window's least time between two frames.
constexpr uint32_t kFrameGapMs = 100;

// The client as the program builds it, made once per process: the shared
// units, then the scenes, the world, the main window with its services and
// the dialog forms. No connection leaves the process: the gate answers name
// hosts and ports, and every attempt to reach one fails at once.
struct GateWindow {
  std::unique_ptr<TClientProgram> program;
  TfrmMain* main = nullptr;
  uint32_t now = 1000;  // the manual clock's tick, kept from input to input

  GateWindow() {
    // The window system's and the GL driver's allocations last the process.
    LeakCheckPause pause;
    plat::net::SetConnectionsBlocked(true);
    NeedApplication();
    // The units start in the game folder: what they make stays there.
    const std::filesystem::path folder = GameFolder();
    SharedUnitMakers makers;
    makers.MakeGuaJi = &MakeGuaJi;
    SharedUnitStartup(makers);
    std::string error;
    (void)DataUnitStartup(error);  // an empty game folder has no tables
    program = std::make_unique<TClientProgram>(folder);
    program->CreateMainWindow();
    main = program->MainWindow();
    PlaySoundThread.reset();  // its thread would move the manual clock
    main->FormActivate();     // the engine started on the offscreen GL driver
    main->SystemMessageBox = [](std::string_view, std::string_view, int) { return mrOk; };
    plat::app::App().AddPumpHandler(&AnswerMessageBox);
  }
  // Freed in the program's order, before the engine it started.
  ~GateWindow() {
    program.reset();
    DataUnitShutdown();
    SharedUnitShutdown();
  }
};

GateWindow& Window() {
  // Made once (by the set-up), kept to the end of the process.
  static GateWindow window;
  return window;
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

// What the last input left, undone as the program leaves a session: the
// game's windows and the selection's recovery window (which choosing a
// character closes) closed, the session and the world cleared, the login
// scene current; then the intake, the armed timers and the connection's flags.
void ResetWindow(TfrmMain& m) {
  m.CloseGameWindows();
  if (m.Services.Dialogs) m.Services.Dialogs->CloseRecoverChr();
  m.ResetSessionState();
  if (m.Services.Overlay) m.Services.Overlay->SwitchScene(stLogin);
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
}

// Puts the window at `stage` and gives back the text received there. Before
// a leave or a switch, the text up to the first kGateLeaveMark is received
// in the game.
std::string_view EnterStage(GateWindow& w, GateStage stage, std::string_view text) {
  TfrmMain& m = *w.main;
  m.LoginSent = stage != GateStage::Login;
  if (stage != GateStage::SelectionAgain && stage != GateStage::GameReconnect) {
    // In the game, the logon answer puts the player into the world.
    Connect(m, stage == GateStage::Game ? 3 : static_cast<uint8_t>(stage));
    return text;
  }
  Connect(m, 3);
  if (const size_t mark = text.find(kGateLeaveMark); mark != std::string_view::npos) {
    Receive(m, std::string(text.substr(0, mark)));
    text.remove_prefix(mark + 1);
  }
  if (stage == GateStage::SelectionAgain) {
    LeaveGame(m);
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
  // A frame drawn: the windows and the world show what the handlers left.
  plat::clock::Sleep(kFrameGapMs);
  w.main->RunFrameStep();
  w.now = plat::clock::GetTickCount() + 1;
}

// The window built and one frame drawn at the login, which builds what later
// frames reuse.
void SetUpGatePackets() {
  const uint8_t login[] = {static_cast<uint8_t>(GateStage::Login)};
  RunGatePackets(login);
}

}  // namespace fuzz
