/*
 * Keeps one hidden window for the whole process, created on first request and handed out again
 * until closed. The video subsystem is started and quit together with it.
 */
#include "tests/support/gl_window.h"

#include <SDL.h>

#include "platform/gfx/gl_keep_loaded.h"

namespace orv::test {

namespace {

SDL_Window* g_window = nullptr;

}  // namespace

void* SharedGlWindow(const char** error) {
  static const char* reason = "";
  // A failed attempt leaves g_window null, so the next call tries again.
  if (!g_window) {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
      reason = SDL_GetError();
    } else {
      g_window = SDL_CreateWindow("test", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, 64, 64,
                                  SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
      if (g_window) {
        plat::gfx::KeepGlDriverLoaded();
      } else {
        reason = SDL_GetError();
        // Balances the successful init above, so a retry starts evenly.
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
      }
    }
  }
  if (error) *error = reason;
  return g_window;
}

void CloseSharedGlWindow() {
  if (!g_window) return;
  SDL_DestroyWindow(g_window);
  g_window = nullptr;
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

}  // namespace orv::test
