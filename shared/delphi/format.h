#pragma once

// The run-time library's Format for the specifiers the game uses, and the safe
// way to fill a text that comes from outside. A text from a server, a data
// file or the player is never passed as a format.

#include <concepts>
#include <cstdint>
#include <initializer_list>
#include <stdexcept>
#include <string>
#include <string_view>

// Raised by Format for a bad format or an argument that does not fit its specifier.
class EConvertError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// One argument of Format: an integer, a real or a text (a char is a one-byte text).
class FormatArg {
 public:
  enum class Kind { Integer, Real, Text };

  template <std::integral I>
    requires(!std::same_as<I, bool> && !std::same_as<I, char>)
  FormatArg(I v) : kind_(Kind::Integer), int_(static_cast<int64_t>(v)), wide_(sizeof(I) > 4 || static_cast<int64_t>(v) > INT32_MAX) {}
  FormatArg(double v) : kind_(Kind::Real), real_(v) {}
  FormatArg(float v) : kind_(Kind::Real), real_(v) {}
  FormatArg(std::string_view v) : kind_(Kind::Text), text_(v) {}
  FormatArg(const std::string& v) : kind_(Kind::Text), text_(v) {}
  FormatArg(const char* v) : kind_(Kind::Text), text_(v) {}
  FormatArg(const char& v) : kind_(Kind::Text), text_(&v, 1) {}

  Kind kind() const { return kind_; }
  int64_t integer() const { return int_; }
  // True for a 64-bit value: negative values show as 16 hexadecimal digits, not 8.
  bool wide() const { return wide_; }
  double real() const { return real_; }
  std::string_view text() const { return text_; }

 private:
  Kind kind_;
  int64_t int_ = 0;
  bool wide_ = false;
  double real_ = 0;
  std::string_view text_;
};

// Formats args by fmt: "%" [index ":"] ["-"] [width] ["." precision] type, with type d, u, x
// (upper case), s, f (2 decimals by default, halves rounded away from zero) or "%%"; width and
// precision may be "*". A "0" before the width is part of the width: zeros come from the precision
// ("%.2d"). Raises EConvertError on a bad format, a missing argument or a mismatched one.
std::string Format(std::string_view fmt, std::initializer_list<FormatArg> args);
// Format, or fmt unchanged when formatting fails.
std::string SafeFormat(std::string_view fmt, std::initializer_list<FormatArg> args);
// text with its first `placeholder` (e.g. "%s") replaced by value; every other "%" stays as it is.
std::string SubstitutePlaceholder(std::string_view text, std::string_view placeholder, std::string_view value);
