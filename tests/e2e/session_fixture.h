#pragma once
// The fixture of the end-to-end sessions on a real X server: the demo world,
// the scripted gates, the launcher and the client as a player starts them,
// real input through xdotool and screen grabs.

#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <map>
#include <filesystem>
#include <functional>
#include <optional>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "client/state/bag_cache.h"
#include "platform/fs/fs.h"
#include "platform/text/text.h"
#include "tests/support/demo_players.h"
#include "tests/support/demo_world.h"
#include "tests/support/gate_server.h"
#include "tests/support/launcher_http_peer.h"
#include "tests/support/launcher_skin.h"
#include "tests/support/resource_server.h"
#include "tests/support/temp_folder.h"
#include "tests/support/x_session.h"

extern char** environ;

namespace e2e {

namespace fs = std::filesystem;
using test_support::Gate;
using test_support::GateServer;

inline std::string ReadBytes(const fs::path& path) { return plat::fs::ReadFileAt(path).value_or(std::string()); }

// A program started in a process group of its own, with the environment
// given; the group (the programs it started too) ends with the object.
class Program {
 public:
  Program(const std::vector<std::string>& argv, const std::vector<std::string>& env) {
    std::vector<char*> args, envs;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    for (const std::string& e : env) envs.push_back(const_cast<char*>(e.c_str()));
    envs.push_back(nullptr);
    posix_spawnattr_t attr;
    posix_spawnattr_init(&attr);
    posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETPGROUP);
    posix_spawnattr_setpgroup(&attr, 0);
    if (posix_spawn(&pid_, args[0], nullptr, &attr, args.data(), envs.data()) != 0) pid_ = -1;
    posix_spawnattr_destroy(&attr);
  }
  ~Program() {
    if (pid_ <= 0) return;
    ::kill(-pid_, SIGTERM);
    int status = 0;
    ::waitpid(pid_, &status, 0);
  }
  bool Started() const { return pid_ > 0; }

 private:
  pid_t pid_ = -1;
};

// The environment of the programs: this one's, without the offscreen video
// driver and the leak checker, plus `extra`.
inline std::vector<std::string> ProgramEnvironment(const std::vector<std::string>& extra) {
  std::vector<std::string> env;
  for (char** e = environ; *e; ++e) {
    const std::string entry(*e);
    if (entry.rfind("ASAN_OPTIONS=", 0) == 0 || entry.rfind("HOME=", 0) == 0) continue;
    env.push_back(entry);
  }
  env.insert(env.end(), extra.begin(), extra.end());
  return env;
}

// Screen pixels of the window, written as a picture beside the test program
// for a look by eye.
inline xtest::Shot Screenshot(const std::string& window, const std::string& name) {
  xtest::Shot shot = xtest::Grab(xtest::Geometry(window));
  xtest::SaveBmp(shot, "e2e_" + name + ".bmp");
  return shot;
}

// Clicks at a point of a window's client area.
inline bool ClickAt(const std::string& window, int x, int y) {
  const xtest::Rect r = xtest::Geometry(window);
  return xtest::Clicks(r.x + x, r.y + y, 1, 1, 20, 0);
}


// Presses a mouse button at a point of a window's client area and lets it go
// a fifth of a second later (in the X server's time), as a person does: the
// game acts on a press in its next frame, and a release before that frame
// cancels a step. A client slower than the hold reads the press and the
// release in one pass and never sees the button held: a person then holds
// it longer (`holdMs`).
inline bool PressAt(const std::string& window, int x, int y, int button = 1, const char* heldKey = nullptr,
                    int holdMs = 200) {
  const xtest::Rect r = xtest::Geometry(window);
  return xtest::Clicks(r.x + x, r.y + y, button, 1, holdMs, 0, heldKey);
}

// Presses a mouse button at a point of a window's client area, with a key
// held, and moves the pointer two pixels while the button is down, as a
// person's hand does: the game acts on a move made while both are held. A
// client that reads the press and the release in one pass still sees the
// move between them with both down.
inline bool PressAndMoveAt(const std::string& window, int x, int y, int button, const char* heldKey) {
  const xtest::Rect r = xtest::Geometry(window);
  return xtest::Clicks(r.x + x, r.y + y, button, 1, 200, 0, heldKey, 2);
}

