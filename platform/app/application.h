#pragma once

#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <optional>

#include "platform/app/keys.h"

union SDL_Event;

namespace plat::app {

class Timer;
class Window;

// Standard mouse cursors.
enum class Cursor : uint8_t { Arrow, Hand, IBeam, Wait, Cross };

// The application object: owns the window system, the message loop, the
// timers and the windows. One exists at a time, created on the window
// thread; every other call of this module happens on that thread.
class Application {
 public:
  using Token = uint64_t;

  // Starts the window system; the new object becomes App().
  Application();
  // Stops the window system; windows and timers still alive are detached.
  ~Application();
  Application(const Application&) = delete;
  Application& operator=(const Application&) = delete;

  // Handles the window events queued now, then the socket events that are
  // ready (plat::net::PollAll), then the pump handlers, then every due timer
  // once. Re-entrant: a handler may call it again (modal loops).
  void ProcessMessages();
  // Pumps messages until Terminated(). A pass with nothing to do waits until
  // the next timer is due or a window or socket event comes; while pump
  // handlers exist (they poll) at most kIdleWaitMs, else at most kQuietWaitMs.
  // A timer whose Idle answers true does not end the wait.
  void Run();
  static constexpr uint32_t kIdleWaitMs = 10;
  // While this answers true (nothing that the pump handlers poll for can
  // come), the pump handlers, too, wait up to kQuietWaitMs.
  std::function<bool()> Quiet;
  static constexpr uint32_t kQuietWaitMs = 100;
  // Asks the loop to end; Run() returns after the current pass.
  void Terminate();
  // True once Terminate() was called.
  bool Terminated() const;
  // The window system lost the windows (one was destroyed from outside, or
  // its X server went away): the loop ends as Terminate() ends it, and Run()
  // then tells each window still registered (OnLost) before it returns.
  // Acts on the current application, if any, and makes no window-system
  // request: the window system's error handlers call it.
  static void LoseWindows();
  bool WindowsLost() const;

  // Adds a handler called on every pass of the loop (also in nested loops)
  // after the window events; returns the token that removes it.
  Token AddPumpHandler(std::function<void()> handler);
  // Removes a pump handler; safe from inside a handler.
  void RemovePumpHandler(Token token);
  // Adds a hook that sees every raw window-system event before it is
  // translated; a hook returning true consumes the event.
  Token AddEventHook(std::function<bool(const SDL_Event&)> hook);
  // Removes an event hook; safe from inside a hook.
  void RemoveEventHook(Token token);

  // A modal box: until EndModal, input for every other window is dropped
  // (a press on one raises the box), and a close request for `owner`, or for
  // a box below this one, first calls `cancel` of this box (and of any box
  // above it), then is handled once those boxes have ended; other windows
  // refuse close requests meanwhile. Boxes stack, the last begun on top.
  Token BeginModal(Window& box, Window* owner, std::function<void()> cancel);
  // Ends a modal box begun by BeginModal.
  void EndModal(Token token);
  // The top modal box, or nullptr when none is up.
  Window* ModalWindow() const;
  // True while a modal box other than `window` is up: it takes no input.
  bool InputBlocked(const Window* window) const;

  // The window with this window-system id, nullptr when none.
  Window* FindWindow(uint32_t windowId) const;
  // The active (last activated, still shown and focused) window, or nullptr.
  Window* ActiveWindow() const;
  // The window that receives every mouse event, or nullptr: the one that
  // called SetCapture(), else the one pressed while a button is held.
  Window* CaptureWindow() const;
  // Ends a capture set by Window::SetCapture().
  void ReleaseCapture();
  // Shift, Alt, Ctrl and held mouse-button bits as of the last event.
  ShiftState CurrentShiftState() const;

  // Turns text (and IME) input on; it is on from the start.
  void StartTextInput();
  // Turns text input off: keys still arrive, characters do not.
  void StopTextInput();
  // Shows or hides the mouse cursor over the windows.
  void ShowCursor(bool show);
  // Sets the mouse cursor shape.
  void SetCursor(Cursor cursor);

  // Receives an exception that escaped an event, timer or pump handler; the
  // loop then goes on. Without it the exception leaves ProcessMessages.
  std::function<void(const std::exception&)> OnException;

 private:
  friend class Timer;
  friend class Window;
  friend std::optional<uint32_t> PressTime();
  friend std::optional<uint32_t> InputMadeTick();
  struct State;

  static Application* Instance();
  void RegisterTimer(Timer* timer);
  void UnregisterTimer(Timer* timer);
  void RegisterWindow(Window* window);
  void UnregisterWindow(Window* window);
  bool PumpOnce();
  bool Blocked(const SDL_Event& event);
  void DispatchDeferred();
  template <class Fn>
  void Guarded(Fn&& fn);
  void Dispatch(const SDL_Event& event);
  void HandleWindowEvent(const SDL_Event& event);
  void HandleKey(const SDL_Event& event);
  void HandleText(const SDL_Event& event);
  void HandleMouse(const SDL_Event& event);
  bool FireDueTimers();
  void IdleWait();
  void Compact();
  void Activate(Window* window);
  void DropRoles(Window* window);
  void CaptureTo(Window* window);
  uint32_t ButtonMask() const;
  bool Alive(const Window* window) const;

  std::unique_ptr<State> state_;
};

// The current application; calling it while none exists is a fault.
Application& App();

// While the application hands a mouse press on (to the event hooks and to
// its window): the window system's time of it in ms, when it gave one (X
// does); nullopt at other times.
std::optional<uint32_t> PressTime();

// While the application hands on a mouse press, release or move: the tick
// of plat::clock at which it was made, when the window system stamped it
// (X does); nullopt for an event without a stamp, for the moves a window
// repeats itself and outside these events.
std::optional<uint32_t> InputMadeTick();

// The window-system id of the window an event is for (0 when none).
uint32_t EventWindowId(const SDL_Event& event);

}  // namespace plat::app
