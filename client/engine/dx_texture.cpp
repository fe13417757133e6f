/*
 * Puts lockable, drawable textures on one engine reference shared by the whole unit; until
 * BindTextureEngine sets it, no surface can be created. SetState creates and drops a plain
 * texture's surface as it is switched on or off and as the device is lost and restored. Pixel
 * access goes through Lock or LockArea, one lock at a time, and both note what was written so that
 * Clear zeroes no more than needed. Most drawing is handed to the texture's Canvas and does
 * nothing without one. Text pictures start as font bitmaps and end as engine textures in a label
 * cache. Render-target textures bypass SetState and hold a Target instead.
 */
#include "client/engine/dx_texture.h"

#include <algorithm>
#include <bit>
#include <cstring>

#include "client/engine/blend_codes.h"
#include "client/engine/draw_canvas.h"
#include "client/engine/image_font.h"
#include "client/engine/pixel_formats.h"
#include "platform/image/image.h"

namespace {

// The texture unit's engine.
TovikEnginePtr g_engine;

// 5-6-5 to 1-5-5-5; black becomes transparent.
uint16_t Rgb565To1555(uint16_t v) {
  uint16_t out;
  Row565To1555(&v, &out, 1);
  return out;
}

}  // namespace

void BindTextureEngine() { CreateEngine(kTovikVersion, g_engine); }
void UnbindTextureEngine() { g_engine.reset(); }
plat::gfx::Device* TextureDevice() { return g_engine ? g_engine->GetDevice() : nullptr; }

// Null passes an all-zero rectangle, so a real R is kept from ever having a zero size: {10, 10,
// 10, 30} goes on as 1 wide and 20 high.
void ClipTarget(const TRect* R) {
  if (!g_engine) return;
  if (R) g_engine->SetClipRect(R->Left, R->Top, std::max(R->Right - R->Left, 1), std::max(R->Bottom - R->Top, 1));
  else g_engine->SetClipRect(0, 0, 0, 0);
}

void ClearTarget(uint32_t Color) {
  if (!g_engine) return;
  // Quads still waiting in the batch belong before the clear; flushed later, they would be drawn
  // over the cleared target.
  g_engine->FlushBatch(false);
  g_engine->Gfx_ClearTarget(Color);
}

TDXTexture::TDXTexture(TDXCanvas* Canvas) : Canvas(Canvas) {}

TDXTexture::~TDXTexture() {
  Active = false;
  if (locked_) locked_->Unlock();
  // Only the reference goes: a draw still batched keeps the surface alive
  // until it is flushed.
  EngineTexture.reset();
}

// The result is a counted reference, null without a surface. TImageSurfacePool compares the count
// with 2 (the engine texture's and this one), so an extra reference kept here would stop surfaces
// from being pooled.
std::shared_ptr<plat::gfx::Texture> TDXTexture::D3DTexture() const {
  std::shared_ptr<plat::gfx::Texture> tex;
  if (EngineTexture) EngineTexture->GetD3DTexture(tex);
  return tex;
}

int TDXTexture::CreationMode() const {
  if (Kind == 0) return 1;
  if (Kind == 4) return 2;
  return 0;
}

// An engine texture without a device texture counts as failure and is dropped. On success Width
// and Height become the sizes the engine reports, so a surface made again after a device loss asks
// for those, not for the sizes first set.
bool TDXTexture::CreateSurface() {
  EngineTexture.reset();
  if (g_engine) g_engine->CreateTextureEx(Width, Height, Format, CreationMode(), EngineTexture);
  if (!EngineTexture || !D3DTexture()) {
    EngineTexture.reset();
    return false;
  }
  Width = EngineTexture->Width(false);
  Height = EngineTexture->Height(false);
  return true;
}

void TDXTexture::ReleaseSurface() {
  // Emptying the engine texture takes the device texture from everyone who shares it, unlike the
  // destructor, which lets go of its own reference only.
  if (EngineTexture) EngineTexture->SetD3DTexture(nullptr);
  EngineTexture.reset();
}

