#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <cstring>

#include <jerror.h>
#include <jpeglib.h>

#include "platform/image/image.h"
#include "platform/image/image_detail.h"

// libjpeg reports fatal errors through a callback that must not return; the
// documented way out is longjmp back to a setjmp. That jump stays inside
// StartJpeg or ReadJpegRows, C-style functions whose frames hold no object
// with a destructor; everything C++ happens around them.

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

// Block visits all the scans of a picture may make. Each scan of a
// progressive picture visits every block of its components, whether it
// holds data for them or not (an AC refinement scan walks each block's 63
// coefficients), so a file repeating a scan thousands of times decodes for
// minutes. This many take under a second; a picture of the largest side in
// three full components still gets twenty passes over its blocks, more than
// encoders write (a common progression makes fourteen).
constexpr std::uint64_t kMaxBlockVisits = std::uint64_t{16} << 20;

struct ScanCounter {
  jpeg_progress_mgr pub;  // first, so the library's pointer is ours too
  int scan;               // the last scan counted
  std::uint64_t visits;
};

// Called before each piece of input is decoded; counts each scan's blocks
// when it starts and ends decoding once they pass the bound.
void OnProgress(j_common_ptr common) {
  auto* cinfo = reinterpret_cast<j_decompress_ptr>(common);
  auto* counter = reinterpret_cast<ScanCounter*>(cinfo->progress);
  if (cinfo->input_scan_number == counter->scan) return;
  counter->scan = cinfo->input_scan_number;
  for (int i = 0; i < cinfo->comps_in_scan; ++i) {
    const jpeg_component_info& c = *cinfo->cur_comp_info[i];
    counter->visits += std::uint64_t{c.width_in_blocks} * c.height_in_blocks;
  }
  if (counter->visits > kMaxBlockVisits) {
    auto* err = reinterpret_cast<ErrorManager*>(cinfo->err);
    std::snprintf(err->message, sizeof err->message, "too many scans for the picture's size");
    std::longjmp(err->jump, 1);
  }
}

enum Status { kOk, kFailed, kTooLarge, kTooShort };

// Even a picture of one flat colour takes a few bits per 8 x 8 block; a file
// with less than a byte per this many pixels cannot hold what its header
// claims, and decoding it would only fill a large picture from nothing.
constexpr unsigned long long kMaxPixelsPerByte = 2048;

// Enough for a progressive picture of kMaxShownSide squared in full colour.
constexpr std::uint64_t kMaxWorkingMemory = std::uint64_t{112} << 20;

// One decompression in two steps, between which the caller allocates the
// picture the rows are decoded into.
struct JpegRead {
  jpeg_decompress_struct cinfo;
  ErrorManager err;
  ScanCounter scans;
  bool live;   // cinfo is created and not yet destroyed
  bool cmyk;
  bool adobe;  // an Adobe marker: CMYK values are stored inverted
};

void Finish(JpegRead* r) {
  if (r->live) jpeg_destroy_decompress(&r->cinfo);
  r->live = false;
}

