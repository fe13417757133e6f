#pragma once

#include <cstddef>
#include <cstdint>

namespace fuzz {

// Edge hit counts of the code built for fuzzing, filled while a target runs.
inline constexpr std::size_t kCoverageSize = std::size_t{1} << 16;
extern std::uint8_t g_coverage[kCoverageSize];

}  // namespace fuzz