// State is 0 without a surface, 1 with one, 2 when a device loss took it and 3 when making it
// again failed. A failed first creation stays at 0. For example, a texture of Kind 1 goes from 1
// to 2 on DeviceLost, then to 1 or 3 on DeviceRestored; from 3, another DeviceRestored or
// SetActive(true) tries again.
void TDXTexture::SetState(int Operation) {
  switch (Operation) {
    case 0:
      if (State == 1) ReleaseSurface();
      State = 0;
      break;
    case 1:
      if (State == 0 || State == 3) {
        if (CreateSurface()) State = 1;
      } else if (State == 2) {
        State = CreateSurface() ? 1 : 3;
      }
      break;
    case 2:
      // Textures of Kind 0 keep their surface and stay in state 1 through a device loss.
      if (State == 1 && Kind != 0) {
        ReleaseSurface();
        State = 2;
      }
      break;
  }
}

bool TDXTexture::SetActive(bool Value) {
  SetState(Value ? 1 : 0);
  Active = State == 1;
  return Active;
}

void TDXTexture::DeviceLost() { SetState(2); }
void TDXTexture::DeviceRestored() { SetState(1); }

bool TDXTexture::IsReady() const { return EngineTexture && State == 1 && D3DTexture(); }

// Mode 0 locks for writing, 1 for reading, and 2 or 3 replace the whole contents. Modes other than
// 1 mark the whole surface as written, however little the caller changes. Fails while another lock
// is held. PixelIndex comes from the Format field, which can differ from the surface's real
// format; SurfaceIndex gives the latter.
bool TDXTexture::Lock(uint8_t Mode, TLockInfo& Info) {
  auto tex = D3DTexture();
  if (!tex || locked_) return false;
  plat::gfx::LockedRect r = Mode >= 2 ? tex->LockReplace(Mode == 2) : tex->Lock(nullptr, Mode == 1);
  if (!r.bits) return false;
  // Keeping the texture itself means Unlock reaches the one that was locked even if EngineTexture
  // is replaced in between.
  locked_ = tex;
  Info.Bits = r.bits;
  Info.Pitch = r.pitch;
  Info.PixelIndex = FormatIndex(Format);
  if (Mode != 1) NoteWritten(tex, TRect{0, 0, tex->Width(), tex->Height()});
  return true;
}

// Info.Bits points at Area's top left corner, not the surface's, so callers count rows and columns
// from 0 within Area.
bool TDXTexture::LockArea(const TRect& Area, TLockInfo& Info) {
  auto tex = D3DTexture();
  if (!tex || locked_) return false;
  const plat::gfx::Rect area{Area.Left, Area.Top, Area.Right, Area.Bottom};
  plat::gfx::LockedRect r = tex->Lock(&area, false);
  if (!r.bits) return false;
  locked_ = tex;
  Info.Bits = r.bits;
  Info.Pitch = r.pitch;
  Info.PixelIndex = FormatIndex(Format);
  NoteWritten(tex, Area);
  return true;
}

// Grows one box around everything written since the last Clear: {0, 0, 10, 10} followed by {50,
// 20, 60, 40} gives {0, 0, 60, 40}. The comparison with cleared_ keeps a box from being applied to
// a different surface.
void TDXTexture::NoteWritten(const std::shared_ptr<plat::gfx::Texture>& Tex, const TRect& Area) {
  if (Tex != cleared_.lock()) return;  // not cleared yet: a Clear takes all of it
  if (written_.Left >= written_.Right) {
    written_ = Area;
    return;
  }
  written_ = TRect{std::min(written_.Left, Area.Left), std::min(written_.Top, Area.Top),
                   std::max(written_.Right, Area.Right), std::max(written_.Bottom, Area.Bottom)};
}

bool TDXTexture::Unlock() {
  if (!locked_) return false;
  bool ok = locked_->Unlock() == plat::gfx::Result::Ok;
  // The reference goes even when unlocking failed, since Lock and LockArea refuse to work while it
  // is set.
  locked_.reset();
  return ok;
}

