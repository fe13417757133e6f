/*
 * Draws pictures, shapes and text for the canvases through one engine. Textured drawing meets in
 * RenderPart: DrawEx and StretchDrawEx reach it with whole-pixel placement, RenderEx with scale
 * and hot spot, and each sets the corner colours first. Shapes go to the engine directly. Text is
 * drawn glyph by glyph from the font's atlas, or as one cached picture of the whole string. Engine
 * and quad are shared by the whole unit, so two draws must not overlap in time.
 */
#include "client/engine/draw_canvas.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "client/engine/blend_codes.h"
#include "client/engine/dx_font.h"
#include "client/engine/dx_texture.h"
#include "client/engine/pixel_formats.h"
#include "client/engine/image_font.h"
#include "shared/delphi/rounding.h"

namespace {

// The canvas unit's engine and the quad every canvas fills.
TovikEnginePtr g_engine;
// Keeps its texture, corner colours and depth from one draw to the next; whatever a draw does not
// set is left over from an earlier one.
TTovikQuad g_quad;

// Replaces the top byte and keeps the other three: 0x00FF8040 with 128 gives 0x80FF8040.
uint32_t WithAlpha(uint32_t Color, uint8_t Alpha) { return (Color & 0xFFFFFF) | (static_cast<uint32_t>(Alpha) << 24); }

}  // namespace

TDXCanvas::TDXCanvas(TDXFont* Font) : Font(Font) {
  CreateEngine(kTovikVersion, g_engine);
  SetCornerColors(0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF);
  ScreenTexture = std::make_unique<TDXTexture>(this);
  ScreenTexture->SetSize(TPoint{1024, 768});
  ScreenTexture->SetPatternSize(TPoint{1024, 768});
  ScreenTexture->SetActive(true);
}

// Lets go of the screen texture and the quad's texture before the engine. The engine is shared, so
// afterwards the drawing methods of any canvas find none and return.
TDXCanvas::~TDXCanvas() {
  ScreenTexture.reset();
  g_quad.Tex.reset();
  g_engine.reset();
}

// The corners run clockwise from the top left: top left, top right, bottom right, bottom left. The
// positions and texture coordinates in RenderPart use the same order.
void TDXCanvas::SetCornerColors(uint32_t C0, uint32_t C1, uint32_t C2, uint32_t C3) {
  g_quad.V[0].Color = C0;
  g_quad.V[1].Color = C1;
  g_quad.V[2].Color = C2;
  g_quad.V[3].Color = C3;
}

// Draws the W x H pixels at (L, T) of Tex onto the four corners in Pos. The target shape comes
// from Pos alone, so scaling is simply a Pos of another size than W x H. The corner colours must
// be set beforehand.
void TDXCanvas::RenderPart(const TovikTexturePtr& Tex, float L, float T, float W, float H, const float (&Pos)[4][2],
                           bool FlipX, bool FlipY, int Blend, float Z, bool SetZ) {
  if (!g_engine) return;
  g_quad.Tex = Tex;
  // At least 1, so that the divisions below hold without a texture or with an empty one.
  SourceWidth = std::max(Tex ? Tex->Width(false) : 1, 1);
  SourceHeight = std::max(Tex ? Tex->Height(false) : 1, 1);
  QuadWidth = W;
  QuadHeight = H;
  float sw = static_cast<float>(SourceWidth), sh = static_cast<float>(SourceHeight);
  // Pixels become fractions of the texture: L = 32 and W = 32 in a texture 128 wide give 0.25 to
  // 0.5.
  float u0 = L / sw, u1 = (L + W) / sw, v0 = T / sh, v1 = (T + H) / sh;
  float tc[4][2] = {{u0, v0}, {u1, v0}, {u1, v1}, {u0, v1}};
  // Flipping swaps texture coordinates between corners and leaves the positions alone, so the
  // picture is mirrored in place. Both flips together turn it by 180 degrees.
  if (FlipX) {
    std::swap(tc[0], tc[1]);
    std::swap(tc[3], tc[2]);
  }
  if (FlipY) {
    std::swap(tc[0], tc[3]);
    std::swap(tc[1], tc[2]);
  }
  for (int i = 0; i < 4; ++i) {
    g_quad.V[i].X = Pos[i][0];
    g_quad.V[i].Y = Pos[i][1];
    g_quad.V[i].TX = tc[i][0];
    g_quad.V[i].TY = tc[i][1];
    // Without SetZ the Z argument has no effect and the quad keeps the depth of an earlier draw.
    if (SetZ) g_quad.V[i].Z = Z;
  }
  g_quad.Blend = Blend;
  g_engine->RenderQuad(g_quad);
}

