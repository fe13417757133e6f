#include "platform/app/timer.h"

#include <gtest/gtest.h>

#include <asio/post.hpp>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <future>
#include <memory>
#include <set>
#include <stdexcept>
#include <string>
#include <thread>

#include "platform/app/application.h"
#include "platform/clock/clock.h"
#include "platform/net/io_context.h"
#include "platform/net/poll.h"

using plat::app::Application;
using plat::app::Timer;
using plat::clock::ManualClock;

namespace {

class AppTimer : public ::testing::Test {
 protected:
  // Advances the clock by `ms`, then runs one pass of the loop.
  void Step(uint32_t ms) {
    clock.Advance(ms);
    app.ProcessMessages();
  }

  ManualClock clock{1000};
  Application app;
};

TEST_F(AppTimer, FiresOncePerElapsedIntervalAndRestartsFromTheFiring) {
  int fired = 0;
  Timer t(10, true, [&] { ++fired; });
  Step(9);
  EXPECT_EQ(fired, 0);
  Step(1);
  EXPECT_EQ(fired, 1);
  Step(25);  // late: one firing, not two
  EXPECT_EQ(fired, 2);
  Step(9);
  EXPECT_EQ(fired, 2);
  Step(1);
  EXPECT_EQ(fired, 3);
}

TEST_F(AppTimer, EnablingAndIntervalChangeRestartThePeriod) {
  int fired = 0;
  Timer t(10, false, [&] { ++fired; });
  Step(50);
  EXPECT_EQ(fired, 0);
  t.SetEnabled(true);
  Step(9);
  EXPECT_EQ(fired, 0);
  Step(1);
  EXPECT_EQ(fired, 1);

  Step(8);
  t.SetInterval(20);  // restarts: due 20 ms from now, not 12
  Step(12);
  EXPECT_EQ(fired, 1);
  Step(7);
  t.SetInterval(20);  // the same value changes nothing
  Step(1);
  EXPECT_EQ(fired, 2);
}

TEST_F(AppTimer, ZeroIntervalOrNoHandlerNeverFires) {
  int fired = 0;
  Timer zero(0, true, [&] { ++fired; });
  Timer unbound(5, true);
  Step(100);
  EXPECT_EQ(fired, 0);
  unbound.OnTimer = [&] { ++fired; };
  Step(0);
  EXPECT_EQ(fired, 1);
}

TEST_F(AppTimer, FiresInsideNestedLoopsAndReentersWhenDue) {
  int frames = 0;
  int modalDepth = 0;
  int maxDepth = 0;
  int modalRuns = 0;
  Timer frame(10, true, [&] { ++frames; });
  Timer modal(100, true);
  modal.OnTimer = [&] {
    ++modalRuns;
    maxDepth = std::max(maxDepth, ++modalDepth);
    if (modalRuns == 1)
      for (int i = 0; i < 15; ++i) Step(10);  // a modal loop of 150 ms
    --modalDepth;
  };
  Step(100);
  EXPECT_EQ(frames, 16);   // the outer pass and each of the 15 nested passes
  EXPECT_EQ(modalRuns, 2);  // due again 100 ms into its own loop
  EXPECT_EQ(maxDepth, 2);
}

TEST_F(AppTimer, HandlerMayDisableOrDestroyItsTimer) {
  int once = 0;
  int other = 0;
  Timer selfDisabling(5);
  selfDisabling.OnTimer = [&] {
    ++once;
    selfDisabling.SetEnabled(false);
  };
  auto doomed = std::make_unique<Timer>(5);
  doomed->OnTimer = [&] { doomed.reset(); };
  Timer after(5, true, [&] { ++other; });
  Step(5);
  Step(5);
  EXPECT_EQ(once, 1);
  EXPECT_FALSE(selfDisabling.Enabled());
  EXPECT_EQ(doomed, nullptr);
  EXPECT_EQ(other, 2);
}

TEST_F(AppTimer, PumpHandlersRunEveryPassUntilRemoved) {
  int polls = 0;
  int nestedPolls = 0;
  Application::Token token = app.AddPumpHandler([&] { ++polls; });
  Application::Token once = 0;
  once = app.AddPumpHandler([&] {
    app.RemovePumpHandler(once);
    app.ProcessMessages();  // a nested loop polls too
    nestedPolls = polls;
  });
  app.ProcessMessages();
  EXPECT_EQ(nestedPolls, 2);
  app.ProcessMessages();
  EXPECT_EQ(polls, 3);
  app.RemovePumpHandler(token);
  app.ProcessMessages();
  EXPECT_EQ(polls, 3);
}

TEST_F(AppTimer, RunPumpsAndSleepsUntilTerminated) {
  int fired = 0;
  Timer t(5, true, [&] {
    if (++fired == 3) app.Terminate();
  });
  EXPECT_FALSE(app.Terminated());
  app.Run();  // idle passes wait on the manual clock until the timer is due
  EXPECT_TRUE(app.Terminated());
  EXPECT_EQ(fired, 3);
  EXPECT_EQ(plat::clock::GetTickCount(), 1015u);
}

// An idle loop does not spin: it waits for the next due timer, and at most
// the idle wait, so that pump handlers still poll.
TEST_F(AppTimer, IdlePassesWaitForTheNextTimerNotSpin) {
  int passes = 0;
  Application::Token token = app.AddPumpHandler([&] { ++passes; });
  Timer t(35, true, [&] { app.Terminate(); });
  app.Run();
  app.RemovePumpHandler(token);
  EXPECT_EQ(plat::clock::GetTickCount(), 1035u);
  EXPECT_EQ(passes, 5);  // at 1000, 1010, 1020, 1030 and 1035
}

// Without pump handlers to poll, the loop waits for the next due timer in
// one wait; a 1 ms timer with nothing to do does not wake it, but fires
// whenever the loop runs.
TEST_F(AppTimer, WaitsForTheNextTimerInOneWaitNotInSteps) {
  int ticks = 0;
  bool work = false;
  Timer intake(1, true, [&] { ++ticks; });
  intake.Idle = [&] { return !work; };
  Timer frame(35, true, [&] {
    if (work) app.Terminate();
    work = true;  // from now on the 1 ms timer wakes the loop every ms
  });
  app.Run();
  EXPECT_EQ(plat::clock::GetTickCount(), 1070u);
  EXPECT_EQ(clock.Sleeps(), 1u + 35u);
  EXPECT_EQ(ticks, 1 + 35);
}

// A quiet loop waits longer; an idle timer does not wake it but still fires
// when the loop runs, and wakes it again once it has work.
TEST_F(AppTimer, AQuietLoopIsNotWokenByAnIdleTimer) {
  bool quiet = true, work = false;
  int fired = 0, firedAwake = 0;
  std::set<uint32_t> quietPasses;
  Timer packets(10, true, [&] { ++fired; });
  packets.Idle = [&] { return !work; };
  app.Quiet = [&] { return quiet; };
  Timer stop(600, true, [&] {
    if (quiet) {
      quiet = false;  // awake again at 1600, with work for the idle timer
      work = true;
      firedAwake = fired;
    } else {
      app.Terminate();
    }
  });
  Application::Token token = app.AddPumpHandler([&] {
    if (quiet) quietPasses.insert(plat::clock::GetTickCount());
  });
  app.Run();
  app.RemovePumpHandler(token);
  app.Quiet = nullptr;
  EXPECT_EQ(plat::clock::GetTickCount(), 2200u);
  EXPECT_EQ(quietPasses, (std::set<uint32_t>{1000, 1100, 1200, 1300, 1400, 1500, 1600}));
  EXPECT_EQ(fired - firedAwake, 60);  // every 10 ms from 1600 to 2200
}

// On the system's clock, with no window, socket or pump handler to end them,
// the loop's idle waits end by their time alone: neither before it (the loop
// would spin: the 150 ms take two waits of at most 100 ms, and a few of a
// millisecond where the two clocks round apart) nor never (a wait that
// outlasts a minute is let go by a no-op socket event, and counts as a
// failure). The next timer then fires and ends the loop.
TEST(AppIdleWait, EndsByItsTimeWhenNothingElseComes) {
  plat::net::PollAll();  // what earlier sockets left
  Application app;
  int waits = 0;
  app.Quiet = [&] {  // asked once by each idle wait
    ++waits;
    return false;
  };
  int fired = 0;
  Timer stop(150, true, [&] {  // beyond the quiet wait: two waits at least
    ++fired;
    app.Terminate();
  });
  std::promise<void> ran;
  std::future<void> done = ran.get_future();
  std::atomic<bool> letGo = false;
  std::thread watchdog([&] {
    while (done.wait_for(std::chrono::minutes(1)) != std::future_status::ready) {
      letGo = true;
      asio::post(plat::net::IoContext(), [] {});
    }
  });
  app.Run();
  ran.set_value();
  watchdog.join();
  EXPECT_FALSE(letGo) << "an idle wait did not end by its time";
  EXPECT_LT(waits, 20) << "idle waits ended before their time";
  EXPECT_EQ(fired, 1);
}

TEST_F(AppTimer, ExceptionsGoToTheHandlerAndTheLoopGoesOn) {
  std::string caught;
  int after = 0;
  Timer failing(5, true, [] { throw std::runtime_error("boom"); });
  Timer next(5, true, [&] { ++after; });
  EXPECT_THROW(Step(5), std::runtime_error);  // without a handler it leaves the loop
  EXPECT_EQ(after, 0);
  app.OnException = [&](const std::exception& e) { caught = e.what(); };
  Step(5);
  EXPECT_EQ(caught, "boom");
  EXPECT_EQ(after, 1);
}

}  // namespace
