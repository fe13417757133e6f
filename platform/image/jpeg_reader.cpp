#include <csetjmp>
#include <cstdio>
#include <cstdlib>

#include <jerror.h>
#include <jpeglib.h>

#include "platform/image/image.h"
#include "platform/image/image_detail.h"

// libjpeg reports fatal errors through a callback that must not return; the
// documented way out is longjmp back to a setjmp. That jump stays inside
// DecodeJpegRaw, a C-style function whose frame holds no object with a
// destructor, and everything C++ happens after it has returned.

namespace plat::image {

namespace {

struct ErrorManager {
  jpeg_error_mgr pub;  // first, so the library's pointer is ours too
  std::jmp_buf jump;
  bool truncated;
  char message[JMSG_LENGTH_MAX];
};

void OnError(j_common_ptr cinfo) {
  auto* err = reinterpret_cast<ErrorManager*>(cinfo->err);
  (*cinfo->err->format_message)(cinfo, err->message);
  std::longjmp(err->jump, 1);
}

// Warnings about data that ends early count as errors: the library would
// otherwise fill the missing rows with grey. Nothing is ever printed.
void OnMessage(j_common_ptr cinfo, int level) {
  auto* err = reinterpret_cast<ErrorManager*>(cinfo->err);
  const int code = cinfo->err->msg_code;
  if (level < 0 && !err->truncated && (code == JWRN_JPEG_EOF || code == JWRN_HIT_MARKER)) {
    (*cinfo->err->format_message)(cinfo, err->message);
    err->truncated = true;
  }
}

void OnOutput(j_common_ptr) {}

enum RawStatus { kRawOk, kRawFailed, kRawTooLarge, kRawNoMemory, kRawTooShort };

// Even a picture of one flat colour takes a few bits per 8 x 8 block; a file
// with less than a byte per this many pixels cannot hold what its header
// claims, and decoding it would only fill a large picture from nothing.
constexpr unsigned long long kMaxPixelsPerByte = 2048;

// Enough for a progressive picture of kMaxShownSide squared in full colour.
constexpr long kMaxWorkingMemory = 112L << 20;

struct RawJpeg {
  unsigned char* pixels;  // malloc'd; 4 bytes per pixel (B, G, R, A or C, M, Y, K)
  unsigned width;
  unsigned height;
  int components;         // as stored
  bool cmyk;
  bool adobe;             // an Adobe marker: CMYK values are stored inverted
};

RawStatus DecodeJpegRaw(const unsigned char* data, unsigned long size, ErrorManager* err, RawJpeg* out) {
  jpeg_decompress_struct cinfo;
  cinfo.err = jpeg_std_error(&err->pub);
  err->pub.error_exit = OnError;
  err->pub.emit_message = OnMessage;
  err->pub.output_message = OnOutput;
  err->truncated = false;
  out->pixels = nullptr;
  if (setjmp(err->jump)) {
    jpeg_destroy_decompress(&cinfo);
    std::free(out->pixels);
    out->pixels = nullptr;
    return kRawFailed;
  }
  jpeg_create_decompress(&cinfo);
  jpeg_mem_src(&cinfo, data, size);
  jpeg_read_header(&cinfo, TRUE);
  const unsigned long long pixels =
      static_cast<unsigned long long>(cinfo.image_width) * static_cast<unsigned long long>(cinfo.image_height);
  if (!detail::CheckSize(cinfo.image_width, cinfo.image_height, nullptr)) {
    jpeg_destroy_decompress(&cinfo);
    return kRawTooLarge;
  }
  if (pixels / kMaxPixelsPerByte > size) {
    jpeg_destroy_decompress(&cinfo);
    return kRawTooShort;
  }
  // The library's own working memory (whole-picture coefficient buffers of
  // progressive pictures) is bounded too; past it decoding fails.
  cinfo.mem->max_memory_to_use = kMaxWorkingMemory;
  out->cmyk = cinfo.jpeg_color_space == JCS_CMYK || cinfo.jpeg_color_space == JCS_YCCK;
  out->adobe = cinfo.saw_Adobe_marker;
  out->components = cinfo.num_components;
  cinfo.out_color_space = out->cmyk ? JCS_CMYK : JCS_EXT_BGRA;
  jpeg_start_decompress(&cinfo);
  out->width = cinfo.output_width;
  out->height = cinfo.output_height;
  out->pixels = static_cast<unsigned char*>(std::malloc(static_cast<std::size_t>(pixels) * 4));
  if (!out->pixels) {
    jpeg_destroy_decompress(&cinfo);
    return kRawNoMemory;
  }
  while (cinfo.output_scanline < cinfo.output_height) {
    JSAMPROW row = out->pixels + static_cast<std::size_t>(cinfo.output_scanline) * cinfo.output_width * 4;
    jpeg_read_scanlines(&cinfo, &row, 1);
  }
  jpeg_finish_decompress(&cinfo);
  jpeg_destroy_decompress(&cinfo);
  if (err->truncated) {
    std::free(out->pixels);
    out->pixels = nullptr;
    return kRawFailed;
  }
  return kRawOk;
}

struct FreeGuard {
  unsigned char* p;
  ~FreeGuard() { std::free(p); }
};

}  // namespace

std::optional<Picture> DecodeJpeg(std::span<const std::uint8_t> data, Error* error) {
  using detail::Fail;
  if (DetectFormat(data) != Format::Jpeg) return Fail(error, Failure::Malformed, "not a JPEG picture");
  ErrorManager err{};
  RawJpeg raw{};
  const RawStatus status = DecodeJpegRaw(data.data(), static_cast<unsigned long>(data.size()), &err, &raw);
  FreeGuard guard{raw.pixels};
  switch (status) {
    case kRawOk: break;
    case kRawFailed: return Fail(error, Failure::Malformed, std::string("JPEG: ") + err.message);
    case kRawTooLarge: return Fail(error, Failure::Unsupported, "JPEG picture is too large");
    case kRawNoMemory: return Fail(error, Failure::Unsupported, "JPEG picture does not fit in memory");
    case kRawTooShort: return Fail(error, Failure::Malformed, "JPEG: too little data for the picture's size");
  }
  if (!detail::CheckSize(raw.width, raw.height, error)) return std::nullopt;

  Picture pic = detail::MakePicture(static_cast<int>(raw.width), static_cast<int>(raw.height), Format::Jpeg);
  pic.source.bitsPerPixel = 8 * raw.components;
  const unsigned char* p = raw.pixels;
  for (std::uint32_t& out : pic.pixels) {
    if (!raw.cmyk) {
      out = detail::Argb(255, p[2], p[1], p[0]);
    } else {
      // Ink amounts to light; Adobe files store them inverted.
      const auto light = [&](unsigned v) { return raw.adobe ? v : 255 - v; };
      const unsigned k = light(p[3]);
      out = detail::Argb(255, light(p[0]) * k / 255, light(p[1]) * k / 255, light(p[2]) * k / 255);
    }
    p += 4;
  }
  return pic;
}

}  // namespace plat::image
