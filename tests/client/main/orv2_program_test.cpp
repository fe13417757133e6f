#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <sstream>
#include <string>
#include <thread>

#include "shared/text_scramble.h"
#include "tests/support/gate_server.h"
#include "tests/support/temp_folder.h"
#include "tests/support/x_server.h"

namespace {

std::string Scrambled(const std::string& plain) {
  std::string hex;
  EncodeKeyedHexText(plain, ScrambleKeyText(), hex);
  return hex;
}

using test_support::XServer;

bool HaveXvfb() { return std::system("command -v Xvfb > /dev/null 2>&1") == 0; }
bool HaveXdotool() { return std::system("command -v xdotool > /dev/null 2>&1") == 0; }

// How long the sanitizer client may take from its start to the login gate:
// beside a build on a machine at a load of 70 it has taken more than 90 s.
constexpr int kUpToTheLoginGateMs = 240000;

// The client in a game folder of its own, on the given X display; its
// process group is ended with the test.
class Orv2Process {
 public:
  Orv2Process(const std::filesystem::path& program, const std::string& display) {
    pid_ = fork();
    if (pid_ == 0) {
      setpgid(0, 0);
      unsetenv("SDL_VIDEODRIVER");  // a real X window, not the offscreen one
      setenv("DISPLAY", display.c_str(), 1);
      setenv("SDL_AUDIODRIVER", "dummy", 1);
      setenv("ASAN_OPTIONS", "detect_leaks=0", 1);
      execl(program.c_str(), program.c_str(), static_cast<char*>(nullptr));
      _exit(127);
    }
    if (pid_ > 0) setpgid(pid_, pid_);
  }
  ~Orv2Process() {
    if (pid_ <= 0) return;
    kill(-pid_, SIGTERM);
    int status = 0;
    waitpid(pid_, &status, 0);
  }
  bool Started() const { return pid_ > 0; }

