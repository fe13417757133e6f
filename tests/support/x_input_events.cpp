/*
 * Fills in X events by hand and puts them on SDL's queue as system messages, so no X server is
 * asked. The fields not set here, such as the position, stay zero.
 */
#include "tests/support/x_input_events.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_syswm.h>
#include <X11/Xlib.h>

namespace xtest {
namespace {

void Push(const XEvent& x) {
  // SDL 2 starts with this event type disabled.
  SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE);
  SDL_SysWMmsg msg{};
  SDL_VERSION(&msg.version);
  msg.subsystem = SDL_SYSWM_X11;
  msg.msg.x11.event = x;
  SDL_Event e{};
  e.type = SDL_SYSWMEVENT;
  e.syswm.msg = &msg;  // the queue keeps a copy
  SDL_PushEvent(&e);
}

}  // namespace

void PushRawButton(bool Press, uint32_t StampMs, unsigned Button) {
  XEvent x{};
  x.xbutton.type = Press ? ButtonPress : ButtonRelease;
  x.xbutton.time = StampMs;
  x.xbutton.button = Button;
  Push(x);
}

void PushRawMotion(uint32_t StampMs) {
  XEvent x{};
  x.xmotion.type = MotionNotify;
  x.xmotion.time = StampMs;
  Push(x);
}

}  // namespace xtest