// Reads the header, checks the claimed size and starts decompressing.
Status StartJpeg(const unsigned char* data, unsigned long size, JpegRead* r) {
  r->cinfo.err = jpeg_std_error(&r->err.pub);
  r->err.pub.error_exit = OnError;
  r->err.pub.emit_message = OnMessage;
  r->err.pub.output_message = OnOutput;
  r->err.truncated = false;
  r->live = false;
  if (setjmp(r->err.jump)) {
    Finish(r);
    return kFailed;
  }
  jpeg_create_decompress(&r->cinfo);
  r->live = true;
  r->scans.pub.progress_monitor = OnProgress;
  r->scans.scan = 0;
  r->scans.visits = 0;
  r->cinfo.progress = &r->scans.pub;
  jpeg_mem_src(&r->cinfo, data, size);
  jpeg_read_header(&r->cinfo, TRUE);
  if (!detail::CheckSize(r->cinfo.image_width, r->cinfo.image_height, nullptr)) return kTooLarge;
  const unsigned long long pixels =
      static_cast<unsigned long long>(r->cinfo.image_width) * static_cast<unsigned long long>(r->cinfo.image_height);
  if (pixels / kMaxPixelsPerByte > size) return kTooShort;
  // The picture and the library's own working memory (the whole-picture
  // coefficient buffers of a progressive picture) stay within the input's
  // bound; past it decoding fails.
  std::uint64_t working = 0;
  if (r->cinfo.progressive_mode) {
    for (int i = 0; i < r->cinfo.num_components; ++i) {
      const jpeg_component_info& c = r->cinfo.comp_info[i];
      working += std::uint64_t{c.width_in_blocks + static_cast<JDIMENSION>(c.h_samp_factor)} *
                 (c.height_in_blocks + static_cast<JDIMENSION>(c.v_samp_factor)) * DCTSIZE2 * sizeof(JCOEF);
    }
  }
  const std::uint64_t bound = detail::MemoryBound(size), picture = 4 * pixels;
  if (picture + working >= bound) return kTooShort;
  r->cinfo.mem->max_memory_to_use = static_cast<long>(std::min(kMaxWorkingMemory, bound - picture));
  r->cmyk = r->cinfo.jpeg_color_space == JCS_CMYK || r->cinfo.jpeg_color_space == JCS_YCCK;
  r->adobe = r->cinfo.saw_Adobe_marker;
  r->cinfo.out_color_space = r->cmyk ? JCS_CMYK : JCS_EXT_BGRA;
  jpeg_start_decompress(&r->cinfo);
  return kOk;
}

// Decodes the rows into `pixels`, 4 bytes per pixel (B, G, R, A or C, M, Y, K).
Status ReadJpegRows(JpegRead* r, unsigned char* pixels) {
  if (setjmp(r->err.jump)) {
    Finish(r);
    return kFailed;
  }
  jpeg_decompress_struct& cinfo = r->cinfo;
  while (cinfo.output_scanline < cinfo.output_height) {
    JSAMPROW row = pixels + static_cast<std::size_t>(cinfo.output_scanline) * cinfo.output_width * 4;
    jpeg_read_scanlines(&cinfo, &row, 1);
  }
  jpeg_finish_decompress(&cinfo);
  Finish(r);
  return r->err.truncated ? kFailed : kOk;
}

struct FinishGuard {
  JpegRead* r;
  ~FinishGuard() { Finish(r); }
};

}  // namespace

std::optional<Picture> DecodeJpeg(std::span<const std::uint8_t> data, Error* error) {
  using detail::Fail;
  if (DetectFormat(data) != Format::Jpeg) return Fail(error, Failure::Malformed, "not a JPEG picture");
  JpegRead r{};
  FinishGuard guard{&r};
  Status status = StartJpeg(data.data(), static_cast<unsigned long>(data.size()), &r);
  std::optional<Picture> pic;
  if (status == kOk) {
    // The rows are decoded straight into the picture and turned into its
    // pixels in place.
    pic = detail::MakePicture(static_cast<int>(r.cinfo.output_width), static_cast<int>(r.cinfo.output_height),
                              Format::Jpeg);
    pic->source.bitsPerPixel = 8 * r.cinfo.num_components;
    status = ReadJpegRows(&r, reinterpret_cast<unsigned char*>(pic->pixels.data()));
  }
  switch (status) {
    case kOk: break;
    case kFailed: return Fail(error, Failure::Malformed, std::string("JPEG: ") + r.err.message);
    case kTooLarge: return Fail(error, Failure::Unsupported, "JPEG picture is too large");
    case kTooShort: return Fail(error, Failure::Malformed, "JPEG: too little data for the picture's size");
  }
  for (std::uint32_t& out : pic->pixels) {
    std::uint8_t p[4];
    std::memcpy(p, &out, 4);
    if (!r.cmyk) {
      out = detail::Argb(255, p[2], p[1], p[0]);
    } else {
      // Ink amounts to light; Adobe files store them inverted.
      const auto light = [&](unsigned v) { return r.adobe ? v : 255 - v; };
      const unsigned k = light(p[3]);
      out = detail::Argb(255, light(p[0]) * k / 255, light(p[1]) * k / 255, light(p[2]) * k / 255);
    }
  }
  return pic;
}

}  // namespace plat::image
