/*
 * Holds the drawing primitives the character windows share, most of which tolerate missing
 * pictures, empty texts or a null surface so that painters need not check. Picture helpers look an
 * image up in a library and pass it to DrawImage. Styled text goes through TCanvasStyle, which
 * alters the one shared canvas font for the length of a call and then restores it. BarWidth turns
 * a value and its maximum into the column count that DrawPicPart cuts from a bar picture.
 */
#include "client/windows/character/state_drawing.h"

#include <algorithm>
#include <cmath>

#include "client/engine/dx_image_texture.h"
#include "client/engine/dx_texture.h"
#include "client/engine/effect_drawing.h"
#include "client/engine/image_font.h"
#include "client/state/library_table.h"
#include "client/widgets/d_control.h"

// These accessors hand out plain pointers; Libraries keeps ownership, so callers must not delete
// them.
THGImages* UiLib() { return Libraries[LibraryId::ui].get(); }
THGImages* PrgLib() { return Libraries[LibraryId::Prguse_16].get(); }
THGImages* Prg2Lib() { return Libraries[LibraryId::Prguse2_16].get(); }
THGImages* Prg3Lib() { return Libraries[LibraryId::Prguse3_16].get(); }
THGImages* MagIconLib() { return Libraries[LibraryId::MagIcon_16].get(); }

bool DrawPic(TDXTexture* Surface, THGImages* Lib, int32_t Index, int32_t X, int32_t Y, bool Transparent) {
  // Rejecting negative indexes lets callers pass computed picture numbers without a check of their
  // own.
  if (!Lib || Index < 0) return false;
  TDXTexture* p = AsDXTexture(GetLibImage(Lib, Index));
  if (!p) return false;
  DrawImage(Surface, X, Y, p->GetClientRect(), p, Transparent);
  return true;
}

void DrawTex(TDXTexture* Surface, IImageTexture* Image, int32_t X, int32_t Y, bool Transparent) {
  if (TDXTexture* p = AsDXTexture(Image)) DrawImage(Surface, X, Y, p->GetClientRect(), p, Transparent);
}

void DrawPicPart(TDXTexture* Surface, THGImages* Lib, int32_t Index, int32_t X, int32_t Y, int32_t Width) {
  if (!Lib || Width <= 0) return;
  TDXTexture* p = AsDXTexture(GetLibImage(Lib, Index));
  if (!p) return;
  // Capped at the picture's own width, so the source rectangle never reaches past its right edge.
  DrawImage(Surface, X, Y, TRect{0, 0, std::min(Width, p->Width), p->Height}, p, true);
}

int32_t PicWidth(THGImages* Lib, int32_t Index) {
  TDXTexture* p = Lib ? AsDXTexture(GetLibImage(Lib, Index)) : nullptr;
  return p ? p->Width : 0;
}

void TextBordered(TDXTexture* Surface, int32_t X, int32_t Y, const std::string& Text, uint32_t Color, bool Gdi) {
  if (Surface && !Text.empty()) Surface->TextOutBordered(X, Y, Text, Color, Rgb(35, 35, 35), Gdi);
}

namespace {

// The canvas font with Style added (and at Size when above 0) while it lives.
class TCanvasStyle {
 public:
  explicit TCanvasStyle(uint8_t Style, int32_t Size = 0) : font_(TImageFont::Instance().CanvasFont), saved_(font_) {
    // Adds to the style already set, so an underline inside bold text stays bold.
    font_.Style = static_cast<uint8_t>(saved_.Style | Style);
    if (Size > 0) font_.Size = Size;
  }
  ~TCanvasStyle() { font_ = saved_; }
  TCanvasStyle(const TCanvasStyle&) = delete;
  TCanvasStyle& operator=(const TCanvasStyle&) = delete;

 private:
  // A reference to the shared font and a copy of it. Members are initialised in this order, and
  // font_ must come first because saved_ is copied through it.
  TFontSpec& font_;
  TFontSpec saved_;
};

}  // namespace

void TextBorderedUnderlined(TDXTexture* Surface, int32_t X, int32_t Y, const std::string& Text, uint32_t Color,
                            bool Gdi) {
  // Must be a named local: a temporary would restore the font before the text is drawn.
  TCanvasStyle style(plat::font::kUnderline);
  TextBordered(Surface, X, Y, Text, Color, Gdi);
}

void TextBorderedBold(TDXTexture* Surface, int32_t X, int32_t Y, const std::string& Text, uint32_t Color) {
  TCanvasStyle style(plat::font::kBold);
  TextBordered(Surface, X, Y, Text, Color, true);
}

void TextBorderedSized(TDXTexture* Surface, int32_t X, int32_t Y, const std::string& Text, uint32_t Color,
                       int32_t Size) {
  TCanvasStyle style(0, Size);
  TextBordered(Surface, X, Y, Text, Color, true);
}

void TextPlain(TDXTexture* Surface, int32_t X, int32_t Y, const std::string& Text, uint32_t Color) {
  if (Surface && !Text.empty()) Surface->TextOut(X, Y, Text, Color, false);
}

int32_t TextWidth(const std::string& Text) { return TImageFont::Instance().TextWidth(Text); }

int32_t BoldTextWidth(const std::string& Text) {
  // Bold has to be set while measuring, or DrawPageTab would centre its text by the regular width.
  TCanvasStyle style(plat::font::kBold);
  return TextWidth(Text);
}

void DrawPageTab(TDXTexture* Surface, const TDControl& Tab, bool Chosen) {
  const int x = Tab.ParentToScreenX(Tab.GLeft), y = Tab.ParentToScreenY(Tab.GTop);
  DrawPic(Surface, Tab.ImageLibrary, Tab.ImageIndex + (Chosen ? 1 : 0), x, y);
  // A hint 40 pixels wide starts at x + 21 - 20 = x + 1; the chosen tab's text sits one pixel
  // higher.
  TextBorderedBold(Surface, x + 21 - BoldTextWidth(Tab.Hint) / 2, y + (Chosen ? 7 : 8), Tab.Hint,
                   Chosen ? Rgb(255, 150, 45) : Rgb(215, 181, 147));
}

void Line(TDXTexture* Surface, int32_t X1, int32_t Y1, int32_t X2, int32_t Y2, uint32_t Color) {
  if (Surface) Surface->FrameRect4(X1, Y1, X2, Y2, Color);
}

int32_t BarWidth(int32_t Width, int64_t Value, int64_t Max) {
  if (Max <= 0 || Value <= 0) return 0;
  // Doubles avoid integer overflow in Width * Value. A width of 100 at 1 of 40 gives 2.5 and
  // rounds to 2; a Value above Max is cut back to Width.
  const double w = std::nearbyint(static_cast<double>(Width) * static_cast<double>(Value) / static_cast<double>(Max));
  return static_cast<int32_t>(std::clamp(w, 0.0, static_cast<double>(std::max(Width, 0))));
}
