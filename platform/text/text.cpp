#include "platform/text/text.h"

#include <iconv.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdint>
#include <optional>
#include <stdexcept>

namespace plat::text {
namespace {

using SkipFn = std::size_t (*)(const char* at, std::size_t left);

std::size_t SkipOneByte(const char*, std::size_t) { return 1; }

std::size_t SkipUtf8Char(const char* at, std::size_t left) {
  unsigned char c = static_cast<unsigned char>(*at);
  std::size_t len = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC0 ? 2 : 1;
  return len < left ? len : left;
}

std::size_t SkipUtf32Char(const char*, std::size_t left) { return left < 4 ? left : 4; }

enum Direction { kGbkToUtf8, kUtf8ToGbk, kGbkToUtf32, kUtf32ToGbk, kDirections };

constexpr const char* kCodes[kDirections][2] = {
    {"UTF-8", "GBK"}, {"GBK", "UTF-8"}, {"UTF-32LE", "GBK"}, {"GBK", "UTF-32LE"}};

const iconv_t kNone = reinterpret_cast<iconv_t>(-1);

// Each thread keeps one iconv converter per direction open (opening one
// costs more than converting most texts) until the thread ends. The cache is
// reached through plain thread-locals, which stay readable after the
// thread's destructors ran: a conversion made later on that thread (the main
// thread while the statics are destroyed at exit) opens a converter of its
// own for the one call instead of using a closed one.
struct ThreadConverters {
  iconv_t cd[kDirections] = {kNone, kNone, kNone, kNone};
};
thread_local ThreadConverters* t_converters = nullptr;
thread_local bool t_closed = false;

struct ConverterCloser {
  ~ConverterCloser() {
    if (ThreadConverters* c = t_converters) {
      t_converters = nullptr;
      for (iconv_t cd : c->cd)
        if (cd != kNone) iconv_close(cd);
      delete c;
    }
    t_closed = true;
  }
};
thread_local ConverterCloser t_closer;

// The converter for one conversion; closes it afterwards when it is not
// the thread's kept one.
class Converter {
 public:
  explicit Converter(Direction d) {
    if (!t_closed && !t_converters) {
      (void)&t_closer;  // its destructor closes the cache when the thread ends
      t_converters = new ThreadConverters;
    }
    if (t_converters) {
      iconv_t& kept = t_converters->cd[d];
      if (kept == kNone) kept = iconv_open(kCodes[d][0], kCodes[d][1]);
      cd_ = kept;
    } else {
      cd_ = iconv_open(kCodes[d][0], kCodes[d][1]);
      own_ = true;
    }
  }
  ~Converter() {
    if (own_ && cd_ != kNone) iconv_close(cd_);
  }
  Converter(const Converter&) = delete;
  Converter& operator=(const Converter&) = delete;
  iconv_t Get() const {
    if (cd_ == kNone) throw std::runtime_error("iconv_open failed");
    return cd_;
  }

