/*
 * Expands a format string in one left-to-right pass, taking arguments through a counter that an
 * explicit index resets. A specifier's field is built according to the argument's kind, then
 * padded to its width; a mismatch throws through Fail, and SafeFormat turns that into the
 * unchanged format string. Real numbers are rounded on their decimal text, and placeholder
 * substitution is a separate path that does not interpret percent signs.
 */
#include "shared/delphi/format.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace {

[[noreturn]] void Fail(std::string_view fmt) {
  throw EConvertError("Format '" + std::string(fmt) + "' invalid or incompatible with argument");
}

std::string Hex(uint64_t v) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  std::string out;
  // The body runs at least once, so 0 gives "0" and not an empty string.
  do {
    out.insert(out.begin(), kDigits[v & 15]);
    v >>= 4;
  } while (v != 0);
  return out;
}

// Fixed notation with `prec` decimals, rounded half away from zero on the value's 18-digit
// decimal form (so 0.125 gives 0.13).
std::string Fixed(double v, int prec) {
  if (std::isnan(v)) return "NAN";
  if (std::isinf(v)) return v < 0 ? "-INF" : "INF";
  prec = std::min(prec, 18);
  const bool negative = std::signbit(v);
  std::string digits;  // significant digits; the value is 0.digits x 10^(point)
  int point = 0;
  if (v != 0) {
    char buf[40];
    std::snprintf(buf, sizeof buf, "%.17e", std::fabs(v));
    const std::string_view text(buf);
    const size_t e = text.find('e');
    digits += text[0];
    digits.append(text.substr(2, e - 2));
    point = std::atoi(buf + e + 1) + 1;
    // keep counts the digits that survive: 0.125 with 2 decimals has point 0 and digits 125..., so
    // keep is 2 and the third digit, 5, rounds 12 up to 13. A negative keep means the value lies
    // below a tenth of the last decimal and becomes zero.
    const int keep = point + prec;
    if (keep < static_cast<int>(digits.size())) {
      const bool up = keep >= 0 && digits[static_cast<size_t>(keep)] >= '5';
      digits.resize(static_cast<size_t>(std::max(keep, 0)));
      if (up) {
        size_t i = digits.size();
        while (i > 0 && digits[i - 1] == '9') digits[--i] = '0';
        // A carry out of the front adds a digit: 9.999 with 2 decimals turns 999 into 000, then
        // 1000 with point 2, giving 10.00.
        if (i == 0) {
          digits.insert(digits.begin(), '1');
          ++point;
        } else {
          ++digits[i - 1];
        }
      }
    }
  }
  std::string int_part;
  std::string frac_part;
  if (point <= 0) {
    int_part = "0";
    frac_part.assign(static_cast<size_t>(-point), '0');
    frac_part += digits;
  } else {
    int_part = digits.substr(0, static_cast<size_t>(point));
    int_part.append(static_cast<size_t>(point) - int_part.size(), '0');
    if (digits.size() > static_cast<size_t>(point)) frac_part = digits.substr(static_cast<size_t>(point));
  }
  frac_part.resize(static_cast<size_t>(prec), '0');
  std::string out;
  // A value rounded to nothing loses its sign: -0.001 with 2 decimals is 0.00.
  const bool zero = int_part.find_first_not_of('0') == std::string::npos && frac_part.find_first_not_of('0') == std::string::npos;
  if (negative && !zero) out += '-';
  out += int_part;
  if (prec > 0) out += '.' + frac_part;
  return out;
}

}  // namespace

