#include "tests/support/gl_window.h"

#include <SDL.h>

namespace orv::test {

void* SharedGlWindow(const char** error) {
  static SDL_Window* window = nullptr;
  static const char* reason = "";
  if (!window) {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
      reason = SDL_GetError();
    } else {
      window = SDL_CreateWindow("test", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, 64, 64,
                                SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
      if (!window) reason = SDL_GetError();
    }
  }
  if (error) *error = reason;
  return window;
}

}  // namespace orv::test