// Draws SrcRect unscaled with its top left corner at (X, Y). Color is passed through SwapRedBlue
// here, whereas RenderEx takes a colour already in the engine's order.
void TDXCanvas::DrawEx(TDXTexture* Source, int X, int Y, const TRect& SrcRect, int Blend, uint32_t Color,
                       bool FlipX, bool FlipY) {
  if (!Source || !Source->EngineTexture || !Source->D3DTexture()) return;
  // An empty or reversed rectangle draws nothing.
  if (SrcRect.Right <= SrcRect.Left || SrcRect.Bottom <= SrcRect.Top) return;
  // An exception costs this one picture and does not reach the caller.
  try {
    uint32_t c = SwapRedBlue(Color);
    SetCornerColors(c, c, c, c);
    float x = static_cast<float>(X), y = static_cast<float>(Y);
    float w = static_cast<float>(SrcRect.Right - SrcRect.Left), h = static_cast<float>(SrcRect.Bottom - SrcRect.Top);
    const float pos[4][2] = {{x, y}, {x + w, y}, {x + w, y + h}, {x, y + h}};
    RenderPart(Source->EngineTexture, static_cast<float>(SrcRect.Left), static_cast<float>(SrcRect.Top), w, h, pos,
               FlipX, FlipY, Blend, 0, false);
  } catch (...) {
  }
}

void TDXCanvas::DrawExRect(TDXTexture* Source, int X, int Y, int Left, int Top, int Right, int Bottom, int Blend,
                           uint32_t Color, bool FlipX, bool FlipY) {
  DrawEx(Source, X, Y, TRect{Left, Top, Right, Bottom}, Blend, Color, FlipX, FlipY);
}

// Places the source so that its hot spot, given in unscaled source pixels, lands on (X, Y). With X
// = 100, HotX = 10, ScaleX = 2 and SrcW = 32 the picture spans 80 to 144. It also sets the quad's
// depth to 0.5.
void TDXCanvas::RenderEx(const TovikTexturePtr& Tex, float X, float Y, float SrcX, float SrcY, float SrcW,
                         float SrcH, float ScaleX, float ScaleY, float HotX, float HotY, bool FlipX, bool FlipY,
                         uint32_t Color, int Blend) {
  try {
    SetCornerColors(Color, Color, Color, Color);
    float l = X - HotX * ScaleX, t = Y - HotY * ScaleY;
    float r = X + ScaleX * SrcW - HotX * ScaleX, b = Y + ScaleY * SrcH - HotY * ScaleY;
    const float pos[4][2] = {{l, t}, {r, t}, {r, b}, {l, b}};
    RenderPart(Tex, SrcX, SrcY, SrcW, SrcH, pos, FlipX, FlipY, Blend, 0.5f, true);
  } catch (...) {
  }
}

void TDXCanvas::DrawEngineTexture(const TovikTexturePtr& Tex, uint32_t Color, float X, float Y, float SrcX,
                                  float SrcY, float SrcW, float SrcH, int Blend) {
  RenderEx(Tex, X, Y, SrcX, SrcY, SrcW, SrcH, 1, 1, 0, 0, false, false, Color, Blend);
}

