#include "platform/app/window.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_syswm.h>
#include <X11/Xlib.h>

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string>

#include "platform/app/application.h"
#include "platform/app/event_fire.h"
#include "platform/text/text.h"

namespace plat::app {
namespace {

SDL_Window* Sdl(void* w) { return static_cast<SDL_Window*>(w); }

int Scale(int v, int to, int from) {
  return static_cast<int>(std::nearbyint(static_cast<double>(v) * to / from));
}

bool g_displayLost = false;
bool g_requestFailed = false;

// Xlib's own handlers end the process with exit() from inside the call that
// noticed the fault (a buffer swap into a window destroyed from outside, any
// request once the server went away), while the program's objects are in
// use. These only note the loss and ask the application to stop its loop,
// so that the program ends through its own shutdown. They make no request.
void WindowsLost() { Application::LoseWindows(); }

// The X server went away (stopped, or the session ended). Xlib refuses
// further requests on the lost display once the exit handler returns.
int OnXIOError(Display*) {
  g_displayLost = true;
  return 0;
}
void OnDisplayLost(Display*, void*) { WindowsLost(); }

// A request failed: a window of the program is gone, or the requests that
// follow its loss fail too.
int OnXError(Display*, XErrorEvent*) {
  g_requestFailed = true;
  WindowsLost();
  return 0;
}

void WatchDisplay(SDL_Window* w) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!SDL_GetWindowWMInfo(w, &info) || info.subsystem != SDL_SYSWM_X11) return;
  Display* display = info.info.x11.display;
  if (!display) return;
  XSetIOErrorHandler(OnXIOError);
  XSetErrorHandler(OnXError);
  XSetIOErrorExitHandler(display, OnDisplayLost, nullptr);
}

}  // namespace

bool XDisplayLost() { return g_displayLost; }
bool XRequestFailed() { return g_requestFailed; }

// SDL's show, hide and full-screen switch wait for the server's answer to
// come in as an event, which never comes once the display is gone or the
// window was destroyed from outside: those calls are then left out.
static bool XWindowsUsable() { return !g_displayLost && !g_requestFailed; }

namespace {

Display* XDisplayOf(void* window) {
  if (!window || g_displayLost) return nullptr;
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!SDL_GetWindowWMInfo(Sdl(window), &info) || info.subsystem != SDL_SYSWM_X11) return nullptr;
  return info.info.x11.display;
}

}  // namespace

int XInputFd(const Window& window, bool& queued) {
  queued = false;
  Display* display = XDisplayOf(window.NativeHandle());
  if (!display) return -1;
  // Flushes the requests and takes in what the connection has read already;
  // a loss noticed there closed the connection, whose number is then no
  // longer its own.
  queued = XPending(display) > 0;
  if (g_displayLost) return -1;
  return ConnectionNumber(display);
}