namespace {

// The pixel-format index of the surface's real format (what Lock hands out).
uint8_t SurfaceIndex(TDXTexture& T) {
  auto tex = T.D3DTexture();
  return tex ? FormatIndex(static_cast<int>(tex->GetFormat())) : kPixelNone;
}

uint8_t* PixelAddress(const TLockInfo& Info, int X, int Y, uint8_t Index) {
  return static_cast<uint8_t*>(Info.Bits) + static_cast<ptrdiff_t>(Y) * Info.Pitch + X * PixelBytes(Index);
}

}  // namespace

// Returns the colour in TColor order. Points outside the texture and failed locks give 0, which a
// caller can't tell from a pixel that holds 0. Both Width and Height and the real surface are
// checked because the two sizes may differ.
uint32_t TDXTexture::GetPixel(int X, int Y) {
  if (X < 0 || Y < 0 || X >= Width || Y >= Height) return 0;
  uint8_t index = SurfaceIndex(*this);
  auto tex = D3DTexture();
  if (!tex || X >= tex->Width() || Y >= tex->Height()) return 0;
  TLockInfo info;
  if (!Lock(1, info)) return 0;
  uint32_t c = index == kPixelNone ? 0 : SwapRedBlue(ReadPixel(PixelAddress(info, X, Y, index), index));
  Unlock();
  return c;
}

void TDXTexture::SetPixel(int X, int Y, uint32_t Color) { FillSpan(X, Y, X >= 0 ? 1 : 0, Color); }

// Zeroes the whole surface the first time and afterwards only the box noted since the last Clear;
// with nothing noted it succeeds without locking. This relies on pixels being written through Lock
// or LockArea: changes made another way are not in the box.
bool TDXTexture::Clear() {
  if (!IsReady()) return false;
  auto tex = D3DTexture();
  const TRect all{0, 0, tex->Width(), tex->Height()};
  const TRect area = tex == cleared_.lock() ? written_ : all;
  if (area.Left >= area.Right || area.Top >= area.Bottom) return true;
  TLockInfo info;
  if (!LockArea(area, info)) return false;
  const size_t rowBytes = static_cast<size_t>(area.Right - area.Left) * plat::gfx::BytesPerPixel(tex->GetFormat());
  for (int y = 0; y < area.Bottom - area.Top; ++y)
    std::memset(static_cast<uint8_t*>(info.Bits) + static_cast<ptrdiff_t>(y) * info.Pitch, 0, rowBytes);
  Unlock();
  // This must follow LockArea, which notes the area it locks; resetting the box earlier would
  // leave the area just zeroed marked as written.
  cleared_ = tex;
  written_ = TRect{};
  return true;
}

// Every row is a FillSpan with its own lock and unlock.
void TDXTexture::Fill(uint32_t Color) {
  auto tex = D3DTexture();
  if (!tex) return;
  for (int y = 0; y < std::min(Height, tex->Height()); ++y) FillSpan(0, y, Width, Color);
}

// Writes one row of opaque pixels, clipped to both the stated size and the real surface. A
// negative X shortens the span: X -3 with Len 10 fills 7 pixels from 0. The lock covers the whole
// surface, so the next Clear takes all of it.
void TDXTexture::FillSpan(int X, int Y, int Len, uint32_t Color) {
  auto tex = D3DTexture();
  if (!tex || Y < 0 || Y >= std::min(Height, tex->Height()) || X > Width) return;
  if (X < 0) {
    Len += X;
    X = 0;
  }
  Len = std::min({Len, Width - X, tex->Width() - X});
  if (Len < 1) return;
  uint8_t index = SurfaceIndex(*this);
  if (index == kPixelNone) return;
  TLockInfo info;
  if (!Lock(0, info)) return;
  uint32_t argb = SwapRedBlue(Color | 0xFF000000u);
  uint8_t* p = PixelAddress(info, X, Y, index);
  for (int i = 0; i < Len; ++i) WritePixel(argb, p + i * PixelBytes(index), index);
  Unlock();
}