// Moves the pointer to a point of a window's client area, as a person moves
// the mouse there without a click.
inline bool PointAt(const std::string& window, int x, int y) {
  const xtest::Rect r = xtest::Geometry(window);
  return xtest::Xdo("mousemove --sync " + std::to_string(r.x + x) + " " + std::to_string(r.y + y));
}

// Two clicks 120 ms apart (in the X server's time) at a point of a window's
// client area.
inline bool DoubleClickAt(const std::string& window, int x, int y) {
  const xtest::Rect r = xtest::Geometry(window);
  return xtest::Clicks(r.x + x, r.y + y, 1, 2, 20, 120);
}

// Types into the focused window, and presses keys.
inline bool Type(const std::string& text) { return xtest::Xdo("type --delay 60 '" + text + "'"); }
inline bool Key(const std::string& key) { return xtest::Xdo("key --delay 60 " + key); }

// Pixel counts of shots (tests/support/x_session.h).
using xtest::Changed;
using xtest::Count;
using xtest::Lit;
using xtest::Varied;

inline bool Grass(int r, int g, int b) { return g > 100 && g > r + 30 && g > b + 30; }
// The gold-brown frame of the login window's fields.
inline bool FieldFrame(int r, int g, int b) { return r > 150 && g > 120 && b > 60 && b < 110; }
inline bool BrightRed(int r, int g, int b) { return r > 180 && g < 80 && b < 80; }
// The dark blue face of the game's window panels.
inline bool PanelBlue(int r, int g, int b) { return r < 80 && g < 80 && b >= 40 && b > r + 8; }
// The dark faces of the game's windows (blue, grey or black); little of the
// village's ground is this dark.
inline bool WindowFace(int r, int g, int b) { return r < 80 && g < 80 && b < 120; }

// The game's message box (notices, questions, prompts), in the middle of
// the screen.
inline const xtest::Rect kMessageBox{288, 296, 448, 176};
// The bag window, open at its place in the game screen.
inline const xtest::Rect kBagWindow{0, 70, 360, 250};
// The bag at its right-hand place, where it opens beside a window at the left.
inline const xtest::Rect kRightBagWindow{442, 72, 356, 248};
// The lower part of the state windows at the top right, clear of the mini
// map and of windows left of them.
inline const xtest::Rect kStateBody{760, 150, 229, 225};

