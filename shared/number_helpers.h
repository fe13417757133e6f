#pragma once

// Turning texts into numbers and numbers into texts, with the run-time
// library's rules for what counts as a number.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// Default when s is empty or does not start with a digit, "+" or "-", or does not parse as a
// 64-bit integer (decimal, or hexadecimal after "$", "0x" or "x"); else its low 32 bits.
int32_t ParseIntDef(std::string_view s, int32_t def);
// The number formed by the first one or two digits of s; def when s does not start with a digit.
int32_t LeadingNumber(std::string_view s, int32_t def);
// The value of a real-number text ("12", "-1.5", ".5", "3.", "1E-5", blanks around allowed); nullopt otherwise.
std::optional<double> TryStrToFloat(std::string_view s);
// x in general form with 15 significant digits ("0.5", "12", "1E20", "1.5E-7").
std::string FloatToStr(double x);
// FloatToStr(x) keeping at most int_chars characters before the "." and frac_digits after it.
std::string FloatToShortText(int32_t int_chars, int32_t frac_digits, double x);
// A seconds edit's text made sane: "1" for "d.d..." worth at most 0.4, "0" for a text without "."
// as its second byte worth 0 or less, else s; nullopt when s is not a number.
std::optional<std::string> NormalizeTimerText(std::string_view s);
// The ceiling of x (21.33 gives 22), clamped to the 32-bit range.
int32_t RoundUp(double x);
// The smallest integer not below x, clamped to the 32-bit range.
int32_t CeilToInt(double x);
// The smaller of a and b.
constexpr int32_t MinOf(int32_t a, int32_t b) { return a < b ? a : b; }
// The larger of a and b.
constexpr int32_t MaxOf(int32_t a, int32_t b) { return a > b ? a : b; }
