#pragma once

#include <memory>

#include "platform/gfx/device.h"

namespace plat::gfx {

// The OpenGL 3.3 core backend (SDL2 windows, functions through libepoxy).
std::unique_ptr<Driver> CreateGlDriver();

// The frames an OpenGL device has put on its window (0 for other devices).
uint64_t GlFramesShown(const Device& device);

}  // namespace plat::gfx
