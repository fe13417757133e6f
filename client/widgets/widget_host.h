#pragma once

#include <cstdint>
#include <string>
#include <string_view>

class TDXTexture;
class THGImages;

// What the widgets need from the program that hosts them: picture lookup and
// drawing through the engine, text measuring with the engine font, the image
// library table and the IME window of the game window. The main window
// installs one (WidgetHost); without it widgets have no pictures and draw
// nothing. Colours are $00BBGGRR.
class IWidgetHost {
 public:
  virtual ~IWidgetHost() = default;

  // Width and height of picture Index of Library; false when it holds none.
  virtual bool PictureSize(THGImages* Library, int Index, int& Width, int& Height) = 0;
  // The picture's pixel at (X, Y); 0 (transparent) outside it or without it.
  virtual uint32_t PicturePixel(THGImages* Library, int Index, int X, int Y) = 0;
  // Draws the picture whole at (X, Y) with alpha blending.
  virtual void DrawPicture(TDXTexture* Surface, int X, int Y, THGImages* Library, int Index) = 0;
  // Draws the picture stretched over Left, Top to Right, Bottom, transparent.
  virtual void StretchPicture(TDXTexture* Surface, int Left, int Top, int Right, int Bottom, THGImages* Library,
                              int Index) = 0;
  // Outline of a W x H rectangle at (X, Y).
  virtual void FrameRect(TDXTexture* Surface, int X, int Y, int W, int H, uint32_t Color) = 0;
  // Opaque fill of a W x H rectangle at (X, Y).
  virtual void FillRect(TDXTexture* Surface, int X, int Y, int W, int H, uint32_t Color) = 0;

  // Width in pixels of GBK text in the engine font.
  virtual int TextWidth(std::string_view Text) = 0;
  // GBK text at (X, Y), clipped to the rectangle Left, Top, Right, Bottom.
  virtual void TextOut(TDXTexture* Surface, int X, int Y, std::string_view Text, uint32_t Color, int ClipLeft,
                       int ClipTop, int ClipRight, int ClipBottom) = 0;
  // GBK text at (X, Y) with a 1-pixel outline around every glyph.
  virtual void TextOutOutlined(TDXTexture* Surface, int X, int Y, std::string_view Text, uint32_t Color,
                               uint32_t OutlineColor) = 0;

  // The image library of that name (case ignored); nullptr when none.
  virtual THGImages* FindLibrary(std::string_view Name) = 0;
  // The name of a library.
  virtual std::string LibraryName(THGImages* Library) = 0;

  // Places the IME composition window of the game window (game-surface coordinates).
  virtual void SetImePosition(int X, int Y) = 0;
  // Height of the screen the game window is on.
  virtual int ScreenHeight() = 0;
};

// The host the widgets use; nullptr until the main window installs one.
extern IWidgetHost* WidgetHost;
