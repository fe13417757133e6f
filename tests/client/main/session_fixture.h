#pragma once

// The client as the program builds it (scenes, world, dialog forms, input
// services, the main window on the recording device) in a folder made from
// the demo world, against the scripted gates; driven through the main
// window's own key and mouse events and the manual clock.

#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <thread>

#include "client/main/client_idents.h"
#include "client/main/main_services_dialogs.h"
#include "client/main/main_services_input.h"
#include "client/main/main_services_scenes.h"
#include "client/main/main_services_world.h"
#include "client/main/scene_overlay.h"
#include "client/scenes/draw_screen.h"
#include "client/scenes/login_scene.h"
#include "client/scenes/select_chr_scene.h"
#include "client/state/assistant_options.h"
#include "client/state/bag_cache.h"
#include "client/state/data_loaders.h"
#include "client/state/world_values.h"
#include "client/widgets/d_control.h"
#include "client/windows/bar_state.h"
#include "client/world/map.h"
#include "client/world/play_scene.h"
#include "platform/app/event_fire.h"
#include "tests/client/main/main_fixture.h"
#include "tests/client/main/session_form.h"
#include "tests/support/demo_world.h"
#include "tests/support/gate_server.h"
#include "tests/support/loopback_server.h"

namespace session_test {

using namespace main_test;
namespace fs = std::filesystem;
using test_support::Gate;
using test_support::GateServer;
namespace demo = test_support::demo;

inline std::string ReadBytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// A request as the gates saw it: gate and ident.
struct Request {
  Gate gate;
  uint16_t ident;
  bool operator==(const Request&) const = default;
};

inline std::ostream& operator<<(std::ostream& os, const Request& r) {
  return os << static_cast<int>(r.gate) << ":" << r.ident;
}

class ClientSession : public MainWindowTest {
 protected:
  ~ClientSession() override { Stop(); }

  // A fresh client folder from the demo world, gates with `hostile`, and
  // the client as the program builds it, its window shown.
  void Start(const GateServer::Hostile& hostile = {}) {
    Stop();
    for (const auto& e : fs::directory_iterator(game.path())) fs::remove_all(e.path());
    std::string error;
    EXPECT_TRUE(test_support::BuildDemoWorld(game.path(), nullptr, &error)) << error;
    gate = std::make_unique<GateServer>(script);
    gate->SetHostile(hostile);
    gate->Hold(true);  // let go between passes only
    gate->HoldConnections(Gate::Login, holdLoginConnections);
    EXPECT_TRUE(test_support::WriteDemoSettings(game.path(), "127.0.0.1", gate->port(Gate::Login),
                                                test_support::UnusedLoopbackPort()));
    // The bag cache the demo character left last time.
    plat::fs::SetRoot(game.path());
    if (const auto cache = BagCachePath(demo::kServerName, demo::kCharacterName)) {
      const fs::path path = plat::fs::Resolve(*cache);
      fs::create_directories(path.parent_path());
      std::ofstream(path, std::ios::binary) << std::string(kBagCacheSize, '\x11');
    }
    shownBoxes.clear();

    SharedUnitStartup({});
    error.clear();
    EXPECT_TRUE(DataUnitStartup(error)) << error;
    CreateSceneObjects();
    mainWorld = std::make_unique<TMainWorld>();
    ConnectPregameScenes(&pregame);
    Make({&sceneOverlay, mainWorld.get(), &mainScenes, &mainDialogs, &mainInput});
    PlaySoundThread.reset();  // its thread would move the manual clock
    CreateDialogForms();
    pumpToken_ = app.AddPumpHandler([this] { AnswerMessageBox(); });
    main->Window().Show();
  }

  // Frees the client in the program's order; the world values, the bottom
  // bar's modes (the mini map's among them) and the assistant's options go
  // back to a new program's, whatever the session left.
  void Stop() {
    if (pumpToken_) app.RemovePumpHandler(pumpToken_);
    pumpToken_ = 0;
    ConnectPregameScenes(nullptr);
    main.reset();
    FreeDialogForms();
    mainWorld.reset();
    FreeSceneObjects();
    DataUnitShutdown();
    SharedUnitShutdown();
    ResetClientState();
    ResetWorldValues();
    ResetBarState();
    ResetAssistantOptions();
    gate.reset();
  }

  // The player answers every message box with Enter, noting its text.
  void AnswerMessageBox() {
    if (!answerBoxes || !session_form::MessageBoxOpen()) return;
    shownBoxes.push_back(session_form::MessageBoxText());
    PressKey(plat::app::VK_RETURN, '\r');
  }

