/*
 * Turns arrays of 32-bit pixels into PNG, JPEG and JPEG 2000 files held in memory. Each encoder
 * unpacks the pixels into the sample order its library wants, runs the library and returns the
 * bytes. PNG and JPEG use the libraries' own memory output, while JPEG 2000 writes through three
 * callbacks that share an OutStream. The encoders keep no state between calls.
 */
#include "tests/support/picture_files.h"

#include <cstddef>
#include <cstdio>

#include <jpeglib.h>
#include <openjpeg.h>
#include <png.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace test_support {

namespace {

// A growable file with a write position, which may lie before the end after a seek.
struct OutStream {
  Bytes bytes;
  std::size_t pos = 0;
};

OPJ_SIZE_T OutWrite(void* buffer, OPJ_SIZE_T n, void* user) {
  auto* s = static_cast<OutStream*>(user);
  // Grows only when the write passes the end: with 100 bytes held, 4 bytes at position 40
  // overwrite in place and the size stays 100.
  if (s->bytes.size() < s->pos + n) s->bytes.resize(s->pos + n);
  std::memcpy(s->bytes.data() + s->pos, buffer, n);
  s->pos += n;
  return n;
}
OPJ_OFF_T OutSkip(OPJ_OFF_T n, void* user) {
  auto* s = static_cast<OutStream*>(user);
  s->pos += n;
  // The skipped range is filled with zeros, so the position stays inside the buffer.
  if (s->bytes.size() < s->pos) s->bytes.resize(s->pos);
  return n;
}
// Lets the encoder go back and fill in lengths it learns only after writing the data. Nothing is
// resized here; the next write does that.
OPJ_BOOL OutSeek(OPJ_OFF_T n, void* user) {
  static_cast<OutStream*>(user)->pos = static_cast<std::size_t>(n);
  return OPJ_TRUE;
}

}  // namespace

Bytes EncodePng(const std::vector<std::uint32_t>& argb, int width, int height, std::uint32_t format) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  image.width = width;
  image.height = height;
  image.format = format;
  std::vector<std::uint8_t> samples;
  for (const std::uint32_t p : argb) {
    if (format == PNG_FORMAT_GRAY) {
      samples.push_back(static_cast<std::uint8_t>(p));
    } else {
      // Red, green, blue, then alpha: 0x80FF4020 becomes FF 40 20 80.
      for (const int shift : {16, 8, 0, 24}) samples.push_back(static_cast<std::uint8_t>(p >> shift));
    }
  }
  // With no buffer the first call only reports the size needed; the second call writes, and sets
  // size to the bytes really used.
  png_alloc_size_t size = 0;
  if (!png_image_write_to_memory(&image, nullptr, &size, 0, samples.data(), 0, nullptr)) return {};
  Bytes out(size);
  if (!png_image_write_to_memory(&image, out.data(), &size, 0, samples.data(), 0, nullptr)) return {};
  out.resize(size);
  return out;
}

Bytes EncodeJpeg(const std::vector<std::uint32_t>& pixels, int width, int height, int components, bool progressive) {
  jpeg_compress_struct c;
  jpeg_error_mgr err;
  // The standard error manager ends the process on a fatal error, so there is no failure result to
  // return.
  c.err = jpeg_std_error(&err);
  jpeg_create_compress(&c);
  unsigned char* buffer = nullptr;
  unsigned long size = 0;
  jpeg_mem_dest(&c, &buffer, &size);
  c.image_width = width;
  c.image_height = height;
  c.input_components = components;
  c.in_color_space = components == 1 ? JCS_GRAYSCALE : components == 3 ? JCS_RGB : JCS_CMYK;
  jpeg_set_defaults(&c);
  jpeg_set_quality(&c, 100, TRUE);
  // Must follow jpeg_set_defaults, which fills in comp_info and would put subsampled chroma back.
  for (int i = 0; i < c.num_components; ++i) c.comp_info[i].h_samp_factor = c.comp_info[i].v_samp_factor = 1;
  if (progressive) jpeg_simple_progression(&c);
  jpeg_start_compress(&c, TRUE);
  std::vector<unsigned char> row(width * components);
  while (c.next_scanline < c.image_height) {
    for (int x = 0; x < width; ++x) {
      const std::uint32_t p = pixels[c.next_scanline * width + x];
      for (int k = 0; k < components; ++k) {
        // RGB takes shifts 16, 8, 0 and CMYK takes 24, 16, 8, 0.
        const int shift = components == 1 ? 0 : components == 3 ? 16 - 8 * k : 24 - 8 * k;
        row[x * components + k] = static_cast<unsigned char>(p >> shift);
      }
    }
    JSAMPROW r = row.data();
    jpeg_write_scanlines(&c, &r, 1);
  }
  jpeg_finish_compress(&c);
  // The library allocated this buffer with malloc, because it was given a null one, and leaves it
  // to the caller: copy first, then free.
  Bytes out(buffer, buffer + size);
  jpeg_destroy_compress(&c);
  std::free(buffer);
  return out;
}

Bytes EncodeJpeg2000(const std::vector<std::uint32_t>& pixels, int width, int height, bool jp2, int components,
                     int precision) {
  const OPJ_CODEC_FORMAT codec = jp2 ? OPJ_CODEC_JP2 : OPJ_CODEC_J2K;
  std::vector<opj_image_cmptparm_t> parms(components);
  for (auto& p : parms) {
    p = {};
    p.dx = p.dy = 1;
    p.w = width;
    p.h = height;
    p.prec = precision;
  }
  opj_image_t* image = opj_image_create(components, parms.data(), components == 3 ? OPJ_CLRSPC_SRGB : OPJ_CLRSPC_GRAY);
  image->x1 = width;
  image->y1 = height;
  for (int k = 0; k < components; ++k) {
    // Components 0 to 2 use shifts 16, 8, 0; a fourth takes the top byte.
    for (int i = 0; i < width * height; ++i) image->comps[k].data[i] = (pixels[i] >> (k < 3 ? 16 - 8 * k : 24)) & 0xFF;
  }
  opj_cparameters_t params;
  opj_set_default_encoder_parameters(&params);
  // A single resolution means no wavelet decomposition, so very small pictures can be encoded too.
  params.numresolution = 1;
  params.tcp_numlayers = 1;
  // Rate 0 asks for no rate limit, which keeps the one quality layer lossless.
  params.tcp_rates[0] = 0;
  params.cp_disto_alloc = 1;
  opj_codec_t* c = opj_create_compress(codec);
  bool ok = opj_setup_encoder(c, &params, image) != 0;
  OutStream out;
  opj_stream_t* stream = opj_stream_create(OPJ_J2K_STREAM_CHUNK_SIZE, OPJ_FALSE);
  opj_stream_set_user_data(stream, &out, nullptr);
  opj_stream_set_write_function(stream, OutWrite);
  opj_stream_set_skip_function(stream, OutSkip);
  opj_stream_set_seek_function(stream, OutSeek);
  // The steps must run in this order, and the first failure skips the rest; the cleanup below runs
  // either way.
  ok = ok && opj_start_compress(c, image, stream) && opj_encode(c, stream) && opj_end_compress(c, stream);
  opj_stream_destroy(stream);
  opj_destroy_codec(c);
  opj_image_destroy(image);
  return ok ? out.bytes : Bytes{};
}

}  // namespace test_support
