#pragma once

#include <SDL2/SDL.h>

#include <cstdint>

// The X server's times of input events, from the raw X events SDL hands on
// (as SDL_SYSWMEVENT) before the events it makes of them
// (x_press_time.cpp; X's own headers stay there).
namespace plat::app {

enum class XInputKind {
  NotX,     // not a raw X event
  Untimed,  // a raw X event without a time
  Press,    // a button pressed (not the wheel)
  Release,  // a button released
  Motion,   // the pointer moved
  Other,    // another input event with a time (a key, the wheel, a crossing)
};

struct XInput {
  XInputKind kind = XInputKind::NotX;
  uint32_t timeMs = 0;  // the server's time of it
};

// Asks SDL for the raw X events when the windows are on X.
void ListenForXPresses();
// What a raw X event tells of the input; kind NotX for any other event.
XInput XInputOf(const SDL_Event& event);

}  // namespace plat::app
