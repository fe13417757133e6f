#include "platform/clock/clock.h"

#include <chrono>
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

void Sleep(uint32_t ms) {
  if (ManualClock* manual = g_manual.load()) {
    manual->Advance(ms);
    std::this_thread::yield();
    return;
  }
  std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

ManualClock::ManualClock(uint32_t start) : now_(start), previous_(g_manual.exchange(this)) {}

ManualClock::~ManualClock() { g_manual.store(previous_); }

}  // namespace plat::clock
