#include "platform/clock/clock.h"

#include <chrono>
#include <ctime>
#include <thread>

namespace plat::clock {
namespace {

std::atomic<ManualClock*> g_manual{nullptr};

uint32_t RealTick() {
  static const auto start = std::chrono::steady_clock::now();
  auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count();
  return static_cast<uint32_t>(ms);
}

}  // namespace

uint32_t GetTickCount() {
  if (ManualClock* manual = g_manual.load()) return manual->Now();
  return RealTick();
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

ManualClock::ManualClock(uint32_t start) : now_(start), previous_(g_manual.exchange(this)) {}

ManualClock::~ManualClock() { g_manual.store(previous_); }

}  // namespace plat::clock