// Waits (a real server and real programs: no manual clock drives them) until
// the condition holds, at most `seconds`.
inline bool Eventually(const std::function<bool()>& condition, int seconds) {
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
  while (std::chrono::steady_clock::now() < until) {
    if (condition()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  return condition();
}

// Waits until more than half of `r` looks other than in `before`, as a
// window opening over it makes it look.
inline bool ShowsOver(const std::string& window, const xtest::Shot& before, const xtest::Rect& r, int seconds = 60) {
  return Eventually([&] { return Changed(before, xtest::Grab(xtest::Geometry(window)), r) > r.w * r.h / 2; }, seconds);
}

// Waits until `r` looks as in `reference` again (all but a fiftieth of it),
// as when the window over it has closed.
inline bool LooksAgainAs(const std::string& window, const xtest::Shot& reference, const xtest::Rect& r,
                         int seconds = 60) {
  return Eventually([&] { return Changed(reference, xtest::Grab(xtest::Geometry(window)), r) < r.w * r.h / 50; },
                    seconds);
}

// Waits until a rectangle holds still between two grabs 200 ms apart (all
// but a `part`th of it: a blinking mark or a walking pet may change): what a
// step opened or closed there is drawn in full. The last grab in `last` when
// given.
inline bool Steady(const std::string& window, const xtest::Rect& r, int seconds = 60, xtest::Shot* last = nullptr,
                   int part = 100) {
  xtest::Shot before = xtest::Grab(xtest::Geometry(window));
  const bool still = Eventually([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    xtest::Shot now = xtest::Grab(xtest::Geometry(window));
    const bool same = Changed(before, now, r) < r.w * r.h / part;
    before = std::move(now);
    return same;
  }, seconds);
  if (last) *last = std::move(before);
  return still;
}

// The bottom bar's clock in the game, which shows the seconds: it moves on
// with every second the client draws.
inline const xtest::Rect kBarClock{880, 738, 80, 22};

// Waits until a rectangle of the game has held still (all but a hundredth
// of it) while the client drew on: the bar's clock moved on twice without a
// change there. A loaded client may stop drawing for a while in the middle
// of a step or before it takes a queued press; its last frame then holds
// still too, but its clock does not move on.
inline bool StillWhileDrawing(const std::string& window, const xtest::Rect& r, int seconds = 60) {
  xtest::Shot before = xtest::Grab(xtest::Geometry(window));
  int ticks = 0;
  return Eventually([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    xtest::Shot now = xtest::Grab(xtest::Geometry(window));
    if (Changed(before, now, r) >= r.w * r.h / 100) {
      ticks = 0;
    } else if (Changed(before, now, kBarClock) > 0) {
      ++ticks;
    }
    before = std::move(now);
    return ticks >= 2;
  }, seconds);
}

// Waits until the client has drawn a frame after this call: the bar's clock
// moved on. A grab after it shows what the client drew after the call, not a
// frame a loaded client drew before it took the input that came before.
inline bool DrawnSinceNow(const std::string& window, int seconds = 60) {
  const xtest::Shot now = xtest::Grab(xtest::Geometry(window));
  return Eventually([&] { return Changed(now, xtest::Grab(xtest::Geometry(window)), kBarClock) > 0; }, seconds);
}

// Waits until more than half of a window's own rectangle is a window's dark
// face, and it holds still: that window is open and drawn. (A window closing
// in the same place meets it too: the step before waits for that one to go.)
inline bool PanelOpen(const std::string& window, const xtest::Rect& r, int seconds = 60) {
  return Eventually([&] { return Count(xtest::Grab(xtest::Geometry(window)), r, WindowFace) > r.w * r.h / 2; },
                    seconds) &&
         Steady(window, r, seconds);
}

// Waits until under a tenth of a window's own rectangle is a window's face:
// the windows there are closed.
inline bool PanelClosed(const std::string& window, const xtest::Rect& r, int seconds = 60) {
  return Eventually([&] { return Count(xtest::Grab(xtest::Geometry(window)), r, WindowFace) < r.w * r.h / 10; },
                    seconds);
}

// Presses at a point of a window until `done` holds: a press that did
// nothing in a while is made again, held longer, as a person does when a
// client too slow to see the button held took his press and release in one
// pass. `stillThere` is asked before each repeat, so that a press that acted
// late is not followed by one on what its window has left.
inline bool PressUntil(const std::string& window, int x, int y, const std::function<bool()>& done,
                       const std::function<bool()>& stillThere, int seconds = 30) {
  for (int holdMs : {200, 600, 1200}) {
    if (holdMs > 200 && !stillThere()) return done();
    PressAt(window, x, y, 1, nullptr, holdMs);
    if (Eventually(done, seconds)) return true;
  }
  return false;
}

// The login window's account field and where its account and the stars
// of its password show.
inline constexpr int kAccountX = 529, kAccountY = 318;
inline const xtest::Rect kAccountText{430, 306, 190, 26}, kPasswordText{430, 380, 190, 26};
inline constexpr uint16_t kLogoClickIdent = 1999;
inline constexpr uint16_t kChatIdent = 3030;
// One look for a window (the callers wait themselves).
inline constexpr std::chrono::milliseconds kOneLook{0};

class SessionX11 : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!xtest::OnX()) GTEST_SKIP() << "runs on an X server (the test_e2e_x11 entry)";
    game = dir.path() / "home" / "game";
    std::string error;
    ASSERT_TRUE(test_support::BuildDemoWorld(game, nullptr, &error)) << error;
    gates = std::make_unique<GateServer>(script);
    resources = std::make_unique<test_support::ResourceServer>(game);
    ASSERT_TRUE(test_support::WriteDemoSettings(game, "127.0.0.1", gates->port(Gate::Login), resources->port()));
    http.SetText("/redirect.txt", {});
    http.SetText("/serverlist.txt",
                 {test_support::LauncherHttpPeer::ServerLine("演示区", test_support::demo::kServerName, "127.0.0.1",
                                                             gates->port(Gate::Login), http.Url("/"), "127.0.0.1",
                                                             resources->port())});
    http.SetText("/updatelist.txt", {});
    // The settings keep the resource server's port, where nothing answers now.
    if (resourceServerDown) resources.reset();
    auto parts = test_support::MakeLauncherParts(http.Url("/serverlist.txt"), http.Url("/updatelist.txt"));
    parts.Resources.push_back({"EXEFILE", ReadBytes(ORV2_PROGRAM)});
    ASSERT_TRUE(test_support::WriteLauncherFile(ORV_GATEHOUSE_PATH, parts, game / "Gatehouse"));
    fs::create_directories(dir.path() / "config");
    // The bag cache the demo character left last time.
    plat::fs::SetRoot(game);
    const auto cache = BagCachePath(test_support::demo::kServerName, test_support::demo::kCharacterName);
    ASSERT_TRUE(cache);
    bagCache = plat::fs::Resolve(*cache);
    fs::create_directories(bagCache.parent_path());
    bagBytes = std::string(kBagCacheSize, '\x11');
    ASSERT_TRUE(plat::fs::WriteFileAt(bagCache, bagBytes));
  }

  // A failed session leaves the screen as it was and the game gate's
  // requests in its output, to tell a slow client from a wrong one. The
  // client the launcher started runs in a process group of its own: it is
  // ended here, before its folder goes.
  void TearDown() override {
    if (HasFailure() && !clientWindow.empty()) {
      Screenshot(clientWindow, "failed_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
      std::ostringstream trail, login;
      for (const auto& m : gates->Messages()) {
        if (m.gate == Gate::Game && !m.run_login)
          trail << ' ' << m.header.Ident << ':' << m.header.Recog << '/' << m.header.Param << '/' << m.header.Tag;
        if (m.gate != Gate::Game) login << ' ' << m.header.Ident << ":\"" << m.text << '"';
      }
      std::cout << "login and selection gate requests:" << login.str() << std::endl;
      std::cout << "game gate requests:" << trail.str() << std::endl;
    }
    for (int pid : ClientPids()) ::kill(pid, SIGKILL);
  }

  // The running clients started from the game folder.
  std::vector<int> ClientPids() {
    std::vector<int> out;
    if (game.empty()) return out;
    const fs::path exe = game / "Client.dat";
    std::error_code ec;
    for (const auto& e : fs::directory_iterator("/proc", ec)) {
      const std::string pid = e.path().filename().string();
      if (pid.find_first_not_of("0123456789") != std::string::npos) continue;
      if (fs::read_symlink(e.path() / "exe", ec) == exe) out.push_back(std::stoi(pid));
    }
    return out;
  }

  // The launcher, started as a player starts it inside the client folder.
  std::unique_ptr<Program> StartLauncher() {
    return std::make_unique<Program>(
        std::vector<std::string>{(game / "Gatehouse").string()},
        ProgramEnvironment({"HOME=" + (dir.path() / "home").string(),
                            "XDG_CONFIG_HOME=" + (dir.path() / "config").string(),
                            "ORV_REDIRECT_URL=" + http.Url("/redirect.txt"), "SDL_AUDIODRIVER=dummy",
                            "ASAN_OPTIONS=detect_leaks=0:log_path=" + (dir.path() / "asan").string()}));
  }

  // Reports of the sanitizers written by the programs (a crash leaves one).
  std::vector<std::string> SanitizerReports() {
    std::vector<std::string> out;
    for (const auto& e : fs::directory_iterator(dir.path()))
      if (e.path().filename().string().rfind("asan", 0) == 0) out.push_back(ReadBytes(e.path()));
    return out;
  }

  // Through the launcher into the client's window: pick the demo server,
  // press start. Returns the client window's id.
  std::string LauncherToClient() {
    // (A loaded machine may take a while to start a sanitized program.)
    std::string launcher;
    Eventually([&] { return !(launcher = xtest::FindWindow("^Gatehouse$", kOneLook)).empty(); }, 120);
    EXPECT_FALSE(launcher.empty()) << "no launcher window";
    if (launcher.empty()) return {};
    // The skin is drawn and the list arrives.
    EXPECT_TRUE(Eventually([&] { return Varied(xtest::Grab(xtest::Geometry(launcher))) > 1000; }, 60));
    std::this_thread::sleep_for(std::chrono::seconds(1));
    Screenshot(launcher, "launcher");
    ClickAt(launcher, 90, 67);  // the server, under its group
    EXPECT_TRUE(Eventually([&] { return gates->Connections(Gate::Login) > 0; }, 10))
        << "picking the server connects the launcher to it";
    launcherConnections = gates->Connections(Gate::Login);
    if (holdClientLogin) gates->HoldConnections(Gate::Login, true);
    if (fullScreenClient) ClickAt(launcher, 28, 253);  // "启动窗口模式" off
    // Start; a click that lands before the button is enabled is repeated.
    bool written = false;
    for (int attempt = 0; attempt < 4 && !written; ++attempt) {
      ClickAt(launcher, 460, 320);
      written = Eventually([&] { return fs::exists(game / "Client.dat"); }, 20);
    }
    EXPECT_TRUE(written) << "the client is written out";
    // Its splash window, looked at by eye when it shows long enough to be seen.
    std::string splash;
    const std::string splashTitle = "^" + plat::text::GbkToUtf8("内存") + "$";
    if (Eventually([&] { return !(splash = xtest::FindWindow(splashTitle, kOneLook)).empty(); }, 20)) {
      std::this_thread::sleep_for(std::chrono::milliseconds(300));
      Screenshot(splash, "splash");
    }
    // The client shows its splash window, then its main window.
    std::string client;
    Eventually([&] { return !(client = xtest::FindWindow("^Velmora", kOneLook)).empty(); }, 120);
    Screenshot(launcher, "launcher_started");
    EXPECT_FALSE(client.empty()) << "no client window" << (SanitizerReports().empty() ? "" : SanitizerReports().front());
    clientWindow = client;
    return client;
  }

  // The start logo on white: clicked once the client is connected to the
  // login gate (the click is told to the gate over that connection; a click
  // before it waits for it). It ends by itself after eight seconds, which a
  // loaded machine may take to get here. False, with the failure recorded,
  // when the logo stays.
  bool PastTheLogo(const std::string& client) {
    auto shot = [&] { return xtest::Grab(xtest::Geometry(client)); };
    EXPECT_TRUE(Eventually([&] { return gates->Connections(Gate::Login) > launcherConnections; }, 120))
        << "the client connects to the login gate";
    EXPECT_TRUE(
        Eventually([&] { return shot().At(1020, 4) == 0xFFFFFF || !Got(Gate::Login, kLogoClickIdent).empty(); }, 120))
        << "the start logo";
    Screenshot(client, "logo");
    if (Got(Gate::Login, kLogoClickIdent).empty()) ClickAt(client, 512, 384);
    if (!Next(Gate::Login, kLogoClickIdent, 0)) return ADD_FAILURE() << "the logo stays", false;
    EXPECT_TRUE(Eventually([&] { return shot().At(1020, 4) != 0xFFFFFF; }, 60)) << "the login scene replaces the logo";
    return true;
  }

  // The first server of the list; waits for the login window's account
  // field. False, with the failure recorded, when it does not come.
  bool PickTheServer(const std::string& client) {
    const xtest::Rect accountEdge{424, 300, 2, 34};
    // The server's button is pressed once it is drawn: its place no longer
    // shows the scene's background, whose bands are of one colour across
    // (as at the screen's left edge), nor the white logo.
    const xtest::Rect button{420, 380, 180, 43};
    auto drawn = [&] {
      const xtest::Shot s = xtest::Grab(xtest::Geometry(client));
      if (s.pixels.empty() || s.At(1020, 4) == 0xFFFFFF) return false;
      int n = 0;
      for (int y = button.y; y < button.y + button.h; ++y)
        for (int x = button.x; x < button.x + button.w; ++x) n += s.At(x, y) != s.At(4, y);
      return n > button.w * button.h / 2;
    };
    if (!Eventually(drawn, 60) || !Steady(client, button)) return ADD_FAILURE() << "the server list", false;
    Screenshot(client, "server_list");
    PressAt(client, 511, 386);
    if (Eventually([&] { return Count(xtest::Grab(xtest::Geometry(client)), accountEdge, FieldFrame) > 40; }, 60))
      return true;
    ADD_FAILURE() << "the login window";
    return false;
  }

  // The demo account and its password typed into the login window, each
  // watched until it shows in its field, then Enter. False, with the
  // failure recorded, when one does not show.
  bool TypeTheLogin(const std::string& client) {
    PressAt(client, kAccountX, kAccountY);
    if (!TypeAndSee(client, test_support::kDemoAccount, kAccountText, 45, "the account")) return false;
    Key("Tab");
    if (!TypeAndSee(client, test_support::kDemoPassword, kPasswordText, 60, "the password's stars")) return false;
    Key("Return");
    return true;
  }
  // Types into the focused window until more than `least` pixels of `field`
  // changed (the caret alone moves fewer).
  bool TypeAndSee(const std::string& client, const std::string& text, const xtest::Rect& field, int least,
                  const char* what) {
    const xtest::Shot before = xtest::Grab(xtest::Geometry(client));
    Type(text);
    if (Eventually([&] { return Changed(before, xtest::Grab(xtest::Geometry(client)), field) > least; }, 30))
      return true;
    ADD_FAILURE() << what << " typed does not show; the keyboard's window: "
                  << xtest::XdoOutput("getwindowfocus getwindowname");
    return false;
  }

  // From the launcher into the village with the demo account's first
  // character, as the player does it; gives back the client window's id
  // (empty, with the failure recorded, when a stage did not come).
  std::string EnterTheVillage() {
    const std::string client = LauncherToClient();
    if (client.empty()) return {};
    auto shot = [&] { return xtest::Grab(xtest::Geometry(client)); };
    if (!PastTheLogo(client) || !PickTheServer(client)) return {};
    if (!TypeTheLogin(client)) return {};
    if (!Next(Gate::Selection, 100, 0)) return ADD_FAILURE() << "the login does not go through", std::string();
    // Start, with the first character selected (a press before the selection
    // scene takes clicks is pressed again).
    bool started = false;
    for (int attempt = 0; attempt < 6 && !started; ++attempt) {
      PressAt(client, 511, 581);
      started = Next(Gate::Selection, 103, 0, 10).has_value();
    }
    if (!started || !Next(Gate::Game, 81, 0))
      return ADD_FAILURE() << "the character does not enter the game", std::string();
    const xtest::Rect view{0, 0, 1024, 618};
    EXPECT_TRUE(Eventually([&] { return Count(shot(), view, Grass) > view.w * view.h / 3; }, 60)) << "the village";
    std::this_thread::sleep_for(std::chrono::seconds(2));
    return client;
  }

  // Messages of this ident the gate has received.
  std::vector<GateServer::Received> Got(Gate gate, uint16_t ident) {
    std::vector<GateServer::Received> out;
    for (const auto& m : gates->Messages())
      if (m.gate == gate && !m.run_login && m.header.Ident == ident) out.push_back(m);
    return out;
  }
  // Waits until the gate has received one more message of this ident than
  // `before`; gives back the newest.
  std::optional<GateServer::Received> Next(Gate gate, uint16_t ident, std::size_t before, int seconds = 60) {
    if (!Eventually([&] { return Got(gate, ident).size() > before; }, seconds)) return std::nullopt;
    return Got(gate, ident).back();
  }
  // Picks up what lies at `from` and puts it down at `to` with a person's
  // pause between the two presses; gives back the game gate's next request
  // of `ident` that it made.
  std::optional<GateServer::Received> Carry(const std::string& client, std::pair<int, int> from,
                                            std::pair<int, int> to, uint16_t ident) {
    const std::size_t before = Got(Gate::Game, ident).size();
    PressAt(client, from.first, from.second);
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    PressAt(client, to.first, to.second);
    return Next(Gate::Game, ident, before);
  }
  // Says a GBK line in the chat line (Enter opens it, Enter says it); gives
  // back what the game gate got. Under load the X input tool may lose a
  // character it types through a borrowed key, so a line that arrives
  // garbled is said again, as a person would.
  std::string Say(const std::string& text) {
    std::string got;
    for (int attempt = 0; attempt < 3 && got != text; ++attempt) {
      const std::size_t said = Got(Gate::Game, kChatIdent).size();
      Key("Return");
      std::this_thread::sleep_for(std::chrono::milliseconds(500));  // a person's pause before typing
      Type(plat::text::GbkToUtf8(text));
      Key("Return");
      const auto chat = Next(Gate::Game, kChatIdent, said);
      got = chat ? chat->text : std::string();
    }
    return got;
  }
  std::vector<std::string> RunLogins() {
    std::vector<std::string> out;
    for (const auto& m : gates->Messages())
      if (m.gate == Gate::Game && m.run_login) out.push_back(m.text);
    return out;
  }

  // The demo character as the game gate keeps it.
  test_support::DemoCharacter Kept() { return script.players->Get(test_support::demo::kCharacterName); }
  // Waits until the kept character passes `test`; false (with every item
  // the server holds twice named) when it does not within `seconds`.
  ::testing::AssertionResult KeptSoon(const std::function<bool(const test_support::DemoCharacter&)>& test,
                                      int seconds = 60) {
    const bool passed = Eventually([&] { return test(Kept()); }, seconds);
    std::map<int32_t, int> held;
    const test_support::DemoCharacter c = Kept();
    for (const TGameItem& item : c.bag) ++held[item.MakeIndex];
    for (const TGameItem& item : c.worn)
      if (item.MakeIndex != 0) ++held[item.MakeIndex];
    std::string twice;
    for (const auto& [id, n] : held)
      if (n > 1) twice += " " + std::to_string(id);
    if (passed && twice.empty()) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << (passed ? "" : "the kept state did not come;") << " gold " << c.gold
                                         << ", " << c.bag.size() << " items in the bag"
                                         << (twice.empty() ? "" : ", held twice:" + twice);
  }
  static bool InBag(const test_support::DemoCharacter& c, int32_t id) {
    return std::any_of(c.bag.begin(), c.bag.end(), [&](const TGameItem& i) { return i.MakeIndex == id; });
  }
  static int CountInBag(const test_support::DemoCharacter& c, const std::string& name) {
    return static_cast<int>(
        std::count_if(c.bag.begin(), c.bag.end(), [&](const TGameItem& i) { return i.Def.Name.Str() == name; }));
  }

  TempFolder dir;
  test_support::GateScript script = test_support::DefaultGateScript();
  fs::path game;
  bool resourceServerDown = false;  // set before SetUp: the folder's resource server stops at once
  int launcherConnections = 0;
  // Set before LauncherToClient: the client's tries to reach the login gate
  // wait until the test lets go (GateServer::HoldConnections).
  bool holdClientLogin = false;
  // Set before LauncherToClient: the launcher's windowed-mode box is
  // unticked, so that the client starts full screen.
  bool fullScreenClient = false;
  fs::path bagCache;
  std::string bagBytes;
  std::string clientWindow;  // the X window LauncherToClient found
  std::unique_ptr<GateServer> gates;
  std::unique_ptr<test_support::ResourceServer> resources;
  test_support::LauncherHttpPeer http;
};

