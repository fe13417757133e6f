#pragma once

#include <cstdint>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/image/image.h"

namespace plat::app {
class Window;
}

// Pictures and controls at fixed points of a form, for skinned forms. Every
// call but the Picture's own bookkeeping is made inside a Form's OnBuild.
// Colours are window-system values $00BBGGRR.
namespace plat::ui {

// A picture drawn on a form. Its texture is made on the first Draw, in the
// GL context of the form being built; destroy the Picture before that form.
class Picture {
 public:
  Picture() = default;
  explicit Picture(image::Picture pixels) : pixels_(std::move(pixels)) {}
  ~Picture();
  Picture(const Picture&) = delete;
  Picture& operator=(const Picture&) = delete;

  // Replaces the pixels; the texture is made again on the next Draw.
  void Set(image::Picture pixels);
  void Clear() { Set({}); }
  bool Empty() const { return pixels_.width <= 0 || pixels_.height <= 0; }
  int Width() const { return pixels_.width; }
  int Height() const { return pixels_.height; }
  const image::Picture& Pixels() const { return pixels_; }

  // Draws the picture with its top-left corner at (x, y) of the form, at
  // its own size, with its alpha.
  void Draw(float x, float y);

 private:
  void Release();
  image::Picture pixels_;
  unsigned texture_ = 0;
  void* context_ = nullptr;
};

// The next control is put at (x, y) of the form, `width` wide (0: its own).
void PlaceNext(float x, float y, float width = 0);

// A mouse region of the form with its own id: where the mouse is, whether the
// left button went down on it and is held, and a click (press and release on it).
struct RegionState {
  bool hovered = false;
  bool held = false;
  bool pressed = false;  // the left button went down on it this frame
  bool clicked = false;
};
RegionState Region(const void* id, float x, float y, float width, float height);

// Text at (x, y) in a colour, bold drawn twice one pixel apart.
void TextAt(float x, float y, std::string_view gbk, int32_t color, bool bold = false);
// Width and height of a one-line text in the form's font.
std::pair<float, float> TextSize(std::string_view gbk);

// A progress bar at (x, y) of this size; fraction 0..1, optional text over it.
void ProgressBarAt(float x, float y, float width, float height, float fraction, std::string_view overlay = {});

// Colours for the controls up to PopColors; a negative value keeps the style's.
struct ControlColors {
  int32_t text = -1;
  int32_t background = -1;  // frames of edits, combo boxes, check boxes, child panels
  int32_t bar = -1;         // the filled part of a progress bar
  int32_t border = -1;
};
void PushColors(const ControlColors& colors);
void PopColors();

// A bordered panel at (x, y) of this size with its own scrolling; EndPanel follows.
void BeginPanel(const void* id, float x, float y, float width, float height, int32_t background = -1);
void EndPanel();

// Left presses on the form outside every control move its window, as a
// caption does; call once per frame after the controls.
void DragWindowByBackground(app::Window& window);

// The next control takes the keyboard focus.
void FocusNext();
// True when Enter was pressed in the control placed last (it lost the focus by it).
bool LastItemEntered();
// True while the control placed last has the keyboard focus.
bool LastItemFocused();

// Display modes of the first display as width x height (in the order the
// system lists them, repeats included), and its bits per pixel (0 unknown).
std::vector<std::pair<int, int>> DisplayModes();
int DisplayBitsPerPixel();

}  // namespace plat::ui
