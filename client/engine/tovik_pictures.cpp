/*
 * Turns picture files held in memory into textures, and saves the back buffer as a picture file.
 * Loading picks a decoder by the first bytes, copies the pixels row by row into a managed 32-bit
 * texture and wraps it for the engine. A failed load sets the error text and leaves the result
 * null, while a failed screenshot is silent.
 */
#include <cstring>
#include <span>

#include "client/engine/tovik_impl.h"
#include "client/engine/tovik_texture.h"
#include "platform/fs/fs.h"
#include "platform/image/image.h"

using plat::gfx::Format;
using plat::gfx::Pool;
using plat::gfx::Result;

namespace {

constexpr uint8_t kJ2kStart[] = {0xFF, 0x4F, 0xFF, 0x51};
constexpr uint8_t kJp2Signature[] = {0x00, 0x00, 0x00, 0x0C, 0x6A, 0x50, 0x20, 0x20};

// The size is compared first, so data shorter than the prefix isn't read past its end.
bool StartsWith(std::span<const uint8_t> data, std::span<const uint8_t> prefix) {
  return data.size() >= prefix.size() && std::memcmp(data.data(), prefix.data(), prefix.size()) == 0;
}

}  // namespace

// JPEG 2000 code-streams and JP2 files take only three 8-bit sRGB components
// and are drawn opaque; BMP, PNG and JPEG pictures keep their alpha. DDS files
// are not read.
void TTovikImpl::Texture_FromMemory(const void* Data, int Size, bool Mipmaps, TovikTexturePtr& Tex) {
  // Cleared before any check, so each early return leaves the caller with null and not an old
  // texture.
  Tex.reset();
  if (!Data || Size <= 0) {
    SetError("Can't create texture");
    return;
  }
  std::span<const uint8_t> data(static_cast<const uint8_t*>(Data), static_cast<size_t>(Size));
  bool jpeg2000 = StartsWith(data, kJ2kStart) || StartsWith(data, kJp2Signature);
  plat::image::Error error;
  std::optional<plat::image::Picture> picture =
      jpeg2000 ? plat::image::DecodeJpeg2000(data, &error) : plat::image::Decode(data, &error);
  if (!picture) {
    if (jpeg2000)
      SetError(error.kind == plat::image::Failure::Unsupported ? "Unsupported  JPEG2000 image"
                                                                : "Cannot load JPEG2000 image");
    else
      SetError("Can't create texture");
    return;
  }
  std::shared_ptr<plat::gfx::Texture> tex;
  // A level count of 0 asks for the full mipmap chain, 1 for the top level only.
  if (!Device || Device->CreateTexture(picture->width, picture->height, Mipmaps ? 0 : 1, false, Format::A8R8G8B8,
                                       Pool::Managed, tex) != Result::Ok) {
    SetError("Can't create texture");
    return;
  }
  plat::gfx::LockedRect locked = tex->Lock(nullptr, false);
  if (!locked.bits) {
    SetError("Can't lock texture");
    return;
  }
  for (int y = 0; y < picture->height; ++y) {
    // Pitch is counted in bytes and may exceed the row's pixels, while the source rows are packed.
    // A picture 3 pixels wide has 12-byte source rows, though its texture rows may be longer.
    uint32_t* row = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(locked.bits) + static_cast<size_t>(y) * locked.pitch);
    const uint32_t* src = picture->pixels.data() + static_cast<size_t>(y) * picture->width;
    // Forces full alpha for JPEG 2000: 0x00123456 becomes 0xFF123456.
    for (int x = 0; x < picture->width; ++x) row[x] = jpeg2000 ? (src[x] | 0xFF000000u) : src[x];
  }
  tex->Unlock();
  // The smaller levels are computed from the top one, so it must be filled and unlocked first.
  if (Mipmaps) tex->GenerateMipSubLevels();
  Tex = std::make_shared<TTexture>(weak_from_this(), tex, tex->Width(), tex->Height());
}

void TTovikImpl::SaveScreenshot(const std::string& FileName) { SaveScreenshotAs(FileName, 0); }

// Only the BMP form (file format 0) is written; it holds the back buffer in
// 24 bits.
void TTovikImpl::SaveScreenshotAs(const std::string& FileName, int FileFormat) {
  if (FileName.empty() || !Device || FileFormat != 0) return;
  plat::image::Picture picture;
  if (Device->ReadBackBuffer(picture.pixels, picture.width, picture.height) != Result::Ok) return;
  plat::image::WriteBmpFile(plat::fs::Resolve(FileName), picture, plat::image::BmpDepth::Rgb24);
}
