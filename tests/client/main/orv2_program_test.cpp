#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "shared/text_scramble.h"
#include "tests/support/gate_server.h"
#include "tests/support/temp_folder.h"

namespace {

std::string Scrambled(const std::string& plain) {
  std::string hex;
  EncodeKeyedHexText(plain, ScrambleKeyText(), hex);
  return hex;
}

bool HaveXvfb() { return std::system("command -v xvfb-run > /dev/null 2>&1") == 0; }

// The client in a game folder of its own, under a private X server; its
// process group is ended with the test.
class Orv2Process {
 public:
  explicit Orv2Process(const std::filesystem::path& program) {
    pid_ = fork();
    if (pid_ == 0) {
      setpgid(0, 0);
      unsetenv("SDL_VIDEODRIVER");  // a real X window, not the offscreen one
      setenv("SDL_AUDIODRIVER", "dummy", 1);
      setenv("ASAN_OPTIONS", "detect_leaks=0", 1);
      execlp("xvfb-run", "xvfb-run", "-a", program.c_str(), static_cast<char*>(nullptr));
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

TEST(Orv2Program, StartsThroughTheSplashAndItsWindowOpensTheLoginGate) {
  if (!HaveXvfb()) GTEST_SKIP() << "xvfb-run is not installed";
  test_support::GateServer gate(test_support::DefaultGateScript());
  TempFolder game;
  const std::filesystem::path program = game.path() / "orv2";
  std::error_code ec;
  std::filesystem::create_hard_link(ORV2_PROGRAM, program, ec);
  if (ec) std::filesystem::copy_file(ORV2_PROGRAM, program);
  std::ofstream(game.path() / "Client.ini", std::ios::binary)
      << "[Setup]\r\nServerAddr=" << Scrambled("127.0.0.1") << "\r\nServerPort="
      << Scrambled(std::to_string(gate.port(test_support::Gate::Login))) << "\r\n";

  Orv2Process orv2(program);
  ASSERT_TRUE(orv2.Started());
  // The main window connects to the login gate when it is shown.
  EXPECT_TRUE(gate.WaitConnections(test_support::Gate::Login, 1, 90000));
}

}  // namespace
