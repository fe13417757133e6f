#include "platform/zip/inflate.h"

#include <libdeflate.h>
#include <zlib.h>

#include <algorithm>
#include <array>
#include <memory>

namespace plat::zip {

namespace {

std::nullopt_t Fail(std::string* error, std::string message) {
  if (error) *error = std::move(message);
  return std::nullopt;
}

struct FreeDecompressor {
  void operator()(libdeflate_decompressor* d) const { libdeflate_free_decompressor(d); }
};

// One decompressor per thread, made on first use.
libdeflate_decompressor* Decompressor() {
  thread_local std::unique_ptr<libdeflate_decompressor, FreeDecompressor> d(libdeflate_alloc_decompressor());
  return d.get();
}

// A deflate stream inflates to at most about this many times its length.
constexpr std::size_t kMaxRatio = 1032;

}  // namespace

std::size_t MaxInflatedSize(std::size_t packedSize) { return packedSize * kMaxRatio + 64; }

InflateResult InflateInto(std::span<const std::uint8_t> packed, std::span<std::uint8_t> out) {
  libdeflate_decompressor* d = Decompressor();
  if (!d) return {InflateStatus::Corrupt, 0};
  std::size_t size = 0;
  switch (libdeflate_zlib_decompress(d, packed.data(), packed.size(), out.data(), out.size(), &size)) {
    case LIBDEFLATE_SUCCESS: return {InflateStatus::Ok, size};
    case LIBDEFLATE_INSUFFICIENT_SPACE: return {InflateStatus::TooLarge, 0};
    default: return {InflateStatus::Corrupt, 0};
  }
}

InflateResult InflateStart(std::span<const std::uint8_t> packed, std::span<std::uint8_t> out) {
  // zlib inflates piece by piece, which libdeflate does not; its counts are
  // 32-bit, so input and output are offered in steps.
  constexpr std::size_t kStep = std::size_t{1} << 30;
  z_stream z{};
  if (inflateInit(&z) != Z_OK) return {InflateStatus::Corrupt, 0};
  std::array<Bytef, 16384> rest;
  std::size_t in = 0, offered = 0;
  int rc = Z_OK;
  while (rc == Z_OK) {
    if (z.avail_in == 0 && in < packed.size()) {
      z.next_in = const_cast<Bytef*>(packed.data() + in);
      z.avail_in = static_cast<uInt>(std::min(kStep, packed.size() - in));
      in += z.avail_in;
    }
    if (z.avail_out == 0) {
      const bool wanted = offered < out.size();
      z.next_out = wanted ? out.data() + offered : rest.data();
      z.avail_out = static_cast<uInt>(wanted ? std::min(kStep, out.size() - offered) : rest.size());
      if (wanted) offered += z.avail_out;
    }
    rc = inflate(&z, Z_NO_FLUSH);
  }
  const std::size_t total = z.total_out;
  inflateEnd(&z);
  if (rc != Z_STREAM_END) return {InflateStatus::Corrupt, 0};
  return {InflateStatus::Ok, std::min(total, out.size())};
}

struct InflateReader::State {
  std::function<std::span<const std::uint8_t>()> input;
  std::span<const std::uint8_t> pending;  // input not offered to zlib yet
  z_stream z{};
  bool open = false;
  bool ended = false;   // the stream's end was met
  bool failed = false;  // corrupt, or its bytes ran out
};

InflateReader::InflateReader(std::function<std::span<const std::uint8_t>()> input) : state_(std::make_unique<State>()) {
  state_->input = std::move(input);
  state_->open = inflateInit(&state_->z) == Z_OK;
  state_->failed = !state_->open;
}

InflateReader::~InflateReader() {
  if (state_->open) inflateEnd(&state_->z);
}

bool InflateReader::Read(std::span<std::uint8_t> out) {
  State& s = *state_;
  // Counts are 32-bit: input and room are offered in steps.
  constexpr std::size_t kStep = std::size_t{1} << 30;
  std::size_t done = 0;
  while (done < out.size()) {
    if (s.failed || s.ended) return false;
    if (s.z.avail_in == 0) {
      if (s.pending.empty()) s.pending = s.input();
      if (s.pending.empty()) {
        s.failed = true;
        return false;
      }
      const std::size_t n = std::min(kStep, s.pending.size());
      s.z.next_in = const_cast<Bytef*>(s.pending.data());
      s.z.avail_in = static_cast<uInt>(n);
      s.pending = s.pending.subspan(n);
    }
    s.z.next_out = out.data() + done;
    s.z.avail_out = static_cast<uInt>(std::min(kStep, out.size() - done));
    const uInt room = s.z.avail_out;
    const int rc = inflate(&s.z, Z_NO_FLUSH);
    done += room - s.z.avail_out;
    if (rc == Z_STREAM_END) {
      s.ended = true;
    } else if (rc != Z_OK && !(rc == Z_BUF_ERROR && s.z.avail_in == 0)) {
      s.failed = true;
    }
  }
  return true;
}

bool InflateReader::Finish() {
  std::array<std::uint8_t, 16384> rest;
  while (Read(rest)) {
  }
  return state_->ended && !state_->failed;
}

std::optional<std::vector<std::uint8_t>> Inflate(std::span<const std::uint8_t> packed, std::size_t maxSize,
                                                 std::string* error) {
  // Room for what the stream can hold at most, grown from a guess: a whole
  // buffer inflate starts over when the room is short, so the short room is
  // let go before the next is taken.
  const std::size_t bound = MaxInflatedSize(packed.size());
  const std::size_t room = std::min(maxSize, bound);
  std::vector<std::uint8_t> out;
  for (std::size_t size = std::min(room, std::max<std::size_t>(packed.size() * 4, 4096));; size = std::min(room, size * 2)) {
    std::vector<std::uint8_t>().swap(out);
    out.resize(size);
    const InflateResult r = InflateInto(packed, out);
    if (r.status == InflateStatus::Ok) {
      out.resize(r.size);
      return out;
    }
    if (r.status == InflateStatus::Corrupt) return Fail(error, "inflate: corrupt stream");
    if (size == room) break;
  }
  if (room < maxSize) return Fail(error, "inflate: corrupt stream");
  return Fail(error, "inflate: data larger than " + std::to_string(maxSize) + " bytes");
}

}  // namespace plat::zip
