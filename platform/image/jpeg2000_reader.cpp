#include <openjpeg.h>

#include <algorithm>
#include <cstring>

#include "platform/image/image.h"
#include "platform/image/image_detail.h"

namespace plat::image {

namespace {

using detail::Fail;

// A read-only stream over the caller's bytes.
struct MemoryStream {
  const std::uint8_t* data;
  std::size_t size;
  std::size_t pos;
};

OPJ_SIZE_T StreamRead(void* buffer, OPJ_SIZE_T count, void* user) {
  auto* s = static_cast<MemoryStream*>(user);
  if (s->pos >= s->size) return static_cast<OPJ_SIZE_T>(-1);
  const std::size_t n = std::min<std::size_t>(count, s->size - s->pos);
  std::memcpy(buffer, s->data + s->pos, n);
  s->pos += n;
  return n;
}

OPJ_OFF_T StreamSkip(OPJ_OFF_T count, void* user) {
  auto* s = static_cast<MemoryStream*>(user);
  if (count < 0) {
    if (static_cast<std::size_t>(-count) > s->pos) return -1;
  } else if (static_cast<std::size_t>(count) > s->size - s->pos) {
    s->pos = s->size;
    return -1;
  }
  s->pos = static_cast<std::size_t>(static_cast<OPJ_OFF_T>(s->pos) + count);
  return count;
}

OPJ_BOOL StreamSeek(OPJ_OFF_T offset, void* user) {
  auto* s = static_cast<MemoryStream*>(user);
  if (offset < 0 || static_cast<std::size_t>(offset) > s->size) return OPJ_FALSE;
  s->pos = static_cast<std::size_t>(offset);
  return OPJ_TRUE;
}

void KeepMessage(const char* text, void* user) {
  auto* message = static_cast<std::string*>(user);
  if (message->empty() && text) {
    *message = text;
    while (!message->empty() && (message->back() == '\n' || message->back() == '\r')) message->pop_back();
  }
}

void DropMessage(const char*, void*) {}

struct Resources {
  opj_codec_t* codec = nullptr;
  opj_stream_t* stream = nullptr;
  opj_image_t* image = nullptr;
  ~Resources() {
    if (image) opj_image_destroy(image);
    if (stream) opj_stream_destroy(stream);
    if (codec) opj_destroy_codec(codec);
  }
};

// A bare code-stream carries no colour space (the library reports it as
// unspecified); three components there are taken as sRGB.
bool Acceptable(const opj_image_t& image, Format format) {
  const bool srgb = image.color_space == OPJ_CLRSPC_SRGB ||
                    (format == Format::J2k && image.color_space == OPJ_CLRSPC_UNSPECIFIED);
  if (image.numcomps != 3 || !srgb || image.comps[0].prec != 8) return false;
  for (OPJ_UINT32 i = 0; i < 3; ++i) {
    const opj_image_comp_t& c = image.comps[i];
    if (c.dx != 1 || c.dy != 1 || c.sgnd != 0) return false;
  }
  return true;
}

std::uint32_t Be(std::span<const std::uint8_t> d, std::size_t at, int bytes) {
  std::uint32_t v = 0;
  for (int i = 0; i < bytes; ++i) v = (v << 8) | d[at + static_cast<std::size_t>(i)];
  return v;
}

}  // namespace

std::span<const std::uint8_t> detail::Jp2CodeStream(std::span<const std::uint8_t> d) {
  std::size_t at = 0;
  while (d.size() - at >= 8) {
    std::uint64_t length = Be(d, at, 4);
    std::size_t header = 8;
    if (length == 1) {  // a 64-bit length follows the type
      if (d.size() - at < 16) return {};
      length = (std::uint64_t{Be(d, at + 8, 4)} << 32) | Be(d, at + 12, 4);
      header = 16;
    } else if (length == 0) {  // to the end of the file
      length = d.size() - at;
    }
    if (length < header || length > d.size() - at) return {};
    if (Be(d, at + 4, 4) == 0x6A703263) {  // 'jp2c'
      return d.subspan(at + header, static_cast<std::size_t>(length) - header);
    }
    at += static_cast<std::size_t>(length);
  }
  return {};
}

namespace {

// Most tiles a picture may be cut into: the decoder keeps a structure per
// tile, so a header declaring a fine grid over a large picture makes it
// allocate far beyond what the file holds.
constexpr std::uint64_t kMaxTiles = 1024;

// Checks the image and tile grid of the SIZ marker (which must follow SOC),
// and what the coding styles ask of the decoder, before the decoder sees the
// header; empty when they are acceptable.
struct Refusal {
  Failure kind;
  const char* message;
};
std::optional<Refusal> CheckHeaders(std::span<const std::uint8_t> cs, std::size_t whole) {
  // SOC, SIZ marker and length, Rsiz, 8 x 32-bit sizes and offsets, Csiz.
  if (cs.size() < 4 + 2 + 2 + 32 + 2 || Be(cs, 0, 2) != 0xFF4F || Be(cs, 2, 2) != 0xFF51) {
    return Refusal{Failure::Malformed, "JPEG 2000: no image header"};
  }
  const std::uint64_t xsiz = Be(cs, 8, 4), ysiz = Be(cs, 12, 4);
  const std::uint64_t xo = Be(cs, 16, 4), yo = Be(cs, 20, 4);
  const std::uint64_t xt = Be(cs, 24, 4), yt = Be(cs, 28, 4);
  const std::uint64_t xto = Be(cs, 32, 4), yto = Be(cs, 36, 4);
  const std::uint32_t components = Be(cs, 40, 2);
  if (xo >= xsiz || yo >= ysiz || xt == 0 || yt == 0 || xto > xo || yto > yo) {
    return Refusal{Failure::Malformed, "JPEG 2000: bad image header"};
  }
  if (!detail::CheckSize(static_cast<long long>(xsiz), static_cast<long long>(ysiz), nullptr)) {
    return Refusal{Failure::Unsupported, "JPEG 2000 picture is too large"};
  }
  const std::uint64_t tiles = ((xsiz - xto + xt - 1) / xt) * ((ysiz - yto + yt - 1) / yt);
  if (tiles > kMaxTiles) return Refusal{Failure::Unsupported, "JPEG 2000: too many tiles"};
  // The decoder holds three planes of 32-bit samples (a JP2 palette makes
  // three of one), and the picture takes 4 bytes a pixel more.
  const std::uint64_t planes = xsiz * ysiz * (3 * 4 + 4), bound = detail::MemoryBound(whole);
  if (planes > bound) return Refusal{Failure::Malformed, "JPEG 2000: too little data for the picture's size"};
  if (components == 0) return Refusal{Failure::Malformed, "JPEG 2000: bad image header"};
  if (components > 3) return Refusal{Failure::Unsupported, "JPEG 2000: only 8-bit sRGB pictures of three components"};
  // Besides them it holds structures for every code-block, precinct and
  // layer the headers ask for, and walks every packet, each of which takes
  // at least a byte of the code-stream.
  const auto demand = detail::CountJpeg2000Demand(cs);
  if (!demand) return Refusal{Failure::Malformed, "JPEG 2000: bad code-stream header"};
  if (demand->packets > cs.size()) return Refusal{Failure::Malformed, "JPEG 2000: more packets than the data holds"};
  if (planes + demand->bytes > bound) {
    return Refusal{Failure::Malformed, "JPEG 2000: too little data for the picture's code-blocks and layers"};
  }
  return std::nullopt;
}

}  // namespace

std::optional<Picture> DecodeJpeg2000(std::span<const std::uint8_t> data, Error* error) {
  const Format format = DetectFormat(data);
  if (format != Format::J2k && format != Format::Jp2) {
    return Fail(error, Failure::Malformed, "not a JPEG 2000 picture");
  }
  if (const auto refused = CheckHeaders(format == Format::J2k ? data : detail::Jp2CodeStream(data), data.size())) {
    return Fail(error, refused->kind, refused->message);
  }
  std::string message;
  MemoryStream source{data.data(), data.size(), 0};
  Resources r;
  r.codec = opj_create_decompress(format == Format::J2k ? OPJ_CODEC_J2K : OPJ_CODEC_JP2);
  r.stream = opj_stream_create(OPJ_J2K_STREAM_CHUNK_SIZE, OPJ_TRUE);
  if (!r.codec || !r.stream) return Fail(error, Failure::Malformed, "JPEG 2000: no decoder");
  opj_set_error_handler(r.codec, KeepMessage, &message);
  opj_set_warning_handler(r.codec, DropMessage, nullptr);
  opj_set_info_handler(r.codec, DropMessage, nullptr);
  opj_stream_set_user_data(r.stream, &source, nullptr);
  opj_stream_set_user_data_length(r.stream, data.size());
  opj_stream_set_read_function(r.stream, StreamRead);
  opj_stream_set_skip_function(r.stream, StreamSkip);
  opj_stream_set_seek_function(r.stream, StreamSeek);

  opj_dparameters_t params;
  opj_set_default_decoder_parameters(&params);
  const auto failed = [&] {
    return Fail(error, Failure::Malformed, "JPEG 2000: " + (message.empty() ? "cannot decode" : message));
  };
  const auto unsupported = [&] {
    return Fail(error, Failure::Unsupported, "JPEG 2000: only 8-bit sRGB pictures of three components");
  };
  if (!opj_setup_decoder(r.codec, &params)) return failed();
  opj_decoder_set_strict_mode(r.codec, OPJ_TRUE);  // a truncated stream fails instead of decoding partly
  if (!opj_read_header(r.stream, r.codec, &r.image) || !r.image) return failed();
  if (!detail::CheckSize(r.image->x1, r.image->y1, error)) return std::nullopt;
  // The layout is checked after decoding (a JP2 palette can turn one
  // component into three); this only keeps a header with more components
  // than a usable picture from making the decoder allocate a plane for each.
  if (r.image->numcomps > 3) return unsupported();
  if (!opj_decode(r.codec, r.stream, r.image) || !opj_end_decompress(r.codec, r.stream)) return failed();

  const opj_image_t& image = *r.image;
  if (!Acceptable(image, format)) return unsupported();
  const OPJ_UINT32 w = image.comps[0].w;
  const OPJ_UINT32 h = image.comps[0].h;
  for (OPJ_UINT32 i = 0; i < 3; ++i) {
    const opj_image_comp_t& c = image.comps[i];
    if (!c.data || c.w != w || c.h != h || w > image.x1 || h > image.y1) return failed();
  }
  Picture pic = detail::MakePicture(static_cast<int>(image.x1), static_cast<int>(image.y1), format);
  pic.source.bitsPerPixel = 24;
  const auto sample = [](OPJ_INT32 v) { return static_cast<std::uint32_t>(std::clamp<OPJ_INT32>(v, 0, 255)); };
  for (OPJ_UINT32 y = 0; y < h; ++y) {
    for (OPJ_UINT32 x = 0; x < w; ++x) {
      const std::size_t i = static_cast<std::size_t>(y) * w + x;
      pic.pixels[static_cast<std::size_t>(y) * image.x1 + x] =
          detail::Argb(255, sample(image.comps[0].data[i]), sample(image.comps[1].data[i]),
                       sample(image.comps[2].data[i]));
    }
  }
  return pic;
}

}  // namespace plat::image
