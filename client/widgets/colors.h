#pragma once

// Colours as the window system takes them (blue in the high byte), and the
// standard ones the windows draw their text in.

#include <cstdint>

constexpr uint32_t Rgb(uint32_t R, uint32_t G, uint32_t B) { return R | (G << 8) | (B << 16); }
inline constexpr uint32_t kWhite = Rgb(255, 255, 255);
inline constexpr uint32_t kSilver = Rgb(192, 192, 192);
inline constexpr uint32_t kRed = Rgb(255, 0, 0);
inline constexpr uint32_t kYellow = Rgb(255, 255, 0);
