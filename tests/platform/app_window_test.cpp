/*
 * Drives windows and their application through real SDL windows and synthetic SDL events. The
 * event tests install handlers that append to a log or set variables, queue events, call
 * ProcessMessages to have them delivered, then compare what was recorded. Two table tests check
 * placement arithmetic on plain rectangles and need no window.
 */
#include "platform/app/window.h"

#include <gtest/gtest.h>

#include <SDL2/SDL.h>

#include <algorithm>
#include <string>
#include <vector>

#include "app_events.h"
#include "platform/app/application.h"

using plat::app::Application;
using plat::app::Window;

namespace {

class AppWindow : public ::testing::Test {
 protected:
  // Members are built in declaration order, so this one comes first to have video loaded before
  // the application and the window exist. The comma expression only turns the call into an
  // initialiser. Destruction runs backwards: the window goes before the application.
  bool video_ = (app_test::KeepVideoLoaded(), true);
  Application app;
  Window window{"提示", 320, 200};
  std::vector<std::string> log;
};

TEST_F(AppWindow, IsAnOpenGlWindowFoundByItsId) {
  auto* sdl = static_cast<SDL_Window*>(window.NativeHandle());
  ASSERT_NE(sdl, nullptr);
  EXPECT_TRUE(SDL_GetWindowFlags(sdl) & SDL_WINDOW_OPENGL);
  EXPECT_EQ(SDL_GetWindowID(sdl), window.Id());
  EXPECT_EQ(app.FindWindow(window.Id()), &window);
  EXPECT_EQ(app.FindWindow(window.Id() + 1000), nullptr);
  EXPECT_FALSE(window.Visible());
  EXPECT_EQ(window.ClientWidth(), 320);
  EXPECT_EQ(window.ClientHeight(), 200);
}

TEST(AppWindowPlace, CentredFrameKeepsItsTopLeftOnTheScreen) {
  using plat::app::CentredClientOrigin;
  using plat::app::Rect;
  // The frame rectangle holds border thicknesses, not a place: 4 at the left, 27 on top, 4 at the
  // right, 4 below. For a 1024x600 client the framed height is 27 + 600 + 4 = 631, which leaves 89
  // of 720; half of that, rounded down, is 44, and the client starts 27 lower, at 71.
  const Rect screen{0, 0, 1280, 720}, frame{4, 27, 4, 4};
  struct Case {
    Rect area;
    int w, h;
    Rect frame;
    int x, y;
  } cases[] = {
      {screen, 640, 480, {}, 320, 120},           // room on every side: centred
      {screen, 1024, 768, {}, 128, 0},            // taller than the screen: top row on its top
      {screen, 1024, 768, frame, 128, 27},        // the title bar on the screen, the client below it
      {screen, 1600, 900, frame, 4, 27},          // larger both ways
      {{0, 40, 1280, 680}, 1024, 768, frame, 128, 67},  // a panel above the usable area
      {screen, 1024, 600, frame, 128, 71},          // fits with its frame: the frame centred
  };
  for (const Case& c : cases) {
    const plat::app::Point p = CentredClientOrigin(c.area, c.w, c.h, c.frame);
    EXPECT_EQ(p.x, c.x) << c.w << "x" << c.h;
    EXPECT_EQ(p.y, c.y) << c.w << "x" << c.h;
  }
}

// A picture keeps its shape in any area: bars at the sides of a wider area,
// above and below in a taller one.
TEST(AppWindowPlace, APictureFitsItsAreaWithItsShapeKept) {
  using plat::app::Rect;
  // The tighter side sets the scale. For 1280x800 that is the height: 800 * 800 / 600 = 1066.67
  // gives the width 1067, and the 213 pixels left over put 106 at the left, the odd one at the
  // right.
  struct Case {
    int w, h, areaW, areaH;
    Rect fit;
  } cases[] = {
      {800, 600, 1280, 1024, {0, 32, 1280, 960}},   // 5:4 screen: bars above and below
      {800, 600, 1920, 1080, {240, 0, 1440, 1080}},  // 16:9: bars at the sides
      {800, 600, 1280, 800, {106, 0, 1067, 800}},    // 16:10, rounded to the nearest pixel
      {800, 600, 1600, 1200, {0, 0, 1600, 1200}},    // the same shape fills the area
      {800, 600, 800, 600, {0, 0, 800, 600}},
      {1024, 768, 640, 720, {0, 120, 640, 480}},     // shrunk
      {800, 600, 1, 720, {0, 359, 1, 1}},            // never narrower than a pixel
      {0, 600, 1280, 1024, {0, 0, 1280, 1024}},      // nothing to fit: the whole area
  };
  for (const Case& c : cases) {
    EXPECT_EQ(plat::app::FitPicture(c.w, c.h, c.areaW, c.areaH), c.fit) << c.areaW << "x" << c.areaH;
  }
}

TEST_F(AppWindow, AWindowLargerThanItsScreenStartsOnTheScreen) {
  auto* sdl = static_cast<SDL_Window*>(window.NativeHandle());
  SDL_Rect usable{};
  // SDL reports an error as a negative display index; the maximum then falls back to the first
  // display.
  ASSERT_EQ(SDL_GetDisplayUsableBounds(std::max(SDL_GetWindowDisplayIndex(sdl), 0), &usable), 0);
  window.SetClientSize(usable.w + 200, usable.h + 100);
  window.CenterOnScreen();
  EXPECT_GE(window.Position().x, usable.x);
  EXPECT_GE(window.Position().y, usable.y);
  // Oversized from its constructor on, with no call to CenterOnScreen, so the first placement must
  // keep the top left corner on the screen too.
  Window big{"大", usable.w + 64, usable.h + 48};
  EXPECT_GE(big.Position().x, usable.x);
  EXPECT_GE(big.Position().y, usable.y);
}

TEST_F(AppWindow, CaptionIsGbkAndShownAsUtf8) {
  auto* sdl = static_cast<SDL_Window*>(window.NativeHandle());
  // SDL titles are UTF-8, so the expected bytes are escaped: a plain literal here would be GBK.
  EXPECT_EQ(std::string(SDL_GetWindowTitle(sdl)), "\xE6\x8F\x90\xE7\xA4\xBA");
  window.SetCaption("版本 1");
  EXPECT_EQ(window.Caption(), "版本 1");
  EXPECT_EQ(std::string(SDL_GetWindowTitle(sdl)), "\xE7\x89\x88\xE6\x9C\xAC 1");
}

// A repeated Show and a focus gain on the active window add nothing to the log. The second
// activation needs the loss in between, which clears the active window.
TEST_F(AppWindow, ShowActivatesAndFocusReturnActivatesAgain) {
  window.OnShow = [&] { log.push_back("show"); };
  window.OnActivate = [&] { log.push_back("activate"); };
  window.Show();
  window.Show();
  EXPECT_TRUE(window.Visible());
  EXPECT_EQ(app.ActiveWindow(), &window);
  app_test::WindowEvent(window, SDL_WINDOWEVENT_FOCUS_GAINED);  // already active
  app_test::WindowEvent(window, SDL_WINDOWEVENT_FOCUS_LOST);
  app.ProcessMessages();
  EXPECT_EQ(app.ActiveWindow(), nullptr);
  app_test::WindowEvent(window, SDL_WINDOWEVENT_FOCUS_GAINED);
  app.ProcessMessages();
  EXPECT_EQ(log, (std::vector<std::string>{"show", "activate", "activate"}));
}

TEST_F(AppWindow, CloseQueryCanVetoTheClose) {
  bool allow = false;
  // The handler answers through its reference argument; after false the window stays visible and
  // OnClose is not called. `allow` is captured by reference, so the same handler agrees the second
  // time.
  window.OnCloseQuery = [&](bool& canClose) {
    log.push_back("query");
    canClose = allow;
  };
  window.OnClose = [&] { log.push_back("close"); };
  window.Show();
  app_test::WindowEvent(window, SDL_WINDOWEVENT_CLOSE);
  app.ProcessMessages();
  EXPECT_TRUE(window.Visible());
  EXPECT_EQ(log, (std::vector<std::string>{"query"}));

  allow = true;
  app_test::WindowEvent(window, SDL_WINDOWEVENT_CLOSE);
  app.ProcessMessages();
  EXPECT_FALSE(window.Visible());
  EXPECT_EQ(app.ActiveWindow(), nullptr);
  EXPECT_EQ(log, (std::vector<std::string>{"query", "query", "close"}));
  EXPECT_FALSE(app.Terminated());  // ending the program is the handlers' choice
}

TEST_F(AppWindow, ResizeAndQuitEvents) {
  int width = 0;
  int height = 0;
  window.OnResize = [&](int w, int h) {
    width = w;
    height = h;
  };
  app_test::WindowEvent(window, SDL_WINDOWEVENT_SIZE_CHANGED, 800, 600);
  app.ProcessMessages();
  EXPECT_EQ(width, 800);
  EXPECT_EQ(height, 600);

  SDL_Event quit{};
  quit.type = SDL_QUIT;
  SDL_PushEvent(&quit);
  app.ProcessMessages();
  EXPECT_TRUE(app.Terminated());
}

TEST_F(AppWindow, EventHooksSeeRawEventsAndMayConsumeThem) {
  int resized = 0;
  int seen = 0;
  window.OnResize = [&](int, int) { ++resized; };
  // Returning true consumes the event, so OnResize is not reached while the hook is installed. The
  // token is needed to remove it again.
  Application::Token hook = app.AddEventHook([&](const SDL_Event& e) {
    ++seen;
    return e.type == SDL_WINDOWEVENT;
  });
  app_test::WindowEvent(window, SDL_WINDOWEVENT_SIZE_CHANGED, 10, 10);
  app.ProcessMessages();
  EXPECT_EQ(resized, 0);
  app.RemoveEventHook(hook);
  app_test::WindowEvent(window, SDL_WINDOWEVENT_SIZE_CHANGED, 10, 10);
  app.ProcessMessages();
  EXPECT_EQ(resized, 1);
  EXPECT_GE(seen, 1);
}

TEST(AppWindows, EventsReachTheWindowTheyNameOrTheCaptureHolder) {
  app_test::KeepVideoLoaded();
  Application app;
  Window a("a", 100, 100);
  Window b("b", 100, 100);
  a.SetPosition(100, 50);
  b.SetPosition(300, 60);
  std::vector<std::string> log;
  for (Window* w : {&a, &b}) {
    // Copied into both handlers, because this local ends with each pass of the loop while the
    // handlers run later.
    std::string name = w->Caption();
    w->OnKeyDown = [&log, name](uint16_t& key, plat::app::ShiftState) {
      log.push_back(name + " key " + std::to_string(key));
    };
    w->OnMouseMove = [&log, name](plat::app::ShiftState, int x, int y) {
      log.push_back(name + " move " + std::to_string(x) + "," + std::to_string(y));
    };
  }
  // The handlers get the codes of the capital letters, 88 for X and 89 for Y.
  app_test::Key(b, SDLK_x);
  app_test::Key(a, SDLK_y);
  app_test::Motion(b, 10, 20);
  app.ProcessMessages();
  // With the capture set, motion sent to b reaches a in a's own coordinates: 300 + 10 - 100 = 210
  // and 60 + 20 - 50 = 30.
  a.SetCapture();
  app_test::Motion(b, 10, 20);
  app.ProcessMessages();
  EXPECT_EQ(log, (std::vector<std::string>{"b key 88", "a key 89", "b move 10,20", "a move 210,30"}));
}

}  // namespace