Window::Window(std::string_view caption, int clientWidth, int clientHeight) : caption_(caption) {
  Application& app = App();
  SDL_Window* w = SDL_CreateWindow(text::GbkToUtf8(caption).c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                   clientWidth, clientHeight, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
  if (!w) throw std::runtime_error(std::string("window creation failed: ") + SDL_GetError());
  window_ = w;
  id_ = SDL_GetWindowID(w);
  CenterOnScreen();
  WatchDisplay(w);
  app.RegisterWindow(this);
}

Window::~Window() {
  if (Application* app = Application::Instance()) app->UnregisterWindow(this);
  // Once a window or the display was lost, SDL's destroy may wait for an
  // answer that never comes (leaving full screen waits for the window's
  // reply), so the lost windows are left to the process's end.
  if (window_ && XWindowsUsable()) SDL_DestroyWindow(Sdl(window_));
}

void* Window::NativeHandle() const { return window_; }

void Window::Show() {
  if (!visible_) {
    if (XWindowsUsable()) SDL_ShowWindow(Sdl(window_));
    visible_ = true;
    Fire(OnShow);
    if (!App().Alive(this)) return;
  }
  if (XWindowsUsable()) SDL_RaiseWindow(Sdl(window_));
  App().Activate(this);
}

void Window::Hide() {
  if (!visible_) return;
  if (XWindowsUsable()) SDL_HideWindow(Sdl(window_));
  visible_ = false;
  App().DropRoles(this);
}

bool Window::Close() {
  bool canClose = true;
  Fire(OnCloseQuery, canClose);
  if (!canClose || !App().Alive(this)) return false;
  Fire(OnClose);
  if (App().Alive(this)) Hide();
  return true;
}

void Window::SetCaption(std::string_view caption) {
  caption_ = caption;
  SDL_SetWindowTitle(Sdl(window_), text::GbkToUtf8(caption).c_str());
}

void Window::SetClientSize(int width, int height) { SDL_SetWindowSize(Sdl(window_), width, height); }

int Window::ClientWidth() const {
  int w = 0;
  SDL_GetWindowSize(Sdl(window_), &w, nullptr);
  return w;
}

int Window::ClientHeight() const {
  int h = 0;
  SDL_GetWindowSize(Sdl(window_), nullptr, &h);
  return h;
}

void Window::SetPosition(int left, int top) { SDL_SetWindowPosition(Sdl(window_), left, top); }

Point Window::Position() const {
  Point p;
  SDL_GetWindowPosition(Sdl(window_), &p.x, &p.y);
  return p;
}

Point Window::PointerOnScreen() const {
  Point p;
  if (Display* display = XDisplayOf(window_)) {
    ::Window root = 0, child = 0;
    int x = 0, y = 0;
    unsigned int buttons = 0;
    if (XQueryPointer(display, DefaultRootWindow(display), &root, &child, &p.x, &p.y, &x, &y, &buttons)) return p;
  }
  SDL_GetGlobalMouseState(&p.x, &p.y);
  return p;
}

Point CentredClientOrigin(const Rect& area, int width, int height, const Rect& frame) {
  const int outerW = frame.left + width + frame.width, outerH = frame.top + height + frame.height;
  const int left = area.left + std::max((area.width - outerW) / 2, 0);
  const int top = area.top + std::max((area.height - outerH) / 2, 0);
  return {left + frame.left, top + frame.top};
}

Rect FitPicture(int width, int height, int areaWidth, int areaHeight) {
  const Rect whole{0, 0, areaWidth, areaHeight};
  if (width <= 0 || height <= 0 || areaWidth <= 0 || areaHeight <= 0) return whole;
  // The area's width at the picture's height, against the picture's width
  // at the area's height: the larger side gets the bars.
  const int64_t wide = int64_t{areaWidth} * height, tall = int64_t{areaHeight} * width;
  if (wide > tall) {
    const int w = std::max(static_cast<int>((2 * tall + height) / (2 * int64_t{height})), 1);
    return {(areaWidth - w) / 2, 0, w, areaHeight};
  }
  if (wide < tall) {
    const int h = std::max(static_cast<int>((2 * wide + width) / (2 * int64_t{width})), 1);
    return {0, (areaHeight - h) / 2, areaWidth, h};
  }
  return whole;
}

void Window::CenterOnScreen() {
  SDL_Window* w = Sdl(window_);
  const int display = std::max(SDL_GetWindowDisplayIndex(w), 0);
  SDL_Rect usable{};
  if (SDL_GetDisplayUsableBounds(display, &usable) != 0 && SDL_GetDisplayBounds(display, &usable) != 0) {
    SDL_SetWindowPosition(w, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED);
    return;
  }
  Rect frame;  // no borders while the window system has not told them
  if (SDL_GetWindowBordersSize(w, &frame.top, &frame.left, &frame.height, &frame.width) != 0) frame = Rect{};
  int width = 0, height = 0;
  SDL_GetWindowSize(w, &width, &height);
  const Point p = CentredClientOrigin({usable.x, usable.y, usable.w, usable.h}, width, height, frame);
  SDL_SetWindowPosition(w, p.x, p.y);
}

void Window::SetBordered(bool bordered) { SDL_SetWindowBordered(Sdl(window_), bordered ? SDL_TRUE : SDL_FALSE); }

void Window::SetResizable(bool resizable) { SDL_SetWindowResizable(Sdl(window_), resizable ? SDL_TRUE : SDL_FALSE); }

void Window::SetStayOnTop(bool onTop) { SDL_SetWindowAlwaysOnTop(Sdl(window_), onTop ? SDL_TRUE : SDL_FALSE); }

void Window::SetFullScreen(bool on) {
  if (!XWindowsUsable()) return;
  if (SDL_SetWindowFullscreen(Sdl(window_), on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0) return;
  fullScreen_ = on;
  // A window manager may drop the keyboard focus while the window changes
  // its mode, also after the call: a shown window asks for it back now and
  // once more when it has its new size.
  if (!visible_) return;
  modeChanging_ = true;
  SetFocus();
}

void Window::Minimize() { SDL_MinimizeWindow(Sdl(window_)); }

bool Window::Minimized() const { return window_ && (SDL_GetWindowFlags(Sdl(window_)) & SDL_WINDOW_MINIMIZED) != 0; }

void Window::SetFocus() {
  if (!visible_) return;
  SDL_RaiseWindow(Sdl(window_));
  SDL_SetWindowInputFocus(Sdl(window_));
  App().Activate(this);
}

void Window::SetLogicalSize(int width, int height) {
  logicalWidth_ = width;
  logicalHeight_ = height;
  cursor_ = ToReported(rawCursor_.x, rawCursor_.y);
}

Rect Window::PictureArea() const {
  const int w = ClientWidth(), h = ClientHeight();
  if (logicalWidth_ <= 0 || logicalHeight_ <= 0) return {0, 0, w, h};
  return FitPicture(logicalWidth_, logicalHeight_, w, h);
}

Point Window::ToReported(int x, int y) const {
  const Rect r = PictureArea();
  if (logicalWidth_ <= 0 || logicalHeight_ <= 0 || r.width <= 0 || r.height <= 0) return {x, y};
  return {Scale(x - r.left, logicalWidth_, r.width), Scale(y - r.top, logicalHeight_, r.height)};
}

Point Window::ToClient(int x, int y) const {
  const Rect r = PictureArea();
  if (logicalWidth_ <= 0 || logicalHeight_ <= 0 || r.width <= 0 || r.height <= 0) return {x, y};
  return {r.left + Scale(x, r.width, logicalWidth_), r.top + Scale(y, r.height, logicalHeight_)};
}

bool Window::InPicture(int x, int y) const {
  const Rect r = PictureArea();
  return x >= r.left && y >= r.top && x < r.left + r.width && y < r.top + r.height;
}

void Window::RepeatMouseMove() {
  SDL_Event e{};
  e.type = SDL_MOUSEMOTION;
  e.motion.windowID = id_;
  e.motion.which = kRepeatedMoveMouse;
  e.motion.x = rawCursor_.x;
  e.motion.y = rawCursor_.y;
  e.motion.state = App().ButtonMask();
  SDL_PushEvent(&e);
}

void Window::SetCapture() { App().CaptureTo(this); }

void Window::SetImePosition(int x, int y) {
  Point p = ToClient(x, y);
  SDL_Rect r{p.x, p.y, 1, 1};
  SDL_SetTextInputRect(&r);
}

Point ScreenSize() {
  SDL_DisplayMode mode;
  if (SDL_GetDesktopDisplayMode(0, &mode) != 0) return {};
  return {mode.w, mode.h};
}

int ScreenDpi() {
  float dpi = 0;
  if (SDL_GetDisplayDPI(0, nullptr, &dpi, nullptr) != 0 || dpi <= 0) return 96;
  return static_cast<int>(std::lround(dpi));
}

}  // namespace plat::app
