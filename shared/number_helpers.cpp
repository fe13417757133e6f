/*
 * Reads integers and real numbers out of texts and writes doubles back as text. ParseIntDef
 * filters the first character, hands the text to ParseInt64 and narrows the result. TryStrToFloat
 * checks the whole syntax itself before std::from_chars computes the value, and NormalizeTimerText
 * builds on it. FloatToStr lets snprintf produce the digits and then lays them out again, and
 * FloatToShortText cuts that result. Parse failures come back as nullopt or the caller's default,
 * and no state is kept between calls.
 */
#include "shared/number_helpers.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>

#include "platform/text/text.h"
#include "shared/delphi/rounding.h"

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

int HexValue(char c) {
  if (IsDigit(c)) return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// The run-time library's integer syntax: [sign] then decimal digits, or "$", "x", "X", "0x", "0X"
// and up to 16 hexadecimal digits; nothing may follow.
std::optional<int64_t> ParseInt64(std::string_view s) {
  const plat::text::IntegerHead head = plat::text::ReadIntegerHead(s);
  const bool negative = head.negative, hex = head.hex;
  size_t i = head.digits;
  if (i == s.size()) return std::nullopt;
  uint64_t v = 0;
  if (hex) {
    // Sixteen hexadecimal digits fill the 64 bits; one more would push the top digit out
    // unnoticed.
    if (s.size() - i > 16) return std::nullopt;
    for (; i < s.size(); ++i) {
      const int d = HexValue(s[i]);
      if (d < 0) return std::nullopt;
      v = v << 4 | static_cast<uint64_t>(d);
    }
    // Negating as unsigned wraps instead of overflowing, so a magnitude of 2^63 is handled too.
    return static_cast<int64_t>(negative ? 0 - v : v);
  }
  // The negative side reaches one further: -9223372036854775808 parses, the same digits without a
  // sign do not.
  const uint64_t limit = negative ? uint64_t{1} << 63 : (uint64_t{1} << 63) - 1;
  for (; i < s.size(); ++i) {
    if (!IsDigit(s[i])) return std::nullopt;
    const auto d = static_cast<uint64_t>(s[i] - '0');
    // Tests v * 10 + d against the limit before computing it, so v cannot wrap. For a positive
    // text with v = 922337203685477580, the digit 7 still passes, while 8 lowers the quotient to
    // 922337203685477579 and is refused.
    if (v > (limit - d) / 10) return std::nullopt;
    v = v * 10 + d;
  }
  return static_cast<int64_t>(negative ? 0 - v : v);
}

}  // namespace

int32_t ParseIntDef(std::string_view s, int32_t def) {
  // A text starting with "$", "x" or a blank ends here with def; ParseInt64 does not see it.
  if (s.empty() || !(IsDigit(s[0]) || s[0] == '+' || s[0] == '-')) return def;
  const std::optional<int64_t> v = ParseInt64(s);
  if (!v) return def;
  // Larger values wrap instead of giving def: "4294967295" gives -1 and "4294967297" gives 1.
  return static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(*v)));
}

int32_t LeadingNumber(std::string_view s, int32_t def) {
  if (s.empty() || !IsDigit(s[0])) return def;
  int32_t v = s[0] - '0';
  // Digits after the second are ignored: "123" gives 12, "7a" gives 7.
  if (s.size() > 1 && IsDigit(s[1])) v = v * 10 + (s[1] - '0');
  return v;
}

