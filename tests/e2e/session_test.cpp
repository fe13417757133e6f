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
#include <functional>
#include <optional>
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


// Presses a mouse button at a point of a window's client area and lets it go
// a fifth of a second later, as a person does: the game acts on a press in
// its next frame, and a release before that frame cancels a step.
bool PressAt(const std::string& window, int x, int y, int button = 1) {
  const xtest::Rect r = xtest::Geometry(window);
  const std::string b = std::to_string(button);
  const bool ok = xtest::Xdo("mousemove --sync " + std::to_string(r.x + x) + " " + std::to_string(r.y + y)) &&
                  xtest::Xdo("mousedown " + b);
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  return xtest::Xdo("mouseup " + b) && ok;
}

// Types into the focused window, and presses keys.
bool Type(const std::string& text) { return xtest::Xdo("type --delay 60 '" + text + "'"); }
bool Key(const std::string& key) { return xtest::Xdo("key --delay 60 " + key); }

// Pixels of a rectangle that differ between two shots of the same area.
int Changed(const xtest::Shot& a, const xtest::Shot& b, const xtest::Rect& r) {
  if (a.area.w != b.area.w || a.area.h != b.area.h || a.pixels.empty() || b.pixels.empty()) return 0;
  int n = 0;
  for (int y = r.y; y < r.y + r.h && y < a.area.h; ++y)
    for (int x = r.x; x < r.x + r.w && x < a.area.w; ++x) n += a.At(x, y) != b.At(x, y);
  return n;
}