// Client idents the gates record.
enum : uint16_t {
  kCharacterPage = 100, kCreateCharacter = 101, kPlayCharacter = 103, kChooseServer = 104, kBagContents = 81,
  kPickup = 1001, kDoorOpen = 1002, kLeaveGame = 1009, kNpcClick = 1010, kLogoClick = 1999, kLogin = 2001,
  kWalk = 3011, kRun = 3013, kNpcSelect = 1011, kChat = kChatIdent, kCreateAccount = 2002,
};

inline constexpr int32_t Cell(int x, int y) { return (y << 16) | x; }

// Places of the client's 1024 x 768 screen.
inline const xtest::Rect kScreen{0, 0, 1024, 768};
inline const xtest::Rect kPlayView{0, 0, 1024, 618};
inline const xtest::Rect kThirdSlot{652, 110, 238, 328};  // the selection's third character
inline constexpr int kServerButtonX = 511, kServerButtonY = 386;  // the first server of the list
inline constexpr int kCreateX = 300, kCreateY = 641, kMageX = 607, kMageY = 282, kCreateOkX = 593, kCreateOkY = 460;
inline constexpr int kStartX = 511, kStartY = 581, kQuitX = 720, kQuitY = 641;
inline constexpr int kBoxOkX = 541, kBoxOkY = 436;
// The login window's new-account button and the new-account window's OK.
inline constexpr int kNewAccountX = 203, kNewAccountY = 553, kNewAccountOkX = 422, kNewAccountOkY = 576;
inline constexpr int kNewAccountCancelX = 592, kNewAccountCancelY = 576;
// Bottom-bar controls: the mini-map button of the chat panel's row, the
// pet state and pet labels at the right.
inline constexpr int kBarMapX = 233, kBarMapY = 634, kBarStateX = 864, kBarStateY = 537, kBarPetX = 864, kBarPetY = 567;
// The cell under the player's feet: the player stays at the centre of the
// play view, cells are 48 x 32.
inline constexpr int kFeetX = 513, kFeetY = 304;

}  // namespace e2e

