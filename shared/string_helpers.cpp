/*
 * Splits byte strings into a token and a rest, captures delimited parts, compares prefixes and
 * shortens GBK text. The splitters are made for loops: the caller passes the returned rest back in
 * until it is empty. They differ in what happens to the byte that ends a token, which may be
 * dropped or left at the head of the rest. Nothing is remembered between calls.
 */
#include "shared/string_helpers.h"

#include <algorithm>

namespace {

bool IsDivider(char c, std::string_view dividers) { return dividers.find(c) != std::string_view::npos; }

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

bool IsHexDigit(char c) { return IsDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }

char AsciiLower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// The token is the run of s from `start`, `len` bytes long, cut at kMaxTokenLength.
std::string Cut(std::string_view s, size_t start, size_t len) { return std::string(s.substr(start, std::min(len, kMaxTokenLength))); }

}  // namespace

std::string SplitToken(std::string_view s, std::string& token, std::string_view dividers) {
  // The output is cleared before s is read, so s must not be a view of token's own buffer. The
  // same holds for the other splitters and for captured below.
  token.clear();
  if (s.size() >= kMaxTokenLength) return {};
  if (s.empty()) return std::string(s);
  size_t start = 0;
  while (start < s.size() && IsDivider(s[start], dividers)) ++start;
  if (start == s.size()) return {};
  size_t end = start;
  while (end < s.size() && !IsDivider(s[end], dividers)) ++end;
  token = Cut(s, start, end - start);
  // Just one divider is dropped here; further ones are skipped by the next call. Splitting "a,,b"
  // at "," therefore gives "a" and "b" with no empty token between.
  return end < s.size() ? std::string(s.substr(end + 1)) : std::string();
}

std::string SplitTokenOrDelim(std::string_view s, std::string& token, std::string_view dividers) {
  token.clear();
  if (s.empty()) return std::string(s);
  size_t start = 0;
  while (start < s.size() && s[start] == ' ' && IsDivider(' ', dividers)) ++start;
  if (start == s.size()) return {};
  if (IsDivider(s[start], dividers)) {
    // A divider at the head is a token of its own. With "," as divider, "a,b" gives "a", then ",",
    // then "b" over three calls.
    token.assign(1, s[start]);
    return std::string(s.substr(start + 1));
  }
  size_t end = start;
  while (end < s.size() && !IsDivider(s[end], dividers)) ++end;
  token = Cut(s, start, end - start);
  if (end == s.size()) return {};
  // A blank that ends the token is dropped; another divider stays so that the next call can return
  // it.
  return std::string(s.substr(s[end] == ' ' ? end + 1 : end));
}

std::string SplitNumberToken(std::string_view s, std::string& token, std::string_view dividers) {
  token.clear();
  if (s.empty()) return std::string(s);
  size_t start = 0;
  while (start < s.size() && IsDivider(s[start], dividers)) ++start;
  if (start == s.size()) return {};
  // Before accepts bytes until a number begins; Decimal and Hex then run to the first byte that
  // cannot continue it. "ab12cd" gives the token "ab12" and the rest "cd".
  enum class Mode { Before, Decimal, Hex } mode = Mode::Before;
  size_t i = start;
  while (i < s.size()) {
    const char c = s[i];
    const bool more = i + 1 < s.size();
    if (mode != Mode::Before) {
      // Points are not counted, so "1.2.3" stays one token.
      const bool continues = mode == Mode::Hex ? IsHexDigit(c) : (IsDigit(c) || c == '.');
      if (continues) {
        ++i;
        continue;
      }
      token = Cut(s, start, i - start);
      return std::string(s.substr(IsDivider(c, dividers) ? i + 1 : i));
    }
    if (IsDivider(c, dividers)) {
      token = Cut(s, start, i - start);
      return std::string(s.substr(i + 1));
    }
    // Must come before the digit test: the "0" alone would select Decimal, and the "x" would then
    // end the token.
    if (c == '0' && more && (s[i + 1] == 'x' || s[i + 1] == 'X')) {
      mode = Mode::Hex;
      i += 2;
      continue;
    }
    // A "-" starts a number only when a digit follows. Inside a number it ends the token, so "3-4"
    // gives "3" and the rest "-4".
    if (IsDigit(c) || (c == '-' && more && IsDigit(s[i + 1]))) mode = Mode::Decimal;
    ++i;
  }
  token = Cut(s, start, s.size() - start);
  return {};
}

std::string SplitAtChar(std::string_view s, std::string& head, char ch) {
  const size_t p = s.find(ch);
  // The returned rest is empty both for "k" and for "k=" split at "=", so it does not tell whether
  // ch was present.
  if (p == std::string_view::npos) {
    head.assign(s);
    return {};
  }
  head.assign(s.substr(0, p));
  return std::string(s.substr(p + 1));
}

std::string_view CaptureBetweenView(std::string_view source, char open_delim, char close_delim,
                                    std::string& captured) {
  captured.clear();
  if (source.empty()) return {};
  size_t open = std::string_view::npos;
  if (source.size() >= 2) open = source[0] == open_delim ? 0 : source.find(open_delim);
  if (open == std::string_view::npos) {
    // Only a lone opening delimiter can remain.
    return source[0] == open_delim ? source : std::string_view();
  }
  const std::string_view rest = source.substr(open + 1);
  const size_t close = rest.find(close_delim);
  // The opening delimiter is kept, so an unclosed part can be recognised: "x<ab" returns "<ab"
  // with nothing captured.
  if (close == std::string_view::npos) return source.substr(open);
  captured.assign(rest.substr(0, close));
  // The view points into source, whose bytes must outlive it.
  return rest.substr(close + 1);
}

std::string CaptureBetween(std::string_view source, char open_delim, char close_delim, std::string& captured) {
  return std::string(CaptureBetweenView(source, open_delim, close_delim, captured));
}

bool SameTextPrefix(std::string_view s, std::string_view prefix, int len) {
  // A length of zero counts as no match, not as a trivial one.
  if (len <= 0) return false;
  const auto n = static_cast<size_t>(len);
  if (s.size() < n || prefix.size() < n) return false;
  for (size_t i = 0; i < n; ++i) {
    if (AsciiLower(s[i]) != AsciiLower(prefix[i])) return false;
  }
  return true;
}

std::string_view CutOnCharBoundary(std::string_view s, size_t max_bytes) {
  size_t end = 0;
  while (end < s.size()) {
    const auto c = static_cast<unsigned char>(s[end]);
    // The walk has to start at the front, since a trail byte can also lie in the lead range and
    // the bytes at the cut alone do not settle it. A lead byte at the very end counts as one byte.
    // For one ASCII byte and two double-byte characters, a limit of 4 keeps 3 bytes.
    const size_t width = c >= 0x81 && c <= 0xFE && end + 1 < s.size() ? 2 : 1;
    if (end + width > max_bytes) break;
    end += width;
  }
  return s.substr(0, end);
}
