#pragma once

// Library pictures as the pre-game scenes and windows draw them. Each draws
// nothing when the library or the picture is missing.

#include <string>

class TDXTexture;
class THGImages;

// Library LibraryIndex (LibraryId) of the client's named libraries.
THGImages* NamedLibrary(int LibraryIndex);

// The picture at (X, Y), without its draw offsets.
void DrawPicture(TDXTexture* Surface, THGImages* Library, int Index, int X, int Y, bool Transparent);
// The picture at (X, Y) plus its draw offsets.
void DrawPictureXY(TDXTexture* Surface, THGImages* Library, int Index, int X, int Y, bool Transparent);
// Blended additively at (X, Y) plus its draw offsets.
void DrawPictureAdditiveXY(TDXTexture* Surface, THGImages* Library, int Index, int X, int Y);
// Faded by Fade (0 opaque .. 255 gone) at (X, Y) plus its draw offsets.
void DrawPictureFadedXY(TDXTexture* Surface, THGImages* Library, int Index, int X, int Y, int Fade);
// With alpha Alpha at (X, Y), without offsets.
void DrawPictureAlpha(TDXTexture* Surface, THGImages* Library, int Index, int X, int Y, int Alpha);
// Width and height of a picture; false when it is missing.
bool PictureSize(THGImages* Library, int Index, int& Width, int& Height);

// Outlined text (black outline) on the text path chosen by UseGdi, in bold
// when Bold, at point size Size (0: the canvas font's size).
void DrawOutlinedText(TDXTexture* Surface, int X, int Y, const std::string& Text, uint32_t Color, bool UseGdi,
                      bool Bold = false, int Size = 0);
// Plain text in the atlas font.
void DrawPlainText(TDXTexture* Surface, int X, int Y, const std::string& Text, uint32_t Color);
// Size of a text in the canvas font, in bold when Bold, at Size (0: as set).
int CanvasTextWidth(const std::string& Text, bool Bold = false, int Size = 0);
int CanvasTextHeight(const std::string& Text, bool Bold = false, int Size = 0);
