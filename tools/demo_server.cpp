// Starts the peers a client needs on 127.0.0.1: the login, selection and game
// gates with the demo script, the resource server over a demo game folder and
// the launcher's list server (which also serves the demo's home page at "/");
// writes that folder's settings to point at them
// and prints where they listen.
// Runs until interrupted (or for --seconds N).
#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/demo_launcher_lists.h"
#include "tests/support/demo_world.h"
#include "tests/support/gate_server.h"
#include "tests/support/launcher_http_peer.h"
#include "tests/support/resource_server.h"

namespace fs = std::filesystem;

namespace {

std::atomic<bool> g_stop{false};

void OnSignal(int) { g_stop = true; }

// A further peer started beside the gates: its name, its port and what keeps it running.
struct ExtraPeer {
  std::string name;
  uint16_t port = 0;
  std::shared_ptr<void> owner;
};

// Where the gates and the resource server listen, for the peers started beside them.
struct PeerContext {
  fs::path folder;
  uint16_t login_port = 0;
  uint16_t resource_port = 0;
};

// The launcher's list server, which also serves the demo's home page.
ExtraPeer StartLauncherHttp(const PeerContext& context) {
  auto peer = std::make_shared<test_support::LauncherHttpPeer>();
  test_support::ServeDemoLauncherLists(*peer, context.login_port, context.resource_port);
  return ExtraPeer{"launcher_http", peer->port(), peer};
}

// Hook for the further peers: each entry starts one peer and gives it back.
using PeerStarter = std::function<ExtraPeer(const PeerContext& context)>;
std::vector<PeerStarter> ExtraPeerStarters() { return {StartLauncherHttp}; }

// Prints the messages the gates received after the first `from`; returns how
// many there are now. The text is printed as received (GBK).
std::size_t PrintMessages(test_support::GateServer& gates, std::size_t from) {
  static const char* const kGateNames[] = {"login", "selection", "game"};
  const auto messages = gates.Messages();
  for (std::size_t i = from; i < messages.size(); ++i) {
    const auto& m = messages[i];
    const auto& h = m.header;
    std::printf("%s_gate received %s ident %u recog %d param %u tag %u series %u text \"%s\"\n",
                kGateNames[static_cast<int>(m.gate)], m.run_login ? "run login" : "message", h.Ident, h.Recog,
                h.Param, h.Tag, h.Series, m.text.c_str());
  }
  std::fflush(stdout);
  return messages.size();
}

void Usage() {
  std::fprintf(stderr,
               "usage: demo_server [options]\n"
               "  --folder DIR        demo game folder to serve (default ./demo-world); built when missing\n"
               "  --rebuild           build the demo world again even when the folder exists\n"
               "  --hold-back         serve the complete world from DIR.served and leave the tiles' and\n"
               "                      objects' libraries, the second map and the footstep sound out of\n"
               "                      DIR, so that the client downloads them while it runs\n"
               "  --login-port N      gate ports (default: the system picks)\n"
               "  --selection-port N\n"
               "  --game-port N\n"
               "  --resource-port N   resource server port (default: the system picks)\n"
               "  --seconds N         stop after N seconds (default: run until interrupted)\n"
               "  --log               print every message the gates receive\n");
}

bool ParsePort(const char* text, uint16_t& port) {
  char* end = nullptr;
  const long v = std::strtol(text, &end, 10);
  if (!end || *end || v < 0 || v > 65535) return false;
  port = static_cast<uint16_t>(v);
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  fs::path folder = "demo-world";
  bool rebuild = false;
  bool hold_back = false;
  test_support::GateServer::Ports ports;
  uint16_t resource_port = 0;
  long seconds = -1;
  bool log = false;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    const char* value = i + 1 < argc ? argv[i + 1] : nullptr;
    bool ok = true;
    if (arg == "--rebuild" || arg == "--hold-back") {
      (arg == "--rebuild" ? rebuild : hold_back) = true;
      continue;
    }
    if (arg == "--log") {
      log = true;
      continue;
    }
    if (!value) ok = false;
    else if (arg == "--folder") folder = value;
    else if (arg == "--login-port") ok = ParsePort(value, ports.login);
    else if (arg == "--selection-port") ok = ParsePort(value, ports.selection);
    else if (arg == "--game-port") ok = ParsePort(value, ports.game);
    else if (arg == "--resource-port") ok = ParsePort(value, resource_port);
    else if (arg == "--seconds") seconds = std::strtol(value, nullptr, 10);
    else ok = false;
    if (!ok) {
      Usage();
      return 2;
    }
    ++i;
  }
  std::error_code ec;
  fs::path served = folder;
  std::string error;
  if (hold_back) {
    served = folder.string() + ".served";
    if (rebuild || !fs::exists(served / "Data", ec)) {
      if (!test_support::BuildDemoWorldHeldBack(served, folder, test_support::DemoHeldBackFiles(), nullptr, &error)) {
        std::fprintf(stderr, "demo_server: %s\n", error.c_str());
        return 1;
      }
    }
    // What an earlier run downloaded is fetched again.
    for (const std::string& file : test_support::DemoHeldBackFiles()) fs::remove(folder / file, ec);
  } else if (rebuild || !fs::exists(folder / "Data", ec)) {
    if (!test_support::BuildDemoWorld(folder, nullptr, &error)) {
      std::fprintf(stderr, "demo_server: %s\n", error.c_str());
      return 1;
    }
  }
  try {
    test_support::GateServer gates(test_support::DefaultGateScript(), ports);
    test_support::ResourceServer resources(served, resource_port);
    std::vector<ExtraPeer> extra;
    const PeerContext context{folder, gates.port(test_support::Gate::Login), resources.port()};
    for (const PeerStarter& start : ExtraPeerStarters()) extra.push_back(start(context));
    if (!test_support::WriteDemoSettings(folder, "127.0.0.1", gates.port(test_support::Gate::Login),
                                         resources.port())) {
      std::fprintf(stderr, "demo_server: cannot write the settings into %s\n", folder.string().c_str());
      return 1;
    }
    std::printf("folder %s\n", fs::absolute(folder).string().c_str());
    if (hold_back) std::printf("served_folder %s\n", fs::absolute(served).string().c_str());
    std::printf("login_gate 127.0.0.1:%u\n", gates.port(test_support::Gate::Login));
    std::printf("selection_gate 127.0.0.1:%u\n", gates.port(test_support::Gate::Selection));
    std::printf("game_gate 127.0.0.1:%u\n", gates.port(test_support::Gate::Game));
    std::printf("resource_server 127.0.0.1:%u\n", resources.port());
    for (const ExtraPeer& p : extra) std::printf("%s 127.0.0.1:%u\n", p.name.c_str(), p.port);
    std::printf("account %s password %s\n", test_support::kDemoAccount, test_support::kDemoPassword);
    std::fflush(stdout);
    std::signal(SIGINT, OnSignal);
    std::signal(SIGTERM, OnSignal);
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(seconds < 0 ? 0 : seconds);
    std::size_t logged = 0;
    while (!g_stop && (seconds < 0 || std::chrono::steady_clock::now() < end)) {
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
      if (log) logged = PrintMessages(gates, logged);
    }
  } catch (const std::exception& e) {
    std::fprintf(stderr, "demo_server: %s\n", e.what());
    return 1;
  }
  return 0;
}
