#pragma once

// SDL to virtual-key translation; used inside the app module and its tests.

#include <SDL2/SDL.h>

#include <cstdint>

#include "platform/app/keys.h"

namespace plat::app {

// Virtual-key code of an SDL key, 0 for a key without one. Letters follow the
// layout (as Windows does); every other key its US-layout position. Keypad
// digits give the navigation keys while Num Lock is off.
uint16_t VirtualKeyOf(SDL_Keycode sym, SDL_Scancode scancode, uint16_t mod);

// Shift, Alt and Ctrl bits of an SDL modifier set.
ShiftState ShiftStateOf(uint16_t mod);

// Mouse-button bits (ssLeft, ssRight, ssMiddle) of an SDL button mask.
ShiftState ButtonStateOf(uint32_t sdlButtons);

// The character a key-down also produces (Backspace 8, Tab 9, Enter 13,
// Escape 27), 0 for the others; their text never arrives as text input.
char ControlCharOf(uint16_t vk);

}  // namespace plat::app
