#pragma once

#include <cstdint>
#include <cstring>
#include <vector>

namespace plat::gfx {

// Turns a picture of `width` x `height` pixels upside down, a whole row at a
// time (three copies per pair of rows, not a swap per pixel).
inline void FlipRows(std::vector<uint32_t>& pixels, int width, int height) {
  std::vector<uint32_t> row(static_cast<size_t>(width));
  const size_t rowBytes = row.size() * sizeof(uint32_t);
  for (int y = 0; y < height / 2; ++y) {
    uint32_t* top = pixels.data() + static_cast<size_t>(y) * width;
    uint32_t* bottom = pixels.data() + static_cast<size_t>(height - 1 - y) * width;
    std::memcpy(row.data(), top, rowBytes);
    std::memcpy(top, bottom, rowBytes);
    std::memcpy(bottom, row.data(), rowBytes);
  }
}

}  // namespace plat::gfx