std::optional<double> TryStrToFloat(std::string_view s) {
  size_t b = 0;
  size_t e = s.size();
  while (b < e && s[b] == ' ') ++b;
  while (e > b && s[e - 1] == ' ') --e;
  std::string_view t = s.substr(b, e - b);
  // Validate the syntax first: [sign] digits ["." digits] [("E"|"e") [sign] digits].
  size_t i = 0;
  if (i < t.size() && (t[i] == '+' || t[i] == '-')) ++i;
  size_t mantissa_digits = 0;
  while (i < t.size() && IsDigit(t[i])) ++i, ++mantissa_digits;
  if (i < t.size() && t[i] == '.') {
    ++i;
    while (i < t.size() && IsDigit(t[i])) ++i, ++mantissa_digits;
  }
  // One digit on either side of the point is enough, so ".5" and "3." pass while "." and "-" fail.
  if (mantissa_digits == 0) return std::nullopt;
  if (i < t.size() && (t[i] == 'E' || t[i] == 'e')) {
    ++i;
    if (i < t.size() && (t[i] == '+' || t[i] == '-')) ++i;
    size_t exp_digits = 0;
    while (i < t.size() && IsDigit(t[i])) ++i, ++exp_digits;
    if (exp_digits == 0) return std::nullopt;
  }
  if (i != t.size()) return std::nullopt;
  // std::from_chars takes no leading "+". t[0] exists because at least one digit was counted.
  if (t[0] == '+') t.remove_prefix(1);
  double v = 0;
  const auto [end, ec] = std::from_chars(t.data(), t.data() + t.size(), v);
  // A well-formed text can still be out of range for a double, as "1E999" is, and gives nullopt.
  if (ec != std::errc() || end != t.data() + t.size()) return std::nullopt;
  return v;
}

std::string FloatToStr(double x) {
  if (std::isnan(x)) return "NAN";
  if (std::isinf(x)) return x < 0 ? "-INF" : "INF";
  // Negative zero compares equal to 0, so it loses its sign here.
  if (x == 0) return "0";
  char buf[40];
  std::snprintf(buf, sizeof buf, "%.14e", x);  // 15 significant digits: [-]d.ddddddddddddddde[+-]xx
  std::string_view text(buf);
  std::string out;
  if (text[0] == '-') {
    out = "-";
    text.remove_prefix(1);
  }
  const size_t e_pos = text.find('e');
  // atoi may read on from the view because buf behind it is zero-terminated and only the front of
  // the view was trimmed.
  const int exp = std::atoi(text.data() + e_pos + 1);
  std::string digits;
  digits += text[0];
  digits.append(text.substr(2, e_pos - 2));
  while (digits.size() > 1 && digits.back() == '0') digits.pop_back();
  // Number of digits left of the point in plain notation: 1234.5 prints as 1.2345e+03, so digits
  // is "12345", before_point is 4 and the text becomes "1234.5".
  const int before_point = exp + 1;
  // Plain notation covers exponents -5 to 14: 0.00001 stays "0.00001", while 1e15 has before_point
  // 16 and becomes "1E15".
  if (before_point <= 15 && exp >= -5) {
    if (before_point <= 0) {
      out += "0.";
      out.append(static_cast<size_t>(-before_point), '0');
      out += digits;
    } else if (digits.size() <= static_cast<size_t>(before_point)) {
      out += digits;
      out.append(static_cast<size_t>(before_point) - digits.size(), '0');
    } else {
      out.append(digits, 0, static_cast<size_t>(before_point));
      out += '.';
      out.append(digits, static_cast<size_t>(before_point));
    }
    return out;
  }
  out += digits[0];
  if (digits.size() > 1) {
    out += '.';
    out.append(digits, 1);
  }
  out += 'E';
  out += std::to_string(exp);
  return out;
}

std::string FloatToShortText(int32_t int_chars, int32_t frac_digits, double x) {
  // The digits are cut, not rounded: 12.96 with 3 and 1 gives "12.9".
  const std::string s = FloatToStr(x);
  const size_t keep_int = static_cast<size_t>(MaxOf(int_chars, 0));
  const size_t point = s.find('.');
  if (point == std::string::npos) return s.substr(0, keep_int);
  std::string out = s.substr(0, std::min(point, keep_int));
  out += '.';
  out += s.substr(point + 1, static_cast<size_t>(MaxOf(frac_digits, 0)));
  return out;
}

std::optional<std::string> NormalizeTimerText(std::string_view s) {
  const std::optional<double> v = TryStrToFloat(s);
  if (!v) return std::nullopt;
  const bool dot_second = s.size() >= 2 && s[1] == '.';
  // The length test lets "0." through unchanged, while "0.2" becomes "1" and "0.5" stays as it is.
  if (dot_second && s.size() >= 3 && *v <= 0.4) return "1";
  if (!dot_second && *v <= 0) return "0";
  return std::string(s);
}

int32_t RoundUp(double x) { return ClampToInt32(std::ceil(x)); }

int32_t CeilToInt(double x) { return ClampToInt32(std::ceil(x)); }
