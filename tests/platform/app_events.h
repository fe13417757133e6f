#pragma once

// Builds SDL events for the app tests and queues them with SDL_PushEvent.

#include <SDL2/SDL.h>

#include <cstring>
#include <string_view>

#include "platform/app/window.h"

namespace app_test {

// Keeps the window system and its GL driver loaded for the rest of the test
// process; call it before creating the Application of a test with windows.
// The driver leaks a little when unloaded, and once unloaded those
// allocations can no longer be traced to it (and suppressed).
inline void KeepVideoLoaded() {
  static const bool loaded = SDL_InitSubSystem(SDL_INIT_VIDEO) == 0 && SDL_GL_LoadLibrary(nullptr) == 0;
  (void)loaded;
}

inline void Push(SDL_Event e) { SDL_PushEvent(&e); }

inline void Key(const plat::app::Window& w, SDL_Keycode sym, uint16_t mod = 0, bool down = true,
                bool repeat = false, SDL_Scancode scancode = SDL_SCANCODE_UNKNOWN) {
  SDL_Event e{};
  e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
  e.key.windowID = w.Id();
  e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
  e.key.repeat = repeat ? 1 : 0;
  e.key.keysym.sym = sym;
  e.key.keysym.scancode = scancode != SDL_SCANCODE_UNKNOWN ? scancode : SDL_GetScancodeFromKey(sym);
  e.key.keysym.mod = mod;
  Push(e);
}

inline void Text(const plat::app::Window& w, std::string_view utf8) {
  SDL_Event e{};
  e.type = SDL_TEXTINPUT;
  e.text.windowID = w.Id();
  std::memcpy(e.text.text, utf8.data(), utf8.size());
  Push(e);
}

inline void Button(const plat::app::Window& w, uint8_t button, bool down, int x, int y, uint8_t clicks = 1) {
  SDL_Event e{};
  e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
  e.button.windowID = w.Id();
  e.button.button = button;
  e.button.state = down ? SDL_PRESSED : SDL_RELEASED;
  e.button.clicks = clicks;
  e.button.x = x;
  e.button.y = y;
  Push(e);
}

inline void Motion(const plat::app::Window& w, int x, int y, uint32_t buttons = 0) {
  SDL_Event e{};
  e.type = SDL_MOUSEMOTION;
  e.motion.windowID = w.Id();
  e.motion.state = buttons;
  e.motion.x = x;
  e.motion.y = y;
  Push(e);
}

// `notches` turns with the pointer at client pixel (x, y).
inline void Wheel(const plat::app::Window& w, int notches, bool flipped = false, int x = 0, int y = 0) {
  SDL_Event e{};
  e.type = SDL_MOUSEWHEEL;
  e.wheel.windowID = w.Id();
  e.wheel.y = notches;
  e.wheel.mouseX = x;
  e.wheel.mouseY = y;
  e.wheel.direction = flipped ? SDL_MOUSEWHEEL_FLIPPED : SDL_MOUSEWHEEL_NORMAL;
  Push(e);
}

inline void WindowEvent(const plat::app::Window& w, uint8_t event, int data1 = 0, int data2 = 0) {
  SDL_Event e{};
  e.type = SDL_WINDOWEVENT;
  e.window.windowID = w.Id();
  e.window.event = event;
  e.window.data1 = data1;
  e.window.data2 = data2;
  Push(e);
}

}  // namespace app_test
