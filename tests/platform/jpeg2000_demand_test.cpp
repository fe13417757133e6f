/*
 * Builds small JPEG 2000 code-streams by hand and checks that the memory demand counted from their
 * headers is no less than what OpenJPEG really takes. A Shape goes through Build to become bytes.
 * CountJpeg2000Demand reads those first, then the library decodes them from memory through the
 * stream callbacks while PeakAllocation measures the heap. The last test goes through
 * DecodeJpeg2000 instead, to show that small code-blocks alone do not get a picture refused.
 */
#include <gtest/gtest.h>
#include <openjpeg.h>

#include <algorithm>
#include <cstring>
#include <optional>

#include "platform/image/image.h"
#include "platform/image/image_detail.h"
#include "tests/support/peak_allocation.h"

namespace plat::image {

namespace {

using Bytes = std::vector<std::uint8_t>;

// Writes the low `bytes` bytes of v, highest first, as the format stores its numbers: 0xFF52 in
// two bytes becomes FF 52.
void Put(Bytes& b, std::uint64_t v, int bytes) {
  for (int i = bytes - 1; i >= 0; --i) b.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}

// A code-stream of unsigned 8-bit samples with reversible coding, and one
// tile-part per tile holding a few bytes of packets.
struct Shape {
  // Tiles need not divide the picture: a width of 1024 with tiles of 1000 gives two across, the
  // second 24 wide.
  std::uint32_t width, height, tileWidth, tileHeight, components;
  int levels;
  int blockExponent;      // code-blocks of 2^e x 2^e
  std::uint32_t layers;
  int precinctExponent;   // precincts of 2^e x 2^e at every resolution; -1: the largest
  int tileBlockExponent;  // a COD in each tile-part header with these code-blocks; -1: none
};

// Writes the coding-style segment, used in the main header and again in tile-part headers. Its
// length counts itself but not the marker: 12 bytes, plus one per resolution when precincts are
// given, so five levels make 12 + 6 = 18.
void PutCod(Bytes& b, const Shape& s, int blockExponent) {
  const bool precincts = s.precinctExponent >= 0;
  Put(b, 0xFF52, 2);
  Put(b, 12 + (precincts ? s.levels + 1 : 0), 2);
  Put(b, precincts ? 1 : 0, 1);
  Put(b, 0, 1);  // layer-resolution-component-position order
  Put(b, s.layers, 2);
  Put(b, 0, 1);
  Put(b, static_cast<std::uint64_t>(s.levels), 1);
  // The format stores the exponent less two, so blocks of 4 x 4 are written as 0 and 64 x 64 as 4.
  // The exponent must therefore be at least 2.
  Put(b, static_cast<std::uint64_t>(blockExponent - 2), 1);
  Put(b, static_cast<std::uint64_t>(blockExponent - 2), 1);
  Put(b, 0, 1);
  Put(b, 1, 1);  // reversible
  // One byte holds the width and height exponents in its two halves, and multiplying by 0x11 fills
  // both: 3 becomes 0x33. The exponent must stay within 0 to 15.
  for (int r = 0; precincts && r <= s.levels; ++r) Put(b, static_cast<std::uint64_t>(s.precinctExponent * 0x11), 1);
}

Bytes Build(const Shape& s) {
  Bytes b;
  Put(b, 0xFF4F, 2);
  Put(b, 0xFF51, 2);
  Put(b, 38 + 3 * s.components, 2);
  Put(b, 0, 2);
  // The zeros are the offsets of the picture and of the tile grid, so width and height are the
  // picture's true size.
  for (std::uint32_t v : {s.width, s.height, 0u, 0u, s.tileWidth, s.tileHeight, 0u, 0u}) Put(b, v, 4);
  Put(b, s.components, 2);
  for (std::uint32_t c = 0; c < s.components; ++c) Put(b, 0x070101, 3);
  PutCod(b, s, s.blockExponent);
  // One lowest band and three more per level: five levels give 16.
  const int bands = 1 + 3 * s.levels;
  Put(b, 0xFF5C, 2);
  Put(b, static_cast<std::uint64_t>(3 + bands), 2);
  // Runs bands + 1 times: the first byte is the quantization style, the others one entry per band.
  for (int i = 0; i <= bands; ++i) Put(b, 0x40, 1);
  // Both divisions round up, so 1024 x 1024 in tiles of 1000 x 1000 makes 2 x 2 = 4 tiles.
  const std::uint32_t tiles = ((s.width + s.tileWidth - 1) / s.tileWidth) * ((s.height + s.tileHeight - 1) / s.tileHeight);
  for (std::uint32_t t = 0; t < tiles; ++t) {
    const std::size_t sot = b.size();
    Put(b, 0xFF90, 2);
    Put(b, 10, 2);
    Put(b, t, 2);
    Put(b, 0, 4);  // the tile-part's length, set below
    Put(b, 0x0001, 2);
    if (s.tileBlockExponent >= 0) PutCod(b, s, s.tileBlockExponent);
    Put(b, 0xFF93, 2);
    Put(b, 0x808080, 3);
    const std::size_t length = b.size() - sot;
    // The length field starts 6 bytes into the tile-part, after marker, segment length and tile
    // number. It counts from the marker's first byte, so it can be filled in only once the data is
    // written.
    for (int i = 0; i < 4; ++i) b[sot + 6 + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(length >> (24 - 8 * i));
  }
  Put(b, 0xFFD9, 2);
  return b;
}

struct Source {
  const Bytes* data;
  std::size_t pos;
};

// The library takes -1, not 0, as the end of the stream; before that a short count is fine.
OPJ_SIZE_T Read(void* buffer, OPJ_SIZE_T count, void* user) {
  auto* s = static_cast<Source*>(user);
  if (s->pos >= s->data->size()) return static_cast<OPJ_SIZE_T>(-1);
  const std::size_t n = std::min<std::size_t>(count, s->data->size() - s->pos);
  std::memcpy(buffer, s->data->data() + s->pos, n);
  s->pos += n;
  return n;
}

// A skip past the end stops at the end and reports failure.
OPJ_OFF_T Skip(OPJ_OFF_T count, void* user) {
  auto* s = static_cast<Source*>(user);
  const auto n = std::min<OPJ_OFF_T>(count, static_cast<OPJ_OFF_T>(s->data->size() - s->pos));
  s->pos += static_cast<std::size_t>(n);
  return n == count ? count : -1;
}

OPJ_BOOL Seek(OPJ_OFF_T offset, void* user) {
  auto* s = static_cast<Source*>(user);
  if (offset < 0 || static_cast<std::size_t>(offset) > s->data->size()) return OPJ_FALSE;
  s->pos = static_cast<std::size_t>(offset);
  return OPJ_TRUE;
}

void Quiet(const char*, void*) {}

// Decodes with the library alone, as the reader does once its checks pass.
bool DecodeWithTheLibrary(const Bytes& data) {
  Source source{&data, 0};
  opj_codec_t* codec = opj_create_decompress(OPJ_CODEC_J2K);
  opj_stream_t* stream = opj_stream_create(OPJ_J2K_STREAM_CHUNK_SIZE, OPJ_TRUE);
  for (auto set : {opj_set_error_handler, opj_set_warning_handler, opj_set_info_handler}) set(codec, Quiet, nullptr);
  // The source lives in this function, so the stream gets no function to free it and must be
  // destroyed before the return.
  opj_stream_set_user_data(stream, &source, nullptr);
  opj_stream_set_user_data_length(stream, data.size());
  opj_stream_set_read_function(stream, Read);
  opj_stream_set_skip_function(stream, Skip);
  opj_stream_set_seek_function(stream, Seek);
  opj_dparameters_t params;
  opj_set_default_decoder_parameters(&params);
  opj_image_t* image = nullptr;
  // The steps depend on each other in this order, and the first failure stops the chain. The image
  // may exist by then, so it is freed on success and failure alike.
  const bool ok = opj_setup_decoder(codec, &params) && opj_decoder_set_strict_mode(codec, OPJ_TRUE) &&
                  opj_read_header(stream, codec, &image) && opj_decode(codec, stream, image) &&
                  opj_end_decompress(codec, stream);
  if (image) opj_image_destroy(image);
  opj_stream_destroy(stream);
  opj_destroy_codec(codec);
  return ok;
}

}  // namespace

// What the headers ask of the decoder covers the heap it takes beyond the
// image's planes, for each way of asking for many structures.
TEST(Jpeg2000Demand, CoversWhatTheDecoderHolds) {
  // Each case multiplies one kind of structure. 256 x 256 in 4 x 4 blocks makes 64 x 64 = 4096
  // blocks per component, and 1 x 1 precincts make 65536.
  struct Case {
    const char* name;
    Shape shape;
  } cases[] = {
      {"4 x 4 code-blocks", {256, 256, 256, 256, 3, 0, 2, 1, -1, -1}},
      {"1 x 1 precincts", {256, 256, 256, 256, 1, 0, 6, 1, 0, -1}},
      {"2 x 2 precincts over five levels", {128, 128, 128, 128, 1, 5, 2, 1, 1, -1}},
      {"4000 layers over 1024 precincts", {256, 256, 256, 256, 1, 0, 6, 4000, 3, -1}},
      {"tiles of 1000 x 1000", {1024, 1024, 1000, 1000, 3, 5, 6, 1, -1, -1}},
      {"4 x 4 code-blocks asked for by the tile-parts", {256, 256, 128, 128, 3, 0, 6, 1, -1, 2}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Bytes data = Build(c.shape);
    const auto demand = detail::CountJpeg2000Demand(data);
    ASSERT_TRUE(demand);
    // Created after the code-stream and the count, so that their memory stays out of the measured
    // peak.
    test_support::PeakAllocation peak;
    EXPECT_TRUE(DecodeWithTheLibrary(data));
    const auto bytes = peak.Peak();
    if (!bytes) GTEST_SKIP() << "no allocation hooks in this build";
    // The decoder keeps four bytes per sample: 256 x 256 with three components takes 786432.
    const std::uint64_t planes = std::uint64_t{4} * c.shape.components * c.shape.width * c.shape.height;
    EXPECT_GE(planes + demand->bytes, *bytes);
  }
}

// Small code-blocks are no fault in themselves: over a small picture they
// decode.
TEST(Jpeg2000Demand, SmallCodeBlocksOverASmallPictureDecode) {
  // 64 x 64 in 4 x 4 blocks is only 256 blocks per component.
  const auto pic = DecodeJpeg2000(Build({64, 64, 64, 64, 3, 0, 2, 1, -1, -1}));
  ASSERT_TRUE(pic);
  EXPECT_EQ(pic->width, 64);
  EXPECT_EQ(pic->height, 64);
}

}  // namespace plat::image
