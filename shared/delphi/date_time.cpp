/*
 * Converts between calendar fields and a day count held in a double, and builds formatting and
 * countdowns on top of that. Encoding and decoding both go through whole days counted from 1970,
 * moved to the 1899 base by one constant shift, so the two civil-date helpers must stay inverses
 * of each other. Now reads the platform clock unless an atomic pointer names a live override;
 * overrides form a stack through their saved previous pointers.
 */
#include "shared/delphi/date_time.h"

#include "platform/clock/clock.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <limits>

namespace {

constexpr int64_t kMsPerDay = 86400000;

std::atomic<ScopedNow*> g_now{nullptr};

// Days from 1970-01-01 to the civil date (proleptic Gregorian).
int64_t DaysFromCivil(int64_t y, int64_t m, int64_t d) {
  // Years are counted from March, so a leap day falls at the year's end and the month formula
  // needs no leap case: January 2024 is month 10 of year 2023.
  y -= m <= 2;
  const int64_t era = (y >= 0 ? y : y - 399) / 400;
  const int64_t yoe = y - era * 400;
  const int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + doe - 719468;
}

void CivilFromDays(int64_t z, int& y, int& m, int& d) {
  z += 719468;
  const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const int64_t doe = z - era * 146097;
  const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const int64_t mp = (5 * doy + 2) / 153;
  d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  y = static_cast<int>(yoe + era * 400 + (m <= 2));
}

// 1899-12-30 counted from 1970-01-01.
const int64_t kEpochShift = DaysFromCivil(1899, 12, 30);

void AppendNumber(std::string& out, int value, int min_digits) {
  std::string digits = std::to_string(value);
  if (static_cast<int>(digits.size()) < min_digits) out.append(static_cast<size_t>(min_digits) - digits.size(), '0');
  out += digits;
}

char Lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

}  // namespace

TDateTime EncodeDateTime(const TDateTimeParts& p) {
  const int64_t days = DaysFromCivil(p.Year, p.Month, p.Day) - kEpochShift;
  const int64_t ms = ((int64_t{p.Hour} * 60 + p.Minute) * 60 + p.Second) * 1000 + p.Millisecond;
  return static_cast<double>(days) + static_cast<double>(ms) / kMsPerDay;
}

TDateTimeParts DecodeDateTime(TDateTime dt) {
  TDateTimeParts p;
  // The limit keeps the millisecond product within int64_t; NaN, infinities and anything beyond it
  // give the default fields, 1899-12-30 00:00.
  if (!std::isfinite(dt) || std::fabs(dt) > 1e9) return p;
  const auto total = static_cast<int64_t>(std::llround(dt * kMsPerDay));
  int64_t days = total / kMsPerDay;
  int64_t ms = total % kMsPerDay;
  // Division truncates toward zero, so a negative remainder borrows a day: -0.75 gives days 0 and
  // ms -64800000, which become day -1 and 06:00. EncodeDateTime matches this, as it adds the time
  // forwards: -1 + 0.25.
  if (ms < 0) {
    ms += kMsPerDay;
    --days;
  }
  CivilFromDays(days + kEpochShift, p.Year, p.Month, p.Day);
  p.Millisecond = static_cast<int>(ms % 1000);
  p.Second = static_cast<int>(ms / 1000 % 60);
  p.Minute = static_cast<int>(ms / 60000 % 60);
  p.Hour = static_cast<int>(ms / 3600000);
  return p;
}

TDateTime Now() {
  if (ScopedNow* fixed = g_now.load()) return fixed->Get();
  const plat::clock::LocalTime local = plat::clock::LocalNow();
  TDateTimeParts p;
  p.Year = local.Year;
  p.Month = local.Month;
  p.Day = local.Day;
  p.Hour = local.Hour;
  p.Minute = local.Minute;
  p.Second = local.Second;
  p.Millisecond = local.Millisecond;
  return EncodeDateTime(p);
}

std::string FormatDateTime(std::string_view fmt, TDateTime dt) {
  const TDateTimeParts p = DecodeDateTime(dt);
  std::string out;
  char last_token = 0;
  size_t i = 0;
  while (i < fmt.size()) {
    const char c = fmt[i];
    if (c == '"' || c == '\'') {
      const size_t close = fmt.find(c, i + 1);
      // An unclosed quote copies everything up to the end of the format.
      const size_t end = close == std::string_view::npos ? fmt.size() : close;
      out.append(fmt.substr(i + 1, end - i - 1));
      i = end == fmt.size() ? end : end + 1;
      continue;
    }
    const char token = Lower(c);
    size_t run = 1;
    while (i + run < fmt.size() && Lower(fmt[i + run]) == token) ++run;
    switch (token) {
      case 'y':
        if (run >= 3) AppendNumber(out, p.Year, 4);
        else AppendNumber(out, p.Year % 100, 2);
        break;
      case 'm':
      case 'd':
      case 'h':
      case 'n':
      case 's': {
        // Only letters update last_token, so the colon in "hh:mm" leaves it at h and mm means
        // minutes, while in "yyyy-mm" it means the month.
        const bool minute = token == 'n' || (token == 'm' && last_token == 'h');
        const int value = minute ? p.Minute : token == 'm' ? p.Month : token == 'd' ? p.Day : token == 'h' ? p.Hour : p.Second;
        // Only the letters used here are consumed, so a third one starts a new specifier.
        run = std::min<size_t>(run, 2);
        AppendNumber(out, value, static_cast<int>(run));
        break;
      }
      case 'z':
        run = run >= 3 ? 3 : 1;
        AppendNumber(out, p.Millisecond, static_cast<int>(run));
        break;
      default:
        run = 1;
        out += c;
        break;
    }
    if (token >= 'a' && token <= 'z') last_token = token;
    i += run;
  }
  return out;
}

int32_t SecondsUntil(TDateTime end_time, TDateTime now_time) {
  // Times from records may be anything: outside 0001-01-01 .. 9999-12-31
  // (NaN and infinities included) there is no time left.
  constexpr double kFirstDay = -693593.0, kPastLastDay = 2958466.0;
  const auto valid = [&](TDateTime t) { return t >= kFirstDay && t < kPastLastDay; };
  if (!valid(end_time) || !valid(now_time) || end_time < now_time) return 0;
  // Whole milliseconds first, so that 90 s apart never reads as 89.999.
  const double ms = std::round((end_time - now_time) * kMsPerDay);
  const double secs = std::floor(ms / 1000);
  // About 68 years of seconds fill an int32_t; longer spans stop at its maximum instead of
  // overflowing the cast.
  return secs >= std::numeric_limits<int32_t>::max() ? std::numeric_limits<int32_t>::max() : static_cast<int32_t>(secs);
}

ScopedNow::ScopedNow(TDateTime value) : value_(value), previous_(g_now.exchange(this)) {}

// Overrides must end in reverse order of creation: ending an outer one first would leave g_now
// pointing at a destroyed object once the inner one ends.
ScopedNow::~ScopedNow() { g_now.store(previous_); }
