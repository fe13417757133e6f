/*
 * Packs bytes into printable text, six bits per character with 60 added, and unpacks it again. The
 * public functions differ in how they limit, cut or zero-fill their buffers; the bit work sits in
 * one encoding and one decoding core, which run a wide loop, then a three-byte loop, then the
 * tail. The decoding core reports a character below 60 only after writing, so its callers must
 * discard what it wrote. The wide loops assume a little-endian machine.
 */
#include "shared/message_codec.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace {

constexpr size_t kInvalid = SIZE_MAX;
// Bit 7 lies outside the 6-bit values, so characters can be ORed together and tested once at the
// end.
constexpr uint8_t kBadChar = 0x80;

// 6-bit value of each character; kBadChar for codes below 60 (codes above 123 wrap).
constexpr std::array<uint8_t, 256> kDecodeTable = [] {
  std::array<uint8_t, 256> t{};
  for (int c = 0; c < 256; ++c) t[c] = c < 60 ? kBadChar : static_cast<uint8_t>((c - 60) & 63);
  return t;
}();

// Characters needed to produce cap bytes.
constexpr size_t CharsFor(size_t cap) { return (cap * 4 + 2) / 3; }

uint64_t Load64(const uint8_t* p) {
  uint64_t v;
  std::memcpy(&v, p, 8);
  return v;
}

constexpr uint64_t kLanes(uint8_t b) { return 0x0101010101010101ull * b; }

// Writes exactly EncodedLength(n) characters.
void EncodeCore(const uint8_t* s, size_t n, char* d) {
  size_t i = 0;
  // Six bytes at a time: spread their 48 bits into eight 6-bit lanes, one byte each.
  for (; i + 8 <= n; i += 6, d += 8) {
    // Eight bytes are loaded though six are used, hence the loop's bound. The swap puts the first
    // byte on top; the mask steps then split the bits into groups of 24, 12 and 6.
    const uint64_t v = __builtin_bswap64(Load64(s + i)) >> 16;
    const uint64_t z1 = (v & 0xFFFFFF) | ((v >> 24) & 0xFFFFFF) << 32;
    const uint64_t z2 = (z1 & 0x00000FFF00000FFFull) | ((z1 >> 12) & 0x00000FFF00000FFFull) << 16;
    const uint64_t z3 = (z2 & 0x003F003F003F003Full) | ((z2 >> 6) & 0x003F003F003F003Full) << 8;
    // Lanes reach at most 63 + 60 = 123, so the addition cannot carry into a neighbour.
    const uint64_t w = __builtin_bswap64(z3) + kLanes(60);
    std::memcpy(d, &w, 8);
  }
  for (; i + 3 <= n; i += 3, d += 4) {
    const uint32_t v = uint32_t{s[i]} << 16 | uint32_t{s[i + 1]} << 8 | s[i + 2];
    d[0] = static_cast<char>(60 + (v >> 18));
    d[1] = static_cast<char>(60 + ((v >> 12) & 63));
    d[2] = static_cast<char>(60 + ((v >> 6) & 63));
    d[3] = static_cast<char>(60 + (v & 63));
  }
  if (n - i == 1) {
    // One last byte takes two characters, the spare low bits zero: 0x41 gives 16 and 16, the text
    // "LL".
    d[0] = static_cast<char>(60 + (s[i] >> 2));
    d[1] = static_cast<char>(60 + ((s[i] & 3) << 4));
  } else if (n - i == 2) {
    d[0] = static_cast<char>(60 + (s[i] >> 2));
    d[1] = static_cast<char>(60 + (((s[i] & 3) << 4) | (s[i + 1] >> 4)));
    d[2] = static_cast<char>(60 + ((s[i + 1] & 15) << 2));
  }
}

