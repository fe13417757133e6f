/*
 * Draws pictures, tints, text and simple shapes onto a destination texture, and makes gray copies
 * of pictures on the CPU. Most helpers check for null, turn their arguments into the blend code,
 * colour with alpha or rectangle form that TDXTexture takes, and forward to it. InitEffectTables
 * has to run first, because it stores the canvas used by work textures and alpha text and fills
 * the tables behind the 16-bit gray copies. DrawEffect gets such copies from MakeGrayTexture16 or
 * MakeGrayTexture32, which share GrayCopy for locking and walking the pixels, and drops them once
 * drawn.
 */
#include "client/engine/effect_drawing.h"

#include <algorithm>
#include <cstring>

#include "client/engine/blend_codes.h"
#include "client/engine/draw_canvas.h"
#include "client/engine/dx_texture.h"
#include "client/engine/image_font.h"

// All three tables are zero until BuildGrayTables runs, so a lookup before that turns every pixel
// into 0.
uint16_t GrayTable565[65536];
uint16_t GrayTable1555[65536];
uint16_t GrayTable4444[65536];
std::unique_ptr<TDXTexture> ScreenWorkTexture;
std::unique_ptr<TDXTexture> SquareWorkTexture;

namespace {

constexpr int kBlendBright = 114;
constexpr int kBlendAdditive = 124;

// The shared drawing canvas, from InitEffectTables.
TDXDrawCanvas* g_canvas = nullptr;

// The engine's screen size now (it follows every resize of the game surface).
TPoint CurrentScreenSize() {
  // Without an engine the size is 0 x 0, which makes GrayCopy give up and return null.
  TovikEnginePtr engine;
  CreateEngine(kTovikVersion, engine);
  if (!engine) return TPoint{0, 0};
  return TPoint{engine->GetNumber(kStateScreenWidth), engine->GetNumber(kStateScreenHeight)};
}

// The result is never null, but its surface may be missing since SetActive's result is dropped;
// GrayCopy tests IsReady for that reason. Size and format are set before activation, and g_canvas
// must already hold the canvas.
std::unique_ptr<TDXTexture> WorkTexture(int W, int H, int Format) {
  auto t = std::make_unique<TDXTexture>(g_canvas);
  t->SetSize(TPoint{W, H});
  t->SetPatternSize(TPoint{W, H});
  t->SetFormat(Format);
  t->SetActive(true);
  return t;
}

TRect Whole(TDXTexture* T) { return T->GetClientRect(); }

// Each entry widens the channels to 8 bits, averages them and packs the average back. In 565, red
// 0xF800 gives r = 248, gray = 82, then 10, 20, 10 for the channels: 0x528A. The other two formats
// carry their alpha bits over unchanged, so 4444 pixel 0xFF00 becomes 0xF555.
void BuildGrayTables() {
  for (uint32_t v = 0; v < 65536; ++v) {
    uint32_t r = (v >> 11) * 8, g = ((v >> 5) & 0x3F) * 4, b = (v & 0x1F) * 8;
    uint32_t gray = (r + g + b) / 3;
    GrayTable565[v] = static_cast<uint16_t>(((gray >> 3) << 11) | ((gray >> 2) << 5) | (gray >> 3));
    r = ((v >> 10) & 0x1F) * 8, g = ((v >> 5) & 0x1F) * 8, b = (v & 0x1F) * 8;
    gray = (r + g + b) / 3;
    uint32_t g5 = gray >> 3;
    GrayTable1555[v] = static_cast<uint16_t>((v & 0x8000) | (g5 << 10) | (g5 << 5) | g5);
    r = ((v >> 8) & 0xF) * 16, g = ((v >> 4) & 0xF) * 16, b = (v & 0xF) * 16;
    gray = (r + g + b) / 3;
    uint32_t g4 = gray >> 4;
    GrayTable4444[v] = static_cast<uint16_t>((v & 0xF000) | (g4 << 8) | (g4 << 4) | g4);
  }
}

// A copy of Source (cut to the game surface) with each pixel passed through
// Convert(src pixel pointer, dst pixel pointer).
template <typename Convert>
std::unique_ptr<TDXTexture> GrayCopy(TDXTexture* Source, int BytesPerPixel, Convert convert) {
  auto src = Source->D3DTexture();
  if (!src) return nullptr;
  const TPoint screen = CurrentScreenSize();
  // The smallest of the stated size, the screen and the device texture bounds the loops, so
  // neither dimension reads past the real surface.
  int w = std::min({Source->Width, screen.X, src->Width()});
  int h = std::min({Source->Height, screen.Y, src->Height()});
  if (w <= 0 || h <= 0) return nullptr;
  auto copy = WorkTexture(w, h, Source->Format);
  if (!copy->IsReady()) return nullptr;
  TLockInfo si, di;
  if (!Source->Lock(1, si)) return nullptr;
  // The source is already locked here, so a failure has to unlock it before leaving.
  if (!copy->Lock(0, di)) {
    Source->Unlock();
    return nullptr;
  }
  for (int y = 0; y < h; ++y) {
    // Rows are stepped by each texture's own Pitch, as the two can differ and either may be larger
    // than the row's pixels.
    const uint8_t* s = static_cast<const uint8_t*>(si.Bits) + static_cast<ptrdiff_t>(y) * si.Pitch;
    uint8_t* d = static_cast<uint8_t*>(di.Bits) + static_cast<ptrdiff_t>(y) * di.Pitch;
    for (int x = 0; x < w; ++x) convert(s + x * BytesPerPixel, d + x * BytesPerPixel);
  }
  copy->Unlock();
  Source->Unlock();
  return copy;
}

}  // namespace

