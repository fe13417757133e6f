#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "client/widgets/widget_host.h"

class THGImagesThread;
class TDXTexture;
namespace plat::app {
class Window;
}

// The widgets' host over the engine: pictures are the textures of the image
// libraries, drawn through the surface's canvas; text comes from the canvas
// font's glyph atlas and is measured with the main window's font; the IME
// window is the game window's.
class TEngineWidgetHost final : public IWidgetHost {
 public:
  // Libraries is the registry FindLibrary searches; GameWindow places the IME
  // window (none without it).
  TEngineWidgetHost(THGImagesThread& Libraries, plat::app::Window* GameWindow);

  bool PictureSize(THGImages* Library, int Index, int& Width, int& Height) override;
  uint32_t PicturePixel(THGImages* Library, int Index, int X, int Y) override;
  void DrawPicture(TDXTexture* Surface, int X, int Y, THGImages* Library, int Index) override;
  void StretchPicture(TDXTexture* Surface, int Left, int Top, int Right, int Bottom, THGImages* Library,
                      int Index) override;
  void FrameRect(TDXTexture* Surface, int X, int Y, int W, int H, uint32_t Color) override;
  void FillRect(TDXTexture* Surface, int X, int Y, int W, int H, uint32_t Color) override;

  int TextWidth(std::string_view Text) override;
  void TextOut(TDXTexture* Surface, int X, int Y, std::string_view Text, uint32_t Color, int ClipLeft, int ClipTop,
               int ClipRight, int ClipBottom) override;
  void TextOutOutlined(TDXTexture* Surface, int X, int Y, std::string_view Text, uint32_t Color,
                       uint32_t OutlineColor) override;

  THGImages* FindLibrary(std::string_view Name) override;
  std::string LibraryName(THGImages* Library) override;

  void SetImePosition(int X, int Y) override;
  int ScreenHeight() override;

 private:
  THGImagesThread& libraries_;
  plat::app::Window* window_;
};