// Checks all n characters and writes the first min(write_cap, DecodedLength(n)) bytes.
// Returns DecodedLength(n), or kInvalid when a character is below 60.
size_t DecodeCore(const uint8_t* s, size_t n, uint8_t* d, size_t write_cap) {
  const size_t total = DecodedLength(n);
  const size_t want = std::min(total, write_cap);
  const auto& t = kDecodeTable;
  uint8_t bad = 0;
  size_t i = 0;
  size_t o = 0;
  // Eight characters at a time: a byte below 60 has neither its top bit nor, after adding
  // 0x80 - 60, the top bit of the difference.
  uint64_t bad_lanes = 0;
  for (; o + 8 <= want; i += 8, o += 6) {
    const uint64_t x = Load64(s + i);
    // Setting bit 7 before subtracting keeps a lane from borrowing from the next: 59 gives 187 -
    // 60 = 127, top bit clear, so it is bad.
    bad_lanes |= ~(x | ((x | kLanes(0x80)) - kLanes(60))) & kLanes(0x80);
    // Adding 4 equals subtracting 60 modulo 64: 76 masks to 12 and gives 16.
    const uint64_t r = __builtin_bswap64(((x & kLanes(63)) + kLanes(4)) & kLanes(63));
    const uint64_t z2 = (r & 0x003F003F003F003Full) | ((r >> 8) & 0x003F003F003F003Full) << 6;
    const uint64_t z1 = (z2 & 0x00000FFF00000FFFull) | ((z2 >> 16) & 0x00000FFF00000FFFull) << 12;
    const uint64_t v = (z1 & 0xFFFFFF) | ((z1 >> 32) & 0xFFFFFF) << 24;
    const uint64_t out = __builtin_bswap64(v << 16);
    // Eight bytes are stored for six decoded; the loop bound keeps them inside want, and later
    // steps overwrite the two zeros.
    std::memcpy(d + o, &out, 8);
  }
  if (bad_lanes != 0) bad = kBadChar;
  for (; o + 3 <= want; i += 4, o += 3) {
    const uint8_t a = t[s[i]], b = t[s[i + 1]], c = t[s[i + 2]], e = t[s[i + 3]];
    bad |= a | b | c | e;
    const uint32_t v = uint32_t{a} << 18 | uint32_t{b} << 12 | uint32_t{c} << 6 | e;
    d[o] = static_cast<uint8_t>(v >> 16);
    d[o + 1] = static_cast<uint8_t>(v >> 8);
    d[o + 2] = static_cast<uint8_t>(v);
  }
  if (o < want) {
    const uint8_t a = t[s[i]], b = t[s[i + 1]];
    bad |= a | b;
    d[o++] = static_cast<uint8_t>(a << 2 | b >> 4);
    if (o < want) {
      const uint8_t c = t[s[i + 2]];
      bad |= c;
      d[o++] = static_cast<uint8_t>(b << 4 | c >> 2);
    }
  }
  // Characters past the write limit are checked too, so a bad one there still fails the whole
  // text.
  for (; i < n; ++i) bad |= t[s[i]];
  return (bad & kBadChar) ? kInvalid : total;
}

const uint8_t* Bytes(std::string_view text) { return reinterpret_cast<const uint8_t*>(text.data()); }

}  // namespace

size_t EncodeSixBit(const void* src, size_t len, char* dst, size_t cap) {
  // Two spare characters hold one byte, three hold two and one holds none: cap 7 takes 3 + 2 = 5
  // bytes.
  const size_t tail = cap % 4 == 3 ? 2 : cap % 4 == 2 ? 1 : 0;
  const size_t n = std::min(len, cap / 4 * 3 + tail);
  if (n == 0) return 0;
  EncodeCore(static_cast<const uint8_t*>(src), n, dst);
  return EncodedLength(n);
}

size_t DecodeSixBit(std::string_view text, void* dst, size_t cap) {
  // Text beyond what cap needs is neither decoded nor checked; a result of 0 means empty or bad
  // alike.
  const size_t n = std::min(text.size(), CharsFor(cap));
  if (n == 0) return 0;
  const size_t r = DecodeCore(Bytes(text), n, static_cast<uint8_t*>(dst), cap);
  return r == kInvalid ? 0 : r;
}

TMessageHeader MakeMessageHeader(uint16_t ident, int32_t recog, uint16_t param, uint16_t tag, uint16_t series) {
  TMessageHeader msg;
  msg.Recog = recog;
  msg.Ident = ident;
  msg.Param = param;
  msg.Tag = tag;
  msg.Series = series;
  return msg;
}

std::string EncodeMessageHeader(const TMessageHeader& msg) { return EncodeBuffer(&msg, sizeof msg); }

TMessageHeader DecodeMessageHeader(std::string_view text) {
  TMessageHeader msg;
  DecodeBuffer(text, &msg, sizeof msg);
  return msg;
}

std::string EncodeString(std::string_view s) { return EncodeBuffer(s.data(), static_cast<int32_t>(std::min<size_t>(s.size(), kCodecBufferSize))); }

std::string DecodeString(std::string_view text) {
  std::string out;
  DecodeStringInto(text, out);
  return out;
}

void DecodeStringInto(std::string_view text, std::string& out) {
  const size_t n = std::min(text.size(), CharsFor(kMaxDecodeBytes));
  // text must not view out's own storage, which is resized here before text is read.
  out.resize(DecodedLength(n));
  if (n == 0) return;
  const size_t r = DecodeCore(Bytes(text), n, reinterpret_cast<uint8_t*>(out.data()), out.size());
  if (r == kInvalid) {
    out.clear();
    return;
  }
  out.resize(strnlen(out.data(), std::min(r, out.size())));
}

std::string EncodeBuffer(const void* buf, int32_t size) {
  // Too long an input gives an empty string, not a shortened one.
  if (size <= 0 || static_cast<size_t>(size) > kMaxEncodeBytes) return {};
  std::string out(EncodedLength(static_cast<size_t>(size)), '\0');
  EncodeCore(static_cast<const uint8_t*>(buf), static_cast<size_t>(size), out.data());
  return out;
}

void DecodeBuffer(std::string_view text, void* buf, int32_t size) {
  // A size out of range leaves buf untouched.
  if (size <= 0 || size >= kCodecBufferSize) return;
  auto* d = static_cast<uint8_t*>(buf);
  const size_t cap = static_cast<size_t>(size);
  const size_t n = std::min(text.size(), CharsFor(kMaxDecodeBytes));
  const size_t r = DecodeCore(Bytes(text), n, d, cap);
  // A bad character zeroes all of buf, even when it stands past the part that size needs; a short
  // text zeroes only the rest.
  const size_t kept = r == kInvalid ? 0 : std::min(r, cap);
  std::memset(d + kept, 0, cap - kept);
}
