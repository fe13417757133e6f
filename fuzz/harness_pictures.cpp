/*
 * Hands each input unchanged to one picture decoder and drops the result. The seeds go the other
 * way: small generated pictures are put through an encoder for each format. Each format gets more
 * than one seed, so its decoder starts from valid files of different layouts.
 */
#include <png.h>

#include "fuzz/harness.h"
#include "platform/image/image.h"
#include "tests/support/picture_files.h"

namespace fuzz {

namespace {

// Small pictures with varied pixels.
std::vector<std::uint32_t> Pixels(int w, int h) {
  std::vector<std::uint32_t> p;
  // Row by row, so (x, y) lands at index y * w + x. Pixel (1, 1) is 0xFF026D1A; at these sizes the
  // sum never reaches the top byte.
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) p.push_back(0xFF000000u | static_cast<std::uint32_t>(x * 0x251F3 + y * 0x1B27));
  return p;
}

plat::image::Picture Picture(int w, int h) {
  plat::image::Picture pic;
  pic.width = w;
  pic.height = h;
  pic.pixels = Pixels(w, h);
  return pic;
}

}  // namespace

void RunPictureBmp(Input data) { (void)plat::image::DecodeBmp(data); }
void RunPicturePng(Input data) { (void)plat::image::DecodePng(data); }
void RunPictureJpeg(Input data) { (void)plat::image::DecodeJpeg(data); }
void RunPictureJpeg2000(Input data) { (void)plat::image::DecodeJpeg2000(data); }

std::vector<std::string> SeedsBmp() {
  std::vector<std::string> out;
  // Width 5 covers BMP row padding to 4 bytes: 10 bytes become 12 at 16 bits, 15 become 16 at 24,
  // and 20 stay 20 at 32.
  for (auto depth : {plat::image::BmpDepth::Rgb565, plat::image::BmpDepth::Rgb24, plat::image::BmpDepth::Argb32})
    out.push_back(AsString(plat::image::EncodeBmp(Picture(5, 3), depth)));
  return out;
}

std::vector<std::string> SeedsPng() {
  return {AsString(test_support::EncodePng(Pixels(4, 3), 4, 3, PNG_FORMAT_RGBA)),
          AsString(test_support::EncodePng(Pixels(3, 2), 3, 2, PNG_FORMAT_GRAY))};
}

std::vector<std::string> SeedsJpeg() {
  return {AsString(test_support::EncodeJpeg(Pixels(16, 8), 16, 8, 3)),
          AsString(test_support::EncodeJpeg(Pixels(8, 8), 8, 8, 1))};
}

std::vector<std::string> SeedsJpeg2000() {
  return {AsString(test_support::EncodeJpeg2000(Pixels(5, 2), 5, 2, false)),
          AsString(test_support::EncodeJpeg2000(Pixels(5, 2), 5, 2, true))};
}

}  // namespace fuzz