std::unique_ptr<TDXTexture> MakeGrayTexture16(TDXTexture* Source) {
  if (!Source || Source->Width <= 1 || Source->Height <= 1) return nullptr;
  const uint16_t* table = Source->Format == kFormatR5G6B5     ? GrayTable565
                          : Source->Format == kFormatA1R5G5B5 ? GrayTable1555
                          : Source->Format == kFormatA4R4G4B4 ? GrayTable4444
                                                              : nullptr;
  auto src = Source->D3DTexture();
  // The table is chosen by the stated Format, but the device texture must also really hold 2-byte
  // pixels, or the walk would misread it.
  if (!table || !src || plat::gfx::BytesPerPixel(src->GetFormat()) != 2) return nullptr;
  return GrayCopy(Source, 2, [table](const uint8_t* s, uint8_t* d) {
    uint16_t v;
    std::memcpy(&v, s, 2);
    v = table[v];
    std::memcpy(d, &v, 2);
  });
}

std::unique_ptr<TDXTexture> MakeGrayTexture32(TDXTexture* Source) {
  if (!Source || Source->Width <= 1 || Source->Height <= 1 || Source->Format != kFormatA8R8G8B8) return nullptr;
  auto src = Source->D3DTexture();
  if (!src || plat::gfx::BytesPerPixel(src->GetFormat()) != 4) return nullptr;
  return GrayCopy(Source, 4, [](const uint8_t* s, uint8_t* d) {
    uint32_t v;
    std::memcpy(&v, s, 4);
    // Alpha stays and the three channels share their average: 0x80FF0000 gives 255 / 3 = 85, so
    // 0x80555555.
    uint32_t gray = (((v >> 16) & 0xFF) + ((v >> 8) & 0xFF) + (v & 0xFF)) / 3;
    v = (v & 0xFF000000u) | (gray << 16) | (gray << 8) | gray;
    std::memcpy(d, &v, 4);
  });
}

void DrawImage(TDXTexture* Dest, int X, int Y, const TRect& SrcRect, TDXTexture* Source, bool Transparent) {
  if (Dest && Source) Dest->Draw(X, Y, SrcRect, Source, Transparent);
}

// Fade runs opposite to alpha: 0 draws at full strength, 255 at alpha 0, and 55 gives alpha 200
// (0xC8FFFFFF).
void DrawImageFaded(TDXTexture* Dest, int X, int Y, const TRect& SrcRect, TDXTexture* Source, uint8_t Fade) {
  if (Dest && Source)
    Dest->DrawColored(X, Y, SrcRect, Source, 0x00FFFFFF | (static_cast<uint32_t>(255 - Fade) << 24),
                      kBlendTransparent);
}

