/*
 * Looks up library pictures by index and draws them in several ways, and draws or measures text in
 * the shared canvas font. The picture functions first fetch a texture and do nothing if there is
 * none; the XY variants also add the picture's own offsets. Text functions that take Bold and Size
 * change the canvas font through a guard for the length of the call.
 */
#include "client/scenes/login_scene_pictures.h"

#include <cstdint>

#include "client/engine/dx_image_texture.h"
#include "client/engine/dx_texture.h"
#include "client/engine/effect_drawing.h"
#include "client/engine/image_font.h"
#include "client/state/library_table.h"

namespace {

TDXTexture* Picture(THGImages* Library, int Index) { return AsDXTexture(GetLibImage(Library, Index)); }

TDXTexture* PictureXY(THGImages* Library, int Index, int& PX, int& PY) {
  // Zeroed first, so the offsets have a value even if the lookup does not set them.
  PX = PY = 0;
  return AsDXTexture(GetLibImageXY(Library, Index, PX, PY));
}

// T must not be null; callers test the texture first.
TRect Whole(const TDXTexture* T) { return TRect{0, 0, T->GetWidth(), T->GetHeight()}; }

// Sets the canvas font bold (when Bold) and to Size (when not 0) for the
// lifetime of the guard.
class FontGuard {
 public:
  // Works on the shared font itself, so the change reaches whatever draws until the guard ends.
  // saved_ is copied from font_, which must therefore be declared before it.
  FontGuard(bool Bold, int Size) : font_(TImageFont::Instance().CanvasFont), saved_(font_) {
    if (Bold) font_.Style = static_cast<uint8_t>(font_.Style | plat::font::kBold);
    if (Size > 0) font_.Size = Size;
  }
  ~FontGuard() { font_ = saved_; }
  // A copy would write the saved font back a second time, possibly over a later change.
  FontGuard(const FontGuard&) = delete;
  FontGuard& operator=(const FontGuard&) = delete;

 private:
  TFontSpec& font_;
  TFontSpec saved_;
};

}  // namespace

THGImages* NamedLibrary(int LibraryIndex) {
  if (LibraryIndex < 0 || LibraryIndex >= kLibraryCount) return nullptr;
  // The pointer is borrowed: Libraries keeps ownership, and an empty slot gives null.
  return Libraries[static_cast<size_t>(LibraryIndex)].get();
}

void DrawPicture(TDXTexture* Surface, THGImages* Library, int Index, int X, int Y, bool Transparent) {
  if (TDXTexture* t = Picture(Library, Index)) DrawImage(Surface, X, Y, Whole(t), t, Transparent);
}

void DrawPictureXY(TDXTexture* Surface, THGImages* Library, int Index, int X, int Y, bool Transparent) {
  int px, py;
  // With X 100 and an offset of -7 the picture starts at 93.
  if (TDXTexture* t = PictureXY(Library, Index, px, py)) DrawImage(Surface, X + px, Y + py, Whole(t), t, Transparent);
}

void DrawPictureAdditiveXY(TDXTexture* Surface, THGImages* Library, int Index, int X, int Y) {
  int px, py;
  if (TDXTexture* t = PictureXY(Library, Index, px, py)) DrawBlend(Surface, X + px, Y + py, t, true);
}

void DrawPictureFadedXY(TDXTexture* Surface, THGImages* Library, int Index, int X, int Y, int Fade) {
  int px, py;
  // Fade must be within 0 to 255: the cast keeps the low eight bits, so 256 would act as 0.
  if (TDXTexture* t = PictureXY(Library, Index, px, py))
    DrawImageFaded(Surface, X + px, Y + py, Whole(t), t, static_cast<uint8_t>(Fade));
}

void DrawPictureAlpha(TDXTexture* Surface, THGImages* Library, int Index, int X, int Y, int Alpha) {
  if (TDXTexture* t = Picture(Library, Index))
    DrawImageAlpha(Surface, X, Y, t->GetWidth(), t->GetHeight(), Whole(t), t, static_cast<uint8_t>(Alpha));
}

bool PictureSize(THGImages* Library, int Index, int& Width, int& Height) {
  TDXTexture* t = Picture(Library, Index);
  // Width and Height keep their old values when the picture is missing.
  if (!t) return false;
  Width = t->GetWidth();
  Height = t->GetHeight();
  return true;
}

void DrawOutlinedText(TDXTexture* Surface, int X, int Y, const std::string& Text, uint32_t Color, bool UseGdi,
                      bool Bold, int Size) {
  // Has to be a named object, so that it lives until the drawing is done.
  FontGuard font(Bold, Size);
  DrawBorderedString(Surface, X, Y, Text, Color, 0, UseGdi);
}

void DrawPlainText(TDXTexture* Surface, int X, int Y, const std::string& Text, uint32_t Color) {
  if (Surface) Surface->TextOut(X, Y, Text, Color, false);
}

int CanvasTextWidth(const std::string& Text, bool Bold, int Size) {
  // Uses the same guard as DrawOutlinedText, so equal Bold and Size measure the font that is
  // drawn.
  FontGuard font(Bold, Size);
  return TImageFont::Instance().TextWidth(Text);
}

int CanvasTextHeight(const std::string& Text, bool Bold, int Size) {
  FontGuard font(Bold, Size);
  return TImageFont::Instance().TextHeight(Text);
}