// The scale follows from the two rectangles: a source 32 wide drawn from Left 0 to Right 64 is
// doubled. Right and Bottom are edges, not sizes.
void TDXCanvas::StretchDrawEx(TDXTexture* Source, int Left, int Top, int Right, int Bottom, const TRect& SrcRect,
                              int Blend, uint32_t Color) {
  if (!Source || !Source->EngineTexture || !Source->D3DTexture()) return;
  try {
    uint32_t c = SwapRedBlue(Color);
    SetCornerColors(c, c, c, c);
    float l = static_cast<float>(Left), t = static_cast<float>(Top), r = static_cast<float>(Right),
          b = static_cast<float>(Bottom);
    const float pos[4][2] = {{l, t}, {r, t}, {r, b}, {l, b}};
    RenderPart(Source->EngineTexture, static_cast<float>(SrcRect.Left), static_cast<float>(SrcRect.Top),
               static_cast<float>(SrcRect.Right - SrcRect.Left), static_cast<float>(SrcRect.Bottom - SrcRect.Top), pos,
               false, false, Blend, 0, false);
  } catch (...) {
  }
}

// Scales the whole picture around its hot spot. Color goes on unswapped, unlike in DrawEx.
void TDXCanvas::DrawScaled(TDXTexture* Source, uint32_t Color, float X, float Y, float HotX, float HotY,
                           float ScaleX, float ScaleY, int Blend) {
  if (!Source || !Source->EngineTexture || !Source->D3DTexture()) return;
  TRect r = Source->GetClientRect();
  RenderEx(Source->EngineTexture, X, Y, static_cast<float>(r.Left), static_cast<float>(r.Top),
           static_cast<float>(r.Right - r.Left), static_cast<float>(r.Bottom - r.Top), ScaleX, ScaleY, HotX, HotY,
           false, false, Color, Blend);
}

// Color is in the engine's order; callers holding the other order swap it first, as FillBox does.
void TDXCanvas::DrawBox(uint32_t Color, bool Filled, int Blend, float X, float Y, float W, float H) {
  if (g_engine) g_engine->DrawQuad(X, Y, X + W, Y, X + W, Y + H, X, Y + H, Color, Color, Color, Color, Filled, Blend);
}

void TDXCanvas::FillBox(int X, int Y, int W, int H, uint32_t Color) {
  DrawBox(SwapRedBlue(Color), true, kBlendAlpha, static_cast<float>(X), static_cast<float>(Y), static_cast<float>(W),
          static_cast<float>(H));
}

void TDXCanvas::Polygon(std::span<const TPoint> Points, uint32_t Color, bool Filled, int Blend) {
  if (g_engine) g_engine->DrawPolygon(Points, Color, Filled, Blend, static_cast<int>(Points.size()));
}

void TDXCanvas::Triangle(float X1, float Y1, float X2, float Y2, float X3, float Y3, uint32_t Color, bool Filled,
                         int Blend) {
  if (g_engine) g_engine->DrawTriangle(X1, Y1, X2, Y2, X3, Y3, Color, Filled, Blend);
}

void TDXCanvas::Quad(float X1, float Y1, float X2, float Y2, float X3, float Y3, float X4, float Y4, uint32_t C1,
                     uint32_t C2, uint32_t C3, uint32_t C4, bool Filled, int Blend) {
  if (g_engine) g_engine->DrawQuad(X1, Y1, X2, Y2, X3, Y3, X4, Y4, C1, C2, C3, C4, Filled, Blend);
}

// Measured by TImageFont on the converted text, not from the atlas glyphs, so the result need not
// equal the width that atlas drawing covers.
int TDXCanvas::TextWidth(const std::u16string& Text) { return TImageFont::Instance().TextWidth(WideToSystem(Text)); }

int TDXCanvas::TextHeight(const std::u16string& Text) {
  return TImageFont::Instance().TextHeight(WideToSystem(Text));
}

// --- TDXDrawCanvas -----------------------------------------------------------

void TDXDrawCanvas::Draw(int X, int Y, const TRect& SrcRect, TDXTexture* Source, bool Transparent) {
  // White leaves the picture's own colours unchanged under modulation. Opaque drawing writes the
  // source as it is, without weighing it by alpha.
  DrawEx(Source, X, Y, SrcRect, Transparent ? kBlendTransparent : kBlendOpaque, 0xFFFFFFFF, false, false);
}

void TDXDrawCanvas::FillRectBlend(const TRect& R, const TQuadColors& Colors, int Blend) {
  // The first of the four colours fills the whole rectangle. It is swapped here because
  // FillRectColor expects the engine's order.
  FillRectColor(R, SwapRedBlue(Colors.Colors[0]), Blend);
}