// The two unnamed size arguments are ignored; SrcRect alone sets the extent drawn.
void DrawImageAlpha(TDXTexture* Dest, int X, int Y, int, int, const TRect& SrcRect, TDXTexture* Source,
                    uint8_t Alpha) {
  if (Dest && Source)
    Dest->DrawColored(X, Y, SrcRect, Source, 0x00FFFFFF | (static_cast<uint32_t>(Alpha) << 24), kBlendTransparent);
}

void DrawBlend(TDXTexture* Dest, int X, int Y, TDXTexture* Source, bool Additive) {
  if (!Dest || !Source) return;
  if (Additive)
    Dest->DrawColored(X, Y, Whole(Source), Source, 0xFFFFFFFF, kBlendAdditive);
  else
    Dest->DrawColored(X, Y, Whole(Source), Source, 0x80FFFFFF, kBlendTransparent);
}

void DrawGray(TDXTexture* Dest, int X, int Y, TDXTexture* Source) {
  if (Dest && Source) Dest->DrawColored(X, Y, Whole(Source), Source, 0xFFFFFFFF, kBlendGray);
}

void DrawEffect(TDXTexture* Dest, int X, int Y, TDXTexture* Source, uint8_t Kind, bool HalfAlpha, bool Additive) {
  if (!Dest || !Source) return;
  int b = Additive ? kBlendAdditive : kBlendTransparent;
  // The alpha sits in the top byte only, so it can be OR-ed onto the 24-bit tints below without
  // changing them.
  uint32_t a = (HalfAlpha ? 0x80u : 0xFFu) << 24;
  TRect r = Whole(Source);
  auto tinted = [&](uint32_t color) { Dest->DrawColored(X, Y, r, Source, color | a, b); };
  switch (Kind) {
    case 1:
      // 32-bit pictures use the gray blend directly, ignoring HalfAlpha and Additive; others need
      // a 16-bit gray copy, which honours both. Nothing is drawn when no copy can be made.
      if (Source->Format == kFormatA8R8G8B8) {
        Dest->DrawColored(X, Y, r, Source, 0xFFFFFFFF, kBlendGray);
      } else if (auto gray = MakeGrayTexture16(Source)) {
        Dest->DrawColored(X, Y, gray->GetClientRect(), gray.get(), 0x00FFFFFF | a, b);
      }
      break;
    case 2: Dest->DrawColored(X, Y, r, Source, 0xC0C0C0C0, kBlendBright); break;
    case 3: tinted(0xFC8603); break;
    case 4: {
      auto gray = Source->Format == kFormatA8R8G8B8 ? MakeGrayTexture32(Source) : MakeGrayTexture16(Source);
      if (!gray) break;
      // The copy is drawn twice, the second time additively, which brightens it. Additive changes
      // only the first pass, and HalfAlpha has no effect.
      Dest->DrawColored(X, Y, gray->GetClientRect(), gray.get(), 0xFFFFFFFF, b);
      Dest->DrawColored(X, Y, gray->GetClientRect(), gray.get(), 0xFFFFFFFF, kBlendAdditive);
      break;
    }
    case 5: tinted(0x2222FF); break;
    case 6: tinted(0x22FF22); break;
    case 7: tinted(0xFF0000); break;
    case 8: tinted(0x00FFFF); break;
    case 9: tinted(0xFF00FF); break;
    default: break;
  }
}

void DrawString(TDXTexture* Dest, int X, int Y, uint32_t Color, const std::string& Text, bool UseGdi) {
  if (Dest) Dest->TextOutW(X, Y, Color, SystemToWide(Text), UseGdi);
}

void DrawStringAt(TDXTexture* Dest, int X, int Y, uint32_t Color, const std::string& Text, bool UseGdi) {
  DrawString(Dest, X, Y, Color, Text, UseGdi);
}

