#pragma once

#include <cstdint>
#include <functional>

namespace plat::app {

// A window-thread timer: OnTimer runs from the application's loop (also
// inside nested ProcessMessages calls) once at least Interval() ms have
// passed since the period started, and the period restarts then. Ticks come
// from plat::clock, so a ManualClock drives it. Interval 0 or no handler
// means it never fires. Needs a live Application.
class Timer {
 public:
  // A timer with this interval in ms, enabled or not; its period starts now.
  explicit Timer(uint32_t intervalMs = 1000, bool enabled = true, std::function<void()> onTimer = {});
  ~Timer();
  Timer(const Timer&) = delete;
  Timer& operator=(const Timer&) = delete;

  // Changes the interval; a different value restarts the period.
  void SetInterval(uint32_t ms);
  // The interval in ms.
  uint32_t Interval() const { return interval_; }
  // Enables or disables the timer; enabling restarts the period.
  void SetEnabled(bool enabled);
  // True while enabled.
  bool Enabled() const { return enabled_; }

  // Called on each firing; may change, disable or destroy this timer.
  std::function<void()> OnTimer;
  // While this answers true a firing would find nothing to do: the timer does
  // not wake the idle loop (it still fires on its period whenever it runs).
  std::function<bool()> Idle;

 private:
  friend class Application;

  uint32_t interval_;
  bool enabled_;
  uint32_t periodStart_;
};

}  // namespace plat::app
