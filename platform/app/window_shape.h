#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "platform/app/window.h"

namespace plat::app {

// The pixels of an A8R8G8B8 picture whose alpha is not 0, as rectangles for
// Window::SetShape: the runs of such pixels on each row, a run merged with
// the same run on the rows below it. Empty when every pixel is clear or the
// pixel count does not match the size.
std::vector<Rect> OpaqueParts(std::span<const std::uint32_t> argb, int width, int height);

}  // namespace plat::app
