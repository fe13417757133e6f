#pragma once

#include <array>
#include <cstdint>

namespace plat::app {

// Counts the presses of a run of clicks by the times the window system gave
// the presses themselves, so that a program that gets round to its input
// late still sees the double click the user made. A press continues the run
// of its button when it comes within kDoubleClickMs of the previous one and
// within kDoubleClickRadius pixels of it.
class ClickCounter {
 public:
  static constexpr uint32_t kDoubleClickMs = 500;
  static constexpr int kDoubleClickRadius = 32;

  // The press of `button` (0-based, below kButtons) at `timeMs`: 1 for a
  // first press, 2 for the second of a double click, and so on.
  int Press(int button, int x, int y, uint32_t timeMs);

  static constexpr int kButtons = 5;

 private:
  struct Run {
    int count = 0;
    int x = 0, y = 0;
    uint32_t time = 0;
  };
  std::array<Run, kButtons> runs_{};
};

}  // namespace plat::app
