#pragma once

// Real-to-integer conversions with the run-time library's meaning.

#include <cmath>
#include <cstdint>
#include <limits>

// x clamped to the 32-bit range (NaN gives 0), without rounding.
inline int32_t ClampToInt32(double x) {
  if (std::isnan(x)) return 0;
  if (x <= static_cast<double>(std::numeric_limits<int32_t>::min())) return std::numeric_limits<int32_t>::min();
  if (x >= static_cast<double>(std::numeric_limits<int32_t>::max())) return std::numeric_limits<int32_t>::max();
  return static_cast<int32_t>(x);
}

// Nearest integer, halves to the even neighbour (2.5 gives 2, 3.5 gives 4, -2.5 gives -2).
inline int32_t Round(double x) { return ClampToInt32(std::nearbyint(x)); }

// The integer part of x, toward zero.
inline int32_t Trunc(double x) { return ClampToInt32(std::trunc(x)); }
