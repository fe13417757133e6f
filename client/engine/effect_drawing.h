#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "client/engine/geometry.h"

class TDXDrawCanvas;
class TDXTexture;

// Drawing helpers over TDXTexture used by every drawing part of the client.
// Each does nothing when its destination or source texture is null. Colours
// are TColor values ($00BBGGRR).

// The gray tables, indexed by a 16-bit pixel of their format.
extern uint16_t GrayTable565[65536];
extern uint16_t GrayTable1555[65536];
extern uint16_t GrayTable4444[65536];

// The play scene's work surface (the game surface's size) and the mini map's
// 200 x 200 one, both A1R5G5B5 on the shared drawing canvas.
extern std::unique_ptr<TDXTexture> ScreenWorkTexture;
extern std::unique_ptr<TDXTexture> SquareWorkTexture;

void DrawImage(TDXTexture* Dest, int X, int Y, const TRect& SrcRect, TDXTexture* Source, bool Transparent);
void DrawImageFaded(TDXTexture* Dest, int X, int Y, const TRect& SrcRect, TDXTexture* Source, uint8_t Fade);
void DrawImageAlpha(TDXTexture* Dest, int X, int Y, int W, int H, const TRect& SrcRect, TDXTexture* Source,
                    uint8_t Alpha);
void DrawBlend(TDXTexture* Dest, int X, int Y, TDXTexture* Source, bool Additive);
void DrawGray(TDXTexture* Dest, int X, int Y, TDXTexture* Source);
// Kind 1 gray, 2 bright, 3 blue tint, 4 bright gray, 5 red, 6 green, 7 blue,
// 8 yellow, 9 magenta; others nothing.
void DrawEffect(TDXTexture* Dest, int X, int Y, TDXTexture* Source, uint8_t Kind, bool HalfAlpha, bool Additive);
void DrawString(TDXTexture* Dest, int X, int Y, uint32_t Color, const std::string& Text, bool UseGdi);
void DrawStringAt(TDXTexture* Dest, int X, int Y, uint32_t Color, const std::string& Text, bool UseGdi);
void DrawBorderedString(TDXTexture* Dest, int X, int Y, const std::string& Text, uint32_t TextColor,
                        uint32_t OtherColor, bool UseGdi);
void DrawBorderedStringC(TDXTexture* Dest, int X, int Y, uint32_t TextColor, uint32_t OtherColor,
                         const std::string& Text, bool UseGdi);
// Outlined text on the shared drawing canvas (nothing when Dest is null).
void DrawBorderedStringAlpha(TDXTexture* Dest, int X, int Y, uint32_t TextColor, uint32_t OutlineColor,
                             const std::string& Text, uint8_t Alpha, bool UseGdi);
// R is Left, Top, Right, Bottom.
void FrameRectangle(TDXTexture* Dest, const TRect& R, uint32_t Color);
void FillRectangle(TDXTexture* Dest, const TRect& R, uint32_t Color);
void FillRectangleAlpha(TDXTexture* Dest, const TRect& R, uint32_t Color, uint8_t Alpha);
void FillAlphaRect(TDXTexture* Dest, const TRect& R, uint32_t Color, uint8_t Alpha);
// R holds X, Y, width and height: a triangle pointing down.
void DrawDownTriangle(TDXTexture* Dest, const TRect& R, uint32_t Color);
// Gray copies (owned by the caller), cut to the engine's current screen size;
// null when none can be made.
std::unique_ptr<TDXTexture> MakeGrayTexture16(TDXTexture* Source);
std::unique_ptr<TDXTexture> MakeGrayTexture32(TDXTexture* Source);

// Builds the gray tables and both work textures on the shared drawing canvas;
// the game surface is ScreenWidth x ScreenHeight.
void InitEffectTables(TDXDrawCanvas* Canvas, int ScreenWidth, int ScreenHeight);
// The shared drawing canvas of InitEffectTables; nullptr before it.
TDXDrawCanvas* SharedDrawCanvas();
// Makes ScreenWorkTexture anew at the game surface's new size.
void RecreateScreenWorkTexture(int ScreenWidth, int ScreenHeight);
void FreeEffectTextures();
