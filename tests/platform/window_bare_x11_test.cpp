// Windows on an X server without a window manager. Each outer test starts a
// server of its own and this program again on it, running the matching
// inner test (disabled on its own), so that the window system is X whatever
// driver the other tests use.
#include <gtest/gtest.h>

#include <SDL2/SDL.h>
#include <SDL2/SDL_syswm.h>
#include <X11/Xlib.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/app/application.h"
#include "platform/app/window.h"
#include "tests/support/x_server.h"

extern char** environ;

namespace {

constexpr const char* kCaption = "BareX";
constexpr const char* kFullScreenCaption = "BareX full screen";

bool HaveXvfb() { return std::system("command -v Xvfb > /dev/null 2>&1") == 0; }

// Polls `done` until it holds or `limit` has passed.
bool WaitUntil(const std::function<bool()>& done, std::chrono::seconds limit) {
  const auto end = std::chrono::steady_clock::now() + limit;
  while (!done()) {
    if (std::chrono::steady_clock::now() > end) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return true;
}

// This program's inner test `Name` on the display, with the X driver and
// without the leak check (a lost display leaves Xlib's memory behind).
pid_t StartInner(const std::string& Name, const std::string& Display) {
  std::vector<std::string> env;
  for (char** e = environ; *e; ++e) {
    const std::string entry(*e);
    if (entry.rfind("SDL_VIDEODRIVER=", 0) == 0 || entry.rfind("DISPLAY=", 0) == 0 ||
        entry.rfind("ASAN_OPTIONS=", 0) == 0)
      continue;
    env.push_back(entry);
  }
  env.push_back("SDL_VIDEODRIVER=x11");
  env.push_back("DISPLAY=" + Display);
  env.push_back("ASAN_OPTIONS=detect_leaks=0");
  const std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
  std::vector<std::string> argv = {self, "--gtest_filter=WindowOnBareX.DISABLED_" + Name,
                                   "--gtest_also_run_disabled_tests"};
  std::vector<char*> args, envs;
  for (std::string& a : argv) args.push_back(a.data());
  args.push_back(nullptr);
  for (std::string& e : env) envs.push_back(e.data());
  envs.push_back(nullptr);
  pid_t pid = -1;
  if (posix_spawn(&pid, args[0], nullptr, nullptr, args.data(), envs.data()) != 0) return -1;
  return pid;
}

// This program's inner test `Name` on a new X server of its own.
struct InnerOnNewServer {
  explicit InnerOnNewServer(const std::string& Name) {
    if (!x.Display().empty()) pid = StartInner(Name, x.Display());
  }
  // An inner test still running when the outer one stops early is ended
  // with it (it would keep the test's output open).
  ~InnerOnNewServer() {
    if (pid > 0 && ::waitpid(pid, nullptr, WNOHANG) == 0) {
      ::kill(pid, SIGKILL);
      ::waitpid(pid, nullptr, 0);
    }
  }
  InnerOnNewServer(const InnerOnNewServer&) = delete;
  InnerOnNewServer& operator=(const InnerOnNewServer&) = delete;
  test_support::XServer x;
  pid_t pid = -1;
};

// Waits (at most two minutes) for the inner test to end: its status, or a
// failure when it hung or was killed.
::testing::AssertionResult EndsWithSuccess(pid_t pid) {
  int status = 0;
  const bool ended = WaitUntil([&] { return ::waitpid(pid, &status, WNOHANG) == pid; }, std::chrono::seconds(120));
  if (!ended) {
    ::kill(pid, SIGKILL);
    ::waitpid(pid, &status, 0);
    return ::testing::AssertionFailure() << "the inner test did not end";
  }
  if (!WIFEXITED(status)) return ::testing::AssertionFailure() << "signal " << WTERMSIG(status);
  if (WEXITSTATUS(status) != 0) return ::testing::AssertionFailure() << "exit code " << WEXITSTATUS(status);
  return ::testing::AssertionSuccess();
}

// A shown top-level window of the caption on the display.
bool Shows(Display* display, const std::string& Caption) {
  ::Window root = DefaultRootWindow(display), parent = 0, *children = nullptr;
  unsigned count = 0;
  bool found = false;
  if (!XQueryTree(display, root, &root, &parent, &children, &count)) return false;
  for (unsigned i = 0; i < count && !found; ++i) {
    XWindowAttributes a;
    char* name = nullptr;
    if (XGetWindowAttributes(display, children[i], &a) && a.map_state == IsViewable &&
        XFetchName(display, children[i], &name) && name) {
      found = name == Caption;
    }
    if (name) XFree(name);
  }
  if (children) XFree(children);
  return found;
}

// The inner tests' window, shown, with its X connection and window.
struct Shown {
  Shown() : window(std::make_unique<plat::app::Window>(kCaption, 200, 150)) {
    window->Show();
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(static_cast<SDL_Window*>(window->NativeHandle()), &info)) return;
    display = info.info.x11.display;
    xwindow = info.info.x11.window;
  }
  bool Viewable() {
    app.ProcessMessages();
    XWindowAttributes a;
    return XGetWindowAttributes(display, xwindow, &a) && a.map_state == IsViewable;
  }
  // The window with the keyboard focus, read on the window's own connection
  // (after every request it made).
  ::Window Focus() {
    ::Window focus = 0;
    int revert = 0;
    XGetInputFocus(display, &focus, &revert);
    return focus;
  }

  plat::app::Application app;
  std::unique_ptr<plat::app::Window> window;
  Display* display = nullptr;
  ::Window xwindow = 0;
};

// A change to full screen and back asks for the keyboard focus at once, and
// again when the window has its new size: a window manager may take it away
// during the change. Another client takes the focus before each.
TEST(WindowOnBareX, TheFocusIsAskedForAgainAfterAChangeToOrFromFullScreen) {
  if (!HaveXvfb()) GTEST_SKIP() << "Xvfb is not installed";
  InnerOnNewServer run("Focus");
  ASSERT_GT(run.pid, 0);
  EXPECT_TRUE(EndsWithSuccess(run.pid));
}

TEST(WindowOnBareX, DISABLED_Focus) {
  Shown s;
  ASSERT_NE(s.display, nullptr);
  ASSERT_TRUE(WaitUntil([&] { return s.Viewable(); }, std::chrono::seconds(60)));
  Display* other = XOpenDisplay(nullptr);
  ASSERT_NE(other, nullptr);
  const ::Window elsewhere = XCreateSimpleWindow(other, DefaultRootWindow(other), 0, 0, 50, 50, 0, 0, 0);
  XMapWindow(other, elsewhere);
  XSync(other, False);
  auto takeAway = [&] {
    XSetInputFocus(other, elsewhere, RevertToNone, CurrentTime);
    XSync(other, False);
  };
  bool resized = false;
  s.window->OnResize = [&](int, int) { resized = true; };
  for (const bool on : {true, false}) {
    SCOPED_TRACE(on ? "to full screen" : "from full screen");
    takeAway();
    ASSERT_EQ(s.Focus(), elsewhere);
    resized = false;
    s.window->SetFullScreen(on);
    ASSERT_EQ(s.window->FullScreen(), on);
    EXPECT_EQ(s.Focus(), s.xwindow) << "at once";
    takeAway();
    ASSERT_TRUE(WaitUntil(
        [&] {
          s.app.ProcessMessages();
          return resized;
        },
        std::chrono::seconds(60)));
    EXPECT_EQ(s.Focus(), s.xwindow) << "with the new size";
  }
  XCloseDisplay(other);
}

// A full-screen window whose X server goes away: the program ends through
// its own shutdown, the window hidden, shown and freed without waiting on the lost display
// (leaving full screen would wait for the gone window's answer). Without a
// window manager the window keeps its size, but SDL still takes it for a
// full-screen one; its caption tells when it is.
TEST(WindowOnBareX, AFullScreenWindowLostWithItsServerIsFreed) {
  if (!HaveXvfb()) GTEST_SKIP() << "Xvfb is not installed";
  InnerOnNewServer run("Lost");
  ASSERT_GT(run.pid, 0);
  // A window of the inner test may go while it is looked at: Xlib's own
  // handler would end this program there and leave the inner test and its
  // server running.
  XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });
  Display* display = XOpenDisplay(run.x.Display().c_str());
  ASSERT_NE(display, nullptr);
  const bool shown = WaitUntil([&] { return Shows(display, kFullScreenCaption); }, std::chrono::seconds(60));
  XCloseDisplay(display);
  EXPECT_TRUE(shown) << "no full-screen window";
  run.x.Stop();
  EXPECT_TRUE(EndsWithSuccess(run.pid));
}

TEST(WindowOnBareX, DISABLED_Lost) {
  Shown s;
  ASSERT_NE(s.display, nullptr);
  ASSERT_TRUE(WaitUntil([&] { return s.Viewable(); }, std::chrono::seconds(60)));
  s.window->SetFullScreen(true);
  ASSERT_TRUE(s.window->FullScreen());
  s.window->SetCaption(kFullScreenCaption);
  bool lost = false;
  s.window->OnLost = [&] { lost = true; };
  s.app.Run();
  EXPECT_TRUE(lost);
  // A timer may still hide or show a window after the loss (the splash's
  // does): neither waits for the gone server's answer.
  s.window->Hide();
  s.window->Show();
  s.window->SetFullScreen(false);
  s.window.reset();
}

}  // namespace
