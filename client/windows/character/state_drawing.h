#pragma once

// Small drawing helpers of the character windows: library pictures with or
// without offsets, outlined and plain text, lines.

#include <cstdint>
#include <string>

#include "client/widgets/colors.h"

class IImageTexture;
class TDControl;
class TDXTexture;
class THGImages;


THGImages* UiLib();
THGImages* PrgLib();
THGImages* Prg2Lib();
THGImages* Prg3Lib();
THGImages* MagIconLib();

// Picture Index of Lib at (X, Y); false when it is missing.
bool DrawPic(TDXTexture* Surface, THGImages* Lib, int32_t Index, int32_t X, int32_t Y, bool Transparent = true);
// An image texture at (X, Y); nothing for nil.
void DrawTex(TDXTexture* Surface, IImageTexture* Image, int32_t X, int32_t Y, bool Transparent = true);
// The left Width columns of a picture; nothing for a width of 0 or less.
void DrawPicPart(TDXTexture* Surface, THGImages* Lib, int32_t Index, int32_t X, int32_t Y, int32_t Width);
// The width of a picture, 0 when it is missing.
int32_t PicWidth(THGImages* Lib, int32_t Index);
void TextBordered(TDXTexture* Surface, int32_t X, int32_t Y, const std::string& Text, uint32_t Color,
                  bool Gdi = false);
// Outlined text in the canvas font's underline style (cleared again
// afterwards); through the GDI path when Gdi.
void TextBorderedUnderlined(TDXTexture* Surface, int32_t X, int32_t Y, const std::string& Text, uint32_t Color,
                            bool Gdi = false);
// Outlined text on the GDI path in the canvas font made bold for the draw.
void TextBorderedBold(TDXTexture* Surface, int32_t X, int32_t Y, const std::string& Text, uint32_t Color);
// Outlined text on the GDI path in the canvas font at point size Size.
void TextBorderedSized(TDXTexture* Surface, int32_t X, int32_t Y, const std::string& Text, uint32_t Color,
                       int32_t Size);
void TextPlain(TDXTexture* Surface, int32_t X, int32_t Y, const std::string& Text, uint32_t Color);
int32_t TextWidth(const std::string& Text);
// The width of Text in the canvas font made bold.
int32_t BoldTextWidth(const std::string& Text);
// A page tab of the state windows: its picture (+1 when Chosen) and its Hint
// in bold, centred at its left + 21.
void DrawPageTab(TDXTexture* Surface, const TDControl& Tab, bool Chosen);
// A one-pixel horizontal or vertical line.
void Line(TDXTexture* Surface, int32_t X1, int32_t Y1, int32_t X2, int32_t Y2, uint32_t Color);
// Width x Value / Max rounded half to even, kept in 0..Width; 0 when Max or
// Value is not above 0.
int32_t BarWidth(int32_t Width, int64_t Value, int64_t Max);