// Pixels of a rectangle that match a colour test.
int Count(const xtest::Shot& shot, const xtest::Rect& r, const std::function<bool(int, int, int)>& test) {
  int n = 0;
  for (int y = r.y; y < r.y + r.h && y < shot.area.h; ++y)
    for (int x = r.x; x < r.x + r.w && x < shot.area.w; ++x) {
      const uint32_t p = shot.At(x, y);
      n += test(static_cast<int>(p >> 16), static_cast<int>((p >> 8) & 0xFF), static_cast<int>(p & 0xFF));
    }
  return n;
}
bool Grass(int r, int g, int b) { return g > 100 && g > r + 30 && g > b + 30; }
bool BrightRed(int r, int g, int b) { return r > 180 && g < 80 && b < 80; }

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
    // (A loaded machine may take a while to start a sanitized program.)
    std::string launcher;
    Eventually([&] { return !(launcher = xtest::FindWindow("^Gatehouse$")).empty(); }, 120);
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
  std::vector<std::string> RunLogins() {
    std::vector<std::string> out;
    for (const auto& m : gates->Messages())
      if (m.gate == Gate::Game && m.run_login) out.push_back(m.text);
    return out;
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


// Client idents the gates record.
enum : uint16_t {
  kCharacterPage = 100, kCreateCharacter = 101, kPlayCharacter = 103, kChooseServer = 104, kBagContents = 81,
  kPickup = 1001, kDoorOpen = 1002, kLeaveGame = 1009, kNpcClick = 1010, kLogoClick = 1999, kLogin = 2001,
  kWalk = 3011, kRun = 3013, kNpcSelect = 1011, kChat = 3030, kCreateAccount = 2002,
};

constexpr int32_t Cell(int x, int y) { return (y << 16) | x; }

// Places of the client's 1024 x 768 screen.
const xtest::Rect kScreen{0, 0, 1024, 768};
const xtest::Rect kPlayView{0, 0, 1024, 618};
const xtest::Rect kThirdSlot{652, 110, 238, 328};  // the selection's third character
constexpr int kServerButtonX = 511, kServerButtonY = 386;  // the first server of the list
constexpr int kAccountX = 529, kAccountY = 318;
constexpr int kCreateX = 300, kCreateY = 641, kMageX = 607, kMageY = 282, kCreateOkX = 593, kCreateOkY = 460;
constexpr int kStartX = 511, kStartY = 581, kQuitX = 720, kQuitY = 641;
constexpr int kBoxOkX = 541, kBoxOkY = 436;
// The login window's new-account button and the new-account window's OK.
constexpr int kNewAccountX = 203, kNewAccountY = 553, kNewAccountOkX = 422, kNewAccountOkY = 576;
// Bottom-bar controls: the mini-map button of the chat panel's row, the
// pet state and pet labels at the right.
constexpr int kBarMapX = 233, kBarMapY = 634, kBarStateX = 864, kBarStateY = 537, kBarPetX = 864, kBarPetY = 567;
// The cell under the player's feet: the player stays at the centre of the
// play view, cells are 48 x 32.
constexpr int kFeetX = 513, kFeetY = 304;

TEST_F(SessionX11, PlaysASessionFromLoginToQuit) {
  auto launcher = StartLauncher();
  ASSERT_TRUE(launcher->Started());
  const std::string client = LauncherToClient();
  ASSERT_FALSE(client.empty());
  auto shot = [&] { return xtest::Grab(xtest::Geometry(client)); };
  auto pressCell = [&](int dx, int dy, int button = 1) {
    return PressAt(client, kFeetX + 48 * dx, kFeetY + 32 * dy, button);
  };
  // A press on the cell (dx, dy) from the player, once the last step has
  // ended; pressed again (as a person would) while the player stands still.
  // Gives back the message of `ident` it made the client send.
  auto act = [&](int dx, int dy, int button, uint16_t ident) -> std::optional<GateServer::Received> {
    const std::size_t before = Got(Gate::Game, ident).size();
    for (int attempt = 0; attempt < 4; ++attempt) {
      std::this_thread::sleep_for(std::chrono::milliseconds(1200));
      pressCell(dx, dy, button);
      if (auto sent = Next(Gate::Game, ident, before, 8)) return Got(Gate::Game, ident)[before];
    }
    return std::nullopt;
  };

  // The start logo on white; a click on it asks the login gate for the
  // server list. It ends by itself after eight seconds, which a loaded
  // machine may take to get here.
  EXPECT_TRUE(Eventually([&] { return shot().At(1020, 4) == 0xFFFFFF || !Got(Gate::Login, kLogoClick).empty(); },
                         120))
      << "the start logo";
  Screenshot(client, "logo");
  if (Got(Gate::Login, kLogoClick).empty()) ClickAt(client, 512, 384);
  ASSERT_TRUE(Next(Gate::Login, kLogoClick, 0)) << "the logo click is sent";
  EXPECT_TRUE(Eventually([&] { return shot().At(1020, 4) != 0xFFFFFF; }, 60)) << "the login scene replaces the logo";
  Screenshot(client, "servers");

  // Keys typed before the game go nowhere: no chat line reaches a gate.
  Type("hello");
  Key("space");
  Key("Return");

  // The demo server, then account and password into the login window.
  PressAt(client, kServerButtonX, kServerButtonY);
  std::this_thread::sleep_for(std::chrono::seconds(2));
  Screenshot(client, "login");

  // A new account from the login window: its fields in order with Tab (the
  // e-mail comes filled in), OK, the server's answer in a box, answered.
  PressAt(client, kNewAccountX, kNewAccountY);
  std::this_thread::sleep_for(std::chrono::seconds(2));
  Type("newbie1");
  for (const char* field : {"pass1", "pass1", "Li Lei", "", "13800000000", "q", "a"}) {
    Key("Tab");
    if (*field) Type(field);
  }
  Screenshot(client, "new_account");
  PressAt(client, kNewAccountOkX, kNewAccountOkY);
  const auto account = Next(Gate::Login, kCreateAccount, 0);
  ASSERT_TRUE(account) << "the new account is sent";
  std::this_thread::sleep_for(std::chrono::seconds(2));
  Screenshot(client, "new_account_answer");
  EXPECT_TRUE(Eventually([&] { return Lit(shot(), {300, 310, 420, 150}) > 420 * 150 / 2; }, 10))
      << "the answer is shown in a box";
  Key("Return");
  std::this_thread::sleep_for(std::chrono::seconds(1));
  PressAt(client, kAccountX, kAccountY);
  Type(test_support::kDemoAccount);
  Key("Tab");
  Type(test_support::kDemoPassword);
  Key("Return");
  const auto login = Next(Gate::Login, kLogin, 0);
  ASSERT_TRUE(login) << "the login is sent";
  EXPECT_EQ(login->text, std::string(test_support::kDemoAccount) + "/" + test_support::kDemoPassword);
  const auto server = Next(Gate::Login, kChooseServer, 0);
  ASSERT_TRUE(server) << "the server is chosen";
  EXPECT_EQ(server->text, test_support::demo::kServerName);

  // The selection scene lists the account's characters.
  ASSERT_TRUE(Next(Gate::Selection, kCharacterPage, 0)) << "the selection gate is asked for the characters";
  EXPECT_TRUE(Got(Gate::Login, kChat).empty()) << "keys typed at the login scene send nothing";
  std::this_thread::sleep_for(std::chrono::seconds(4));
  const xtest::Shot selection = Screenshot(client, "selection");
  EXPECT_EQ(Count(selection, kScreen, Grass), 0);

  // A new mage named Aria in the free third slot.
  PressAt(client, kCreateX, kCreateY);
  std::this_thread::sleep_for(std::chrono::seconds(2));
  Type("Aria");
  PressAt(client, kMageX, kMageY);
  std::this_thread::sleep_for(std::chrono::seconds(1));
  Screenshot(client, "create");
  PressAt(client, kCreateOkX, kCreateOkY);
  const auto created = Next(Gate::Selection, kCreateCharacter, 0);
  ASSERT_TRUE(created) << "the creation is sent";
  ASSERT_GE(created->fields.size(), 4u);
  EXPECT_EQ(created->fields[1], "Aria");
  EXPECT_EQ(created->fields[3], "1") << "a mage";
  ASSERT_TRUE(Next(Gate::Selection, kCharacterPage, 1)) << "the list is asked for again";
  EXPECT_TRUE(Eventually([&] { return Changed(selection, shot(), kThirdSlot) > 2000; }, 30))
      << "the new character stands in the third slot";
  Screenshot(client, "created");

  // Aria is selected and started: the game gate takes her run login and
  // the village is drawn around her.
  PressAt(client, 770, 280);
  std::this_thread::sleep_for(std::chrono::seconds(1));
  PressAt(client, kStartX, kStartY);
  const auto play = Next(Gate::Selection, kPlayCharacter, 0);
  ASSERT_TRUE(play) << "start plays the selected character";
  EXPECT_EQ(play->text, std::string(test_support::kDemoAccount) + "/Aria");
  ASSERT_TRUE(Next(Gate::Game, kBagContents, 0)) << "in the game, the bag is asked for";
  ASSERT_EQ(RunLogins().size(), 1u);
  EXPECT_EQ(RunLogins().front().rfind(std::string(test_support::kDemoAccount) + "/Aria/", 0), 0u);
  EXPECT_TRUE(Eventually([&] { return Count(shot(), kPlayView, Grass) > kPlayView.w * kPlayView.h / 3; }, 60))
      << "the village's grass";
  std::this_thread::sleep_for(std::chrono::seconds(2));
  xtest::Shot before = Screenshot(client, "village");
  const int potion = Count(before, {kFeetX + 96 - 16, kFeetY - 16, 32, 32}, BrightRed);
  EXPECT_GT(potion, 20) << "the potion two cells east";

  // Two steps east onto the potion: the map scrolls under the player.
  auto step = act(1, 0, 1, kWalk);
  ASSERT_TRUE(step) << "a step is sent";
  EXPECT_EQ(step->header.Recog, Cell(21, 20));
  step = act(1, 0, 1, kWalk);
  ASSERT_TRUE(step);
  EXPECT_EQ(step->header.Recog, Cell(22, 20));
  std::this_thread::sleep_for(std::chrono::seconds(2));
  xtest::Shot walked = Screenshot(client, "walked");
  EXPECT_GT(Changed(before, walked, kPlayView), kPlayView.w * kPlayView.h / 4) << "the view follows the player";

  // A click on the player's own cell picks the potion up.
  const auto pickup = act(0, 0, 1, kPickup);
  ASSERT_TRUE(pickup) << "the pick-up is sent";
  EXPECT_EQ(pickup->header.Param, 22);
  EXPECT_EQ(pickup->header.Tag, 20);

  // Running: two cells a step, with the right button; the potion's cell
  // behind is empty now.
  step = act(2, 0, 3, kRun);
  ASSERT_TRUE(step) << "a run is sent";
  EXPECT_EQ(step->header.Recog, Cell(24, 20));
  std::this_thread::sleep_for(std::chrono::seconds(2));
  EXPECT_EQ(Count(Screenshot(client, "picked"), {kFeetX - 96 - 16, kFeetY - 16, 32, 32}, BrightRed), 0)
      << "the potion left the ground";

  // The elder two cells north is clicked.
  const xtest::Shot beforeNpc = shot();
  const auto npc = act(0, -2, 1, kNpcClick);
  ASSERT_TRUE(npc) << "the NPC click is sent";
  EXPECT_EQ(npc->header.Recog, test_support::demo::kNpcId);

  // The elder's dialog opens at the top left; its "@exit" link closes it.
  const xtest::Rect dialog{0, 0, 416, 176};
  EXPECT_TRUE(Eventually([&] { return Changed(beforeNpc, shot(), dialog) > dialog.w * dialog.h / 4; }, 30))
      << "the dialog";
  std::this_thread::sleep_for(std::chrono::seconds(1));
  Screenshot(client, "npc_dialog");
  const std::size_t selects = Got(Gate::Game, kNpcSelect).size();
  PressAt(client, 32, 57);
  const auto select = Next(Gate::Game, kNpcSelect, selects);
  ASSERT_TRUE(select) << "the dialog link is sent";
  EXPECT_EQ(select->header.Recog, test_support::demo::kNpcId);
  EXPECT_NE(select->text.find("@exit"), std::string::npos) << select->text;

  // Chat: the chat line opens with Enter (Escape first closes it where it
  // is already open), the text goes to the game gate and its echo comes back.
  Key("Escape");
  Key("Return");
  Type("hello");
  Key("Return");
  const auto said = Next(Gate::Game, kChat, 0);
  ASSERT_TRUE(said) << "the chat line is sent";
  EXPECT_NE(said->text.find("hello"), std::string::npos) << said->text;
  std::this_thread::sleep_for(std::chrono::seconds(2));
  Screenshot(client, "chat");

  // The bottom bar's mini-map button and its labels: the player does not
  // move, and the keyboard still works afterwards. The pet status button
  // opens the pet window, and a second press closes it again.
  const std::size_t steps = Got(Gate::Game, kWalk).size() + Got(Gate::Game, kRun).size();
  for (auto [x, y] : {std::pair{kBarMapX, kBarMapY}, {kBarStateX, kBarStateY}, {kBarPetX, kBarPetY},
                      {kBarStateX, kBarStateY}}) {
    PressAt(client, x, y);
    std::this_thread::sleep_for(std::chrono::milliseconds(800));
  }
  Screenshot(client, "bar_clicked");
  std::this_thread::sleep_for(std::chrono::seconds(1));
  EXPECT_EQ(Got(Gate::Game, kWalk).size() + Got(Gate::Game, kRun).size(), steps) << "a bar click moves nobody";
  Key("Return");
  Type("still here");
  Key("Return");
  const auto again = Next(Gate::Game, kChat, 1);
  ASSERT_TRUE(again) << "the keyboard works after the bar clicks";
  EXPECT_EQ(again->text, "still here");

  // On to the house door at (30, 16): runs, steps, then a step into the
  // closed door asks for it to open.
  ASSERT_TRUE(act(2, 0, 3, kRun));
  ASSERT_TRUE(act(2, -2, 3, kRun));
  ASSERT_TRUE(act(1, -1, 1, kWalk));
  step = act(1, 0, 1, kWalk);
  ASSERT_TRUE(step);
  EXPECT_EQ(step->header.Recog, Cell(30, 17));
  std::this_thread::sleep_for(std::chrono::seconds(2));
  const xtest::Shot closed = Screenshot(client, "door_closed");
  const auto door = act(0, -1, 1, kDoorOpen);
  ASSERT_TRUE(door) << "the door is asked to open";
  EXPECT_EQ(door->header.Param, test_support::demo::kDoorX);
  EXPECT_EQ(door->header.Tag, test_support::demo::kDoorY);
  const xtest::Rect doorway{kFeetX - 24, kFeetY - 80, 48, 64};
  EXPECT_TRUE(Eventually([&] { return Changed(closed, shot(), doorway) > 300; }, 30)) << "the door opens";
  Screenshot(client, "door_open");

  // Through the door into the field: the map changes. (A press held while
  // the door opened may have taken the step already.)
  const int32_t doorCell = Cell(test_support::demo::kDoorX, test_support::demo::kDoorY);
  auto intoTheDoor = [&] {
    for (const auto& m : Got(Gate::Game, kWalk))
      if (m.header.Recog == doorCell) return true;
    return false;
  };
  if (!intoTheDoor()) {
    step = act(0, -1, 1, kWalk);
    ASSERT_TRUE(step) << "the step into the door is sent";
    EXPECT_EQ(step->header.Recog, doorCell);
  }
  EXPECT_TRUE(Eventually([&] { return Changed(closed, shot(), kPlayView) > kPlayView.w * kPlayView.h / 2; }, 30))
      << "the field is drawn";
  std::this_thread::sleep_for(std::chrono::seconds(2));
  const xtest::Shot field = Screenshot(client, "field");
  EXPECT_GT(Count(field, kPlayView, Grass), kPlayView.w * kPlayView.h / 3);

  // Alt+X and OK in the game's box: the game is left for the selection.
  Key("alt+x");
  std::this_thread::sleep_for(std::chrono::seconds(2));
  Screenshot(client, "logout_box");
  PressAt(client, kBoxOkX, kBoxOkY);
  ASSERT_TRUE(Next(Gate::Game, kLeaveGame, 0, 30)) << "the game is left";
  ASSERT_TRUE(Next(Gate::Selection, kCharacterPage, 2)) << "the selection gate lists the characters again";
  EXPECT_TRUE(Eventually([&] { return Count(shot(), kScreen, Grass) == 0; }, 30)) << "the selection scene";
  std::this_thread::sleep_for(std::chrono::seconds(2));
  Screenshot(client, "selection_again");

  // Quit ends the client.
  PressAt(client, kQuitX, kQuitY);
  EXPECT_TRUE(Eventually([&] { return ClientPids().empty(); }, 30)) << "the client ends";
  EXPECT_TRUE(SanitizerReports().empty()) << SanitizerReports().front();
}

}  // namespace
