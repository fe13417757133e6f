// A player's session from the launcher into the game, on a real X server
// with real input: the launcher lists the demo server, writes out and starts
// the client, which is then played against the scripted gates. Each step
// checks what the gates recorded and what the screen shows.

#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "client/state/bag_cache.h"
#include "platform/fs/fs.h"
#include "platform/image/image.h"
#include "tests/support/demo_world.h"
#include "tests/support/gate_server.h"
#include "tests/support/launcher_http_peer.h"
#include "tests/support/launcher_skin.h"
#include "tests/support/resource_server.h"
#include "tests/support/temp_folder.h"
#include "tests/support/x_session.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;
using test_support::Gate;
using test_support::GateServer;

std::string ReadBytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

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
std::vector<std::string> ProgramEnvironment(const std::vector<std::string>& extra) {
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
xtest::Shot Screenshot(const std::string& window, const std::string& name) {
  xtest::Shot shot = xtest::Grab(xtest::Geometry(window));
  plat::image::Picture picture;
  picture.width = shot.area.w;
  picture.height = shot.area.h;
  for (uint32_t p : shot.pixels) picture.pixels.push_back(0xFF000000u | p);
  plat::image::WriteBmpFile("e2e_" + name + ".bmp", picture, plat::image::BmpDepth::Rgb24);
  return shot;
}

// Pixels of the shot that differ from the colour of its top-left pixel.
int Varied(const xtest::Shot& shot) {
  if (shot.pixels.empty()) return 0;
  int n = 0;
  for (uint32_t p : shot.pixels) n += p != shot.pixels.front();
  return n;
}

// Pixels of a rectangle of the shot that are not black.
int Lit(const xtest::Shot& shot, const xtest::Rect& r) {
  int n = 0;
  for (int y = r.y; y < r.y + r.h && y < shot.area.h; ++y)
    for (int x = r.x; x < r.x + r.w && x < shot.area.w; ++x) n += (shot.At(x, y) & 0xF0F0F0) != 0;
  return n;
}

// Clicks at a point of a window's client area.
bool ClickAt(const std::string& window, int x, int y) {
  const xtest::Rect r = xtest::Geometry(window);
  return xtest::Xdo("mousemove --sync " + std::to_string(r.x + x) + " " + std::to_string(r.y + y)) &&
         xtest::Xdo("click 1");
}


// Waits (a real server and real programs: no manual clock drives them) until
// the condition holds, at most `seconds`.
bool Eventually(const std::function<bool()>& condition, int seconds) {
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
  while (std::chrono::steady_clock::now() < until) {
    if (condition()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  return condition();
}

class SessionX11 : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!xtest::OnX()) GTEST_SKIP() << "runs on an X server (the test_e2e_x11 entry)";
    game = dir.path() / "home" / "game";
    std::string error;
    ASSERT_TRUE(test_support::BuildDemoWorld(game, nullptr, &error)) << error;
    gates = std::make_unique<GateServer>(test_support::DefaultGateScript());
    resources = std::make_unique<test_support::ResourceServer>(game);
    ASSERT_TRUE(test_support::WriteDemoSettings(game, "127.0.0.1", gates->port(Gate::Login), resources->port()));
    http.SetText("/redirect.txt", {});
    http.SetText("/serverlist.txt",
                 {test_support::LauncherHttpPeer::ServerLine("演示区", test_support::demo::kServerName, "127.0.0.1",
                                                             gates->port(Gate::Login), http.Url("/"), "127.0.0.1",
                                                             resources->port())});
    http.SetText("/updatelist.txt", {});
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

  // The client the launcher started runs in a process group of its own:
  // it is ended here, before its folder goes.
  void TearDown() override {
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
    const std::string launcher = xtest::FindWindow("^Gatehouse$");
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
    ClickAt(launcher, 460, 320);  // start
    EXPECT_TRUE(Eventually([&] { return fs::exists(game / "Client.dat"); }, 60)) << "the client is written out";
    std::this_thread::sleep_for(std::chrono::seconds(3));
    Screenshot(launcher, "launcher_started");
    // The client shows its splash window, then its main window.
    std::string client;
    Eventually([&] { return !(client = xtest::FindWindow("^Velmora")).empty(); }, 120);
    EXPECT_FALSE(client.empty()) << "no client window" << (SanitizerReports().empty() ? "" : SanitizerReports().front());
    return client;
  }

  TempFolder dir;
  fs::path game;
  int launcherConnections = 0;
  fs::path bagCache;
  std::string bagBytes;
  std::unique_ptr<GateServer> gates;
  std::unique_ptr<test_support::ResourceServer> resources;
  test_support::LauncherHttpPeer http;
};

TEST_F(SessionX11, FromTheLauncherIntoTheClient) {
  auto launcher = StartLauncher();
  ASSERT_TRUE(launcher->Started());
  const std::string client = LauncherToClient();
  ASSERT_FALSE(client.empty());
  // The written-out client is the program the launcher carried, with the
  // demo server handed over.
  EXPECT_EQ(fs::file_size(game / "Client.dat"), fs::file_size(ORV2_PROGRAM));
  EXPECT_TRUE(Eventually([&] { return gates->Connections(Gate::Login) > launcherConnections; }, 60))
      << "the client connects to the login gate";
  EXPECT_TRUE(Eventually([&] { return Varied(xtest::Grab(xtest::Geometry(client))) > 0; }, 60));
  Screenshot(client, "client_start");

  // The login gate drops before a login: the game's message box tells the
  // player (the client ends once it is answered); the files stay.
  gates->Drop(Gate::Login);
  const xtest::Rect box{300, 310, 420, 150};  // inside the centred box
  EXPECT_TRUE(Eventually([&] { return Lit(xtest::Grab(xtest::Geometry(client)), box) > box.w * box.h / 2; }, 30))
      << "the message box is shown";
  Screenshot(client, "login_gate_lost");
  EXPECT_FALSE(ClientPids().empty()) << "the client waits for the answer";
  EXPECT_EQ(ReadBytes(bagCache).size(), kBagCacheSize) << "the bag cache stays";
  EXPECT_TRUE(fs::exists(game / "Client.ini"));

  EXPECT_TRUE(SanitizerReports().empty()) << SanitizerReports().front();
}

}  // namespace