void TDXTexture::CopyTransparent(int X, int Y, TDXTexture* Source, const TRect& SrcRect) {
  if (!Source || X > Width || Y > Height) return;
  TRect r{std::max(SrcRect.Left, 0), std::max(SrcRect.Top, 0), std::min(SrcRect.Right, Source->Width),
          std::min(SrcRect.Bottom, Source->Height)};
  if (r.Left >= r.Right || r.Top >= r.Bottom) return;
  int c0 = 0, w = r.Right, r0 = 0;
  // What lies left of or above the target is skipped in the source: with SrcRect {0, 0, 20, 20}, X
  // -5 gives c0 5, w 15 and X 0, and Y -4 makes row 4 the first one read.
  if (X < 0) {
    c0 = -X;
    w = X + r.Right;
    X = 0;
  }
  if (Y < 0) {
    r0 = -Y;
    Y = 0;
  }
  int r1 = r.Bottom;
  w = std::min(w, Width - X);
  // Cuts the rows at the target's bottom edge: with Height 100, Y 90, r0 0 and r1 20, r1 becomes
  // 10.
  if (Y + r1 - r0 > Height) r1 = Height + r0 - Y;
  if (w <= 0 || r1 <= 0 || c0 >= r.Right || r0 >= r.Bottom) return;
  auto src = Source->D3DTexture(), dst = D3DTexture();
  if (!src || !dst || Format != kFormatA1R5G5B5 || dst->GetFormat() != plat::gfx::Format::A1R5G5B5) return;
  if (Source->Format != kFormatA1R5G5B5 && Source->Format != kFormatA4R4G4B4) return;
  // The locked surfaces bound what is touched, whatever the sizes claim.
  int srcBpp = plat::gfx::BytesPerPixel(src->GetFormat());
  // Text pictures say A4R4G4B4 in Format, but TextBitmapToTexture4444 stores each pixel in the low
  // half of a 32-bit one. Hence the demand for 4 bytes here; an A4R4G4B4 source with a real 16-bit
  // surface is refused.
  bool labels = Source->Format == kFormatA4R4G4B4;
  if ((labels && srcBpp != 4) || (!labels && srcBpp != 2)) return;
  w = std::min({w, dst->Width() - X, src->Width() - c0});
  r1 = std::min({r1, src->Height(), dst->Height() - Y + r0});
  if (w <= 0 || r1 <= r0) return;
  TLockInfo si, di;
  // The source is locked first. When it is this same texture, LockArea then finds a lock already
  // held, so copying a texture onto itself changes nothing.
  if (!Source->Lock(1, si)) return;
  // Only the rectangle written is locked, and so sent to the card.
  if (!LockArea(TRect{X, Y, X + w, Y + r1 - r0}, di)) {
    Source->Unlock();
    return;
  }
  for (int row = r0; row < r1; ++row) {
    const uint8_t* s = static_cast<const uint8_t*>(si.Bits) + static_cast<ptrdiff_t>(row) * si.Pitch;
    auto* d = reinterpret_cast<uint16_t*>(static_cast<uint8_t*>(di.Bits) + static_cast<ptrdiff_t>(row - r0) * di.Pitch);
    for (int i = 0; i < w; ++i) {
      if (!labels) {
        uint16_t v;
        std::memcpy(&v, s + (c0 + i) * 2, 2);
        // A value of 0 is the transparent key and leaves the target pixel as it was. The label
        // branch below has no such test and writes every pixel, 0 included.
        if (v != 0) d[i] = v;
      } else {
        uint32_t v;
        std::memcpy(&v, s + (c0 + i) * 4, 4);
        // Any alpha above 0 sets the single alpha bit, and each 4-bit colour is doubled to fill 5
        // bits, so 15 becomes 30. For example, 0xFF80 has red 15, green 8 and blue 0 and becomes
        // 0xFA00.
        uint32_t a = (v >> 12) & 0xF, red = (v >> 8) & 0xF, g = (v >> 4) & 0xF, b = v & 0xF;
        d[i] = static_cast<uint16_t>((a ? 0x8000 : 0) | (red * 2) << 10 | (g * 2) << 5 | b * 2);
      }
    }
  }
  Unlock();
  Source->Unlock();
}