  // One pass of the message loop, the manual clock moving 4 ms once the
  // gates have answered all they got. The gates are held while the client
  // runs, so every answer arrives between passes: how many client
  // milliseconds an answer takes must not depend on how busy the machine is.
  void Pass() {
    if (gate) {
      gate->Hold(false);
      gate->WaitIdle(5000);
      gate->Hold(true);
    }
    clock.Advance(4);
    app.ProcessMessages();
  }
  // Runs passes until done, a message box was shown or the program ended;
  // gives up once `ms` client milliseconds and as much real time have gone
  // (a busy machine makes a step slower, never a failure).
  bool Pump(const std::function<bool()>& done, int ms = 60000) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    const uint32_t start = clock.Now();
    const size_t boxes = shownBoxes.size();
    while (!done()) {
      const bool spent = plat::clock::TicksSince(clock.Now(), start) > static_cast<uint32_t>(ms) &&
                         std::chrono::steady_clock::now() > end;
      if (spent || app.Terminated() || shownBoxes.size() > boxes) return done();
      Pass();
      std::this_thread::sleep_for(std::chrono::microseconds(100));
    }
    return true;
  }
  void Settle(int passes) {
    for (int i = 0; i < passes && !app.Terminated(); ++i) Pass();
  }

  // Input as the window's events deliver it.
  plat::app::Window& W() { return main->Window(); }
  void Click(int X, int Y) {
    Press(X, Y);
    Release(X, Y);
  }
  // The halves of a click: the press held for a moment, then the release.
  void Press(int X, int Y) {
    using namespace plat::app;
    Fire(W().OnMouseMove, ShiftState{}, X, Y);
    Fire(W().OnMouseDown, mbLeft, ssLeft, X, Y);
    Settle(20);  // a hand holds the button for a moment
  }
  void Release(int X, int Y) {
    using namespace plat::app;
    Fire(W().OnClick, X, Y);
    Fire(W().OnMouseUp, mbLeft, ShiftState{}, X, Y);
    Settle(2);
  }
  bool ClickControl(const char* Name) {
    TDControl* c = session_form::Control(Name);
    if (!Pump([&] { return session_form::Shown(c); })) return false;
    Click(session_form::CenterX(*c), session_form::CenterY(*c));
    return true;
  }
  void PressKey(uint16_t Vk, char Ch = 0, plat::app::ShiftState Shift = {}) {
    using namespace plat::app;
    uint16_t key = Vk;
    Fire(W().OnKeyDown, key, Shift);
    if (Ch) {
      char c = Ch;
      Fire(W().OnKeyPress, c);
    }
    key = Vk;
    Fire(W().OnKeyUp, key, Shift);
  }
  void Type(const std::string& Text) {
    for (char ch : Text) {
      char c = ch;
      plat::app::Fire(W().OnKeyPress, c);
    }
  }

  // What the gates got.
  bool Got(Gate g, uint16_t ident, int atLeast = 1) {
    return Pump([&] { return Count(g, ident) >= atLeast; });
  }
  int Count(Gate g, uint16_t ident) {
    int n = 0;
    for (const Request& r : Requests()) n += r.gate == g && r.ident == ident;
    return n;
  }
  std::vector<Request> Requests() {
    std::vector<Request> out;
    for (const auto& r : gate->Messages())
      out.push_back({r.gate, r.run_login ? test_support::kRunLogin : r.header.Ident});
    return out;
  }

  // The idents the gates got from the request numbered From on.
  std::string Sent(size_t From) {
    std::ostringstream s;
    const auto messages = gate->Messages();
    for (size_t i = From; i < messages.size(); ++i) s << messages[i].header.Ident << " ";
    return s.str();
  }
  // The names of the dialog forms' shown windows.
  static std::set<std::string> ShownWindows() {
    std::set<std::string> out;
    std::function<void(TDControl*)> walk = [&](TDControl* C) {
      if (C->ClassTag == "TDWindow" && session_form::Shown(C)) out.insert(C->Name);
      for (TDControl* child : C->DControls) walk(child);
    };
    if (TDControl* background = session_form::Control("DBackground")) walk(background);
    return out;
  }

  TScene* Current() { return DrawScreen ? DrawScreen->CurrentScene : nullptr; }

