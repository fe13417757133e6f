#pragma once

#include <time.h>

#include <algorithm>
#include <cstddef>
#include <functional>

namespace test_support {

// CPU seconds the calling thread has used.
inline double ThreadCpuSeconds() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// How many times more of this thread's CPU time work(large) takes than
// work(small), each the fastest of three runs. Work that grows linearly
// gives about large / small, whatever else the machine does; work that grows
// with the square gives about its square.
inline double CpuGrowth(const std::function<void(std::size_t)>& work, std::size_t small, std::size_t large) {
  auto fastest = [&](std::size_t n) {
    double best = 1e9;
    for (int i = 0; i < 3; ++i) {
      const double start = ThreadCpuSeconds();
      work(n);
      best = std::min(best, ThreadCpuSeconds() - start);
    }
    return std::max(best, 1e-6);
  };
  return fastest(large) / fastest(small);
}

}  // namespace test_support