// A stream that can't be decoded returns false before anything is changed. From there on the
// texture takes the picture's size and becomes A1R5G5B5, whatever it was before.
bool TDXTexture::LoadFromBitmapStream(std::span<const uint8_t> Stream) {
  auto picture = plat::image::DecodeBmp(Stream);
  if (!picture) return false;
  Width = PatternWidth = picture->width;
  Height = PatternHeight = picture->height;
  Format = kFormatA1R5G5B5;
  SetActive(true);
  TovikTexturePtr fresh;
  // SetActive does nothing for a texture already in state 1, whose surface may still have the old
  // picture's size, so a new surface is made in either case.
  if (g_engine) g_engine->CreateTextureEx(Width, Height, Format, CreationMode(), fresh);
  if (!fresh) return false;
  if (EngineTexture && EngineTexture != fresh) EngineTexture->SetD3DTexture(nullptr);
  EngineTexture = fresh;
  TLockInfo info;
  if (!D3DTexture() || !Lock(0, info)) return false;
  // Every depth goes through its decoded colours, cut to 5-6-5 and then to
  // 1-5-5-5 with black as the transparent key.
  for (int y = 0; y < picture->height; ++y) {
    auto* row = reinterpret_cast<uint16_t*>(static_cast<uint8_t*>(info.Bits) + static_cast<ptrdiff_t>(y) * info.Pitch);
    for (int x = 0; x < picture->width; ++x) row[x] = Rgb565To1555(plat::image::ToRgb565(picture->At(x, y)));
  }
  Unlock();
  return true;
}

// --- drawing ---------------------------------------------------------------

void TDXTexture::Draw(int X, int Y, const TRect& SrcRect, TDXTexture* Source, bool Transparent) {
  DrawColored(X, Y, SrcRect, Source, 0xFFFFFFFF, Transparent ? kBlendTransparent : kBlendOpaque);
}

// SrcRect is clipped to the source's client rectangle, and X, Y is where the corner of the clipped
// rectangle lands. The stretching and scaling calls below pass their arguments on without this
// clipping.
void TDXTexture::DrawColored(int X, int Y, const TRect& SrcRect, TDXTexture* Source, uint32_t Color, int Blend) {
  if (!Canvas || !Source) return;
  TRect c = Source->GetClientRect();
  TRect r{std::max(SrcRect.Left, c.Left), std::max(SrcRect.Top, c.Top), std::min(SrcRect.Right, c.Right),
          std::min(SrcRect.Bottom, c.Bottom)};
  if (r.Left >= r.Right || r.Top >= r.Bottom) return;
  Canvas->DrawEx(Source, X, Y, r, Blend, Color, false, false);
}

void TDXTexture::DrawBlended(int X, int Y, const TRect& SrcRect, TDXTexture* Source, int Blend) {
  DrawColored(X, Y, SrcRect, Source, 0xFFFFFFFF, Blend);
}

void TDXTexture::DrawScaled(TDXTexture* Source, uint32_t Color, float X, float Y, float HotX, float HotY,
                            float ScaleX, float ScaleY, int Blend) {
  if (Canvas) Canvas->DrawScaled(Source, Color, X, Y, HotX, HotY, ScaleX, ScaleY, Blend);
}

void TDXTexture::StretchDraw(const TRect& DestRect, const TRect& SrcRect, TDXTexture* Source, bool Transparent) {
  StretchDrawColored(DestRect, SrcRect, Source, 0xFFFFFFFF, Transparent ? kBlendTransparent : kBlendOpaque);
}