 private:
  pid_t pid_ = -1;
};

// A game folder with the client program (this build of it) and settings
// naming the gate.
std::filesystem::path ClientFolder(const TempFolder& game, const test_support::GateServer& gate,
                                   const char* build = ORV2_PROGRAM) {
  const std::filesystem::path program = game.path() / "orv2";
  std::error_code ec;
  std::filesystem::create_hard_link(build, program, ec);
  if (ec) std::filesystem::copy_file(build, program);
  std::filesystem::create_directories(game.path() / "Data");
  std::ofstream(game.path() / "Client.ini", std::ios::binary)
      << "[Setup]\r\nServerAddr=" << Scrambled("127.0.0.1") << "\r\nServerPort="
      << Scrambled(std::to_string(gate.port(test_support::Gate::Login))) << "\r\n";
  return program;
}

TEST(Orv2Program, StartsThroughTheSplashAndItsWindowOpensTheLoginGate) {
  if (!HaveXvfb()) GTEST_SKIP() << "Xvfb is not installed";
  test_support::GateServer gate(test_support::DefaultGateScript());
  TempFolder game;
  const std::filesystem::path program = ClientFolder(game, gate);
  XServer x;
  ASSERT_FALSE(x.Display().empty());
  Orv2Process orv2(program, x.Display());
  ASSERT_TRUE(orv2.Started());
  // The main window connects to the login gate when it is shown.
  EXPECT_TRUE(gate.WaitConnections(test_support::Gate::Login, 1, kUpToTheLoginGateMs));
}

// Starts the client on the display with the leak check on, as the test
// tree's programs run (its suppressions for the libraries the project does
// not own); a sanitizer report goes to the game folder.
pid_t StartClient(const std::filesystem::path& program, const std::string& display) {
  const std::string asan = (program.parent_path() / "asan").string();
  const pid_t pid = fork();
  if (pid == 0) {
    unsetenv("SDL_VIDEODRIVER");
    setenv("DISPLAY", display.c_str(), 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    setenv("ASAN_OPTIONS", ("detect_leaks=1:log_path=" + asan).c_str(), 1);
#if defined(ORV_LSAN_SUPPRESSIONS)
    setenv("LSAN_OPTIONS", "suppressions=" ORV_LSAN_SUPPRESSIONS ":print_suppressions=0", 1);
#endif
    execl(program.c_str(), program.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  return pid;
}

// Waits (at most three minutes: the leak check at its end scans the whole
// heap) for the client to end by itself; its wait status.
std::optional<int> WaitForEnd(pid_t pid) {
  int status = 0;
  const auto end = std::chrono::steady_clock::now() + std::chrono::minutes(3);
  while (::waitpid(pid, &status, WNOHANG) == 0) {
    if (std::chrono::steady_clock::now() > end) {
      ::kill(pid, SIGKILL);
      ::waitpid(pid, &status, 0);
      return std::nullopt;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return status;
}

// The sanitizer reports written to the game folder, one after the other.
std::string SanitizerReports(const TempFolder& game) {
  std::string text;
  for (const auto& e : std::filesystem::directory_iterator(game.path()))
    if (e.path().filename().string().rfind("asan", 0) == 0) {
      std::ifstream in(e.path(), std::ios::binary);
      text += std::string(std::istreambuf_iterator<char>(in), {}) + "\n";
    }
  return text;
}

// Waits (at most three minutes) for the client to end by itself: a normal exit
// with code 0, no signal and no sanitizer report.
::testing::AssertionResult EndsCleanly(pid_t pid, const TempFolder& game) {
  const std::optional<int> status = WaitForEnd(pid);
  if (!status) return ::testing::AssertionFailure() << "the client did not end";
  if (!WIFEXITED(*status) || WEXITSTATUS(*status) != 0)
    return ::testing::AssertionFailure() << (WIFSIGNALED(*status) ? "signal " + std::to_string(WTERMSIG(*status))
                                                                   : "exit code " + std::to_string(WEXITSTATUS(*status)))
                                         << "\n" << SanitizerReports(game);
  if (const std::string reports = SanitizerReports(game); !reports.empty())
    return ::testing::AssertionFailure() << "a sanitizer report:\n" << reports;
  return ::testing::AssertionSuccess();
}

// The client started from a game folder of its own on an X server of its
// own, against a gate server; ended with the object if it still runs.
struct ClientRun {
  test_support::GateServer gate{test_support::DefaultGateScript()};
  TempFolder game;
  XServer x;
  pid_t pid = -1;

  ~ClientRun() {
    int status = 0;
    if (pid > 0 && ::waitpid(pid, &status, WNOHANG) == 0) {
      ::kill(pid, SIGKILL);
      ::waitpid(pid, &status, 0);
    }
  }
  // Starts this build of the client; true once its main window has opened
  // the login gate.
  bool StartUpToTheLoginGate(const char* build = ORV2_PROGRAM) {
    if (x.Display().empty()) return false;
    pid = StartClient(ClientFolder(game, gate, build), x.Display());
    return pid > 0 && gate.WaitConnections(test_support::Gate::Login, 1, kUpToTheLoginGateMs);
  }
};

#if defined(ORV2_PLANTED_LEAK_PROGRAM)
// The client quit (the desktop session's quit, which a SIGTERM makes) once
// its main window has opened the login gate, with the leak check on: it
// ends through its own shutdown with status 0 and no report (the GL
// driver, unloaded with the last window, keeps its allocations).
TEST(Orv2Program, QuitWithTheLeakCheckOnEndsWithStatusZeroAndNoReport) {
  if (!HaveXvfb()) GTEST_SKIP() << "Xvfb is not installed";
  ClientRun run;
  ASSERT_TRUE(run.StartUpToTheLoginGate());
  ::kill(run.pid, SIGTERM);
  EXPECT_TRUE(EndsCleanly(run.pid, run.game));
}

// The same end of a client that lost a block of its own before main: the
// leak check still reports it, and the status is the sanitizer's.
TEST(Orv2Program, QuitWithTheLeakCheckOnStillReportsALeakOfTheClientsOwn) {
  if (!HaveXvfb()) GTEST_SKIP() << "Xvfb is not installed";
  ClientRun run;
  ASSERT_TRUE(run.StartUpToTheLoginGate(ORV2_PLANTED_LEAK_PROGRAM));
  ::kill(run.pid, SIGTERM);
  const std::optional<int> status = WaitForEnd(run.pid);
  ASSERT_TRUE(status) << "the client did not end";
  EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 1);
  const std::string reports = SanitizerReports(run.game);
  EXPECT_NE(reports.find("Direct leak of 4321 byte(s) in 1 object(s)"), std::string::npos) << reports;
}
#endif

// The client's X server stopped under it: the client ends by itself, with
// its own shutdown (exit code 0), not from inside the X library and without
// a crash while its statics are destroyed.
TEST(Orv2Program, EndsCleanlyWhenItsXServerGoesAway) {
  if (!HaveXvfb()) GTEST_SKIP() << "Xvfb is not installed";
  ClientRun run;
  ASSERT_TRUE(run.StartUpToTheLoginGate());
  run.x.Stop();
  EXPECT_TRUE(EndsCleanly(run.pid, run.game));
}

// The game window destroyed from outside while the client draws (a window
// tool's close that destroys the window): the next frame's requests on it
// fail, and the client ends through its own shutdown.
TEST(Orv2Program, EndsCleanlyWhenItsWindowIsDestroyedFromOutside) {
  if (!HaveXvfb() || !HaveXdotool()) GTEST_SKIP() << "Xvfb and xdotool are needed";
  ClientRun run;
  ASSERT_TRUE(run.StartUpToTheLoginGate());
  const pid_t pid = run.pid;
  // The game window, 1024 x 768, among the client's windows.
  const std::string xdo = "DISPLAY=" + run.x.Display() + " xdotool ";
  const auto output = [](const std::string& command) {
    std::string out;
    if (FILE* p = popen(command.c_str(), "r")) {
      char buf[256];
      while (std::fgets(buf, sizeof buf, p)) out += buf;
      pclose(p);
    }
    return out;
  };
  std::string window;
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(90);
  while (window.empty() && std::chrono::steady_clock::now() < end) {
    std::istringstream ids(output(xdo + "search --onlyvisible --pid " + std::to_string(pid) + " 2>/dev/null"));
    for (std::string id; ids >> id && window.empty();)
      if (output(xdo + "getwindowgeometry " + id + " 2>/dev/null").find("1024x768") != std::string::npos) window = id;
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
  }
  ASSERT_FALSE(window.empty()) << "no game window";
  std::this_thread::sleep_for(std::chrono::seconds(2));  // frames are drawn into it
  ASSERT_EQ(std::system((xdo + "windowclose " + window + " > /dev/null 2>&1").c_str()), 0);
  EXPECT_TRUE(EndsCleanly(pid, run.game));
}

// Started from a folder without its Data folder, the client names the
// folder in a message box (and its debug output) and ends once the box is
// answered; it never connects.
TEST(Orv2Program, WithoutItsGameDataSaysWhereItLookedAndEnds) {
  if (!HaveXvfb() || !HaveXdotool()) GTEST_SKIP() << "Xvfb and xdotool are needed";
  test_support::GateServer gate(test_support::DefaultGateScript());
  TempFolder game;
  const std::filesystem::path program = game.path() / "orv2";
  std::error_code ec;
  std::filesystem::create_hard_link(ORV2_PROGRAM, program, ec);
  if (ec) std::filesystem::copy_file(ORV2_PROGRAM, program);
  std::ofstream(game.path() / "Client.ini", std::ios::binary)
      << "[Setup]\r\nServerAddr=" << Scrambled("127.0.0.1") << "\r\nServerPort="
      << Scrambled(std::to_string(gate.port(test_support::Gate::Login))) << "\r\n";
  XServer x;
  ASSERT_FALSE(x.Display().empty());
  const std::filesystem::path err = game.path() / "stderr.txt";
  const pid_t pid = fork();
  if (pid == 0) {
    unsetenv("SDL_VIDEODRIVER");
    setenv("DISPLAY", x.Display().c_str(), 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    setenv("ORV_DEBUG_OUT", "1", 1);
    setenv("ASAN_OPTIONS", "detect_leaks=0", 1);
    if (std::FILE* f = std::freopen(err.c_str(), "w", stderr)) (void)f;
    execl(program.c_str(), program.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  ASSERT_GT(pid, 0);
  auto said = [&] {
    std::ifstream in(err);
    std::stringstream text;
    text << in.rdbuf();
    return text.str().find(game.path().string()) != std::string::npos;
  };
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(90);
  while (!said() && std::chrono::steady_clock::now() < end) std::this_thread::sleep_for(std::chrono::milliseconds(100));
  EXPECT_TRUE(said()) << "the folder is named";
  // The box has the keyboard: Enter answers it.
  int status = 0;
  bool ended = false;
  for (int attempt = 0; attempt < 20 && !ended; ++attempt) {
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    const std::string xdo = "DISPLAY=" + x.Display() +
                            " xdotool search --name '.' windowfocus --sync key Return > /dev/null 2>&1";
    (void)std::system(xdo.c_str());
    for (int i = 0; i < 20 && !ended; ++i) {
      ended = ::waitpid(pid, &status, WNOHANG) == pid;
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
  }
  if (!ended) {
    ::kill(pid, SIGKILL);
    ::waitpid(pid, &status, 0);
  }
  EXPECT_TRUE(ended) << "the client ends";
  EXPECT_TRUE(WIFEXITED(status));
  EXPECT_EQ(gate.Connections(test_support::Gate::Login), 0);
}

}  // namespace
