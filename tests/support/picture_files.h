#pragma once

#include <cstdint>
#include <vector>

// Pictures encoded with the format libraries, for tests and seed inputs.
namespace test_support {

using Bytes = std::vector<std::uint8_t>;

// A PNG of A8R8G8B8 pixels in libpng's simplified `format` (PNG_FORMAT_GRAY
// takes the blue byte). Empty on failure.
Bytes EncodePng(const std::vector<std::uint32_t>& argb, int width, int height, std::uint32_t format);

// A JPEG at quality 100 without chroma subsampling. `components` 1 (grey,
// samples from the blue byte), 3 (RGB) or 4 (CMYK from the four bytes, high first).
Bytes EncodeJpeg(const std::vector<std::uint32_t>& pixels, int width, int height, int components,
                 bool progressive = false);

// A lossless JPEG 2000 picture (a JP2 file or a bare code-stream) of
// `components` components of `precision` bits; component k's samples are
// byte k (from the red byte) of the pixels. Empty on failure.
Bytes EncodeJpeg2000(const std::vector<std::uint32_t>& pixels, int width, int height, bool jp2, int components = 3,
                     int precision = 8);

}  // namespace test_support
