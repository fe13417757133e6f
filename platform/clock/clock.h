#pragma once

#include <atomic>
#include <cstdint>

namespace plat::clock {

// Milliseconds since start, wrapping at 2^32 (GetTickCount/timeGetTime).
// While a ManualClock is installed, its value instead.
uint32_t GetTickCount();
// The same to within the system timer's step (a few milliseconds, finer than
// the tick of the system this stands in for), at a fraction of the cost:
// for stamps taken per message. A manual clock answers both alike.
uint32_t GetCoarseTickCount();

// Elapsed ticks from `since` to `now`, correct across the 32-bit wrap.
constexpr uint32_t TicksSince(uint32_t now, uint32_t since) { return now - since; }

// The local wall-clock date and time, to the millisecond.
struct LocalTime {
  int Year, Month, Day, Hour, Minute, Second, Millisecond;
};
LocalTime LocalNow();

// Sleeps for `ms` milliseconds; with a manual clock installed it advances
// that clock instead, counts the sleep and only yields the thread.
void Sleep(uint32_t ms);

// True while a ManualClock is installed.
bool ManualClockInstalled();

// A clock that tests install to drive timers and animations. Installing it
// replaces the real tick for every thread until it is destroyed; nesting
// restores the previous one.
class ManualClock {
 public:
  explicit ManualClock(uint32_t start = 0);
  ~ManualClock();
  ManualClock(const ManualClock&) = delete;
  ManualClock& operator=(const ManualClock&) = delete;

  uint32_t Now() const { return now_.load(); }
  void Set(uint32_t tick) { now_.store(tick); }
  void Advance(uint32_t ms) { now_.fetch_add(ms); }
  // How many times Sleep ran on this clock (from any thread).
  uint32_t Sleeps() const { return sleeps_.load(); }

 private:
  friend void Sleep(uint32_t ms);

  std::atomic<uint32_t> now_;
  std::atomic<uint32_t> sleeps_{0};
  ManualClock* previous_;
};

}  // namespace plat::clock
