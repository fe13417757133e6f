#pragma once

#include <cstdint>
#include <memory>

// Direct3D format numbers of the surfaces that hold library images.
inline constexpr int kFormatX1R5G5B5 = 24;
inline constexpr int kFormatA1R5G5B5 = 25;
inline constexpr int kFormatA4R4G4B4 = 26;

// The surface of one library image: a managed texture without drawing canvas
// that the library fills once, right after creating it, and that drawing code
// then uses as a source.
class IImageTexture {
 public:
  virtual ~IImageTexture() = default;
  virtual int Width() const = 0;
  virtual int Height() const = 0;
  virtual int Format() const = 0;  // Direct3D format number
  // Locks the whole surface for new contents (all zero until written): the
  // first row, and in `pitch` the bytes from one row to the next. nullptr
  // when the lock fails.
  virtual uint8_t* LockForWrite(int& pitch) = 0;
  // As LockForWrite, for a caller that writes every pixel of every row: the
  // bits start undefined (no time goes into clearing them).
  virtual uint8_t* LockWhole(int& pitch) { return LockForWrite(pitch); }
  virtual void Unlock() = 0;
};

// Makes the surfaces of library images; the engine's texture code implements
// it.
class IImageTextureFactory {
 public:
  virtual ~IImageTextureFactory() = default;
  // An active W x H texture in the Direct3D format `format`, in the managed
  // pool; nullptr when the surface is not ready.
  virtual std::unique_ptr<IImageTexture> CreateTexture(int W, int H, int format) = 0;
};

// nullptr when W <= 1 or H <= 1 (or without a factory); otherwise the
// factory's texture.
std::unique_ptr<IImageTexture> CreateImageTexture(IImageTextureFactory* factory, uint16_t W, uint16_t H, int Format);