void TDXTexture::StretchDrawColored(const TRect& DestRect, const TRect& SrcRect, TDXTexture* Source,
                                    uint32_t Color, int Blend) {
  if (Canvas)
    Canvas->StretchDrawEx(Source, DestRect.Left, DestRect.Top, DestRect.Right, DestRect.Bottom, SrcRect, Blend,
                          Color);
}

// R.Right and R.Bottom are taken as width and height here and in FillRect, because DrawBox and
// FillBox expect sizes. DrawBox also wants A8R8G8B8, hence the swap, while FillBox takes TColor
// order.
void TDXTexture::FrameRect(const TRect& R, uint32_t Color) {
  if (Canvas)
    Canvas->DrawBox(SwapRedBlue(Color | 0xFF000000u), false, kBlendAlpha, static_cast<float>(R.Left),
                    static_cast<float>(R.Top), static_cast<float>(R.Right), static_cast<float>(R.Bottom));
}

void TDXTexture::FillRect(const TRect& R, uint32_t Color) {
  if (Canvas) Canvas->FillBox(R.Left, R.Top, R.Right, R.Bottom, Color | 0xFF000000u);
}

// Takes two corners and turns the second into a size for FrameRect: (10, 10) and (50, 30) become
// {10, 10, 40, 20}.
void TDXTexture::FrameRect4(int X1, int Y1, int X2, int Y2, uint32_t Color) {
  FrameRect(TRect{X1, Y1, X2 - X1, Y2 - Y1}, Color);
}

// Unlike FillRect, R holds real edges here, and the quad goes straight to the engine, so no Canvas
// is needed. Any top byte in Color is replaced by Alpha: 0x0000FF with Alpha 128 is drawn as
// 0x80FF0000.
void TDXTexture::FillRectAlpha(const TRect& R, uint32_t Color, uint8_t Alpha) {
  if (!g_engine) return;
  uint32_t c = SwapRedBlue((Color & 0xFFFFFF) | (static_cast<uint32_t>(Alpha) << 24));
  float l = static_cast<float>(R.Left), t = static_cast<float>(R.Top), r = static_cast<float>(R.Right),
        b = static_cast<float>(R.Bottom);
  g_engine->DrawQuad(l, t, r, t, r, b, l, b, c, c, c, c, true, kBlendAlpha);
}

void TDXTexture::TextOut(int X, int Y, const std::string& Text, uint32_t Color, bool UseGdi) {
  TextOutW(X, Y, Color, SystemToWide(Text), UseGdi);
}

void TDXTexture::TextOutW(int X, int Y, uint32_t Color, const std::u16string& Text, bool UseGdi) {
  TextOutAlphaW(X, Y, Text, Color, 255, UseGdi);
}

void TDXTexture::TextOutAlphaW(int X, int Y, const std::u16string& Text, uint32_t Color, uint8_t Alpha,
                               bool UseGdi) {
  if (!Canvas) return;
  if (UseGdi)
    DrawGdiText(Canvas, X, Y, Text, static_cast<int>(Color), Alpha);
  else
    DrawAtlasText(Canvas, X, Y, Text, static_cast<int>(Color), Alpha);
}

void TDXTexture::TextOutBordered(int X, int Y, const std::string& Text, uint32_t TextColor, uint32_t UnusedColor,
                                 bool UseGdi) {
  TextOutBorderedW(X, Y, TextColor, UnusedColor, SystemToWide(Text), UseGdi);
}

// The second colour is ignored and 0 is passed as the outline; callers that need their own outline
// colour use TextOutBorderedEx or TextOutBorderedAlphaW.
void TDXTexture::TextOutBorderedW(int X, int Y, uint32_t TextColor, uint32_t, const std::u16string& Text,
                                  bool UseGdi) {
  TextOutBorderedAlphaW(X, Y, Text, TextColor, 0, 255, UseGdi);
}