std::string Format(std::string_view fmt, std::initializer_list<FormatArg> args) {
  std::string out;
  size_t next_arg = 0;
  const auto take = [&]() -> const FormatArg& {
    if (next_arg >= args.size()) Fail(fmt);
    return args.begin()[next_arg++];
  };
  // A number of the specifier, or "*" taking an integer argument; -1 when absent.
  const auto number = [&](size_t& i) -> int64_t {
    if (i < fmt.size() && fmt[i] == '*') {
      ++i;
      const FormatArg& a = take();
      if (a.kind() != FormatArg::Kind::Integer) Fail(fmt);
      return a.integer();
    }
    if (i >= fmt.size() || fmt[i] < '0' || fmt[i] > '9') return -1;
    int64_t v = 0;
    while (i < fmt.size() && fmt[i] >= '0' && fmt[i] <= '9') {
      // The cap stops a long run of digits from overflowing and bounds the padding it can ask for;
      // a value from "*" is not capped.
      v = std::min<int64_t>(v * 10 + (fmt[i] - '0'), 1 << 20);
      ++i;
    }
    return v;
  };

  size_t i = 0;
  while (i < fmt.size()) {
    const size_t pct = fmt.find('%', i);
    out.append(fmt.substr(i, pct == std::string_view::npos ? std::string_view::npos : pct - i));
    if (pct == std::string_view::npos) break;
    i = pct + 1;
    if (i < fmt.size() && fmt[i] == '%') {
      out += '%';
      ++i;
      continue;
    }
    int64_t width = number(i);
    if (i < fmt.size() && fmt[i] == ':') {  // the number was an argument index
      if (width < 0) Fail(fmt);
      // Later specifiers go on from here, so "%1:s %s" takes arguments 1 and 2.
      next_arg = static_cast<size_t>(width);
      ++i;
      width = -1;
    }
    bool left = false;
    if (width < 0 && i < fmt.size() && fmt[i] == '-') {
      left = true;
      ++i;
    }
    // A negative width from "*" falls away here like an absent one.
    if (width < 0) width = number(i);
    int64_t prec = -1;
    if (i < fmt.size() && fmt[i] == '.') {
      ++i;
      prec = std::max<int64_t>(number(i), 0);
    }
    if (i >= fmt.size()) Fail(fmt);
    // Setting bit 0x20 folds upper-case letters to lower case, so %D works as %d.
    const char type = static_cast<char>(fmt[i] | 0x20);
    ++i;
    const FormatArg& arg = take();
    std::string field;
    switch (type) {
      case 'd':
      case 'u':
      case 'x': {
        if (arg.kind() != FormatArg::Kind::Integer) Fail(fmt);
        const int64_t v = arg.integer();
        bool minus = false;
        uint64_t magnitude;
        if (type == 'd') {
          minus = v < 0;
          // Negating in unsigned arithmetic keeps the lowest int64_t value from overflowing.
          magnitude = minus ? 0 - static_cast<uint64_t>(v) : static_cast<uint64_t>(v);
        } else {
          // A 32-bit -1 is cut to 32 bits first, so u gives 4294967295 rather than a 20-digit
          // number.
          magnitude = arg.wide() ? static_cast<uint64_t>(v) : static_cast<uint32_t>(v);
        }
        std::string digits = type == 'x' ? Hex(magnitude) : std::to_string(magnitude);
        // Zeros go in before the sign is added, so "%.3d" of -5 gives -005.
        if (prec > static_cast<int64_t>(digits.size())) digits.insert(0, static_cast<size_t>(prec) - digits.size(), '0');
        field = minus ? "-" + digits : digits;
        break;
      }
      case 's':
        if (arg.kind() != FormatArg::Kind::Text) Fail(fmt);
        field = arg.text().substr(0, prec < 0 ? std::string_view::npos : static_cast<size_t>(prec));
        break;
      case 'f':
        if (arg.kind() != FormatArg::Kind::Real) Fail(fmt);
        field = Fixed(arg.real(), prec < 0 ? 2 : static_cast<int>(prec));
        break;
      default:
        Fail(fmt);
    }
    if (width > static_cast<int64_t>(field.size())) {
      const std::string pad(static_cast<size_t>(width) - field.size(), ' ');
      field = left ? field + pad : pad + field;
    }
    out += field;
  }
  return out;
}

std::string SafeFormat(std::string_view fmt, std::initializer_list<FormatArg> args) {
  try {
    return Format(fmt, args);
  } catch (const EConvertError&) {
    return std::string(fmt);
  }
}

std::string SubstitutePlaceholder(std::string_view text, std::string_view placeholder, std::string_view value) {
  // An empty placeholder would match at position 0 and put value in front, so it counts as not
  // found.
  const size_t p = placeholder.empty() ? std::string_view::npos : text.find(placeholder);
  if (p == std::string_view::npos) return std::string(text);
  std::string out(text.substr(0, p));
  // value is appended without being searched, so a placeholder inside it stays as text.
  out += value;
  out += text.substr(p + placeholder.size());
  return out;
}
