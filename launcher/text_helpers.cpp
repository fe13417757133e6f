/*
 * Byte-level text work for the launcher, independent of any locale. ForEachLine alone decides
 * where a line ends; TextLines and WrapToWidth both run on it, so the three agree on what a line
 * is. SameText folds through LowerAscii, and ParseDecimal strips blanks through Trim before it
 * reads digits.
 */
#include "launcher/text_helpers.h"

#include <arpa/inet.h>

#include <charconv>
#include <cstdio>

#include "platform/text/text.h"

namespace gatehouse {

std::string Trim(std::string_view s) {
  // Compared as unsigned below: with a signed char, GBK bytes from 0x80 up would be negative and
  // be cut off as blanks.
  std::size_t b = 0, e = s.size();
  while (b < e && static_cast<unsigned char>(s[b]) <= ' ') ++b;
  while (e > b && static_cast<unsigned char>(s[e - 1]) <= ' ') --e;
  return std::string(s.substr(b, e - b));
}

std::string LowerAscii(std::string_view s) {
  std::string out(s);
  for (char& c : out) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return out;
}

bool SameText(std::string_view a, std::string_view b) { return LowerAscii(a) == LowerAscii(b); }

std::vector<std::string> SplitFields(std::string_view line, char divider, int count) {
  std::vector<std::string> fields;
  std::string_view rest = line;
  // Needed because `rest` is not advanced past the last field: without it "a|b" with count 3 would
  // give "a", "b", "b" instead of "a", "b", "".
  bool more = true;
  for (int i = 0; i < count; ++i) {
    if (!more) {
      fields.emplace_back();
      continue;
    }
    std::size_t at = rest.find(divider);
    fields.emplace_back(rest.substr(0, at));
    if (at == std::string_view::npos) {
      more = false;
    } else {
      rest.remove_prefix(at + 1);
    }
  }
  return fields;
}

std::vector<std::string> TextLines(std::string_view text) {
  std::vector<std::string> lines;
  ForEachLine(text, [&](std::string_view line) {
    lines.emplace_back(line);
    return true;
  });
  return lines;
}

std::vector<std::string> WrapToWidth(std::string_view text, float width,
                                     const std::function<float(std::string_view)>& measure) {
  std::vector<std::string> lines;
  ForEachLine(text, [&](std::string_view whole) {
    std::string line;
    for (std::size_t i = 0; i < whole.size();) {
      const auto lead = static_cast<unsigned char>(whole[i]);
      // A lead byte that ends the line has no partner and is taken alone.
      const std::size_t size = lead >= 0x81 && lead <= 0xFE && i + 1 < whole.size() ? 2 : 1;
      std::string longer = line + std::string(whole.substr(i, size));
      // The first character of a row is taken unmeasured, so each step moves on. With 10 per byte
      // and width 25, "abcde" gives "ab", "cd", "e".
      if (!line.empty() && measure(longer) > width) {
        lines.push_back(std::move(line));
        line = std::string(whole.substr(i, size));
      } else {
        line = std::move(longer);
      }
      i += size;
    }
    // Pushed even when empty, so a blank line keeps its row.
    lines.push_back(std::move(line));
    return true;
  });
  return lines;
}

void ForEachLine(std::string_view text, const LineVisitor& line) {
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find_first_of("\r\n", start);
    if (end == std::string_view::npos) end = text.size();
    if (!line(text.substr(start, end - start))) return;
    // At the end of the text compare() sees nothing and the step is 1, which ends the loop.
    // "a\r\n\r\nb" gives "a", "", "b".
    start = end + (text.compare(end, 2, "\r\n") == 0 ? 2 : 1);
  }
}

bool IsDottedAddress(std::string_view text) {
  if (text.empty() || text.size() > 15) return false;
  std::string s(text);
  in_addr addr{};
  return ::inet_pton(AF_INET, s.c_str(), &addr) == 1;
}

bool ParseDecimal(std::string_view text, int& value) {
  std::string t = Trim(text);
  if (t.empty()) return false;
  const char* b = t.data();
  // from_chars reads a minus sign but stops at a plus.
  if (*b == '+') ++b;
  auto [end, ec] = std::from_chars(b, t.data() + t.size(), value);
  // On false `value` may have changed: "12x" stores 12 before the end check fails. An overflow
  // leaves it as it was.
  return ec == std::errc() && end == t.data() + t.size();
}


void DebugOut(std::string_view gbk) { std::fprintf(stderr, "Gatehouse: %s\n", plat::text::GbkToUtf8(gbk).c_str()); }

}  // namespace gatehouse
