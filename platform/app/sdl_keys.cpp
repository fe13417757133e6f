/*
 * Translates SDL's key, modifier and mouse-button values into the numbers of keys.h. BuildLookup
 * merges the letter, digit and function-key ranges with kKeyTable into one array indexed by
 * scancode, and VirtualKeyOf consults it between checks that depend on the layout and on Num Lock.
 * The functions keep no state: each answer depends on the arguments and constant tables alone.
 */
#include "platform/app/sdl_keys.h"

#include <array>
#include <utility>

namespace plat::app {
namespace {

struct KeyPair {
  SDL_Scancode scancode;
  uint16_t vk;
};

// Every key but the letters and digits, by position.
constexpr KeyPair kKeyTable[] = {
    {SDL_SCANCODE_RETURN, VK_RETURN},       {SDL_SCANCODE_ESCAPE, VK_ESCAPE},
    {SDL_SCANCODE_BACKSPACE, VK_BACK},      {SDL_SCANCODE_TAB, VK_TAB},
    {SDL_SCANCODE_SPACE, VK_SPACE},         {SDL_SCANCODE_MINUS, VK_OEM_MINUS},
    {SDL_SCANCODE_EQUALS, VK_OEM_PLUS},     {SDL_SCANCODE_LEFTBRACKET, VK_OEM_4},
    {SDL_SCANCODE_RIGHTBRACKET, VK_OEM_6},  {SDL_SCANCODE_BACKSLASH, VK_OEM_5},
    {SDL_SCANCODE_NONUSHASH, VK_OEM_5},     {SDL_SCANCODE_SEMICOLON, VK_OEM_1},
    {SDL_SCANCODE_APOSTROPHE, VK_OEM_7},    {SDL_SCANCODE_GRAVE, VK_OEM_3},
    {SDL_SCANCODE_COMMA, VK_OEM_COMMA},     {SDL_SCANCODE_PERIOD, VK_OEM_PERIOD},
    {SDL_SCANCODE_SLASH, VK_OEM_2},         {SDL_SCANCODE_CAPSLOCK, VK_CAPITAL},
    {SDL_SCANCODE_PRINTSCREEN, VK_SNAPSHOT}, {SDL_SCANCODE_SCROLLLOCK, VK_SCROLL},
    {SDL_SCANCODE_PAUSE, VK_PAUSE},         {SDL_SCANCODE_INSERT, VK_INSERT},
    {SDL_SCANCODE_HOME, VK_HOME},           {SDL_SCANCODE_PAGEUP, VK_PRIOR},
    {SDL_SCANCODE_DELETE, VK_DELETE},       {SDL_SCANCODE_END, VK_END},
    {SDL_SCANCODE_PAGEDOWN, VK_NEXT},       {SDL_SCANCODE_RIGHT, VK_RIGHT},
    {SDL_SCANCODE_LEFT, VK_LEFT},           {SDL_SCANCODE_DOWN, VK_DOWN},
    {SDL_SCANCODE_UP, VK_UP},               {SDL_SCANCODE_NUMLOCKCLEAR, VK_NUMLOCK},
    {SDL_SCANCODE_KP_DIVIDE, VK_DIVIDE},    {SDL_SCANCODE_KP_MULTIPLY, VK_MULTIPLY},
    {SDL_SCANCODE_KP_MINUS, VK_SUBTRACT},   {SDL_SCANCODE_KP_PLUS, VK_ADD},
    {SDL_SCANCODE_KP_ENTER, VK_RETURN},     {SDL_SCANCODE_KP_1, VK_NUMPAD0 + 1},
    {SDL_SCANCODE_KP_2, VK_NUMPAD0 + 2},    {SDL_SCANCODE_KP_3, VK_NUMPAD0 + 3},
    {SDL_SCANCODE_KP_4, VK_NUMPAD0 + 4},    {SDL_SCANCODE_KP_5, VK_NUMPAD0 + 5},
    {SDL_SCANCODE_KP_6, VK_NUMPAD0 + 6},    {SDL_SCANCODE_KP_7, VK_NUMPAD0 + 7},
    {SDL_SCANCODE_KP_8, VK_NUMPAD0 + 8},    {SDL_SCANCODE_KP_9, VK_NUMPAD0 + 9},
    {SDL_SCANCODE_KP_0, VK_NUMPAD0},        {SDL_SCANCODE_KP_PERIOD, VK_DECIMAL},
    {SDL_SCANCODE_NONUSBACKSLASH, VK_OEM_102}, {SDL_SCANCODE_APPLICATION, VK_APPS},
    {SDL_SCANCODE_LCTRL, VK_CONTROL},       {SDL_SCANCODE_RCTRL, VK_CONTROL},
    {SDL_SCANCODE_LSHIFT, VK_SHIFT},        {SDL_SCANCODE_RSHIFT, VK_SHIFT},
    {SDL_SCANCODE_LALT, VK_MENU},           {SDL_SCANCODE_RALT, VK_MENU},
    {SDL_SCANCODE_LGUI, VK_LWIN},           {SDL_SCANCODE_RGUI, VK_RWIN},
};

// Keypad keys with Num Lock off.
constexpr KeyPair kKeypadNavigation[] = {
    {SDL_SCANCODE_KP_1, VK_END},    {SDL_SCANCODE_KP_2, VK_DOWN},  {SDL_SCANCODE_KP_3, VK_NEXT},
    {SDL_SCANCODE_KP_4, VK_LEFT},   {SDL_SCANCODE_KP_5, VK_CLEAR}, {SDL_SCANCODE_KP_6, VK_RIGHT},
    {SDL_SCANCODE_KP_7, VK_HOME},   {SDL_SCANCODE_KP_8, VK_UP},    {SDL_SCANCODE_KP_9, VK_PRIOR},
    {SDL_SCANCODE_KP_0, VK_INSERT}, {SDL_SCANCODE_KP_PERIOD, VK_DELETE},
};

// Right GUI has the highest scancode in the tables. An entry beyond it needs a larger size here,
// or the constant evaluation of BuildLookup fails to compile.
constexpr int kTableSize = SDL_SCANCODE_RGUI + 1;

// Dense scancode -> virtual key lookup built from the tables and the ranges.
constexpr std::array<uint8_t, kTableSize> BuildLookup() {
  // Zero-filled, and 0 means that the scancode has no virtual key.
  std::array<uint8_t, kTableSize> vk{};
  for (int i = 0; i < 26; ++i) vk[SDL_SCANCODE_A + i] = static_cast<uint8_t>('A' + i);
  // SDL orders the digit row 1 to 9 and then 0, so '0' cannot join this loop.
  for (int i = 0; i < 9; ++i) vk[SDL_SCANCODE_1 + i] = static_cast<uint8_t>('1' + i);
  vk[SDL_SCANCODE_0] = '0';
  for (int i = 0; i < 12; ++i) vk[SDL_SCANCODE_F1 + i] = static_cast<uint8_t>(VK_F1 + i);
  // SDL's scancodes for F13 to F24 do not follow F12 directly, but the virtual keys do: F13 is 123
  // + 1 = 124.
  for (int i = 0; i < 12; ++i) vk[SDL_SCANCODE_F13 + i] = static_cast<uint8_t>(VK_F12 + 1 + i);
  for (const KeyPair& k : kKeyTable) vk[k.scancode] = static_cast<uint8_t>(k.vk);
  return vk;
}

constexpr std::array<uint8_t, kTableSize> kLookup = BuildLookup();
static_assert(kLookup[SDL_SCANCODE_F12] == VK_F12);
static_assert(kLookup[SDL_SCANCODE_KP_0] == VK_NUMPAD0);

}  // namespace

uint16_t VirtualKeyOf(SDL_Keycode sym, SDL_Scancode scancode, uint16_t mod) {
  // Letters follow the keyboard layout, so this comes before the lookup by position. On a French
  // layout the key at SDL_SCANCODE_Q has the sym SDLK_a and gives 'A'; the table would give 'Q'.
  if (sym >= SDLK_a && sym <= SDLK_z) return static_cast<uint16_t>('A' + (sym - SDLK_a));
  // Must precede the table, which holds the digit meaning of the same keys: with Num Lock off
  // keypad 7 gives VK_HOME (36), with it on VK_NUMPAD0 + 7 = 103.
  if ((mod & KMOD_NUM) == 0) {
    for (const KeyPair& k : kKeypadNavigation)
      if (k.scancode == scancode) return k.vk;
  }
  // The bounds are checked before indexing because SDL has scancodes above the table's end. The
  // digit row goes by position, so its keys give digits even where the layout types symbols on
  // them.
  if (scancode > SDL_SCANCODE_UNKNOWN && scancode < kTableSize && kLookup[scancode] != 0) return kLookup[scancode];
  // Reached when the position is unknown; SDL's digit syms equal their ASCII codes, as the virtual
  // keys do.
  if (sym >= SDLK_0 && sym <= SDLK_9) return static_cast<uint16_t>(sym);
  return 0;
}

// The KMOD masks cover the left and right keys alike; Shift with Ctrl gives 1 | 4 = 5.
ShiftState ShiftStateOf(uint16_t mod) {
  ShiftState s = 0;
  if (mod & KMOD_SHIFT) s |= ssShift;
  if (mod & KMOD_ALT) s |= ssAlt;
  if (mod & KMOD_CTRL) s |= ssCtrl;
  return s;
}

// Mapped bit by bit because SDL's mask puts middle before right: right is 4 there and becomes 16.
// Buttons other than these three are dropped.
ShiftState ButtonStateOf(uint32_t sdlButtons) {
  ShiftState s = 0;
  if (sdlButtons & SDL_BUTTON_LMASK) s |= ssLeft;
  if (sdlButtons & SDL_BUTTON_RMASK) s |= ssRight;
  if (sdlButtons & SDL_BUTTON_MMASK) s |= ssMiddle;
  return s;
}

// For these four keys the virtual-key code is also the ASCII control code, 8, 9, 13 and 27, so a
// cast is enough. Keypad Enter counts as well, since it maps to VK_RETURN. The answer 0 means no
// control character.
char ControlCharOf(uint16_t vk) {
  switch (vk) {
    case VK_BACK:
    case VK_TAB:
    case VK_RETURN:
    case VK_ESCAPE:
      return static_cast<char>(vk);
    default:
      return 0;
  }
}

}  // namespace plat::app