  // The session's steps; each returns false where it could not go on.
  bool ToLoginScene() {
    return Pump([&] { return main->SocketConnected && Current() == LoginScene.get(); });
  }
  bool ChooseServer() {
    return ClickControl("DLOGO") && ClickControl("DSServer1") &&
           Pump([&] { return session_form::Shown(session_form::Control("DEdId")); });
  }
  bool LogIn() {
    if (!ClickControl("DEdId")) return false;
    Type(test_support::kDemoAccount);
    if (!ClickControl("DEdPasswd")) return false;
    Type(test_support::kDemoPassword);
    PressKey(plat::app::VK_RETURN, '\r');
    return Pump([&] { return Current() == SelectChrScene.get() && SelectChrScene->Slots[0].Valid; });
  }
  bool EnterGame() {
    return ClickControl("DscStart") && Pump([&] {
             return Current() == PlayScene.get() && PlayerActor && GameMap && GameMap->IsOpen() &&
                    Count(Gate::Game, CS_BAG_CONTENTS) > 0;
           });
  }
  // One step to a cell next to the player, by a click on it.
  bool WalkTo(int X, int Y) {
    const int before = Count(Gate::Game, CS_WALK);
    int sx = 0, sy = 0;
    PlayScene->CellToScreen(X, Y, sx, sy);
    // The click lands while the player can act, as a player waits for the figure.
    if (!Pump([&] { return main->CanActNow(); })) return false;
    Click(sx, sy);
    return Got(Gate::Game, CS_WALK, before + 1) &&
           Pump([&] { return !main->ActionLocked && PlayerActor->X == X && PlayerActor->Y == Y; });
  }
  bool Chat(const std::string& Text) {
    session_form::OpenChatEdit("");
    Type(Text);
    PressKey(plat::app::VK_RETURN, '\r');
    return Got(Gate::Game, CS_CHAT);
  }
  bool PickUp() {
    PressKey(192);
    return Got(Gate::Game, CS_PICKUP);
  }
  bool LogOut() {
    clock.Advance(11000);  // out of battle long enough
    PressKey('X', 0, plat::app::ssAlt);
    return Pump([&] {
      return main->ConnectionStage == 2 && Current() == SelectChrScene.get() && SelectChrScene->Slots[0].Valid;
    });
  }

  // The session's steps in order, by name.
  using Step = std::pair<const char*, std::function<bool()>>;
  std::vector<Step> SessionSteps() {
    return {
        {"login scene", [&] { return ToLoginScene(); }},
        {"server", [&] { return ChooseServer(); }},
        {"login", [&] { return LogIn(); }},
        {"enter", [&] { return EnterGame(); }},
        {"walk", [&] { return WalkTo(demo::kStartX + 1, demo::kStartY); }},
        {"walk again", [&] { return WalkTo(demo::kItemX, demo::kItemY); }},
        {"chat", [&] { return Chat("hello"); }},
        {"pick up", [&] { return PickUp(); }},
        {"logout", [&] { return LogOut(); }},
    };
  }
  // Plays the steps; the name of the first that could not be done, or empty.
  std::string Play(const std::vector<Step>& steps) {
    for (const auto& [name, step] : steps)
      if (!step()) return name;
    return {};
  }

  // The settings files of the client folder and everything under Config.
  std::map<std::string, std::string> SettingsFiles() {
    std::map<std::string, std::string> files;
    for (const auto& e : fs::directory_iterator(game.path()))
      if (e.is_regular_file()) files[e.path().filename().string()] = ReadBytes(e.path());
    for (const auto& e : fs::recursive_directory_iterator(game.path() / "Config"))
      if (e.is_regular_file()) files[fs::relative(e.path(), game.path()).string()] = ReadBytes(e.path());
    return files;
  }

  plat::clock::ManualClock clock{1000};
  // The gates' script, changed before Start.
  test_support::GateScript script = test_support::DefaultGateScript();
  std::unique_ptr<GateServer> gate;
  TSceneOverlay sceneOverlay;
  TMainScenes mainScenes;
  TMainDialogs mainDialogs;
  TMainInput mainInput;
  TPregameRequests pregame;
  std::unique_ptr<TMainWorld> mainWorld;
  std::vector<std::string> shownBoxes;
  // Off: a shown message box is left to the test.
  bool answerBoxes = true;
  // Set before Start: the client's first try to reach the login gate waits
  // until the test lets go (GateServer::HoldConnections).
  bool holdLoginConnections = false;

 private:
  plat::app::Application::Token pumpToken_ = 0;
};

}  // namespace session_test
