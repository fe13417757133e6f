#include "platform/zip/inflate.h"

#include <zlib.h>

#include <algorithm>
#include <limits>

namespace plat::zip {

namespace {

std::nullopt_t Fail(std::string* error, std::string message) {
  if (error) *error = std::move(message);
  return std::nullopt;
}

struct StreamGuard {
  z_stream* z;
  ~StreamGuard() { inflateEnd(z); }
};

}  // namespace

std::optional<std::vector<std::uint8_t>> Inflate(std::span<const std::uint8_t> packed, std::size_t maxSize,
                                                 std::string* error) {
  z_stream z{};
  if (inflateInit(&z) != Z_OK) return Fail(error, "inflate: cannot start");
  StreamGuard guard{&z};

  constexpr std::size_t kStep = std::numeric_limits<uInt>::max();
  std::vector<std::uint8_t> out;
  // One byte more than allowed, so that a stream which goes on past the cap is seen.
  const std::size_t cap = maxSize == std::numeric_limits<std::size_t>::max() ? maxSize : maxSize + 1;
  out.resize(std::min(cap, std::max<std::size_t>(packed.size() * 4, 4096)));
  std::size_t inPos = 0;
  std::size_t outPos = 0;
  for (;;) {
    if (outPos == out.size()) {
      if (out.size() >= cap) break;
      out.resize(std::min(cap, out.size() * 2));
    }
    z.next_in = const_cast<Bytef*>(packed.data() + inPos);
    z.avail_in = static_cast<uInt>(std::min(kStep, packed.size() - inPos));
    z.next_out = out.data() + outPos;
    z.avail_out = static_cast<uInt>(std::min(kStep, out.size() - outPos));
    const uInt inBefore = z.avail_in;
    const uInt outBefore = z.avail_out;
    const int rc = inflate(&z, Z_NO_FLUSH);
    inPos += inBefore - z.avail_in;
    outPos += outBefore - z.avail_out;
    if (rc == Z_STREAM_END) {
      if (outPos > maxSize) break;
      out.resize(outPos);
      return out;
    }
    if (rc == Z_NEED_DICT || rc == Z_DATA_ERROR) {
      return Fail(error, std::string("inflate: corrupt stream") + (z.msg ? std::string(": ") + z.msg : ""));
    }
    if (rc == Z_MEM_ERROR) return Fail(error, "inflate: out of memory");
    if (rc == Z_BUF_ERROR && outPos < out.size()) {
      return Fail(error, "inflate: stream is truncated");
    }
  }
  return Fail(error, "inflate: data larger than " + std::to_string(maxSize) + " bytes");
}

}  // namespace plat::zip