void DrawBorderedString(TDXTexture* Dest, int X, int Y, const std::string& Text, uint32_t TextColor,
                        uint32_t OtherColor, bool UseGdi) {
  if (Dest) Dest->TextOutBorderedW(X, Y, TextColor, OtherColor, SystemToWide(Text), UseGdi);
}

void DrawBorderedStringC(TDXTexture* Dest, int X, int Y, uint32_t TextColor, uint32_t OtherColor,
                         const std::string& Text, bool UseGdi) {
  DrawBorderedString(Dest, X, Y, Text, TextColor, OtherColor, UseGdi);
}

// Dest only decides whether to draw; the text goes through the shared canvas, so nothing appears
// before InitEffectTables has set it.
void DrawBorderedStringAlpha(TDXTexture* Dest, int X, int Y, uint32_t TextColor, uint32_t OutlineColor,
                             const std::string& Text, uint8_t Alpha, bool UseGdi) {
  if (!Dest || !g_canvas) return;
  std::u16string wide = SystemToWide(Text);
  if (UseGdi)
    g_canvas->TextOutBorderedGdi(X, Y, wide, static_cast<int>(TextColor), static_cast<int>(OutlineColor), Alpha);
  else
    g_canvas->TextOutBorderedAtlas(X, Y, wide, static_cast<int>(TextColor), static_cast<int>(OutlineColor), Alpha);
}

void FrameRectangle(TDXTexture* Dest, const TRect& R, uint32_t Color) {
  // FrameRect wants width and height, not edges: {10, 20, 110, 50} is passed as {10, 20, 100, 30}.
  // FillRectangle converts likewise, while FillRectAlpha takes the edges as they are.
  if (Dest) Dest->FrameRect(TRect{R.Left, R.Top, R.Right - R.Left, R.Bottom - R.Top}, Color);
}

void FillRectangle(TDXTexture* Dest, const TRect& R, uint32_t Color) {
  if (Dest) Dest->FillRect(TRect{R.Left, R.Top, R.Right - R.Left, R.Bottom - R.Top}, Color);
}

void FillRectangleAlpha(TDXTexture* Dest, const TRect& R, uint32_t Color, uint8_t Alpha) {
  if (Dest) Dest->FillRectAlpha(R, Color, Alpha);
}

void FillAlphaRect(TDXTexture* Dest, const TRect& R, uint32_t Color, uint8_t Alpha) {
  FillRectangleAlpha(Dest, R, Color, Alpha);
}

void DrawDownTriangle(TDXTexture* Dest, const TRect& R, uint32_t Color) {
  if (!Dest || R.Right <= 0 || R.Bottom <= 0) return;
  int W = R.Right, H = R.Bottom;
  auto tri = WorkTexture(W, H, kFormatA4R4G4B4);
  // Each row is one pixel shorter than the last and centred in W. With W = 20 and H = 10, row 0
  // starts at 5 with length 10 and row 9 starts at 9 with length 1; the top edge is thus H wide,
  // not W.
  for (int i = 0; i < H; ++i) tri->FillSpan((W + i - H) / 2, i, H - i, Color);
  Dest->Draw(R.Left, R.Top, tri->GetClientRect(), tri.get(), true);
}

TDXDrawCanvas* SharedDrawCanvas() { return g_canvas; }

void InitEffectTables(TDXDrawCanvas* Canvas, int ScreenWidth, int ScreenHeight) {
  // Stored before the work textures are made, since WorkTexture hands g_canvas to their
  // constructor. The canvas is not owned here and is never deleted.
  g_canvas = Canvas;
  BuildGrayTables();
  RecreateScreenWorkTexture(ScreenWidth, ScreenHeight);
  SquareWorkTexture = WorkTexture(200, 200, kFormatA1R5G5B5);
}

void RecreateScreenWorkTexture(int ScreenWidth, int ScreenHeight) {
  // The assignment destroys the previous texture, so raw pointers to it must not be kept across
  // this call.
  ScreenWorkTexture = WorkTexture(ScreenWidth, ScreenHeight, kFormatA1R5G5B5);
}

// Only the two textures go; the gray tables and the canvas pointer stay set.
void FreeEffectTextures() {
  ScreenWorkTexture.reset();
  SquareWorkTexture.reset();
}
