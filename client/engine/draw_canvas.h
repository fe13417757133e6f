#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>

#include "client/engine/geometry.h"
#include "client/engine/pixel_formats.h"
#include "client/engine/tovik_engine.h"

class TDXFont;
class TDXTexture;

// Turns drawing requests (pictures placed, stretched, scaled about a hot
// spot, mirrored, tinted; boxes; polygons) into engine quads and primitives.
// Colours marked TColor are $AABBGGRR and swapped into A8R8G8B8; the others
// are A8R8G8B8 already.
class TDXCanvas {
 public:
  explicit TDXCanvas(TDXFont* Font);
  virtual ~TDXCanvas();
  TDXCanvas(const TDXCanvas&) = delete;
  TDXCanvas& operator=(const TDXCanvas&) = delete;

  float QuadWidth = 0;
  float QuadHeight = 0;
  int32_t SourceWidth = 1;
  int32_t SourceHeight = 1;
  TDXFont* Font;
  // The 1024 x 768 screen surface handed to scenes, windows and widgets.
  std::unique_ptr<TDXTexture> ScreenTexture;

  // Color in TColor order.
  void DrawEx(TDXTexture* Source, int X, int Y, const TRect& SrcRect, int Blend, uint32_t Color, bool FlipX,
              bool FlipY);
  void DrawExRect(TDXTexture* Source, int X, int Y, int Left, int Top, int Right, int Bottom, int Blend,
                  uint32_t Color, bool FlipX, bool FlipY);
  void RenderEx(const TovikTexturePtr& Tex, float X, float Y, float SrcX, float SrcY, float SrcW, float SrcH,
                float ScaleX, float ScaleY, float HotX, float HotY, bool FlipX, bool FlipY, uint32_t Color,
                int Blend);
  void DrawEngineTexture(const TovikTexturePtr& Tex, uint32_t Color, float X, float Y, float SrcX, float SrcY,
                         float SrcW, float SrcH, int Blend);
  // Color in TColor order.
  void StretchDrawEx(TDXTexture* Source, int Left, int Top, int Right, int Bottom, const TRect& SrcRect, int Blend,
                     uint32_t Color);
  void DrawScaled(TDXTexture* Source, uint32_t Color, float X, float Y, float HotX, float HotY, float ScaleX,
                  float ScaleY, int Blend);
  void DrawBox(uint32_t Color, bool Filled, int Blend, float X, float Y, float W, float H);
  // Color in TColor order, its top byte the alpha.
  void FillBox(int X, int Y, int W, int H, uint32_t Color);
  void Polygon(std::span<const TPoint> Points, uint32_t Color, bool Filled, int Blend);
  void Triangle(float X1, float Y1, float X2, float Y2, float X3, float Y3, uint32_t Color, bool Filled, int Blend);
  void Quad(float X1, float Y1, float X2, float Y2, float X3, float Y3, float X4, float Y4, uint32_t C1, uint32_t C2,
            uint32_t C3, uint32_t C4, bool Filled, int Blend);
  void SetCornerColors(uint32_t C0, uint32_t C1, uint32_t C2, uint32_t C3);
  int TextWidth(const std::u16string& Text);
  int TextHeight(const std::u16string& Text);

 protected:
  // Fills the unit's quad for SrcRect of Tex and renders it.
  void RenderPart(const TovikTexturePtr& Tex, float L, float T, float W, float H, const float (&Pos)[4][2],
                  bool FlipX, bool FlipY, int Blend, float Z, bool SetZ);
};

// The canvas that also draws text, colour-record rectangles and the clock
// wipe.
class TDXDrawCanvas : public TDXCanvas {
 public:
  explicit TDXDrawCanvas(TDXFont* Font) : TDXCanvas(Font) {}

  void Draw(int X, int Y, const TRect& SrcRect, TDXTexture* Source, bool Transparent);
  void FillRectBlend(const TRect& R, const TQuadColors& Colors, int Blend);
  void FillRectColor(const TRect& R, uint32_t Color, int Blend);
  void FrameRectXY(int X1, int Y1, int X2, int Y2, uint32_t Color);
  // Covers the part of R that a hand sweeping clockwise from 12 o'clock has
  // not passed at Step (0 nothing swept .. 99); Color in TColor order.
  void DrawClockWipe(int Step, const TRect& R, uint32_t Color, int Blend);
  void TextOutBordered(int X, int Y, int TextColor, int OutlineColor, const std::u16string& Text);
  void TextOutBorderedAtlas(int X, int Y, const std::u16string& Text, int TextColor, int OutlineColor,
                            uint8_t Alpha);
  void TextOutBorderedGdi(int X, int Y, const std::u16string& Text, int TextColor, int OutlineColor, uint8_t Alpha);
  // Flags $1000 right-aligns; 4 without $1000 draws nothing.
  void TextRect(const TRect& R, const std::u16string& Text, uint16_t Flags, uint32_t Color);
};

// Text from the glyph atlas and from cached text pictures.
void DrawAtlasText(TDXCanvas* Canvas, int X, int Y, const std::u16string& Text, int Color, uint8_t Alpha);
void DrawGdiText(TDXCanvas* Canvas, int X, int Y, const std::u16string& Text, int Color, uint8_t Alpha);
