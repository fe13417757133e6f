#include "platform/app/click_counter.h"

#include <cstdlib>

namespace plat::app {

int ClickCounter::Press(int button, int x, int y, uint32_t timeMs) {
  if (button < 0 || button >= kButtons) return 1;
  Run& run = runs_[static_cast<std::size_t>(button)];
  // Times wrap around; the difference of two of them is still right.
  const bool continues = run.count > 0 && timeMs - run.time <= kDoubleClickMs &&
                         std::abs(x - run.x) <= kDoubleClickRadius && std::abs(y - run.y) <= kDoubleClickRadius;
  run = {continues ? run.count + 1 : 1, x, y, timeMs};
  return run.count;
}

}  // namespace plat::app
