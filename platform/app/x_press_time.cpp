// The X server's own times of input events, read from the raw X events that
// SDL hands on before it translates them.
#include <SDL2/SDL.h>
#include <SDL2/SDL_syswm.h>
#include <X11/Xlib.h>

#include <cstring>

#include "platform/app/x_input_time.h"

namespace plat::app {

void ListenForXPresses() {
  const char* driver = SDL_GetCurrentVideoDriver();
  if (driver && std::strcmp(driver, "x11") == 0) SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE);
}

namespace {

bool RawXEvent(const SDL_Event& event) {
  return event.type == SDL_SYSWMEVENT && event.syswm.msg && event.syswm.msg->subsystem == SDL_SYSWM_X11;
}

}  // namespace

XInput XInputOf(const SDL_Event& event) {
  if (!RawXEvent(event)) return {};
  const XEvent& x = event.syswm.msg->msg.x11.event;
  switch (x.type) {
    case ButtonPress:
    case ButtonRelease: {
      const auto time = static_cast<uint32_t>(x.xbutton.time);
      // Buttons 4 to 7 turn the wheel.
      if (x.xbutton.button >= 4 && x.xbutton.button <= 7) return {XInputKind::Other, time};
      return {x.type == ButtonPress ? XInputKind::Press : XInputKind::Release, time};
    }
    case MotionNotify: return {XInputKind::Motion, static_cast<uint32_t>(x.xmotion.time)};
    case KeyPress:
    case KeyRelease: return {XInputKind::Other, static_cast<uint32_t>(x.xkey.time)};
    case EnterNotify:
    case LeaveNotify: return {XInputKind::Other, static_cast<uint32_t>(x.xcrossing.time)};
    default: return {XInputKind::Untimed, 0};
  }
}

}  // namespace plat::app
