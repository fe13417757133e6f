/*
 * Turns the widgets' requests for sizes, pixels, drawing and text into calls on the engine's
 * textures, canvas and fonts. Pictures are looked up by library and index on each call and no
 * texture is kept here. Where a library, picture or surface is missing, drawing does nothing and
 * queries answer false, zero or empty. The library registry and the game window are borrowed, so
 * both must outlive the host.
 */
#include "client/widgets/engine_widget_host.h"

#include <algorithm>

#include "client/engine/blend_codes.h"
#include "client/engine/draw_canvas.h"
#include "client/engine/dx_font.h"
#include "client/engine/dx_image_texture.h"
#include "client/engine/dx_texture.h"
#include "client/engine/image_font.h"
#include "client/engine/image_library.h"
#include "platform/app/window.h"

namespace {

// The texture of picture Index of Library, loading it on first use.
TDXTexture* Picture(THGImages* Library, int Index) {
  return Library ? AsDXTexture(Library->GetImage(Index)) : nullptr;
}

}  // namespace

TEngineWidgetHost::TEngineWidgetHost(THGImagesThread& Libraries, plat::app::Window* GameWindow)
    : libraries_(Libraries), window_(GameWindow) {}

// Width and Height are written only on success; after false they still hold the caller's values.
bool TEngineWidgetHost::PictureSize(THGImages* Library, int Index, int& Width, int& Height) {
  TDXTexture* picture = Picture(Library, Index);
  if (!picture) return false;
  Width = picture->Width;
  Height = picture->Height;
  return true;
}

// A missing picture and a pixel without alpha both give 0, so a caller can test for zero alone.
uint32_t TEngineWidgetHost::PicturePixel(THGImages* Library, int Index, int X, int Y) {
  TDXTexture* picture = Picture(Library, Index);
  if (!picture) return 0;
  uint32_t pixel = picture->GetPixel(X, Y);  // 0 outside the picture
  return (pixel >> 24) == 0 ? 0 : pixel;     // no alpha: transparent
}

void TEngineWidgetHost::DrawPicture(TDXTexture* Surface, int X, int Y, THGImages* Library, int Index) {
  TDXTexture* picture = Picture(Library, Index);
  if (Surface && picture) Surface->Draw(X, Y, picture->GetClientRect(), picture, true);
}

void TEngineWidgetHost::StretchPicture(TDXTexture* Surface, int Left, int Top, int Right, int Bottom,
                                       THGImages* Library, int Index) {
  TDXTexture* picture = Picture(Library, Index);
  if (Surface && picture)
    Surface->StretchDraw(TRect{Left, Top, Right, Bottom}, picture->GetClientRect(), picture, true);
}

void TEngineWidgetHost::FrameRect(TDXTexture* Surface, int X, int Y, int W, int H, uint32_t Color) {
  if (Surface) Surface->FrameRect(TRect{X, Y, W, H}, Color);
}

void TEngineWidgetHost::FillRect(TDXTexture* Surface, int X, int Y, int W, int H, uint32_t Color) {
  if (Surface) Surface->FillRect(TRect{X, Y, W, H}, Color);
}

int TEngineWidgetHost::TextWidth(std::string_view Text) {
  return Text.empty() ? 0 : TImageFont::Instance().TextWidth(std::string(Text));
}

void TEngineWidgetHost::TextOut(TDXTexture* Surface, int X, int Y, std::string_view Text, uint32_t Color,
                                int ClipLeft, int ClipTop, int ClipRight, int ClipBottom) {
  TDXCanvas* canvas = Surface ? Surface->Canvas : nullptr;
  TDXFont* font = canvas ? canvas->Font : nullptr;
  if (!font || !font->Built || !font->Atlas || Text.empty()) return;
  // The alpha byte is forced to full, so a plain 0x00FF8000 is drawn as 0xFFFF8000.
  const uint32_t color = Color | 0xFF000000u;
  int pen = X;
  // Converted to wide characters first, since stepping through the bytes would split a multi-byte
  // character.
  for (char16_t ch : SystemToWide(Text)) {
    if (pen >= ClipRight) break;
    TRect glyph;
    font->GetCharRect(ch, glyph);
    if (glyph.Right <= 4) continue;  // no glyph (the atlas text skips these too)
    const int w = glyph.Right - glyph.Left;
    const int h = glyph.Bottom - glyph.Top;
    // The part of the glyph inside the clip rectangle, in screen pixels.
    const int left = std::max(pen, ClipLeft);
    const int top = std::max(Y, ClipTop);
    const int right = std::min(pen + w, ClipRight);
    const int bottom = std::min(Y + h, ClipBottom);
    // The same offsets cut the source and the target. With the pen at 95, ClipLeft 100 and a
    // 12-pixel glyph at atlas column 40, screen columns 100 to 107 take atlas columns 45 to 52. A
    // glyph wholly outside gives an empty range and is skipped.
    if (left < right && top < bottom) {
      canvas->DrawExRect(font->Atlas.get(), left, top, glyph.Left + left - pen, glyph.Top + top - Y,
                         glyph.Left + right - pen, glyph.Top + bottom - Y, kBlendTransparent, color, false, false);
    }
    // Advances by the full width even when the glyph was clipped, so text that starts left of the
    // clip rectangle keeps its spacing.
    pen += w;
  }
}

void TEngineWidgetHost::TextOutOutlined(TDXTexture* Surface, int X, int Y, std::string_view Text, uint32_t Color,
                                        uint32_t OutlineColor) {
  if (Surface) Surface->TextOutBorderedEx(X, Y, std::string(Text), 255, Color, OutlineColor, false);
}

THGImages* TEngineWidgetHost::FindLibrary(std::string_view Name) { return libraries_.FindLibrary(Name); }

std::string TEngineWidgetHost::LibraryName(THGImages* Library) { return Library ? Library->FileName() : std::string(); }

void TEngineWidgetHost::SetImePosition(int X, int Y) {
  if (window_) window_->SetImePosition(X, Y);
}

int TEngineWidgetHost::ScreenHeight() {
  // Without a window the reported height is returned even when it is 0.
  const int height = plat::app::ScreenSize().y;
  // A driver that reports no display: the game window's own height.
  return height > 0 || !window_ ? height : window_->ClientHeight();
}
