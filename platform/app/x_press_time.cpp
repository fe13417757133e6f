// The X server's own time of a button press, read from the raw X events
// that SDL hands on before it translates them.
#include <SDL2/SDL.h>
#include <SDL2/SDL_syswm.h>
#include <X11/Xlib.h>

#include <cstring>

namespace plat::app {

void ListenForXPresses() {
  const char* driver = SDL_GetCurrentVideoDriver();
  if (driver && std::strcmp(driver, "x11") == 0) SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE);
}

bool XPressTime(const SDL_Event& event, uint32_t& timeMs) {
  if (event.type != SDL_SYSWMEVENT || !event.syswm.msg || event.syswm.msg->subsystem != SDL_SYSWM_X11) return false;
  const XEvent& x = event.syswm.msg->msg.x11.event;
  // Buttons 4 to 7 turn the wheel.
  if (x.type != ButtonPress || (x.xbutton.button >= 4 && x.xbutton.button <= 7)) return false;
  timeMs = static_cast<uint32_t>(x.xbutton.time);
  return true;
}

}  // namespace plat::app