void TDXDrawCanvas::FillRectColor(const TRect& R, uint32_t Color, int Blend) {
  DrawBox(Color, true, Blend, static_cast<float>(R.Left), static_cast<float>(R.Top),
          static_cast<float>(R.Right - R.Left), static_cast<float>(R.Bottom - R.Top));
}

void TDXDrawCanvas::FrameRectXY(int X1, int Y1, int X2, int Y2, uint32_t Color) {
  // Alpha is forced to full, so a colour given as plain 0xRRGGBB is still visible.
  DrawBox(SwapRedBlue(Color | 0xFF000000u), false, kBlendAlpha, static_cast<float>(X1), static_cast<float>(Y1),
          static_cast<float>(X2 - X1), static_cast<float>(Y2 - Y1));
}

// Covers the part of R that a clock hand has not yet swept, clockwise from the top centre. Step 0
// covers everything and step 99 leaves a triangle of no area. The hand's tip P runs along the
// edges in 12 + 25 + 25 + 25 + 12 steps; each branch handles one edge and draws what lies between
// the hand and the top centre on the unswept side.
void TDXDrawCanvas::DrawClockWipe(int Step, const TRect& R, uint32_t Color, int Blend) {
  if (!g_engine || Step < 0 || Step > 99) return;
  // Swapped once here, as all the calls below take the engine's order.
  uint32_t c = SwapRedBlue(Color);
  int L = R.Left, T = R.Top, Rt = R.Right, B = R.Bottom;
  int HW = (Rt - L) / 2, HH = (B - T) / 2;
  TPoint C{L + HW, T + HH}, M{L + HW, T}, TL{L, T}, TR{Rt, T}, BR{Rt, B}, BL{L, B};
  auto nearest = [](double v) { return Round(v); };
  if (Step == 0) {
    FillRectColor(R, c, Blend);
  } else if (Step <= 12) {
    // Right half of the top edge: with a width of 100, step 6 puts P 25 pixels right of the
    // centre. Step 0 was handled above, so the divisor is never zero.
    TPoint P{L + HW + nearest(HW / (12.0 / Step)), T};
    // Five triangles that share the centre and leave out only M, P, C. The count passed on is of
    // points, three to a triangle.
    const TPoint pts[] = {TL, M, C, C, P, TR, C, TR, BR, C, BR, BL, C, BL, TL};
    g_engine->DrawTriangles(pts, c, Blend, 15);
  } else if (Step <= 37) {
    // Down the right edge; step 37 reaches the bottom right corner. The top right corner is
    // already swept, so one triangle fewer is needed.
    TPoint P{Rt, T + nearest((B - T) / (25.0 / (Step - 12)))};
    const TPoint pts[] = {TL, M, C, C, P, BR, C, BR, BL, C, BL, TL};
    g_engine->DrawTriangles(pts, c, Blend, 12);
  } else if (Step <= 62) {
    // Leftwards along the bottom; at step 62 P meets the bottom left corner and the left half
    // remains.
    TPoint P{Rt - nearest((Rt - L) / (25.0 / (Step - 37))), B};
    const TPoint pts[] = {TL, M, C, P, BL};
    Polygon(pts, c, true, Blend);
  } else if (Step <= 87) {
    // Up the left edge; at step 87 P meets the top left corner and the quad shrinks to a triangle.
    TPoint P{L, B - nearest((B - T) / (25.0 / (Step - 62)))};
    auto f = [](int v) { return static_cast<float>(v); };
    Quad(f(TL.X), f(TL.Y), f(M.X), f(M.Y), f(C.X), f(C.Y), f(P.X), f(P.Y), c, c, c, c, true, Blend);
  } else {
    // Left half of the top edge, back towards the centre, where P meets M at step 99.
    TPoint P{L + nearest(HW / (12.0 / (Step - 87))), T};
    auto f = [](int v) { return static_cast<float>(v); };
    Triangle(f(P.X), f(P.Y), f(M.X), f(M.Y), f(C.X), f(C.Y), c, true, Blend);
  }
}

void TDXDrawCanvas::TextOutBordered(int X, int Y, int TextColor, int OutlineColor, const std::u16string& Text) {
  TextOutBorderedAtlas(X, Y, Text, TextColor, OutlineColor, 255);
}

