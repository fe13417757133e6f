#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace plat::text {

// The head of an integer text as the run-time library reads it: an optional
// sign, then "$", "x", "X", "0x" or "0X" before hexadecimal digits.
// `digits` is where the digits start.
struct IntegerHead {
  std::size_t digits = 0;
  bool negative = false;
  bool hex = false;
};
IntegerHead ReadIntegerHead(std::string_view s);

// GBK bytes to UTF-8; an invalid byte becomes U+FFFD.
std::string GbkToUtf8(std::string_view gbk);

// UTF-8 to GBK bytes; a character GBK lacks (or invalid UTF-8) becomes '?'.
std::string Utf8ToGbk(std::string_view utf8);

// GBK bytes to code points; an invalid byte becomes U+FFFD.
std::u32string GbkToUtf32(std::string_view gbk);

// Code points to GBK bytes; a character GBK lacks becomes '?'.
std::string Utf32ToGbk(std::u32string_view text);

// True for a byte that starts a two-byte GBK character (0x81..0xFE).
constexpr bool IsGbkLeadByte(unsigned char c) { return c >= 0x81 && c <= 0xFE; }

// The largest length <= maxBytes that does not split a two-byte character.
std::size_t SafeCutLength(std::string_view gbk, std::size_t maxBytes);

// The first bytes of `gbk`, at most maxBytes, cut on a character boundary.
std::string CutGbk(std::string_view gbk, std::size_t maxBytes);

}  // namespace plat::text
