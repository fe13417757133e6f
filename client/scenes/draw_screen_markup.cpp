/*
 * Turns text with coloured "{...}" segments into runs, then measures them, draws them or renders
 * them to a texture. ParseMarkup is the single place where segments are cut, so widths and drawing
 * agree on what is shown. The drawing methods advance x by each run's measured width, which relies
 * on the painter's font staying the same between measuring and drawing.
 */
#include <algorithm>

#include "client/engine/dx_texture.h"
#include "client/engine/image_font.h"
#include "client/scenes/draw_screen.h"
#include "client/state/palette.h"
#include "shared/number_helpers.h"

namespace {

// A colour index of the markup, kept inside the palette.
uint8_t PaletteIndex(std::string_view Digits) {
  // The clamp comes before the narrowing: 300 becomes 255, where a bare cast would wrap it to 44.
  return static_cast<uint8_t>(std::clamp<int32_t>(ParseIntDef(Digits, 0), 0, 255));
}

// The run of one segment's inside: the text before "|", coloured when F or
// B after it is above 0; without "|" the whole inside in the default colours.
TMarkupRun SegmentRun(std::string_view Inside) {
  TMarkupRun run;
  run.Segment = true;
  const size_t bar = Inside.find('|');
  if (bar == std::string_view::npos) {
    run.Text = Inside;
    return run;
  }
  run.Text = Inside.substr(0, bar);
  const std::string_view colours = Inside.substr(bar + 1);
  const size_t colon = colours.find(':');
  // Without a colon the whole rest is F and B counts as 0. "Hi|250:0" is coloured with indexes 250
  // and 0, while "Hi|0:0" keeps the caller's colours.
  const int32_t f = ParseIntDef(colours.substr(0, colon), 0);
  const int32_t b = colon == std::string_view::npos ? 0 : ParseIntDef(colours.substr(colon + 1), 0);
  run.Colored = f > 0 || b > 0;
  run.TextIndex = PaletteIndex(colours.substr(0, colon));
  run.OutlineIndex = colon == std::string_view::npos ? 0 : PaletteIndex(colours.substr(colon + 1));
  return run;
}

}  // namespace

std::vector<TMarkupRun> ParseMarkup(std::string_view Text) {
  std::vector<TMarkupRun> runs;
  for (;;) {
    // "ab{cd|5:0}e" gives the runs "ab", "cd" and "e". Segments do not nest: the first "}" closes
    // the first "{", so a second "{" between them is part of the segment's text.
    const size_t open = Text.find('{');
    if (open == std::string_view::npos) break;
    const size_t close = Text.find('}', open + 1);
    if (close == std::string_view::npos) break;  // a lone "{" stays in the plain tail
    if (open > 0) runs.push_back(TMarkupRun{std::string(Text.substr(0, open))});
    runs.push_back(SegmentRun(Text.substr(open + 1, close - open - 1)));
    Text.remove_prefix(close + 1);
  }
  if (!Text.empty()) runs.push_back(TMarkupRun{std::string(Text)});
  return runs;
}

int TDrawScreen::MarkupTextWidth(std::string_view Text) {
  int width = 0;
  for (const TMarkupRun& run : ParseMarkup(Text))
    if (!run.Text.empty()) width += Painter->TextWidth(run.Text);
  return width;
}

int TDrawScreen::MultiLineMarkupWidth(std::string_view Text) {
  int widest = 0;
  for (;;) {
    const size_t cut = Text.find('\\');
    // On the last line cut is npos, and substr then takes all that remains.
    widest = std::max(widest, MarkupTextWidth(Text.substr(0, cut)));
    if (cut == std::string_view::npos) return widest;
    Text.remove_prefix(cut + 1);
  }
}

std::unique_ptr<TDXTexture> TDrawScreen::RenderMarkupText(TDXCanvas* Canvas, uint32_t TextColor,
                                                          uint32_t OutlineColor, std::string_view Text) {
  if (Text.empty()) return nullptr;
  auto texture = std::make_unique<TDXTexture>(Canvas);
  // The 2 extra pixels leave a 1-pixel border for the outline, which is why the runs start at (1,
  // 1).
  texture->SetSize(TPoint{MarkupTextWidth(Text) + 2, Painter->TextHeight(Text) + 2});
  texture->SetFormat(kFormatA1R5G5B5);
  if (texture->SetActive(true)) texture->Clear();
  int x = 1;
  for (const TMarkupRun& run : ParseMarkup(Text)) {
    if (run.Text.empty()) continue;
    // A coloured run takes both colours from the palette, so an index of 0 means palette entry 0
    // and not the caller's colour.
    const uint32_t fore = run.Colored ? static_cast<uint32_t>(PaletteColor(run.TextIndex, 0)) : TextColor;
    const uint32_t back = run.Colored ? static_cast<uint32_t>(PaletteColor(run.OutlineIndex, 0)) : OutlineColor;
    if (texture->Active) {
      if (TDXTexture* picture = texture->GetTextTexture(SystemToWide(run.Text), static_cast<int>(fore),
                                                        static_cast<int>(back)))
        texture->CopyTransparent(x, 1, picture, picture->GetClientRect());
    }
    // The position advances even when no picture could be made, so later runs keep their places.
    x += Painter->TextWidth(run.Text);
  }
  return texture;
}

void TDrawScreen::DrawMarkupLines(TDXTexture* Dest, int X, int Y, uint32_t TextColor, uint32_t OutlineColor,
                                  std::string_view Text, uint8_t Alpha) {
  // k counts empty lines too, so two backslashes in a row leave a 25-pixel gap.
  for (int k = 0;; ++k) {
    const size_t cut = Text.find('\\');
    int x = X;
    for (const TMarkupRun& run : ParseMarkup(Text.substr(0, cut))) {
      if (run.Text.empty()) continue;
      const uint32_t fore = run.Colored ? static_cast<uint32_t>(PaletteColor(run.TextIndex, 0)) : TextColor;
      const uint32_t back = run.Colored ? static_cast<uint32_t>(PaletteColor(run.OutlineIndex, 0)) : OutlineColor;
      Painter->Text(Dest, x, Y + 25 * k, run.Text, fore, back, Alpha, true);
      x += Painter->TextWidth(run.Text);
    }
    if (cut == std::string_view::npos) return;
    Text.remove_prefix(cut + 1);
  }
}
