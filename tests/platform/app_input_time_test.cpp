// When the mouse's events were made: X stamps each with its server's time,
// which the application turns into ticks of the program's clock, however
// late it reads them; and a repeated move does not outlive the release.

#include <gtest/gtest.h>

#include <SDL2/SDL.h>

#include <optional>
#include <string>
#include <vector>

#include "app_events.h"
#include "platform/app/application.h"
#include "platform/app/server_time_map.h"
#include "platform/app/window.h"
#include "platform/clock/clock.h"
#include "tests/support/x_input_events.h"

using plat::app::Application;
using plat::app::Window;

namespace {

class AppInputTime : public ::testing::Test {
 protected:
  AppInputTime() {
    window.OnMouseDown = [this](plat::app::MouseButton, plat::app::ShiftState, int, int) { Note("press"); };
    window.OnMouseUp = [this](plat::app::MouseButton, plat::app::ShiftState, int, int) { Note("release"); };
    window.OnMouseMove = [this](plat::app::ShiftState shift, int, int) {
      Note((shift & plat::app::ssLeft) ? "held move" : "move");
    };
  }
  // What the window heard, with the tick each event was made at.
  void Note(const std::string& what) {
    const std::optional<uint32_t> made = plat::app::InputMadeTick();
    heard.push_back(what + " " + (made ? std::to_string(*made) : "-"));
  }

  bool video_ = (app_test::KeepVideoLoaded(), true);
  plat::clock::ManualClock clock{1000};
  Application app;
  Window window{"a", 200, 100};
  std::vector<std::string> heard;
};

// The server's clock stands 50000 ms ahead; the first move is read at once.
// Later events read late carry the ticks they were made at; an event X gave
// no stamp has none, and none is there outside the events.
TEST_F(AppInputTime, TheMousesEventsCarryTheTicksTheyWereMadeAt) {
  xtest::PushRawMotion(51000);
  app_test::Motion(window, 10, 10);
  app.ProcessMessages();
  clock.Advance(600);
  xtest::PushRawButton(true, 51100);
  app_test::Button(window, SDL_BUTTON_LEFT, true, 10, 10);
  xtest::PushRawMotion(51200);
  app_test::Motion(window, 12, 10, SDL_BUTTON_LMASK);
  xtest::PushRawButton(false, 51250);
  app_test::Button(window, SDL_BUTTON_LEFT, false, 12, 10);
  app_test::Motion(window, 14, 10);
  app.ProcessMessages();
  EXPECT_EQ(heard, (std::vector<std::string>{"move 1000", "press 1100", "held move 1200", "release 1250", "move -"}));
  EXPECT_EQ(plat::app::InputMadeTick(), std::nullopt);
}

// The window's repeated move says its buttons are still held: one read
// when a release already waits behind it is not handed on.
TEST_F(AppInputTime, ARepeatedMoveWithTheReleaseWaitingIsDropped) {
  app_test::Button(window, SDL_BUTTON_LEFT, true, 10, 10);
  app.ProcessMessages();
  window.RepeatMouseMove();
  app.ProcessMessages();
  window.RepeatMouseMove();
  app_test::Button(window, SDL_BUTTON_LEFT, false, 10, 10);
  app.ProcessMessages();
  EXPECT_EQ(heard, (std::vector<std::string>{"press -", "held move -", "release -"}));
}

// The offset is learnt from the quickest read: a later event read sooner
// after its stamp moves it.
TEST(ServerTimeMap, TakesTheOffsetOfTheQuickestRead) {
  plat::app::ServerTimeMap map;
  map.Note(50000, 1200);  // read 200 ms late, as far as is known yet
  EXPECT_EQ(map.ToTick(50100), 1300u);
  map.Note(50500, 1500);  // read at once
  EXPECT_EQ(map.ToTick(50100), 1100u);
  map.Note(50600, 1700);  // read late: the map stays
  EXPECT_EQ(map.ToTick(50100), 1100u);
  // The server's clock past its wrap.
  plat::app::ServerTimeMap wrapped;
  wrapped.Note(0xFFFFFFF0u, 100);
  EXPECT_EQ(wrapped.ToTick(0x10u), 132u);
}

}  // namespace
