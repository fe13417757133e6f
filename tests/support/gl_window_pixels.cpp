// Compiled alone: the GL header's names.
#include <SDL.h>
#include <epoxy/gl.h>

#include <algorithm>

#include "platform/gfx/pixel_rows.h"
#include "tests/support/gl_window.h"

namespace orv::test {

// Needs a current GL context; without a current window the size is 0 x 0 and the result empty.
std::vector<uint32_t> WindowPixels(int& width, int& height) {
  width = height = 0;
  SDL_Window* window = SDL_GL_GetCurrentWindow();
  if (!window) return {};
  SDL_GL_GetDrawableSize(window, &width, &height);
  std::vector<uint32_t> pixels(static_cast<size_t>(width) * height);
  glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
  glPixelStorei(GL_PACK_ALIGNMENT, 4);
  // This format and type put blue in the lowest byte, giving 0xAARRGGBB values.
  glReadPixels(0, 0, width, height, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV, pixels.data());
  // The window's rows run upwards.
  plat::gfx::FlipRows(pixels, width, height);
  // Drops alpha: 0xFF305030 becomes 0x305030.
  for (uint32_t& p : pixels) p &= 0xFFFFFF;
  return pixels;
}

}  // namespace orv::test
