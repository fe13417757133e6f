// A player's session played against gates that misbehave: the client as the
// program builds it (scenes, world, dialog forms, the main window on the
// recording device), driven through the main window's own key and mouse
// events and the manual clock.

#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <thread>

#include "client/main/action_pipeline.h"
#include "client/main/client_idents.h"
#include "client/main/mouse_input.h"
#include "client/main/main_services_dialogs.h"
#include "client/main/main_services_scenes.h"
#include "client/main/main_services_world.h"
#include "client/main/scene_overlay.h"
#include "client/scenes/draw_screen.h"
#include "client/scenes/login_scene.h"
#include "client/scenes/select_chr_scene.h"
#include "client/state/bag_cache.h"
#include "client/state/data_loaders.h"
#include "client/widgets/d_control.h"
#include "client/widgets/d_win_manager.h"
#include "client/world/map.h"
#include "client/world/play_scene.h"
#include "platform/app/event_fire.h"
#include "tests/client/main/main_fixture.h"
#include "tests/client/main/session_form.h"
#include "tests/support/demo_world.h"
#include "tests/support/gate_server.h"
#include "tests/support/loopback_server.h"

using namespace main_test;
namespace fs = std::filesystem;
using test_support::Gate;
using test_support::GateServer;
namespace demo = test_support::demo;