void TDXTexture::TextOutBorderedEx(int X, int Y, const std::string& Text, uint8_t Alpha, uint32_t TextColor,
                                   uint32_t OutlineColor, bool UseGdi) {
  TextOutBorderedAlphaW(X, Y, SystemToWide(Text), TextColor, OutlineColor, Alpha, UseGdi);
}

void TDXTexture::TextOutBorderedAlphaW(int X, int Y, const std::u16string& Text, uint32_t TextColor,
                                       uint32_t OutlineColor, uint8_t Alpha, bool UseGdi) {
  // Outlined text is a feature of TDXDrawCanvas, so with a plain TDXCanvas, or none, nothing is
  // drawn.
  auto* canvas = dynamic_cast<TDXDrawCanvas*>(Canvas);
  if (!canvas) return;
  if (UseGdi)
    canvas->TextOutBorderedGdi(X, Y, Text, static_cast<int>(TextColor), static_cast<int>(OutlineColor), Alpha);
  else
    canvas->TextOutBorderedAtlas(X, Y, Text, static_cast<int>(TextColor), static_cast<int>(OutlineColor), Alpha);
}

// --- text pictures ---------------------------------------------------------

namespace {

// Rounds up: 100 gives 128 and 128 stays. Values below 1 are caught first, as a negative one cast
// to unsigned would be huge.
int NextPowerOfTwo(int v) { return v <= 1 ? 1 : static_cast<int>(std::bit_ceil(static_cast<unsigned>(v))); }

// Copies Bitmap into a new engine texture with power-of-two sides and gives it to Target, whose
// own size, Format and State are left alone. Black pixels become 0, fully transparent; the others
// go through `pixel`, which supplies the alpha. On failure Target keeps the texture it had.
template <typename Pixel>
bool TextBitmapToTexture(const plat::font::Bitmap& Bitmap, TDXTexture& Target, Pixel pixel) {
  if (!g_engine || Bitmap.width <= 0 || Bitmap.height <= 0) return false;
  TovikTexturePtr tex;
  g_engine->CreateTexture(NextPowerOfTwo(Bitmap.width), NextPowerOfTwo(Bitmap.height), tex);
  if (!tex) return false;
  auto* bits = static_cast<uint32_t*>(tex->Lock(false, 0, 0, 0, 0));
  if (!bits) return false;
  // Rows lie a texture width apart, not a bitmap width: if a bitmap 100 wide gets a texture 128
  // wide, pixel (3, 2) is at 2 * 128 + 3 = 259.
  int stride = tex->Width(false);
  for (int y = 0; y < Bitmap.height; ++y)
    for (int x = 0; x < Bitmap.width; ++x) {
      uint32_t rgb = Bitmap.At(x, y) & 0xFFFFFF;
      bits[static_cast<size_t>(y) * stride + x] = rgb == 0 ? 0 : pixel(rgb);
    }
  tex->Unlock();
  if (Target.EngineTexture) Target.EngineTexture->SetD3DTexture(nullptr);
  Target.EngineTexture = tex;
  return true;
}

}  // namespace

bool TextBitmapToTexture32(const plat::font::Bitmap& Bitmap, TDXTexture& Target) {
  return TextBitmapToTexture(Bitmap, Target, [](uint32_t rgb) { return 0xFF000000u | rgb; });
}

bool TextBitmapToTexture4444(const plat::font::Bitmap& Bitmap, TDXTexture& Target) {
  return TextBitmapToTexture(Bitmap, Target, [](uint32_t rgb) {
    uint32_t r = rgb >> 16, g = (rgb >> 8) & 0xFF, b = rgb & 0xFF;
    // Keeps the top 4 bits of each colour under a full alpha: 0x80C0FF becomes 0xF8CF. A very dark
    // colour such as 0x080808 becomes 0xF000, still opaque.
    return 0x0000F000u + ((r >> 4) << 8) + (g & 0xF0) + (b >> 4);
  });
}

