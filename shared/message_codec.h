#pragma once

// The message header and the 6-bit text codec of every gate and login-server
// message. Text form: each 6 bits of the byte stream, most significant first,
// become one character of code 60..123 ("<".."{"); 3 bytes give 4 characters,
// a tail of 1 or 2 bytes gives 2 or 3 characters; there are no filler
// characters. Every routine is pure and re-entrant.

#include <bit>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

static_assert(std::endian::native == std::endian::little, "wire records are little-endian");

// The 12-byte header that begins every message.
struct TMessageHeader {
  int32_t Recog = 0;    // object id, amount or packed cell (low word x, high word y)
  uint16_t Ident = 0;   // message identifier
  uint16_t Param = 0;
  uint16_t Tag = 0;
  uint16_t Series = 0;
};
static_assert(sizeof(TMessageHeader) == 12);
static_assert(offsetof(TMessageHeader, Ident) == 4 && offsetof(TMessageHeader, Series) == 10);

// Size of the codec's work areas, terminating zero included.
inline constexpr int32_t kCodecBufferSize = 32768;
// Most bytes one call encodes (they give 32767 characters).
inline constexpr size_t kMaxEncodeBytes = 24575;
// Most bytes one call decodes.
inline constexpr size_t kMaxDecodeBytes = 32767;

// Characters that n bytes encode to: 4 x (n div 3) + (0, 2, 3)[n mod 3].
constexpr size_t EncodedLength(size_t n) { return n / 3 * 4 + (n % 3 == 0 ? 0 : n % 3 + 1); }
// Whole bytes that n characters decode to (trailing spare bits dropped).
constexpr size_t DecodedLength(size_t n) { return n * 3 / 4; }

// Encodes the longest prefix of src whose text fits in cap characters into dst; returns the count written.
size_t EncodeSixBit(const void* src, size_t len, char* dst, size_t cap);
// Decodes text into at most cap bytes of dst; returns the count written, 0 when any character is below 60.
size_t DecodeSixBit(std::string_view text, void* dst, size_t cap);

// A header with the five fields set.
TMessageHeader MakeMessageHeader(uint16_t ident, int32_t recog, uint16_t param, uint16_t tag, uint16_t series);
// The header's 12 bytes as 16 characters.
std::string EncodeMessageHeader(const TMessageHeader& msg);
// The first 12 bytes the whole text decodes to; bytes it does not reach are 0.
TMessageHeader DecodeMessageHeader(std::string_view text);
// The text form of every byte of s (zeros included); empty when s has more than kMaxEncodeBytes bytes.
std::string EncodeString(std::string_view s);
// The decoded bytes up to the first zero byte; empty when any character is below 60.
std::string DecodeString(std::string_view text);
// The same into out, whose buffer is reused.
void DecodeStringInto(std::string_view text, std::string& out);
// The text form of size bytes at buf; empty when size is negative or above kMaxEncodeBytes.
std::string EncodeBuffer(const void* buf, int32_t size);
// Writes exactly size bytes to buf: the decoded bytes, zeros past them (all zeros for an invalid
// text); does nothing when size is negative or 32768 or more.
void DecodeBuffer(std::string_view text, void* buf, int32_t size);
