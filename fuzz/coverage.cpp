#include <cstdint>

#include "fuzz/coverage.h"

namespace fuzz {

std::uint8_t g_coverage[kCoverageSize];
namespace {
thread_local std::uintptr_t g_previous = 0;
}

}  // namespace fuzz

// Called by GCC at every basic block of code built with
// -fsanitize-coverage=trace-pc: counts the edge from the block before.
extern "C" __attribute__((no_sanitize_coverage)) void __sanitizer_cov_trace_pc() {
  const auto pc = reinterpret_cast<std::uintptr_t>(__builtin_return_address(0));
  const std::uintptr_t here = (pc ^ (pc >> 15)) & (fuzz::kCoverageSize - 1);
  std::uint8_t& cell = fuzz::g_coverage[here ^ fuzz::g_previous];
  if (cell != 0xFF) ++cell;
  fuzz::g_previous = here >> 1;
}
