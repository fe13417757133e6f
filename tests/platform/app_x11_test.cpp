// Double clicks on a real X server: the presses are counted by the server's
// times, however late the program reads them. Skipped on the offscreen
// driver (see x11_run.sh).
#include <gtest/gtest.h>

#include <SDL2/SDL.h>
#include <SDL2/SDL_syswm.h>
#include <X11/Xlib.h>

#include <chrono>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "app_events.h"
#include "platform/app/application.h"
#include "platform/app/window.h"
#include "tests/support/leak_check.h"
#include "tests/support/x_session.h"

namespace {

class AppX11 : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!xtest::OnX()) GTEST_SKIP() << "needs an X server";
    app_test::KeepVideoLoaded();
    app = std::make_unique<plat::app::Application>();
    window = std::make_unique<plat::app::Window>("AppX11", 200, 150);
    window->OnMouseDown = [&](plat::app::MouseButton, plat::app::ShiftState shift, int, int) {
      presses.push_back((shift & plat::app::ssDouble) ? "double" : "press");
      pressTimes.push_back(plat::app::PressTime());
    };
    window->Show();
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    ASSERT_TRUE(SDL_GetWindowWMInfo(static_cast<SDL_Window*>(window->NativeHandle()), &info));
    xwindow = info.info.x11.window;
    ASSERT_TRUE(xtest::WaitFor([&] {
      app->ProcessMessages();
      return !xtest::FindWindow("^AppX11$", std::chrono::milliseconds(0)).empty();
    }));
  }

  // A left press and release with the server time given, as X delivers them.
  void Click(unsigned long time) { ASSERT_TRUE(xtest::SendClick(std::to_string(xwindow), 50, 40, time)); }

  // Reads the window events until `count` presses arrived.
  bool ReadPresses(std::size_t count) {
    return xtest::WaitFor([&] {
      app->ProcessMessages();
      return presses.size() >= count;
    });
  }

  LeakCheckPause driverAllocations;  // the GL driver keeps some for the process
  std::unique_ptr<plat::app::Application> app;
  std::unique_ptr<plat::app::Window> window;
  ::Window xwindow = 0;
  std::vector<std::string> presses;
  std::vector<std::optional<uint32_t>> pressTimes;  // as the handler saw them
};

TEST_F(AppX11, DoubleClicksGoByTheServersTimes) {
  struct Case {
    unsigned long gapMs;  // between the two presses, on the server's clock
    int readLateMs;       // the program busy between reading them
    const char* second;
  };
  const Case cases[] = {
      {120, 900, "double"},  // a slow pass does not split a double click
      {900, 0, "press"},     // two clicks far apart read at once stay two
      {500, 0, "double"},
      {501, 0, "press"},
  };
  unsigned long time = 100000;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.gapMs);
    presses.clear();
    pressTimes.clear();
    time += 5000;
    Click(time);
    if (c.readLateMs > 0) {
      ASSERT_TRUE(ReadPresses(1));
      std::this_thread::sleep_for(std::chrono::milliseconds(c.readLateMs));
    }
    Click(time + c.gapMs);
    ASSERT_TRUE(ReadPresses(2));
    EXPECT_EQ(presses, (std::vector<std::string>{"press", c.second}));
    // Handlers read each press's own server time; none outside a press.
    EXPECT_EQ(pressTimes, (std::vector<std::optional<uint32_t>>{static_cast<uint32_t>(time),
                                                                 static_cast<uint32_t>(time + c.gapMs)}));
    EXPECT_EQ(plat::app::PressTime(), std::nullopt);
  }
}

}  // namespace
