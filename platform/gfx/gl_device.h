#pragma once

#include <memory>

#include "platform/gfx/device.h"

namespace plat::gfx {

// The OpenGL 3.3 core backend (SDL2 windows, functions through libepoxy).
std::unique_ptr<Driver> CreateGlDriver();

}  // namespace plat::gfx