plat::font::Bitmap OutlinedTextBitmap(const plat::font::Font& Font, const std::string& Text, uint32_t TextColor,
                                      uint32_t OutlineColor, int ExtraWidth) {
  plat::font::Extent e = Font.Measure(Text);
  plat::font::Bitmap bmp(e.cx + ExtraWidth, e.cy + 2);
  uint32_t outline = SwapRedBlue(OutlineColor) & 0xFFFFFF, text = SwapRedBlue(TextColor) & 0xFFFFFF;
  // Four copies, each one pixel left, right, above or below (1, 1), form the outline. The text
  // goes on last so that it covers their overlap. The copies reach 2 pixels past the measured
  // size, hence the 2 extra rows; ExtraWidth has to allow for the same in width.
  for (auto [dx, dy] : {std::pair{0, 1}, {2, 1}, {1, 0}, {1, 2}}) Font.Draw(bmp, dx, dy, Text, outline);
  Font.Draw(bmp, 1, 1, Text, text);
  return bmp;
}

// Returns the cached picture of an outlined text, making it on first use. Null for empty text or
// when there is no current font. The cache is handed ownership of a new picture, so callers must
// not delete the result.
TDXTexture* TDXTexture::GetTextTexture(const std::u16string& Text, int TextColor, int OutlineColor) {
  if (Text.empty()) return nullptr;
  // A colour of 0 would turn transparent in TextBitmapToTexture. Replacing it before the look-up
  // also makes the search and the later AddText use the same colours.
  if (TextColor == 0) TextColor = kTextBlack;
  if (OutlineColor == 0) OutlineColor = kTextBlack;
  TImageFont& fonts = TImageFont::Instance();
  std::string s = WideToSystem(Text);
  if (TDXTexture* hit = fonts.FindLabel(s, TextColor, OutlineColor)) return hit;
  auto font = fonts.CurrentFont();
  if (!font) return nullptr;
  auto tex = std::make_unique<TDXTexture>(nullptr);
  tex->SetSize(TPoint{fonts.TextWidth(s) + 2, fonts.TextHeight(s) + 2});
  tex->SetFormat(kFormatA4R4G4B4);
  plat::font::Bitmap bmp = OutlinedTextBitmap(*font, s, static_cast<uint32_t>(TextColor),
                                              static_cast<uint32_t>(OutlineColor), 2);
  TextBitmapToTexture4444(bmp, *tex);
  return fonts.AddText(fonts.LabelCache, std::move(tex), s, TextColor, OutlineColor, false);
}

// --- render-target textures -----------------------------------------------

TDXRenderTargetTexture::~TDXRenderTargetTexture() {
  Target.reset();
  EngineTexture.reset();
}

// Creates the Target once. The requested size is saved in PatternWidth and PatternHeight before
// Width and Height take the texture's real size, which may differ. While a Target exists nothing
// is created again, so after DeviceLost it is DeviceRestored that fetches the texture.
bool TDXRenderTargetTexture::CreateSurface() {
  if (!Target && g_engine) {
    g_engine->CreateTarget(Width, Height, false, Target);
    if (Target) {
      Target->GetTextureAgain(EngineTexture);
      if (EngineTexture) {
        PatternWidth = Width;
        PatternHeight = Height;
        Width = EngineTexture->Width(false);
        Height = EngineTexture->Height(false);
      }
    }
  }
  return Target && EngineTexture;
}

void TDXRenderTargetTexture::ReleaseSurface() { Target.reset(); }

// Only the texture reference is dropped; Target stays, and DeviceRestored asks it for the texture
// again.
void TDXRenderTargetTexture::DeviceLost() { EngineTexture.reset(); }

void TDXRenderTargetTexture::DeviceRestored() {
  if (Target) Target->GetTextureAgain(EngineTexture);
}

// Works on the surface directly, without SetState, so State and Active stay as they were.
bool TDXRenderTargetTexture::SetActive(bool Value) {
  if (Value) return CreateSurface();
  ReleaseSurface();
  return false;
}
