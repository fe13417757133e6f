/*
 * Supplies ticks, local time and sleeping, with a manual clock able to take over the ticks and the
 * sleep. g_manual points to the clock installed last and is consulted on each call. LocalNow reads
 * the system clock even while a manual clock is installed.
 */
#include "platform/clock/clock.h"

#include <time.h>

#include <chrono>
#include <ctime>
#include <thread>

namespace plat::clock {
namespace {

std::atomic<ManualClock*> g_manual{nullptr};

int64_t MonotonicNs(clockid_t id) {
  timespec ts{};
  clock_gettime(id, &ts);
  return static_cast<int64_t>(ts.tv_sec) * 1000000000 + ts.tv_nsec;
}

// Both tick counts count from the first reading of either.
int64_t StartNs() {
  // Initialised once, even when threads race here, so both tick counts share one zero.
  static const int64_t start = MonotonicNs(CLOCK_MONOTONIC);
  return start;
}

// Milliseconds from the start to a reading (0 for one taken before it).
uint32_t TickOf(int64_t ns) {
  const int64_t ms = (ns - StartNs()) / 1000000;
  // The coarse clock can lag behind the precise start, which would make the first reading
  // negative. The cast gives the wrap at 2^32.
  return static_cast<uint32_t>(ms < 0 ? 0 : ms);
}

}  // namespace

uint32_t GetTickCount() {
  if (ManualClock* manual = g_manual.load()) return manual->Now();
  return TickOf(MonotonicNs(CLOCK_MONOTONIC));
}

uint32_t GetCoarseTickCount() {
  if (ManualClock* manual = g_manual.load()) return manual->Now();
#if defined(CLOCK_MONOTONIC_COARSE)
  return TickOf(MonotonicNs(CLOCK_MONOTONIC_COARSE));
#else
  return GetTickCount();
#endif
}


LocalTime LocalNow() {
  const auto now = std::chrono::system_clock::now();
  const std::time_t secs = std::chrono::system_clock::to_time_t(now);
  auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000;
  if (ms < 0) ms += 1000;
  std::tm local{};
  localtime_r(&secs, &local);
  return {local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec,
          static_cast<int>(ms)};
}

void Sleep(uint32_t ms) {
  if (ManualClock* manual = g_manual.load()) {
    manual->sleeps_.fetch_add(1);
    manual->Advance(ms);
    std::this_thread::yield();
    return;
  }
  std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

bool ManualClockInstalled() { return g_manual.load() != nullptr; }

// exchange installs this clock and returns the one it displaces.
ManualClock::ManualClock(uint32_t start) : now_(start), previous_(g_manual.exchange(this)) {}

// Puts back the displaced clock, so nested clocks must be destroyed in reverse order of creation.
ManualClock::~ManualClock() { g_manual.store(previous_); }

}  // namespace plat::clock
