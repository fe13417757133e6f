#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>

#include "client/engine/geometry.h"
#include "client/engine/image_texture.h"
#include "client/engine/tovik_engine.h"
#include "platform/font/font.h"

class TDXCanvas;

inline constexpr int kFormatA8R8G8B8 = 21;
inline constexpr int kFormatR5G6B5 = 23;

// Black is the transparent key of text pictures; black text is drawn in this.
inline constexpr uint32_t kTextBlack = 0x050505;

// The result of TDXTexture::Lock.
struct TLockInfo {
  void* Bits = nullptr;  // pixel (0, 0)
  int32_t Pitch = 0;     // bytes from one row to the next
  uint8_t PixelIndex = 11;  // FormatIndex of Format
};

// Fetches the engine into the texture unit's reference; every surface is
// created through it.
void BindTextureEngine();
// Drops that reference (engine close).
void UnbindTextureEngine();
// The device surfaces are made on now; nullptr when there is none.
plat::gfx::Device* TextureDevice();
// Limits drawing and clearing to R of the current target (nullptr: all of it).
void ClipTarget(const TRect* R);
// Clears the current target, within the clip, to Color (A8R8G8B8).
void ClearTarget(uint32_t Color);

// A picture and drawing surface: one engine texture of a chosen size, format
// and pool, kept through device loss, with CPU pixel access and the draw
// operations, which draw onto the engine's current target through Canvas.
class TDXTexture {
 public:
  explicit TDXTexture(TDXCanvas* Canvas);
  virtual ~TDXTexture();
  TDXTexture(const TDXTexture&) = delete;
  TDXTexture& operator=(const TDXTexture&) = delete;

  TovikTexturePtr EngineTexture;
  int32_t Width = 0;
  int32_t Height = 0;
  int32_t PatternWidth = 0;
  int32_t PatternHeight = 0;
  int32_t Format = kFormatA1R5G5B5;
  uint8_t Kind = 0;  // 0 managed, 4 system memory, other default pool
  bool Active = false;
  TDXCanvas* Canvas;
  uint8_t State = 0;  // 0 no surface, 1 active, 2 lost, 3 failed

  virtual bool CreateSurface();
  virtual void ReleaseSurface();
  virtual void DeviceLost();
  virtual void DeviceRestored();
  virtual TRect GetClientRect() const { return TRect{0, 0, Width, Height}; }
  virtual int GetWidth() const { return Width; }
  virtual int GetHeight() const { return Height; }
  virtual bool SetActive(bool Value);

  void SetSize(TPoint P) { Width = P.X, Height = P.Y; }
  void SetPatternSize(TPoint P) { PatternWidth = P.X, PatternHeight = P.Y; }
  void SetFormat(int F) { Format = F; }
  void SetKind(uint8_t K) { Kind = K; }
  bool IsReady() const;
  int CreationMode() const;
  // The device texture of EngineTexture, or nullptr.
  std::shared_ptr<plat::gfx::Texture> D3DTexture() const;

  // Pixel access on level 0. Mode 1 locks read-only; mode 2 locks for new
  // contents, all zero until written; mode 3 for new contents the caller
  // writes in full (the bits start undefined).
  bool Lock(uint8_t Mode, TLockInfo& Info);
  bool Unlock();
  uint32_t GetPixel(int X, int Y);
  void SetPixel(int X, int Y, uint32_t Color);
  // Zeroes the pixels; only those written since the last Clear go to the card.
  bool Clear();
  void Fill(uint32_t Color);
  void FillSpan(int X, int Y, int Len, uint32_t Color);
  void CopyTransparent(int X, int Y, TDXTexture* Source, const TRect& SrcRect);
  // Makes the texture from a BMP file's bytes; false when they are not one.
  bool LoadFromBitmapStream(std::span<const uint8_t> Stream);
  // A cached picture of Text with a 1-pixel outline (owned by the label cache).
  TDXTexture* GetTextTexture(const std::u16string& Text, int TextColor, int OutlineColor);