 private:
  iconv_t cd_ = kNone;
  bool own_ = false;
};

// iconv converts in steps through its own code, and a unit that fails in a
// later step makes it convert the input before that unit again: a long text
// with many units outside the code page would cost the square of its length.
// Each call takes at most this many bytes.
constexpr std::size_t kConvertSlice = 128;

// One conversion through `cd`; an input unit it cannot convert is skipped
// and `replacement` written in its place.
std::string Convert(const Converter& converter, std::string_view in, std::string_view replacement, SkipFn skip) {
  iconv_t cd = converter.Get();
  iconv(cd, nullptr, nullptr, nullptr, nullptr);  // a fresh start
  std::string out;
  out.reserve(in.size() * 2 + 8);
  char* src = const_cast<char*>(in.data());
  std::size_t srcLeft = in.size();
  char buf[1024];
  while (srcLeft > 0) {
    char* dst = buf;
    std::size_t dstLeft = sizeof buf;
    const std::size_t slice = std::min(srcLeft, kConvertSlice);
    std::size_t sliceLeft = slice;
    std::size_t r = iconv(cd, &src, &sliceLeft, &dst, &dstLeft);
    int err = errno;
    srcLeft -= slice - sliceLeft;
    out.append(buf, static_cast<std::size_t>(dst - buf));
    if (r != static_cast<std::size_t>(-1) || err == E2BIG) continue;
    // A character cut by the slice's end: the next slice starts with it.
    if (err == EINVAL && srcLeft > sliceLeft) continue;
    // EILSEQ, or EINVAL for a sequence cut short at the end.
    std::size_t n = skip(src, srcLeft);
    src += n;
    srcLeft -= n;
    out.append(replacement);
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
  }
  return out;
}

// The code point of each GBK byte below 0x80 and of each two-byte code led
// by 0x80 or above, learnt from iconv on first sight and shared by every
// thread: 0 not known yet, kBadCode no single character, else the code point
// plus one.
constexpr std::uint32_t kBadCode = 0xFFFFFFFFu;
std::atomic<std::uint32_t> g_gbkSingles[0x80];
std::atomic<std::uint32_t> g_gbkPairs[0x80 * 0x100];

// The one character `bytes` decode to through iconv, as stored in the
// tables; kBadCode when they do not decode to exactly one character.
std::uint32_t LearnGbkCode(const Converter& converter, const char* bytes, std::size_t size) {
  iconv_t cd = converter.Get();
  iconv(cd, nullptr, nullptr, nullptr, nullptr);
  char* src = const_cast<char*>(bytes);
  std::size_t srcLeft = size;
  unsigned char out[8];
  char* dst = reinterpret_cast<char*>(out);
  std::size_t dstLeft = sizeof out;
  const std::size_t r = iconv(cd, &src, &srcLeft, &dst, &dstLeft);
  if (r == static_cast<std::size_t>(-1) || srcLeft != 0 || sizeof out - dstLeft != 4) return kBadCode;
  const std::uint32_t c = out[0] | out[1] << 8 | out[2] << 16 | static_cast<std::uint32_t>(out[3]) << 24;
  return c == kBadCode ? kBadCode : c + 1;
}

// GBK text as code points through the tables; false (out unspecified) when
// a byte or pair does not decode to one character on its own, which the
// whole-text conversion then handles.
bool GbkToUtf32ByTable(std::string_view gbk, std::u32string& out) {
  std::optional<Converter> converter;
  const auto learn = [&](std::atomic<std::uint32_t>& slot, const char* bytes, std::size_t size) {
    std::uint32_t code = slot.load(std::memory_order_relaxed);
    if (code == 0) {
      if (!converter) converter.emplace(kGbkToUtf32);
      code = LearnGbkCode(*converter, bytes, size);
      slot.store(code, std::memory_order_relaxed);
    }
    return code;
  };
  out.resize(gbk.size());
  std::size_t n = 0;
  for (std::size_t i = 0; i < gbk.size();) {
    const auto b = static_cast<unsigned char>(gbk[i]);
    std::uint32_t code;
    if (b < 0x80) {
      code = learn(g_gbkSingles[b], gbk.data() + i, 1);
      ++i;
    } else {
      if (i + 1 >= gbk.size()) return false;
      const auto t = static_cast<unsigned char>(gbk[i + 1]);
      code = learn(g_gbkPairs[(b - 0x80) << 8 | t], gbk.data() + i, 2);
      i += 2;
    }
    if (code == kBadCode) return false;
    out[n++] = static_cast<char32_t>(code - 1);
  }
  out.resize(n);
  return true;
}

}  // namespace

std::string GbkToUtf8(std::string_view gbk) {
  const Converter converter(kGbkToUtf8);
  return Convert(converter, gbk, "\xEF\xBF\xBD", SkipOneByte);
}

std::string Utf8ToGbk(std::string_view utf8) {
  const Converter converter(kUtf8ToGbk);
  return Convert(converter, utf8, "?", SkipUtf8Char);
}

std::u32string GbkToUtf32(std::string_view gbk) {
  std::u32string decoded;
  if (GbkToUtf32ByTable(gbk, decoded)) return decoded;
  const Converter converter(kGbkToUtf32);
  std::string raw = Convert(converter, gbk, std::string("\xFD\xFF\x00\x00", 4), SkipOneByte);
  std::u32string out(raw.size() / 4, U'\0');
  for (std::size_t i = 0; i < out.size(); ++i) {
    const auto* b = reinterpret_cast<const unsigned char*>(raw.data() + i * 4);
    out[i] = static_cast<char32_t>(b[0] | (b[1] << 8) | (b[2] << 16) | (static_cast<std::uint32_t>(b[3]) << 24));
  }
  return out;
}

std::string Utf32ToGbk(std::u32string_view text) {
  std::string raw(text.size() * 4, '\0');
  for (std::size_t i = 0; i < text.size(); ++i) {
    std::uint32_t c = text[i];
    for (int k = 0; k < 4; ++k) raw[i * 4 + k] = static_cast<char>((c >> (8 * k)) & 0xFF);
  }
  const Converter converter(kUtf32ToGbk);
  return Convert(converter, raw, "?", SkipUtf32Char);
}

std::size_t SafeCutLength(std::string_view gbk, std::size_t maxBytes) {
  std::size_t i = 0;
  while (i < gbk.size()) {
    bool pair = IsGbkLeadByte(static_cast<unsigned char>(gbk[i])) && i + 1 < gbk.size();
    std::size_t len = pair ? 2 : 1;
    if (i + len > maxBytes) break;
    i += len;
  }
  return i;
}

std::string CutGbk(std::string_view gbk, std::size_t maxBytes) {
  return std::string(gbk.substr(0, SafeCutLength(gbk, maxBytes)));
}

IntegerHead ReadIntegerHead(std::string_view s) {
  IntegerHead h;
  std::size_t& i = h.digits;
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) h.negative = s[i++] == '-';
  if (i < s.size() && (s[i] == '$' || s[i] == 'x' || s[i] == 'X')) {
    h.hex = true;
    ++i;
  } else if (i + 1 < s.size() && s[i] == '0' && (s[i + 1] == 'x' || s[i + 1] == 'X')) {
    h.hex = true;
    i += 2;
  }
  return h;
}

}  // namespace plat::text