namespace e2e {

// Light gold: the demo windows' titles and the frames of their close buttons.
inline bool TitleGold(int r, int g, int b) { return r > 200 && g > 160 && b > 80 && b < 200 && r > b + 40; }
inline bool WhiteText(int r, int g, int b) { return r > 210 && g > 210 && b > 210; }

// A rectangle of a window's client area lies on the X screen whole and
// shows at least `least` pixels that pass `test` (a title, a first line or a
// close button drawn there).
inline ::testing::AssertionResult ShownOnScreen(const std::string& window, const xtest::Rect& r,
                                                bool (*test)(int, int, int) = TitleGold, int least = 8) {
  const xtest::Rect client = xtest::Geometry(window);
  int width = 0, height = 0;
  std::istringstream(xtest::XdoOutput("getdisplaygeometry")) >> width >> height;
  const int x = client.x + r.x, y = client.y + r.y;
  if (x < 0 || y < 0 || x + r.w > width || y + r.h > height)
    return ::testing::AssertionFailure() << "at " << x << "," << y << " off the " << width << "x" << height << " screen";
  const int shown = Count(xtest::Grab(client), r, [&](int red, int green, int blue) { return test(red, green, blue); });
  if (shown < least) return ::testing::AssertionFailure() << "only " << shown << " pixels of it drawn";
  return ::testing::AssertionSuccess();
}

// Waits until a window's title and close button show on the screen.
inline ::testing::AssertionResult TitleAndCloseShown(const std::string& window, const xtest::Rect& title,
                                                     const xtest::Rect& close, bool (*titleTest)(int, int, int) = TitleGold) {
  Eventually([&] { return ShownOnScreen(window, title, titleTest) && ShownOnScreen(window, close); }, 60);
  if (auto t = ShownOnScreen(window, title, titleTest); !t) return ::testing::AssertionFailure() << "title: " << t.message();
  if (auto c = ShownOnScreen(window, close); !c) return ::testing::AssertionFailure() << "close button: " << c.message();
  return ::testing::AssertionSuccess();
}

// Waits until a window's title and close button are gone from the screen.
inline bool TitleAndCloseGone(const std::string& window, const xtest::Rect& title, const xtest::Rect& close,
                              bool (*titleTest)(int, int, int) = TitleGold) {
  return Eventually([&] { return !ShownOnScreen(window, title, titleTest) && !ShownOnScreen(window, close); }, 60);
}

}  // namespace e2e