namespace {

// Calls Glyph(rect) for each character of Text that the atlas holds, with the
// pen moved by each drawn glyph's width; false when nothing can be drawn.
template <typename Fn>
void ForEachGlyph(TDXCanvas* Canvas, const std::u16string& Text, Fn Glyph) {
  if (!Canvas || !Canvas->Font || !Canvas->Font->Built || Text.empty() || !Canvas->Font->Atlas) return;
  int pen = 0;
  for (char16_t ch : Text) {
    TRect r;
    Canvas->Font->GetCharRect(ch, r);
    // Such a character is skipped without moving the pen, so it leaves no gap.
    if (r.Right <= 4) continue;
    Glyph(pen, r);
    // Glyphs 12 and 7 wide put the third at 19.
    pen += r.Right - r.Left;
  }
}

}  // namespace

// Alpha replaces whatever the top byte of Color held.
void DrawAtlasText(TDXCanvas* Canvas, int X, int Y, const std::u16string& Text, int Color, uint8_t Alpha) {
  uint32_t c = WithAlpha(static_cast<uint32_t>(Color), Alpha);
  ForEachGlyph(Canvas, Text, [&](int pen, const TRect& r) {
    Canvas->DrawEx(Canvas->Font->Atlas.get(), X + pen, Y, r, kBlendTransparent, c, false, false);
  });
}

// Draws each glyph five times: four outline copies, one pixel to each side, then the text colour
// in the middle. The text has to come last to cover the copies; at a lower Alpha they show through
// it.
void TDXDrawCanvas::TextOutBorderedAtlas(int X, int Y, const std::u16string& Text, int TextColor, int OutlineColor,
                                         uint8_t Alpha) {
  uint32_t text = WithAlpha(static_cast<uint32_t>(TextColor), Alpha);
  uint32_t outline = WithAlpha(static_cast<uint32_t>(OutlineColor), Alpha);
  ForEachGlyph(this, Text, [&](int pen, const TRect& r) {
    TDXTexture* atlas = Font->Atlas.get();
    for (auto [dx, dy] : {std::pair{1, 0}, {-1, 0}, {0, 1}, {0, -1}})
      DrawEx(atlas, X + pen + dx, Y + dy, r, kBlendTransparent, outline, false, false);
    DrawEx(atlas, X + pen, Y, r, kBlendTransparent, text, false, false);
  });
}

// Draws one line inside R, centred vertically and cut at its edges. Glyphs are trimmed through
// their source rectangle, so no clipping is asked of the engine.
void TDXDrawCanvas::TextRect(const TRect& R, const std::u16string& Text, uint16_t Flags, uint32_t Color) {
  int W = R.Right - R.Left, H = R.Bottom - R.Top;
  if (Text.empty() || W <= 0 || H <= 0 || !Font || !Font->Built || !Font->Atlas) return;
  // With this flag the text is laid from the right edge backwards, so a string too long for R
  // loses its beginning instead of its end.
  bool right = (Flags & 0x1000) != 0;
  if (!right && (Flags & 4)) return;
  // The height of one fixed character stands for the line, so strings with different characters
  // sit at the same height.
  int lineH = TextHeight(u"中");
  int offset = std::max((H - lineH) / 2, 0);
  int below = H - offset;
  uint32_t c = Color | 0xFF000000u;
  // Width used so far. Both loops stop once it reaches W.
  int sum = 0;
  auto one = [&](char16_t ch) {
    TRect g;
    Font->GetCharRect(ch, g);
    if (g.Right < 5) return;
    int h = g.Bottom - g.Top;
    if (offset + h > H) {
      if (below < 1) return;
      // Cuts the glyph at the bottom of R: with H = 18 and a line height of 10, offset is 4 and
      // below is 14, so a glyph 16 high loses two rows.
      h = below;
    }
    int gw = g.Right - g.Left;
    // The last glyph gets the room that is left: with W = 30 and 24 used, a glyph 12 wide is drawn
    // 6 wide. Its left columns are kept, or its right ones when laying from the right.
    int drawn = std::min(gw, W - sum);
    TRect part = right ? TRect{g.Right - drawn, g.Top, g.Right, g.Top + h} : TRect{g.Left, g.Top, g.Left + drawn, g.Top + h};
    int x = right ? R.Right - sum - drawn : R.Left + sum;
    DrawEx(Font->Atlas.get(), x, R.Top + offset, part, kBlendTransparent, c, false, false);
    sum += drawn;
  };
  if (right) {
    // The index is tested before it is lowered, so the unsigned count ends at the first character
    // without wrapping into the text again.
    for (size_t i = Text.size(); i-- > 0 && sum < W;) one(Text[i]);
  } else {
    for (size_t i = 0; i < Text.size() && sum < W; ++i) one(Text[i]);
  }
}

