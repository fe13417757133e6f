#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace plat::zip {

// Whole zlib streams (RFC 1950) are inflated in one call; the stream's
// adler32 checksum is checked. Bytes after the stream's end are ignored.

enum class InflateStatus {
  Ok,
  Corrupt,   // bad header, bad block, cut short or a wrong checksum
  TooLarge,  // the stream holds more bytes than the room given
};

struct InflateResult {
  InflateStatus status = InflateStatus::Corrupt;
  std::size_t size = 0;  // bytes written when Ok
};

// Inflates one stream into `out`.
InflateResult InflateInto(std::span<const std::uint8_t> packed, std::span<std::uint8_t> out);

// Inflates the start of one stream into `out` and the rest of it into a
// small buffer that is dropped, so that a stream far longer than the bytes
// wanted is still checked to its end in little memory. Ok, with the bytes
// written into `out` (fewer than out.size() when the stream holds fewer),
// or Corrupt.
InflateResult InflateStart(std::span<const std::uint8_t> packed, std::span<std::uint8_t> out);

// Inflates one stream a piece at a time, for streams whose bytes are not
// wanted all at once: the packed bytes are fetched as they are needed.
class InflateReader {
 public:
  // `input` gives the stream's next packed bytes on each call; an empty span
  // when there are no more. The span stays valid until the next call.
  explicit InflateReader(std::function<std::span<const std::uint8_t>()> input);
  ~InflateReader();
  InflateReader(const InflateReader&) = delete;
  InflateReader& operator=(const InflateReader&) = delete;

  // Fills `out` with the stream's next bytes; false when the stream is
  // corrupt or ends before it is full.
  bool Read(std::span<std::uint8_t> out);
  // Inflates the rest of the stream into a small buffer that is dropped,
  // checking it to its end; true when the stream ends soundly there.
  bool Finish();

 private:
  struct State;
  std::unique_ptr<State> state_;
};

// The most bytes a deflate stream of `packedSize` bytes can inflate to.
std::size_t MaxInflatedSize(std::size_t packedSize);

// Inflates one stream into at most `maxSize` bytes, in room grown by
// doubling up to what the stream can hold, one room held at a time. Fails, filling *error,
// when the stream is corrupt, ends before its last block, fails its checksum
// or inflates to more than maxSize bytes.
std::optional<std::vector<std::uint8_t>> Inflate(std::span<const std::uint8_t> packed, std::size_t maxSize,
                                                 std::string* error = nullptr);

}  // namespace plat::zip