  // Drawing onto the current target through Canvas.
  void Draw(int X, int Y, const TRect& SrcRect, TDXTexture* Source, bool Transparent);
  void DrawColored(int X, int Y, const TRect& SrcRect, TDXTexture* Source, uint32_t Color, int Blend);
  void DrawBlended(int X, int Y, const TRect& SrcRect, TDXTexture* Source, int Blend);
  void DrawScaled(TDXTexture* Source, uint32_t Color, float X, float Y, float HotX, float HotY, float ScaleX,
                  float ScaleY, int Blend);
  void StretchDraw(const TRect& DestRect, const TRect& SrcRect, TDXTexture* Source, bool Transparent);
  void StretchDrawColored(const TRect& DestRect, const TRect& SrcRect, TDXTexture* Source, uint32_t Color,
                          int Blend);
  // R holds X, Y, width and height.
  void FrameRect(const TRect& R, uint32_t Color);
  void FillRect(const TRect& R, uint32_t Color);
  void FrameRect4(int X1, int Y1, int X2, int Y2, uint32_t Color);
  // R is Left, Top, Right, Bottom; drawn even without a canvas.
  void FillRectAlpha(const TRect& R, uint32_t Color, uint8_t Alpha);

  // Text (GBK strings or wide ones); UseGdi picks the cached text pictures
  // over the glyph atlas.
  void TextOut(int X, int Y, const std::string& Text, uint32_t Color, bool UseGdi);
  void TextOutW(int X, int Y, uint32_t Color, const std::u16string& Text, bool UseGdi);
  void TextOutAlphaW(int X, int Y, const std::u16string& Text, uint32_t Color, uint8_t Alpha, bool UseGdi);
  void TextOutBordered(int X, int Y, const std::string& Text, uint32_t TextColor, uint32_t UnusedColor, bool UseGdi);
  void TextOutBorderedW(int X, int Y, uint32_t TextColor, uint32_t UnusedColor, const std::u16string& Text,
                        bool UseGdi);
  void TextOutBorderedEx(int X, int Y, const std::string& Text, uint8_t Alpha, uint32_t TextColor,
                         uint32_t OutlineColor, bool UseGdi);
  void TextOutBorderedAlphaW(int X, int Y, const std::u16string& Text, uint32_t TextColor, uint32_t OutlineColor,
                             uint8_t Alpha, bool UseGdi);

 protected:
  void SetState(int Operation);

 private:
  // Locks Area of level 0 for writing.
  bool LockArea(const TRect& Area, TLockInfo& Info);
  // Notes Area of the device texture Tex as written since the last Clear.
  void NoteWritten(const std::shared_ptr<plat::gfx::Texture>& Tex, const TRect& Area);

  std::shared_ptr<plat::gfx::Texture> locked_;
  // The device texture last cleared, and the bounds of what was written into
  // it since (Left >= Right: nothing).
  std::weak_ptr<plat::gfx::Texture> cleared_;
  TRect written_{};
};

// A texture whose surface is an engine render target.
class TDXRenderTargetTexture : public TDXTexture {
 public:
  explicit TDXRenderTargetTexture(TDXCanvas* Canvas) : TDXTexture(Canvas) {}
  ~TDXRenderTargetTexture() override;

  TovikTargetPtr Target;

  bool CreateSurface() override;
  void ReleaseSurface() override;
  void DeviceLost() override;
  void DeviceRestored() override;
  bool SetActive(bool Value) override;
};

// The text-picture converters: a 32-bit text bitmap (black background) into
// a managed A8R8G8B8 engine texture of power-of-two size, set as Target's
// EngineTexture. False when no texture could be made.
bool TextBitmapToTexture32(const plat::font::Bitmap& Bitmap, TDXTexture& Target);
bool TextBitmapToTexture4444(const plat::font::Bitmap& Bitmap, TDXTexture& Target);

// Text in OutlineColor at the four neighbours of (1, 1), then in TextColor at
// (1, 1), on a black bitmap ExtraWidth wider and 2 higher than the text;
// colours in TColor order.
plat::font::Bitmap OutlinedTextBitmap(const plat::font::Font& Font, const std::string& Text, uint32_t TextColor,
                                      uint32_t OutlineColor, int ExtraWidth);
