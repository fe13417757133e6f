/*
 * Gives keys, modifiers and mouse buttons fixed numbers that do not depend on the window system. A
 * ShiftState is a set of bits, combined with | and tested with &, while key codes are plain values
 * to compare. The key codes all fit in a byte, and the lookup table in sdl_keys.cpp relies on that
 * when it narrows them.
 */
#pragma once

#include <cstdint>

// Key codes, shift states and mouse buttons with the numbers the game code
// was written against (Windows virtual keys, VCL shift-state bits).
namespace plat::app {

// Set of shift-state bits.
using ShiftState = uint32_t;
// Each constant is its own power of two: Shift with the left button held is 1 | 8 = 9.
inline constexpr ShiftState ssShift = 1;
inline constexpr ShiftState ssAlt = 2;
inline constexpr ShiftState ssCtrl = 4;
inline constexpr ShiftState ssLeft = 8;
inline constexpr ShiftState ssRight = 16;
inline constexpr ShiftState ssMiddle = 32;
// Neither ShiftStateOf nor ButtonStateOf sets this bit; code that reports a double click has to
// add it.
inline constexpr ShiftState ssDouble = 64;

// Indexes, not bits, in the order of the button bits: ssLeft << mbMiddle is 8 << 2 = 32, which is
// ssMiddle. SDL counts the middle button before the right one, so its numbers need translating.
enum MouseButton : uint8_t { mbLeft = 0, mbRight = 1, mbMiddle = 2 };

// Virtual-key codes. Letters are 'A'..'Z' (65..90), digits '0'..'9' (48..57).
inline constexpr uint16_t VK_BACK = 8;
inline constexpr uint16_t VK_TAB = 9;
inline constexpr uint16_t VK_CLEAR = 12;
inline constexpr uint16_t VK_RETURN = 13;
inline constexpr uint16_t VK_SHIFT = 16;
inline constexpr uint16_t VK_CONTROL = 17;
inline constexpr uint16_t VK_MENU = 18;
inline constexpr uint16_t VK_PAUSE = 19;
inline constexpr uint16_t VK_CAPITAL = 20;
inline constexpr uint16_t VK_ESCAPE = 27;
inline constexpr uint16_t VK_SPACE = 32;
inline constexpr uint16_t VK_PRIOR = 33;  // Page Up
inline constexpr uint16_t VK_NEXT = 34;   // Page Down
inline constexpr uint16_t VK_END = 35;
inline constexpr uint16_t VK_HOME = 36;
inline constexpr uint16_t VK_LEFT = 37;
inline constexpr uint16_t VK_UP = 38;
inline constexpr uint16_t VK_RIGHT = 39;
inline constexpr uint16_t VK_DOWN = 40;
inline constexpr uint16_t VK_SNAPSHOT = 44;  // Print Screen
inline constexpr uint16_t VK_INSERT = 45;
inline constexpr uint16_t VK_DELETE = 46;
inline constexpr uint16_t VK_LWIN = 91;
inline constexpr uint16_t VK_RWIN = 92;
inline constexpr uint16_t VK_APPS = 93;
// The keypad digit n is VK_NUMPAD0 + n, so 7 is 103.
inline constexpr uint16_t VK_NUMPAD0 = 96;  // .. VK_NUMPAD9 = 105
inline constexpr uint16_t VK_MULTIPLY = 106;
inline constexpr uint16_t VK_ADD = 107;
inline constexpr uint16_t VK_SUBTRACT = 109;
inline constexpr uint16_t VK_DECIMAL = 110;
inline constexpr uint16_t VK_DIVIDE = 111;
inline constexpr uint16_t VK_F1 = 112;  // .. VK_F12 = 123, VK_F24 = 135
inline constexpr uint16_t VK_F12 = 123;
inline constexpr uint16_t VK_NUMLOCK = 144;
inline constexpr uint16_t VK_SCROLL = 145;
inline constexpr uint16_t VK_OEM_1 = 186;       // ;:
inline constexpr uint16_t VK_OEM_PLUS = 187;    // =+
inline constexpr uint16_t VK_OEM_COMMA = 188;   // ,<
inline constexpr uint16_t VK_OEM_MINUS = 189;   // -_
inline constexpr uint16_t VK_OEM_PERIOD = 190;  // .>
inline constexpr uint16_t VK_OEM_2 = 191;       // /?
inline constexpr uint16_t VK_OEM_3 = 192;       // `~ (left of 1)
inline constexpr uint16_t VK_OEM_4 = 219;       // [{
inline constexpr uint16_t VK_OEM_5 = 220;       // \|
inline constexpr uint16_t VK_OEM_6 = 221;       // ]}
inline constexpr uint16_t VK_OEM_7 = 222;       // '"
inline constexpr uint16_t VK_OEM_102 = 226;     // <> of ISO keyboards

}  // namespace plat::app
