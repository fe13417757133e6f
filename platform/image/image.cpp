/*
 * Chooses a decoder by a picture's leading bytes and supplies the error, size and allocation
 * helpers that decoders share. ReadFile loads a whole file and hands it to Decode, which
 * dispatches on DetectFormat; failures come back as an empty optional, with details when the
 * caller passed an Error.
 */
#include "platform/image/image.h"

#include <algorithm>
#include <array>
#include <fstream>
#include <iterator>

#include "platform/image/image_detail.h"

namespace plat::image {

namespace detail {

// The nullopt result lets a function returning any optional fail in one statement: return
// Fail(...).
std::nullopt_t Fail(Error* error, Failure kind, std::string message) {
  if (error) {
    error->kind = kind;
    error->message = std::move(message);
  }
  return std::nullopt;
}

// The wide parameters let 32-bit unsigned header values be tested before they are narrowed to int.
bool CheckSize(long long width, long long height, Error* error) {
  if (width <= 0 || height <= 0) {
    Fail(error, Failure::Malformed, "picture has no pixels");
    return false;
  }
  if (width > kMaxShownSide || height > kMaxShownSide) {
    Fail(error, Failure::Unsupported,
         "picture of " + std::to_string(width) + " x " + std::to_string(height) + " is too large");
    return false;
  }
  return true;
}

Picture MakePicture(int width, int height, Format format) {
  Picture p;
  p.width = width;
  p.height = height;
  // Both sides are widened before multiplying, so the product isn't computed in int. They must not
  // be negative: the cast would turn them into huge counts.
  p.pixels.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), 0);
  p.source.format = format;
  return p;
}

}  // namespace detail

namespace {

bool StartsWith(std::span<const std::uint8_t> data, std::initializer_list<std::uint8_t> sig) {
  // The length test comes first because std::equal would read past the end of shorter data.
  return data.size() >= sig.size() && std::equal(sig.begin(), sig.end(), data.begin());
}

}  // namespace

Format DetectFormat(std::span<const std::uint8_t> data) {
  if (StartsWith(data, {'B', 'M'})) return Format::Bmp;
  if (StartsWith(data, {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A})) return Format::Png;
  if (StartsWith(data, {0xFF, 0xD8, 0xFF})) return Format::Jpeg;
  if (StartsWith(data, {0xFF, 0x4F, 0xFF, 0x51})) return Format::J2k;
  if (StartsWith(data, {0x00, 0x00, 0x00, 0x0C, 0x6A, 0x50, 0x20, 0x20})) return Format::Jp2;
  return Format::Unknown;
}

std::optional<Picture> Decode(std::span<const std::uint8_t> data, Error* error) {
  switch (DetectFormat(data)) {
    case Format::Bmp: return DecodeBmp(data, error);
    case Format::Png: return DecodePng(data, error);
    case Format::Jpeg: return DecodeJpeg(data, error);
    case Format::J2k:
    case Format::Jp2: return DecodeJpeg2000(data, error);
    case Format::Unknown: break;
  }
  return detail::Fail(error, Failure::Unsupported, "not a known picture format");
}

std::optional<Picture> ReadFile(const std::filesystem::path& path, Error* error) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return detail::Fail(error, Failure::Malformed, "cannot open " + path.string());
  // Extra parentheses around the first argument keep this from being parsed as a function
  // declaration. An empty file gives no bytes, matches no signature and so ends as Unsupported in
  // Decode.
  std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (in.bad()) return detail::Fail(error, Failure::Malformed, "cannot read " + path.string());
  return Decode(bytes, error);
}

}  // namespace plat::image