namespace {

// The cached text picture of Text, made on a miss.
TDXTexture* GdiPicture(const std::u16string& Text, int TextColor, int OutlineColor, bool Outlined) {
  TImageFont& fonts = TImageFont::Instance();
  std::string s = WideToSystem(Text);
  // Text, outline mode and both colours pick the picture; the alpha is left out because it is
  // applied when drawing.
  if (TDXTexture* hit = fonts.FindText(s, Outlined, TextColor, OutlineColor)) return hit;
  auto font = fonts.CurrentFont();
  if (!font) return nullptr;
  bool boldItalic = (fonts.CanvasFont.Style & (plat::font::kBold | plat::font::kItalic)) ==
                    (plat::font::kBold | plat::font::kItalic);
  // Extra columns beyond the measured width: 40 becomes 45 when bold and italic are both set, and
  // 42 otherwise, also for just one of them.
  int extra = boldItalic ? 5 : 2;
  auto tex = std::make_unique<TDXTexture>(nullptr);
  tex->SetSize(TPoint{fonts.TextWidth(s) + extra, fonts.TextHeight(s) + 2});
  tex->SetFormat(kFormatA4R4G4B4);
  plat::font::Bitmap bmp;
  if (Outlined) {
    bmp = OutlinedTextBitmap(*font, s, static_cast<uint32_t>(TextColor), static_cast<uint32_t>(OutlineColor), extra);
  } else {
    bmp = plat::font::Bitmap(tex->Width, tex->Height);
    // The plain path swaps the colour and drops its alpha here, while OutlinedTextBitmap receives
    // both colours as they came.
    font->Draw(bmp, 0, 0, s, SwapRedBlue(static_cast<uint32_t>(TextColor)) & 0xFFFFFF);
  }
  if (!TextBitmapToTexture32(bmp, *tex)) return nullptr;
  return fonts.AddText(fonts.TextCache, std::move(tex), s, TextColor, OutlineColor, Outlined);
}

}  // namespace

void DrawGdiText(TDXCanvas* Canvas, int X, int Y, const std::u16string& Text, int Color, uint8_t Alpha) {
  if (!Canvas || Text.empty()) return;
  // Replaced before the lookup, so 0 and kTextBlack share one cached picture.
  if (Color == 0) Color = kTextBlack;
  TDXTexture* tex = GdiPicture(Text, Color, 0, false);
  // The picture already carries the text colour, so it is drawn in white and only Alpha varies. A
  // fading text thus reuses one picture.
  if (tex) Canvas->DrawEx(tex, X, Y, tex->GetClientRect(), kBlendTransparent, WithAlpha(0xFFFFFF, Alpha), false, false);
}

// Works like DrawGdiText, but text and outline are both part of the cached picture. It is
// therefore drawn once, and a lower Alpha fades them together, unlike the stacked copies of
// TextOutBorderedAtlas.
void TDXDrawCanvas::TextOutBorderedGdi(int X, int Y, const std::u16string& Text, int TextColor, int OutlineColor,
                                       uint8_t Alpha) {
  if (Text.empty()) return;
  if (TextColor == 0) TextColor = kTextBlack;
  if (OutlineColor == 0) OutlineColor = kTextBlack;
  TDXTexture* tex = GdiPicture(Text, TextColor, OutlineColor, true);
  if (tex) DrawEx(tex, X, Y, tex->GetClientRect(), kBlendTransparent, WithAlpha(0xFFFFFF, Alpha), false, false);
}
