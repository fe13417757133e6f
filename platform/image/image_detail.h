#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "platform/image/image.h"

// Helpers shared by the decoders of this module.
namespace plat::image::detail {

// Fills *error (when given) and returns nothing.
std::nullopt_t Fail(Error* error, Failure kind, std::string message);

// True when a width x height picture has pixels and sides within
// kMaxShownSide; otherwise fills *error.
bool CheckSize(long long width, long long height, Error* error);

// The most memory a decoder may hold for an input of `bytes` bytes, the
// picture it makes included.
constexpr std::uint64_t MemoryBound(std::size_t bytes) { return 64 * std::uint64_t{bytes} + (std::uint64_t{64} << 20); }

// The code-stream of a JP2 file: the contents of its first 'jp2c' box
// (empty when there is none).
std::span<const std::uint8_t> Jp2CodeStream(std::span<const std::uint8_t> data);

// What the JPEG 2000 decoder takes for a code-stream beyond the picture's
// planes: the heap for its tiles, code-blocks, precincts and layers, and the
// packets it walks. Counted from the main and tile-part headers of a code-stream whose
// image header was checked (sides within kMaxShownSide); empty when a header
// is malformed.
struct Jpeg2000Demand {
  std::uint64_t bytes = 0;
  std::uint64_t packets = 0;
};
std::optional<Jpeg2000Demand> CountJpeg2000Demand(std::span<const std::uint8_t> codeStream);

// A picture of that size with every pixel 0 and the given source format.
Picture MakePicture(int width, int height, Format format);

constexpr std::uint32_t Argb(std::uint32_t a, std::uint32_t r, std::uint32_t g, std::uint32_t b) {
  return (a << 24) | (r << 16) | (g << 8) | b;
}

}  // namespace plat::image::detail