namespace {

// The demo world, written once for every test of this file.
const fs::path& DemoWorldFolder() {
  static TempFolder folder;
  static const bool built = [] {
    std::string error;
    const bool ok = test_support::BuildDemoWorld(folder.path(), nullptr, &error);
    EXPECT_TRUE(ok) << error;
    return ok;
  }();
  (void)built;
  return folder.path();
}

std::string ReadBytes(const fs::path& path) {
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

std::ostream& operator<<(std::ostream& os, const Request& r) {
  return os << static_cast<int>(r.gate) << ":" << r.ident;
}

class HostileSession : public MainWindowTest {
 protected:
  HostileSession() : gate(test_support::DefaultGateScript()) {
    fs::copy(DemoWorldFolder(), game.path(), fs::copy_options::recursive | fs::copy_options::overwrite_existing);
    EXPECT_TRUE(test_support::WriteDemoSettings(game.path(), "127.0.0.1", gate.port(Gate::Login),
                                                test_support::UnusedLoopbackPort()));
    // The bag cache the demo character left last time.
    plat::fs::SetRoot(game.path());
    const auto cache = BagCachePath(demo::kServerName, demo::kCharacterName);
    EXPECT_TRUE(cache);
    if (cache) {
      bagCache = plat::fs::Resolve(*cache);
      fs::create_directories(bagCache.parent_path());
      std::ofstream(bagCache, std::ios::binary) << std::string(kBagCacheSize, '\x11');
    }
  }
  ~HostileSession() override {
    if (pumpToken_) app.RemovePumpHandler(pumpToken_);
    ConnectPregameScenes(nullptr);
    main.reset();
    FreeDialogForms();
    mainWorld.reset();
    FreeSceneObjects();
    DataUnitShutdown();
    SharedUnitShutdown();
  }

  // The client as the program builds it, its window shown.
  void Start() {
    plat::fs::SetRoot(game.path());
    SharedUnitStartup({});
    std::string error;
    EXPECT_TRUE(DataUnitStartup(error)) << error;
    CreateSceneObjects();
    mainWorld = std::make_unique<TMainWorld>();
    ConnectPregameScenes(&pregame);
    Make({&sceneOverlay, mainWorld.get(), &mainScenes, &mainDialogs});
    PlaySoundThread.reset();  // its thread would move the manual clock
    CreateDialogForms();
    pumpToken_ = app.AddPumpHandler([this] { AnswerMessageBox(); });
    main->Window().Show();
  }

  // The player answers every message box with Enter, noting its text.
  void AnswerMessageBox() {
    if (!session_form::MessageBoxOpen()) return;
    shownBoxes.push_back(session_form::MessageBoxText());
    PressKey(plat::app::VK_RETURN, '\r');
  }

  // Runs the message loop, the manual clock moving 4 ms a pass, until done.
  bool Pump(const std::function<bool()>& done, int ms = 20000) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (!done()) {
      if (std::chrono::steady_clock::now() > end || app.Terminated()) return done();
      clock.Advance(4);
      app.ProcessMessages();
      std::this_thread::sleep_for(std::chrono::microseconds(100));
    }
    return true;
  }
  void Settle(int passes = 20) {
    for (int i = 0; i < passes && !app.Terminated(); ++i) {
      clock.Advance(4);
      app.ProcessMessages();
    }
  }

  // Input as the window's events deliver it.
  plat::app::Window& W() { return main->Window(); }
  void Click(int X, int Y, plat::app::MouseButton Button = plat::app::mbLeft) {
    using namespace plat::app;
    Fire(W().OnMouseMove, ShiftState{}, X, Y);
    Fire(W().OnMouseDown, Button, Button == mbLeft ? ssLeft : ssRight, X, Y);
    Settle(20);  // a hand holds the button for a moment
    if (Button == mbLeft) Fire(W().OnClick, X, Y);
    Fire(W().OnMouseUp, Button, ShiftState{}, X, Y);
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
    for (const auto& r : gate.Messages())
      n += r.gate == g && (r.run_login ? test_support::kRunLogin : r.header.Ident) == ident;
    return n;
  }
  std::vector<Request> Requests() {
    std::vector<Request> out;
    for (const auto& r : gate.Messages())
      out.push_back({r.gate, r.run_login ? test_support::kRunLogin : r.header.Ident});
    return out;
  }

  TScene* Current() { return DrawScreen ? DrawScreen->CurrentScene : nullptr; }

  // The session's steps; each returns false where it could not go on.
  bool ToLoginScene() {
    Start();
    return Pump([&] { return main->SocketConnected && Current() == LoginScene.get(); });
  }
  bool ChooseServer() {
    if (!ClickControl("DLOGO")) return false;
    return ClickControl("DSServer1") && Pump([&] { return session_form::Shown(session_form::Control("DEdId")); });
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
    if (!ClickControl("DscStart")) return false;
    return Pump([&] {
      return Current() == PlayScene.get() && PlayerActor && GameMap && GameMap->IsOpen() && Count(Gate::Game, CS_BAG_CONTENTS) > 0;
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
  // The whole session: false at the first step that could not be done.
  bool PlaySession(std::string& failedAt) {
    const std::pair<const char*, std::function<bool()>> steps[] = {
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
    for (const auto& [name, step] : steps) {
      if (!step()) {
        failedAt = name;
        return false;
      }
    }
    return true;
  }

  plat::clock::ManualClock clock{1000};
  GateServer gate;
  TSceneOverlay sceneOverlay;
  TMainScenes mainScenes;
  TMainDialogs mainDialogs;
  TPregameRequests pregame;
  std::unique_ptr<TMainWorld> mainWorld;
  fs::path bagCache;
  std::vector<std::string> shownBoxes;

 private:
  plat::app::Application::Token pumpToken_ = 0;
};

TEST_F(HostileSession, ThePlainSessionGoesFromTheLoginToTheGameAndBack) {
  std::string failedAt;
  EXPECT_TRUE(PlaySession(failedAt)) << failedAt;
  EXPECT_EQ(shownBoxes, std::vector<std::string>{"是否确认退出？"});
  const std::vector<Request> expected = {
      {Gate::Login, CS_LOGO_CLICK},     {Gate::Login, CS_LOGIN},       {Gate::Login, CS_CHOOSE_SERVER},
      {Gate::Selection, CS_CHARACTER_PAGE}, {Gate::Selection, CS_PLAY_CHARACTER},
      {Gate::Game, test_support::kRunLogin}, {Gate::Game, CS_BAG_CONTENTS}, {Gate::Game, CS_WALK},
      {Gate::Game, CS_WALK},            {Gate::Game, CS_CHAT},         {Gate::Game, CS_PICKUP},
      {Gate::Game, CS_PICKUP},          {Gate::Game, CS_LEAVE_GAME},   {Gate::Selection, CS_CHARACTER_PAGE}};
  EXPECT_EQ(Requests(), expected);
}

}  // namespace
