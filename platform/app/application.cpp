#include "platform/app/application.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "platform/app/click_counter.h"
#include "platform/app/event_fire.h"
#include "platform/app/sdl_keys.h"
#include "platform/app/server_time_map.h"
#include "platform/app/timer.h"
#include "platform/app/window.h"
#include "platform/app/x_input_time.h"
#include "platform/clock/clock.h"
#include "platform/gfx/window_damage.h"
#include "platform/net/poll.h"
#include "platform/text/text.h"

namespace plat::app {

// True once the X server of the windows went away (window.cpp).
bool XDisplayLost();
// True once a request on the X display failed (window.cpp).
bool XRequestFailed();
// The descriptor of the X connection of `window`, -1 when it is not on X or
// the display went away; `queued` tells that events were read already
// (window.cpp).
int XInputFd(const Window& window, bool& queued);

namespace {

Application* g_app = nullptr;

constexpr SDL_SystemCursor kSystemCursors[] = {SDL_SYSTEM_CURSOR_ARROW, SDL_SYSTEM_CURSOR_HAND,
                                               SDL_SYSTEM_CURSOR_IBEAM, SDL_SYSTEM_CURSOR_WAIT,
                                               SDL_SYSTEM_CURSOR_CROSSHAIR};

// Alt without AltGr turns characters into menu keys, as Ctrl does for text.
bool AltHeld(uint16_t mod) { return (mod & KMOD_LALT) != 0; }

bool CtrlWithoutAltGr(uint16_t mod) { return (mod & KMOD_CTRL) != 0 && (mod & KMOD_RALT) == 0; }

// The presses so far of a run of clicks. A press from X is counted by the X
// server's time of it: SDL counts by when the program reads its events, and
// a slow pass between the two presses of a double click would split them.
int PressCount(const SDL_Event& event, ClickCounter& counter, std::optional<uint32_t> xTime) {
  if (!xTime) return event.button.clicks;
  return counter.Press(event.button.button - 1, event.button.x, event.button.y, *xTime);
}

// The raw X input that the SDL event of `type` is made of.
XInputKind XKindOf(uint32_t type) {
  switch (type) {
    case SDL_MOUSEBUTTONDOWN: return XInputKind::Press;
    case SDL_MOUSEBUTTONUP: return XInputKind::Release;
    case SDL_MOUSEMOTION: return XInputKind::Motion;
    default: return XInputKind::NotX;
  }
}

// A release of one of `buttons` (an SDL button mask) waits in the queue.
bool ReleaseWaiting(uint32_t buttons) {
  std::array<SDL_Event, 16> waiting;
  const int n = SDL_PeepEvents(waiting.data(), static_cast<int>(waiting.size()), SDL_PEEKEVENT, SDL_MOUSEBUTTONUP,
                               SDL_MOUSEBUTTONUP);
  for (int i = 0; i < n; ++i)
    if (buttons & SDL_BUTTON(waiting[static_cast<std::size_t>(i)].button.button)) return true;
  return false;
}

}  // namespace

struct Application::State {
  template <class Fn>
  struct Entry {
    Token token;  // 0 once removed
    Fn fn;
  };

  template <class Fn>
  Token Add(std::vector<Entry<Fn>>& list, Fn fn) {
    list.push_back({nextToken, std::move(fn)});
    return nextToken++;
  }

  // Blanks the entry; it is erased when no loop is iterating the list.
  template <class Fn>
  static void Remove(std::vector<Entry<Fn>>& list, Token token) {
    for (auto& e : list)
      if (e.token == token) e = {0, nullptr};
  }

