#include <memory>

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
#include "tests/support/gate_script.h"
#include "tests/support/gate_server.h"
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

enum Stage : uint8_t { kLoginGate, kSelectionGate, kGameGate, kStageCount };

}  // namespace

// The first byte chooses the gate the window is at; the rest is what the
// socket received there, cut into packets and dispatched to the handlers the
// window binds.
void RunGatePackets(Input data) {
  if (data.empty()) return;
  GateWindow& w = Window();
  GameFolder();
  plat::clock::ManualClock clock(w.now);
  TfrmMain& m = *w.main;
  m.ResetSessionState();
  ResetClientState();
  ResetServerConfig();
  IntakeBusy = 0;
  DecodeHeld = 0;
  MapChangePending = 0;
  m.ServerIntake->Intake.Clear();
  const auto stage = static_cast<Stage>(data[0] % kStageCount);
  m.ConnectionStage = stage == kLoginGate ? 0 : stage == kSelectionGate ? 1 : 3;
  m.LoginSent = stage != kLoginGate;
  m.LogoutPending = false;
  m.GateReconnect = false;
  PlayerActor = stage == kGameGate ? &w.player : nullptr;

  std::string text(AsText(data.subspan(1)));
  std::erase(text, '*');  // keep-alives, answered by the socket's read event
  m.ServerIntake->Intake.Receive(text);
  for (int i = 0; i < 8; ++i) {
    m.ServerIntake->Timer1Timer();
    if (m.ServerIntake->Intake.RecvBuffer.empty() && m.ServerIntake->Intake.PacketBuffer.empty()) break;
  }
  PlayerActor = nullptr;
  w.now = plat::clock::GetTickCount() + 1;
}

// What the scripted gates send at each stage of a session.
std::vector<std::string> SeedsGatePackets() {
  const test_support::GateScript script = test_support::DefaultGateScript();
  std::map<std::string, std::string> vars = script.vars;
  vars["host"] = "127.0.0.1";
  vars["login_port"] = "7000";
  vars["selection_port"] = "7100";
  vars["game_port"] = "7200";
  std::vector<std::string> seeds;
  for (test_support::Gate gate : {test_support::Gate::Login, test_support::Gate::Selection, test_support::Gate::Game}) {
    std::string seed(1, static_cast<char>(gate));
    for (const test_support::GateRule& rule : script.rules) {
      if (rule.gate != gate) continue;
      for (const test_support::ServerMessage& message : rule.answers) seed += test_support::GateServer::Frame(message, vars);
    }
    seeds.push_back(std::move(seed));
  }
  return seeds;
}

}  // namespace fuzz
