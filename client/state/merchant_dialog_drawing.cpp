/*
 * Feeds the dialog layout with real measurements and puts its result on a surface. A draw call
 * lays out the text through a DialogMetrics, paints the resulting operations in list order, so
 * later ones cover earlier ones, and then hands the rest of the layout to the host. Operation
 * coordinates are relative to the window and gain its origin when painted. The main window's font
 * is shared state: measuring and drawing change it briefly through FontScope, which puts it back.
 */
#include "client/state/merchant_dialog_drawing.h"

#include <algorithm>

#include "client/engine/dx_image_texture.h"
#include "client/engine/dx_texture.h"
#include "client/engine/effect_drawing.h"
#include "client/engine/image_font.h"
#include "client/state/bag_operations.h"
#include "client/state/library_lookups.h"

namespace {

// Puts the main window's font into a size and style for the lifetime of the
// object and back afterwards.
class FontScope {
 public:
  // The old font is copied in the initializer, before the body changes the shared one, so nested
  // scopes unwind in reverse order.
  FontScope(int32_t size, uint8_t style) : saved_(TImageFont::Instance().CanvasFont) {
    TFontSpec& font = TImageFont::Instance().CanvasFont;
    font.Size = size;
    font.Style = style;
  }
  ~FontScope() { TImageFont::Instance().CanvasFont = saved_; }
  // A copy would write the saved font back a second time, after other code may have changed it.
  FontScope(const FontScope&) = delete;
  FontScope& operator=(const FontScope&) = delete;

 private:
  TFontSpec saved_;
};

uint8_t StyleOf(const DialogDrawOp& op) {
  uint8_t style = 0;
  if (op.Bold) style |= plat::font::kBold;
  if (op.Underline) style |= plat::font::kUnderline;
  if (op.StrikeOut) style |= plat::font::kStrikeOut;
  return style;
}

void DrawText(TDXTexture* surface, int32_t x, int32_t y, const DialogDrawOp& op) {
  // Glyph text ignores the operation's size and style, so it needs no FontScope.
  if (op.Font == DialogFont::Glyph) {
    surface->TextOutBordered(x, y, op.Text, op.Color, 0, false);
    return;
  }
  FontScope font(op.FontSize, StyleOf(op));
  surface->TextOutBordered(x, y, op.Text, op.Color, 0, true);
}

void DrawPicture(TDXTexture* surface, int32_t x, int32_t y, const DialogDrawOp& op) {
  TDXTexture* picture = AsDXTexture(GetNamedLibImage(op.Library, op.Index));
  if (!picture) return;
  switch (op.Blend) {
    case DialogBlend::Additive: DrawBlend(surface, x, y, picture, true); return;
    case DialogBlend::HalfTransparent: DrawBlend(surface, x, y, picture, false); return;
    case DialogBlend::Transparent: break;
  }
  TRect source = picture->GetClientRect();
  // A negative ClipWidth means no clipping, while 0 leaves an empty rectangle and draws nothing.
  // With a picture from 0 to 100, ClipWidth 30 gives 0 to 30 and 130 still gives 0 to 100. The two
  // blended modes have returned above and are not cut.
  if (op.ClipWidth >= 0) {
    // A gauge's fill: never wider than the picture.
    source.Right = std::min(source.Right, source.Left + op.ClipWidth);
    if (source.Right <= source.Left) return;
  }
  DrawImage(surface, x, y, source, picture, true);
}

}  // namespace

int32_t EngineDialogMetrics::TextWidth(const std::string& text) { return TImageFont::Instance().TextWidth(text); }

void EngineDialogMetrics::FontTextExtent(const std::string& text, int32_t size, bool bold, int32_t& width,
                                         int32_t& height) {
  // Both extents must be read while the scope is alive, since they depend on the font set here.
  FontScope font(size, bold ? plat::font::kBold : 0);
  width = TImageFont::Instance().TextWidth(text);
  height = TImageFont::Instance().TextHeight(text);
}

bool EngineDialogMetrics::LibraryExists(const std::string& library) { return LibraryByName(library) != nullptr; }

bool EngineDialogMetrics::Picture(const std::string& library, int32_t index, DialogPicture& out) {
  int32_t px = 0, py = 0;
  IImageTexture* image = GetNamedLibImageXY(library, index, px, py);
  if (!image) return false;
  out = {image->Width(), image->Height(), px, py};
  return true;
}

int32_t EngineDialogMetrics::BagCount(const std::string& name, bool hero) {
  return hero ? CountHeroBagItemByName(name) : CountBagItemByName(name);
}

void DrawDialogOps(TDXTexture* Surface, int32_t X, int32_t Y, const std::vector<DialogDrawOp>& Ops) {
  if (!Surface) return;
  for (const DialogDrawOp& op : Ops) {
    if (op.kind == DialogDrawOp::Kind::Text)
      DrawText(Surface, X + op.X, Y + op.Y, op);
    else
      DrawPicture(Surface, X + op.X, Y + op.Y, op);
  }
}

void DrawDialogSpotLine(TDXTexture* Surface, int32_t X, int32_t Y, const std::string& Text, int32_t& PenX,
                        DialogMetrics& Metrics, MerchantDialogHost& Host) {
  const DialogLayout layout = LayoutDialogSpotLine(Text, PenX, DialogColorTick, Metrics);
  DrawDialogOps(Surface, X, Y, layout.Ops);
  ShowDialogSpots(layout.Spots, Host);
}

void DrawMerchantDialog(int32_t X, int32_t Y, TDXTexture* Surface, const std::string& Text,
                        const std::string& DownCmd, const std::string& HoverCmd, int32_t XOff, int32_t YOff,
                        std::vector<TClickPoint>& Links, bool& AddLinks, DialogMetrics& Metrics,
                        MerchantDialogHost& Host) {
  // The ticks are read before ApplyMerchantDialogLayout steps them, so a new step shows on the
  // next call. A null Surface skips only the painting; links, hints and boxes are still applied.
  const DialogLayoutInput in{.Text = Text,
                             .DownCmd = DownCmd,
                             .HoverCmd = HoverCmd,
                             .XOff = XOff,
                             .YOff = YOff,
                             .AnimTick = DialogAnimTick,
                             .ColorTick = DialogColorTick};
  const DialogLayout layout = LayoutMerchantDialog(in, Metrics);
  DrawDialogOps(Surface, X, Y, layout.Ops);
  ApplyMerchantDialogLayout(layout, X, Y, HoverCmd, Links, AddLinks, Host);
}