  bool terminated = false;
  bool windowsLost = false;
  int depth = 0;
  Token nextToken = 1;
  std::vector<Entry<std::function<void()>>> pumpHandlers;
  std::vector<Entry<std::function<bool(const SDL_Event&)>>> hooks;
  std::vector<Timer*> timers;  // a destroyed timer leaves nullptr until compacted
  std::vector<Window*> windows;
  Window* active = nullptr;
  Window* capture = nullptr;
  bool explicitCapture = false;
  uint16_t mods = 0;      // SDL modifiers as of the last key event
  uint32_t buttons = 0;   // SDL button mask as of the last mouse event
  uint32_t barButtons = 0;  // buttons pressed on a bar beside a window's picture
  std::array<SDL_Cursor*, std::size(kSystemCursors)> cursors{};
  struct Modal {
    Token token;
    Window* box;
    Window* owner;
    std::function<void()> cancel;
  };
  std::vector<Modal> modals;
  std::vector<SDL_Event> deferred;  // close requests waiting for boxes to end
  ClickCounter clicks;
  // The X server's time of the press SDL is about to hand on, when known.
  std::optional<uint32_t> xPressTime;
  // That time while the press is handed on to the hooks and its window.
  std::optional<uint32_t> pressTime;
  // The ticks the X server's times stand for.
  ServerTimeMap serverTimes;
  // The raw X input just read, for the SDL event SDL makes of it next.
  XInput lastX;
  // When the mouse event being handed on was made, as a tick.
  std::optional<uint32_t> inputMade;
};

Application::Application() : state_(std::make_unique<State>()) {
  if (g_app) throw std::logic_error("an Application already exists");
  SDL_SetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0");
  SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
  SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
    throw std::runtime_error(std::string("window system start failed: ") + SDL_GetError());
  SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
  ListenForXPresses();
  g_app = this;
}

Application::~Application() {
  for (Window* w : state_->windows) {
    SDL_DestroyWindow(static_cast<SDL_Window*>(w->window_));
    w->window_ = nullptr;
  }
  for (SDL_Cursor* c : state_->cursors)
    if (c) SDL_FreeCursor(c);
  // Closing a display whose server went away, or one whose requests fail
  // (the window system's own error handler is back by then), would end the
  // process in Xlib.
  if (!XDisplayLost() && !XRequestFailed()) SDL_QuitSubSystem(SDL_INIT_VIDEO);
  g_app = nullptr;
}

Application& App() {
  if (!g_app) {
    std::fputs("plat::app used without an Application\n", stderr);
    std::abort();
  }
  return *g_app;
}

Application* Application::Instance() { return g_app; }

std::optional<uint32_t> PressTime() { return g_app ? g_app->state_->pressTime : std::nullopt; }

std::optional<uint32_t> InputMadeTick() { return g_app ? g_app->state_->inputMade : std::nullopt; }

void Application::RegisterTimer(Timer* timer) { state_->timers.push_back(timer); }

void Application::UnregisterTimer(Timer* timer) {
  std::replace(state_->timers.begin(), state_->timers.end(), timer, static_cast<Timer*>(nullptr));
  Compact();
}

void Application::RegisterWindow(Window* window) { state_->windows.push_back(window); }

void Application::UnregisterWindow(Window* window) {
  std::erase(state_->windows, window);
  DropRoles(window);
  std::erase_if(state_->modals, [&](const State::Modal& m) { return m.box == window; });
  for (State::Modal& m : state_->modals)
    if (m.owner == window) m.owner = nullptr;
  std::erase_if(state_->deferred, [&](const SDL_Event& e) { return e.window.windowID == window->id_; });
}

void Application::DropRoles(Window* window) {
  if (state_->active == window) state_->active = nullptr;
  if (state_->capture == window) ReleaseCapture();
}

void Application::CaptureTo(Window* window) {
  state_->capture = window;
  state_->explicitCapture = true;
  SDL_CaptureMouse(SDL_TRUE);  // not every driver can; events are routed here regardless
}

uint32_t Application::ButtonMask() const { return state_->buttons; }

void Application::ProcessMessages() { PumpOnce(); }

void Application::Run() {
  while (!state_->terminated)
    if (!PumpOnce()) IdleWait();
  if (!state_->windowsLost) return;
  const std::vector<Window*> windows = state_->windows;
  for (Window* w : windows)
    if (Alive(w)) Guarded([&] { Fire(w->OnLost); });
}

void Application::IdleWait() {
  const bool quiet = Quiet && Quiet();
  const bool polled =
      std::any_of(state_->pumpHandlers.begin(), state_->pumpHandlers.end(), [](const auto& h) { return h.token != 0; });
  uint32_t wait = quiet || !polled ? kQuietWaitMs : kIdleWaitMs;
  const uint32_t now = clock::GetTickCount();
  for (const Timer* t : state_->timers) {
    if (!t || !t->enabled_ || t->interval_ == 0 || !t->OnTimer || (t->Idle && t->Idle())) continue;
    const uint32_t passed = clock::TicksSince(now, t->periodStart_);
    wait = std::min(wait, passed >= t->interval_ ? 0u : t->interval_ - passed);
  }
  if (wait == 0) return;
  if (clock::ManualClockInstalled()) {
    clock::Sleep(wait);
    return;
  }
  // Input that came during the pass is handled at once; otherwise the wait
  // ends with the first window event or socket event.
  SDL_PumpEvents();
  if (SDL_HasEvents(SDL_FIRSTEVENT, SDL_LASTEVENT)) return;
  int fd = -1;
  for (const Window* w : state_->windows) {
    bool queued = false;
    fd = XInputFd(*w, queued);
    if (queued) return;
    if (fd >= 0) break;
  }
  Guarded([&] { net::WaitFor(fd, wait); });
}

void Application::Terminate() { state_->terminated = true; }

void Application::LoseWindows() {
  if (!g_app) return;
  g_app->state_->windowsLost = true;
  g_app->state_->terminated = true;
}

bool Application::WindowsLost() const { return state_->windowsLost; }

bool Application::Terminated() const { return state_->terminated; }

Application::Token Application::AddPumpHandler(std::function<void()> handler) {
  return state_->Add(state_->pumpHandlers, std::move(handler));
}

void Application::RemovePumpHandler(Token token) {
  State::Remove(state_->pumpHandlers, token);
  Compact();
}

Application::Token Application::AddEventHook(std::function<bool(const SDL_Event&)> hook) {
  return state_->Add(state_->hooks, std::move(hook));
}

void Application::RemoveEventHook(Token token) {
  State::Remove(state_->hooks, token);
  Compact();
}

Application::Token Application::BeginModal(Window& box, Window* owner, std::function<void()> cancel) {
  Token token = state_->nextToken++;
  state_->modals.push_back({token, &box, owner, std::move(cancel)});
  if (owner && owner->window_)
    SDL_SetWindowModalFor(static_cast<SDL_Window*>(box.window_), static_cast<SDL_Window*>(owner->window_));
  return token;
}

void Application::EndModal(Token token) {
  std::erase_if(state_->modals, [&](const State::Modal& m) { return m.token == token; });
}

Window* Application::ModalWindow() const { return state_->modals.empty() ? nullptr : state_->modals.back().box; }

bool Application::InputBlocked(const Window* window) const {
  return !state_->modals.empty() && state_->modals.back().box != window;
}

uint32_t EventWindowId(const SDL_Event& e) {
  switch (e.type) {
    case SDL_MOUSEMOTION: return e.motion.windowID;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: return e.button.windowID;
    case SDL_MOUSEWHEEL: return e.wheel.windowID;
    case SDL_KEYDOWN:
    case SDL_KEYUP: return e.key.windowID;
    case SDL_TEXTINPUT: return e.text.windowID;
    case SDL_TEXTEDITING: return e.edit.windowID;
    case SDL_WINDOWEVENT: return e.window.windowID;
    default: return 0;
  }
}

// Drops input meant for windows below a modal box, and turns a close request
// for a box's owner into cancelling the boxes first.
bool Application::Blocked(const SDL_Event& event) {
  State& s = *state_;
  if (s.modals.empty()) return false;
  Window* top = s.modals.back().box;
  uint32_t id = EventWindowId(event);
  switch (event.type) {
    case SDL_MOUSEBUTTONDOWN:
      if (id == top->id_) return false;
      SDL_RaiseWindow(static_cast<SDL_Window*>(top->window_));
      return true;
    case SDL_MOUSEBUTTONUP:
      if (id == top->id_) return false;
      // The press happened before the box came up: end it without a click.
      s.buttons &= ~SDL_BUTTON(event.button.button);
      if (s.buttons == 0 && !s.explicitCapture) s.capture = nullptr;
      if (Window* w = FindWindow(id)) w->clicked_ = false;
      return true;
    case SDL_MOUSEMOTION:
    case SDL_MOUSEWHEEL:
    case SDL_KEYDOWN:
    case SDL_KEYUP:
    case SDL_TEXTINPUT:
    case SDL_TEXTEDITING:
      return id != top->id_;
    case SDL_WINDOWEVENT: {
      if (event.window.event != SDL_WINDOWEVENT_CLOSE || id == top->id_) return false;
      std::size_t below = s.modals.size();
      for (std::size_t i = 0; i < s.modals.size() && below == s.modals.size(); ++i) {
        const State::Modal& m = s.modals[i];
        if ((m.owner && m.owner->id_ == id) || m.box->id_ == id) below = m.box->id_ == id ? i + 1 : i;
      }
      if (below == s.modals.size()) return true;  // a window under a box refuses to close
      std::vector<std::function<void()>> cancels;
      for (std::size_t i = s.modals.size(); i-- > below;) cancels.push_back(s.modals[i].cancel);
      s.deferred.push_back(event);
      for (auto& cancel : cancels) Guarded([&] { Fire(cancel); });
      return true;
    }
    default:
      return false;
  }
}

void Application::DispatchDeferred() {
  State& s = *state_;
  for (std::size_t i = 0; i < s.deferred.size();) {
    Window* w = FindWindow(s.deferred[i].window.windowID);
    if (w && InputBlocked(w)) {
      ++i;
      continue;
    }
    SDL_Event event = s.deferred[i];
    s.deferred.erase(s.deferred.begin() + static_cast<std::ptrdiff_t>(i));
    if (w) Guarded([&] { Dispatch(event); });
  }
}

Window* Application::FindWindow(uint32_t windowId) const {
  for (Window* w : state_->windows)
    if (w->id_ == windowId) return w;
  return nullptr;
}

Window* Application::ActiveWindow() const { return state_->active; }

Window* Application::CaptureWindow() const { return state_->capture; }

void Application::ReleaseCapture() {
  if (state_->capture && state_->explicitCapture) SDL_CaptureMouse(SDL_FALSE);
  state_->capture = nullptr;
  state_->explicitCapture = false;
}

ShiftState Application::CurrentShiftState() const {
  return ShiftStateOf(state_->mods) | ButtonStateOf(state_->buttons);
}

void Application::StartTextInput() { SDL_StartTextInput(); }

void Application::StopTextInput() { SDL_StopTextInput(); }

void Application::ShowCursor(bool show) { SDL_ShowCursor(show ? SDL_ENABLE : SDL_DISABLE); }

void Application::SetCursor(Cursor cursor) {
  auto i = static_cast<std::size_t>(cursor);
  if (i >= state_->cursors.size()) return;
  SDL_Cursor*& c = state_->cursors[i];
  if (!c) c = SDL_CreateSystemCursor(kSystemCursors[i]);
  if (c) SDL_SetCursor(c);
}

template <class Fn>
void Application::Guarded(Fn&& fn) {
  if (!OnException) {
    fn();
    return;
  }
  try {
    fn();
  } catch (const std::exception& e) {
    Fire(OnException, e);
  }
}

bool Application::PumpOnce() {
  State& s = *state_;
  struct Depth {
    Application& app;
    explicit Depth(Application& a) : app(a) { ++app.state_->depth; }
    ~Depth() {
      --app.state_->depth;
      app.Compact();
    }
  } depth(*this);

  bool busy = false;
  if (!s.deferred.empty()) DispatchDeferred();
  // Only the events queued now: events that handlers queue wait for the
  // next pass, so a handler that keeps queueing cannot stall the loop.
  SDL_PumpEvents();
  int queued = SDL_PeepEvents(nullptr, 0, SDL_PEEKEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT);
  SDL_Event event;
  for (int i = 0; i < queued && SDL_PeepEvents(&event, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) == 1; ++i) {
    busy = true;
    Guarded([&] { Dispatch(event); });
  }
  Guarded([] { net::PollAll(); });
  for (std::size_t i = 0; i < s.pumpHandlers.size(); ++i) {
    if (s.pumpHandlers[i].token == 0) continue;
    auto handler = s.pumpHandlers[i].fn;
    Guarded(handler);
  }
  if (FireDueTimers()) busy = true;
  return busy;
}

bool Application::FireDueTimers() {
  State& s = *state_;
  bool fired = false;
  for (std::size_t i = 0; i < s.timers.size(); ++i) {
    Timer* t = s.timers[i];
    if (!t || !t->enabled_ || t->interval_ == 0 || !t->OnTimer) continue;
    uint32_t now = clock::GetTickCount();
    if (clock::TicksSince(now, t->periodStart_) < t->interval_) continue;
    t->periodStart_ = now;
    fired = true;
    auto handler = t->OnTimer;
    Guarded(handler);
  }
  return fired;
}

void Application::Compact() {
  State& s = *state_;
  if (s.depth > 0) return;
  std::erase(s.timers, nullptr);
  std::erase_if(s.pumpHandlers, [](const auto& h) { return h.token == 0; });
  std::erase_if(s.hooks, [](const auto& h) { return h.token == 0; });
}

void Application::Activate(Window* window) {
  if (state_->active == window) return;
  state_->active = window;
  Fire(window->OnActivate);
}

bool Application::Alive(const Window* window) const {
  return std::find(state_->windows.begin(), state_->windows.end(), window) != state_->windows.end();
}

void Application::Dispatch(const SDL_Event& event) {
  State& s = *state_;
  if (const XInput x = XInputOf(event); x.kind != XInputKind::NotX) {
    s.lastX = x;
    if (x.kind == XInputKind::Untimed) return;
    s.serverTimes.Note(x.timeMs, clock::GetTickCount());
    if (x.kind == XInputKind::Press) s.xPressTime = x.timeMs;
    return;
  }
  // A press's server time is there for the hooks and for the window it
  // goes to; no other event has one. A mouse event made of the raw X
  // event just read has that event's time as the tick it was made at.
  struct PressScope {
    State& s;
    std::optional<uint32_t> outerPress, outerMade;
    ~PressScope() {
      s.pressTime = outerPress;
      s.inputMade = outerMade;
    }
  } pressScope{s, s.pressTime, s.inputMade};
  s.pressTime = event.type == SDL_MOUSEBUTTONDOWN ? std::exchange(s.xPressTime, std::nullopt) : std::nullopt;
  s.inputMade = std::nullopt;
  if (XKindOf(event.type) != XInputKind::NotX && XKindOf(event.type) == s.lastX.kind) {
    s.inputMade = s.serverTimes.ToTick(s.lastX.timeMs);
    s.lastX = {};
  }
  if (Blocked(event)) return;
  for (std::size_t i = 0; i < s.hooks.size(); ++i) {
    if (s.hooks[i].token == 0) continue;
    auto hook = s.hooks[i].fn;
    if (hook(event)) return;
  }
  switch (event.type) {
    case SDL_QUIT:
      Terminate();
      break;
    case SDL_WINDOWEVENT:
      HandleWindowEvent(event);
      break;
    case SDL_KEYDOWN:
    case SDL_KEYUP:
      HandleKey(event);
      break;
    case SDL_TEXTINPUT:
      HandleText(event);
      break;
    case SDL_MOUSEMOTION:
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
    case SDL_MOUSEWHEEL:
      HandleMouse(event);
      break;
    default:
      break;
  }
}

void Application::HandleWindowEvent(const SDL_Event& event) {
  switch (event.window.event) {
    case SDL_WINDOWEVENT_EXPOSED:
    case SDL_WINDOWEVENT_SHOWN:
    case SDL_WINDOWEVENT_RESTORED:
    case SDL_WINDOWEVENT_SIZE_CHANGED: plat::gfx::NoteWindowDamaged(); break;
    default: break;
  }
  Window* w = FindWindow(event.window.windowID);
  if (!w) return;
  switch (event.window.event) {
    case SDL_WINDOWEVENT_CLOSE:
      w->Close();
      break;
    case SDL_WINDOWEVENT_FOCUS_GAINED:
      if (w->visible_) Activate(w);
      break;
    case SDL_WINDOWEVENT_FOCUS_LOST:
      if (state_->active == w) state_->active = nullptr;
      break;
    case SDL_WINDOWEVENT_SIZE_CHANGED:
      if (std::exchange(w->modeChanging_, false)) w->SetFocus();
      Fire(w->OnResize, event.window.data1, event.window.data2);
      break;
    case SDL_WINDOWEVENT_MOVED: {
      // A move while a mouse button is held is the user dragging the window;
      // any other is the code's own or the window manager's placement.
      bool byUser = SDL_GetGlobalMouseState(nullptr, nullptr) != 0;
      Fire(w->OnMove, event.window.data1, event.window.data2, byUser);
      break;
    }
    default:
      break;
  }
}

void Application::HandleKey(const SDL_Event& event) {
  State& s = *state_;
  const SDL_Keysym& sym = event.key.keysym;
  s.mods = sym.mod;
  Window* w = FindWindow(event.key.windowID);
  if (!w) w = s.active;
  if (!w) return;
  uint16_t vk = VirtualKeyOf(sym.sym, sym.scancode, sym.mod);
  if (vk == 0) return;
  ShiftState shift = ShiftStateOf(sym.mod);
  uint16_t key = vk;
  if (event.type == SDL_KEYUP) {
    Fire(w->OnKeyUp, key, shift);
    return;
  }
  Fire(w->OnKeyDown, key, shift);
  char ch = ControlCharOf(vk);
  if (ch == 0 || AltHeld(sym.mod) || !Alive(w)) return;
  Fire(w->OnKeyPress, ch);
}

void Application::HandleText(const SDL_Event& event) {
  State& s = *state_;
  if (AltHeld(s.mods) || CtrlWithoutAltGr(s.mods)) return;
  Window* w = FindWindow(event.text.windowID);
  if (!w) w = s.active;
  if (!w) return;
  for (char byte : text::Utf8ToGbk(event.text.text)) {
    char key = byte;
    Fire(w->OnKeyPress, key);
    if (!Alive(w)) return;
  }
}

void Application::HandleMouse(const SDL_Event& event) {
  State& s = *state_;
  uint32_t sourceId = 0;
  int x = 0;
  int y = 0;
  switch (event.type) {
    case SDL_MOUSEMOTION:
      // A repeated move tells that the buttons are still held: not once the
      // release of one is waiting.
      if (event.motion.which == Window::kRepeatedMoveMouse && ReleaseWaiting(s.buttons)) return;
      sourceId = event.motion.windowID;
      x = event.motion.x;
      y = event.motion.y;
      // A release handled after a repeat was queued is not undone by it.
      if (event.motion.which != Window::kRepeatedMoveMouse) s.buttons = event.motion.state;
      s.barButtons &= s.buttons;
      if (s.buttons == 0 && !s.explicitCapture) s.capture = nullptr;
      break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
      sourceId = event.button.windowID;
      x = event.button.x;
      y = event.button.y;
      break;
    default:
      sourceId = event.wheel.windowID;
      break;
  }
  Window* source = FindWindow(sourceId);
  Window* target = s.capture ? s.capture : source;
  if (!target) return;
  if (event.type != SDL_MOUSEWHEEL && source && source != target) {
    Point from = source->Position();
    Point to = target->Position();
    x += from.x - to.x;
    y += from.y - to.y;
  }

  if (event.type == SDL_MOUSEWHEEL) {
    if (!s.capture && !target->InPicture(event.wheel.mouseX, event.wheel.mouseY)) return;
    int notches = event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -event.wheel.y : event.wheel.y;
    ShiftState shift = CurrentShiftState();
    Point p = target->cursor_;
    const auto& handler = notches > 0 ? target->OnMouseWheelUp : target->OnMouseWheelDown;
    for (int i = 0; i < std::abs(notches) && Alive(target); ++i) Fire(handler, shift, p.x, p.y);
    return;
  }

  // Outside the picture only a captured window hears the mouse. A press on a
  // bar beside it reaches no window, as one beside the window would not;
  // nor do the moves while its button is held, nor its release.
  if (!s.capture) {
    const uint32_t bit = event.type == SDL_MOUSEMOTION ? 0 : SDL_BUTTON(event.button.button);
    switch (event.type) {
      case SDL_MOUSEMOTION:
        if (s.barButtons != 0 || !target->InPicture(x, y)) return;
        break;
      case SDL_MOUSEBUTTONDOWN:
        if (target->InPicture(x, y)) break;
        s.barButtons |= bit;
        s.buttons |= bit;
        return;
      default:
        if (!(s.barButtons & bit)) break;
        s.barButtons &= ~bit;
        s.buttons &= ~bit;
        return;
    }
  }
  target->rawCursor_ = {x, y};
  target->cursor_ = target->ToReported(x, y);
  Point p = target->cursor_;
  if (event.type == SDL_MOUSEMOTION) {
    Fire(target->OnMouseMove, CurrentShiftState(), p.x, p.y);
    return;
  }

  MouseButton button;
  switch (event.button.button) {
    case SDL_BUTTON_LEFT: button = mbLeft; break;
    case SDL_BUTTON_RIGHT: button = mbRight; break;
    case SDL_BUTTON_MIDDLE: button = mbMiddle; break;
    default: return;
  }
  uint32_t mask = SDL_BUTTON(event.button.button);
  if (event.type == SDL_MOUSEBUTTONDOWN) {
    s.buttons |= mask;
    if (!s.capture) {
      s.capture = target;
      s.explicitCapture = false;
    }
    // A second click within the double-click time; a third is a plain press.
    const int clicks = PressCount(event, s.clicks, s.pressTime);
    bool isDouble = clicks >= 2 && clicks % 2 == 0;
    ShiftState shift = CurrentShiftState();
    if (button == mbLeft) target->clicked_ = !isDouble;
    if (isDouble) {
      shift |= ssDouble;
      if (button == mbLeft) {
        Fire(target->OnDblClick, p.x, p.y);
        if (!Alive(target)) return;
      }
    }
    Fire(target->OnMouseDown, button, shift, p.x, p.y);
    return;
  }

  s.buttons &= ~mask;
  if (s.buttons == 0 && !s.explicitCapture) s.capture = nullptr;
  ShiftState shift = CurrentShiftState();
  if (button == mbLeft && target->clicked_) {
    target->clicked_ = false;
    if (target->InPicture(x, y)) {
      Fire(target->OnClick, p.x, p.y);
      if (!Alive(target)) return;
    }
  }
  Fire(target->OnMouseUp, button, shift, p.x, p.y);
}

}  // namespace plat::app
