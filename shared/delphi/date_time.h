#pragma once

// Date-time values as the game's records carry them: days since 1899-12-30,
// the fraction being the time of day, local time.

#include <cstdint>
#include <string>
#include <string_view>

using TDateTime = double;

// The calendar fields of a date-time.
struct TDateTimeParts {
  int Year = 1899, Month = 12, Day = 30;
  int Hour = 0, Minute = 0, Second = 0, Millisecond = 0;
};

// Format of the time of day in whisper lines and the bottom bar.
inline constexpr std::string_view LongTimeFormat = "hh:mm:ss";
// Format of a date alone.
inline constexpr std::string_view ShortDateFormat = "yyyy-mm-dd";

// The date-time of the given fields (not range-checked).
TDateTime EncodeDateTime(const TDateTimeParts& parts);
// The fields of dt, to the nearest millisecond.
TDateTimeParts DecodeDateTime(TDateTime dt);
// The current local date-time; the fixed value while a ScopedNow is alive.
TDateTime Now();
// Formats dt by the run-time library's date-time specifiers: yyyy yy m mm d dd h hh n nn s ss z zzz
// (m/mm right after an hour specifier mean minutes); text in quotes and any other byte are copied.
std::string FormatDateTime(std::string_view fmt, TDateTime dt);
// Whole seconds from now_time to end_time (fraction dropped), 0 when end_time lies before it
// or either is no date from 0001-01-01 to 9999-12-31 (NaN, infinities).
int32_t SecondsUntil(TDateTime end_time, TDateTime now_time);

// While alive, Now() returns the value it holds (tests); nests.
class ScopedNow {
 public:
  explicit ScopedNow(TDateTime value);
  ~ScopedNow();
  ScopedNow(const ScopedNow&) = delete;
  ScopedNow& operator=(const ScopedNow&) = delete;

  TDateTime Get() const { return value_; }
  void Set(TDateTime value) { value_ = value; }

 private:
  TDateTime value_;
  ScopedNow* previous_;
};
