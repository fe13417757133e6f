#pragma once

#include <filesystem>
#include <memory>
#include <string>

#include "client/engine/draw_canvas.h"
#include "client/engine/dx_font.h"
#include "client/engine/dx_image_texture.h"
#include "client/engine/tovik_engine.h"
#include "platform/image/image.h"

class TDWinManager;
class TEngineWidgetHost;

// Pictures drawn on the OpenGL device and compared with pictures checked by
// eye once and kept beside the tests. ORV_UPDATE_SCREENSHOTS=1 writes the
// kept pictures again instead of comparing.
namespace test_support {

using plat::image::Picture;

// The game engine on the shared hidden GL window: a back buffer of the
// asked size, the textures bound to it, a draw canvas (with the 9-point
// default font when asked), the image picture factory and, once opened, the
// game folder's image libraries. Everything goes in reverse order on Stop.
class GlScreen {
 public:
  GlScreen() = default;
  GlScreen(const GlScreen&) = delete;
  GlScreen& operator=(const GlScreen&) = delete;
  ~GlScreen() { Stop(); }

  // False with the reason in *error.
  bool Start(int width, int height, bool withFont, std::string* error);
  // Makes `root` the game folder and opens its image libraries.
  void OpenLibraries(const std::filesystem::path& root);
  // Safe to call twice.
  void Stop();

  TDXTexture* Screen() const { return canvas->ScreenTexture.get(); }
  // The back buffer with every pixel opaque.
  Picture ReadBack() const;

  TovikEnginePtr engine;
  std::unique_ptr<TDXFont> font;
  std::unique_ptr<TDXDrawCanvas> canvas;
  std::unique_ptr<TDXImageTextureFactory> factory;

 private:
  bool bound_ = false;
  bool libraries_ = false;
};

// The windows of a widget manager on a GlScreen (with the default font) over
// a game folder: the engine's widget host over the image libraries and the
// game screen of the same size. Stop, or leaving scope, undoes them in
// reverse order and puts the game screen back to 1024 x 768.
class GlWindowsScreen {
 public:
  GlWindowsScreen();
  GlWindowsScreen(const GlWindowsScreen&) = delete;
  GlWindowsScreen& operator=(const GlWindowsScreen&) = delete;
  ~GlWindowsScreen();

  // False with the reason in *error.
  bool Start(int width, int height, const std::filesystem::path& root, std::string* error);
  // One frame: the back buffer cleared to dark green, then the manager's
  // windows painted. False when the scene did not begin.
  bool Paint(TDWinManager& manager);
  // Safe to call twice.
  void Stop();

  GlScreen screen;

 private:
  std::unique_ptr<TEngineWidgetHost> host_;
};

// The `width` x `height` rectangle at (x0, y0) of `screen`, every `scale` x
// `scale` block averaged into one opaque pixel.
Picture Reduced(const Picture& screen, int x0, int y0, int width, int height, int scale);

// How near a picture must be to its kept one: every channel within
// `tolerance`, for all but `percent` in a hundred pixels (a fraction of one
// for a picture where a few hundred pixels tell a fault).
struct Closeness {
  int tolerance = 12;
  double percent = 1;
};

// True when ORV_UPDATE_SCREENSHOTS asks for the kept pictures to be written again.
bool UpdatingKeptPictures();

// Compares `got` with the picture kept at `kept`: empty when they are near
// enough, otherwise what differs, and `got` is written to the temporary
// folder under the name the text gives. When updating, writes `got` as the
// kept picture instead (empty unless that fails).
std::string CompareWithKept(const Picture& got, const std::filesystem::path& kept, Closeness closeness = {});

// CompareWithKept of `got`, a part of `full`; when updating, `full` is also
// written to the temporary folder as <kept name>_full.bmp (empty unless that
// fails).
std::string CompareWithKept(const Picture& got, const Picture& full, const std::filesystem::path& kept,
                            Closeness closeness = {});

}  // namespace test_support
