/*
 * Turns a picture's alpha channel into rectangles and gives such rectangles to the X server as a
 * window's outline. OpaqueParts is plain computation over pixels. SetShape and ClearShape talk to
 * X, and both return false before sending a shape change when XWindowOf finds no X window or no
 * shape extension.
 */
#include "platform/app/window_shape.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_syswm.h>
#include <X11/extensions/shape.h>

#include <algorithm>
#include <climits>
#include <cstddef>

namespace plat::app {

std::vector<Rect> OpaqueParts(std::span<const std::uint32_t> argb, int width, int height) {
  std::vector<Rect> parts;
  if (width <= 0 || height <= 0 || argb.size() != static_cast<std::size_t>(width) * static_cast<std::size_t>(height)) {
    return parts;
  }
  // Runs of the row above, each with the index of the part it extends.
  struct Run {
    int left, right;
    std::size_t part;
  };
  // Both lists run left to right, so index a only moves forward within a row. With runs 1-3 on
  // rows 0 and 1 and 0-3 on row 2 (right end exclusive), the result is {1, 0, 2, 2} and {0, 2, 3,
  // 1}.
  std::vector<Run> above, row;
  for (int y = 0; y < height; ++y) {
    const std::uint32_t* pixels = argb.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(width);
    row.clear();
    std::size_t a = 0;
    for (int x = 0; x < width;) {
      if ((pixels[x] >> 24) == 0) {
        ++x;
        continue;
      }
      int left = x;
      while (x < width && (pixels[x] >> 24) != 0) ++x;
      while (a < above.size() && above[a].left < left) ++a;
      // Both ends must match: a run that widens or narrows starts a new part.
      if (a < above.size() && above[a].left == left && above[a].right == x) {
        ++parts[above[a].part].height;
        row.push_back({left, x, above[a].part});
      } else {
        row.push_back({left, x, parts.size()});
        parts.push_back({left, y, x - left, 1});
      }
    }
    std::swap(above, row);
  }
  return parts;
}

namespace {

// The X display and window under an SDL window, when it is an X window
// and the server shapes windows.
bool XWindowOf(void* sdlWindow, Display*& display, ::Window& window) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!sdlWindow || !SDL_GetWindowWMInfo(static_cast<SDL_Window*>(sdlWindow), &info)) return false;
  if (info.subsystem != SDL_SYSWM_X11) return false;
  display = info.info.x11.display;
  window = info.info.x11.window;
  int eventBase = 0, errorBase = 0;
  return display && window && XShapeQueryExtension(display, &eventBase, &errorBase);
}

// XRectangle fields are 16 bits wide: 70000 becomes 32767 here instead of wrapping to 4464.
short ClampShort(int v) { return static_cast<short>(std::clamp(v, SHRT_MIN, SHRT_MAX)); }
unsigned short ClampUShort(int v) { return static_cast<unsigned short>(std::clamp(v, 0, USHRT_MAX)); }

}  // namespace

bool Window::SetShape(std::span<const Rect> parts) {
  Display* display = nullptr;
  ::Window window = 0;
  if (!XWindowOf(window_, display, window)) return false;
  std::vector<XRectangle> rects;
  rects.reserve(parts.size());
  for (const Rect& r : parts) {
    // When every part is skipped the list is empty, which leaves the window no pixels at all.
    if (r.width <= 0 || r.height <= 0) continue;
    rects.push_back({ClampShort(r.left), ClampShort(r.top), ClampUShort(r.width), ClampUShort(r.height)});
  }
  // The bounding shape also bounds where the window takes input.
  XShapeCombineRectangles(display, window, ShapeBounding, 0, 0, rects.data(), static_cast<int>(rects.size()),
                          ShapeSet, Unsorted);
  XFlush(display);
  return true;
}

bool Window::ClearShape() {
  Display* display = nullptr;
  ::Window window = 0;
  if (!XWindowOf(window_, display, window)) return false;
  // A mask of None removes the shape, unlike an empty rectangle list.
  XShapeCombineMask(display, window, ShapeBounding, 0, 0, None, ShapeSet);
  XFlush(display);
  return true;
}

}  // namespace plat::app
