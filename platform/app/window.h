#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>

#include "platform/app/keys.h"

namespace plat::app {

struct Point {
  int x = 0;
  int y = 0;
};

// A rectangle of client pixels.
struct Rect {
  int left = 0;
  int top = 0;
  int width = 0;
  int height = 0;
  bool operator==(const Rect&) const = default;
};

// The screen position of a client area `width` x `height` centred in `area`
// (screen pixels) inside a frame whose borders are `frame`'s left, top,
// width (the right border) and height (the bottom border): the frame is
// centred, and where it is larger than the area its left and top edges stay
// on the area's.
Point CentredClientOrigin(const Rect& area, int width, int height, const Rect& frame);

// Where a picture of `width` x `height` pixels is shown in an area of
// `areaWidth` x `areaHeight` pixels: as large as fits with its shape kept,
// centred, with bars beside it or above and below it. The whole area when
// either size is empty.
Rect FitPicture(int width, int height, int areaWidth, int areaHeight);

// A top-level window (an OpenGL-capable SDL window), created hidden. Its
// events run on the window thread from the application's loop; a handler may
// destroy its window. Mouse coordinates are client pixels, mapped to the
// logical size when one is set (see SetLogicalSize). Needs a live
// Application; one that outlives it is left without its system window.
class Window {
 public:
  // A hidden window with this GBK caption and client size, centred.
  Window(std::string_view caption, int clientWidth, int clientHeight);
  ~Window();
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;

  // The SDL_Window*, on which the graphics module creates its GL context.
  void* NativeHandle() const;
  // The window-system id that events carry (see Application::FindWindow).
  uint32_t Id() const { return id_; }

  // Shows the window: OnShow, then it becomes the active window (OnActivate).
  void Show();
  // Hides the window; it stops being active and loses a capture it holds.
  void Hide();
  // True while shown.
  bool Visible() const { return visible_; }
  // Asks OnCloseQuery; when allowed, calls OnClose and hides. True if closed.
  bool Close();

  // Sets the caption from GBK text.
  void SetCaption(std::string_view caption);
  // The caption as GBK text.
  const std::string& Caption() const { return caption_; }
  // Sets the client area size.
  void SetClientSize(int width, int height);
  // Client area width in pixels.
  int ClientWidth() const;
  // Client area height in pixels.
  int ClientHeight() const;
  // Moves the window to this screen position.
  void SetPosition(int left, int top);
  // Screen position of the client area.
  Point Position() const;
  // Where the mouse pointer is on the screen, asked of the window system
  // (follows the pointer while a button is held over this window).
  Point PointerOnScreen() const;
  // Centres the window on the usable area of its screen; a window larger
  // than that area keeps its frame's top-left corner on it.
  void CenterOnScreen();
  // With or without a border and title bar.
  void SetBordered(bool bordered);
  // Whether the user may resize the window.
  void SetResizable(bool resizable);
  // Keeps the window above the others, or not.
  void SetStayOnTop(bool onTop);
  // Switches desktop full screen on or off.
  void SetFullScreen(bool on);
  // True in full screen.
  bool FullScreen() const { return fullScreen_; }
  // Minimizes the window.
  void Minimize();
  // True while minimized.
  bool Minimized() const;
  // Raises the window and gives it the keyboard focus; it becomes active.
  void SetFocus();

  // Mouse coordinates are reported in a picture of this size, shown as
  // FitPicture places it in the client area (scaled, rounded half to even);
  // 0 x 0 reports client pixels unchanged. The bars beside the picture are
  // outside it, as the desktop is outside the window: a press there reaches
  // no handler (nor its moves and release), the pointer over them moves
  // nothing, and a button held from the picture follows it there with
  // coordinates past the picture's edge.
  void SetLogicalSize(int width, int height);
  // The client pixels the logical picture is shown in (the whole client area
  // without a logical size).
  Rect PictureArea() const;
  // Last known mouse position, in the reported coordinates.
  Point CursorPos() const { return cursor_; }
  // Queues a mouse move at the last known position, as if the cursor were
  // set to where it is.
  void RepeatMouseMove();
  // Sends every mouse event to this window until Application::ReleaseCapture.
  void SetCapture();
  // Places the IME composition window at this point (reported coordinates).
  void SetImePosition(int x, int y);

  // Cuts the window down to the union of these client rectangles: elsewhere
  // it has no pixels, and clicks go through to what lies below. False when
  // the window system cannot shape windows (the window then stays whole).
  bool SetShape(std::span<const Rect> parts);
  // Makes the whole window present again; false as above.
  bool ClearShape();

  // Events. Key handlers get Windows virtual-key codes; characters arrive as
  // GBK bytes, one OnKeyPress per byte (a two-byte character is two calls,
  // lead byte first), after the OnKeyDown of the key that typed them.
  std::function<void()> OnShow;
  std::function<void()> OnActivate;
  std::function<void(bool& canClose)> OnCloseQuery;
  std::function<void()> OnClose;
  // The window is gone (destroyed from outside, or its X server went away)
  // and the program is ending; called by Application::Run once its loop has
  // ended. No window-system request can reach the window any more.
  std::function<void()> OnLost;
  std::function<void(int clientWidth, int clientHeight)> OnResize;
  // The window moved to this screen position; byUser when the user dragged
  // it (a mouse button held), not when code or the window manager placed it.
  std::function<void(int left, int top, bool byUser)> OnMove;
  std::function<void(uint16_t& key, ShiftState shift)> OnKeyDown;  // also on auto-repeat
  std::function<void(uint16_t& key, ShiftState shift)> OnKeyUp;
  std::function<void(char& key)> OnKeyPress;
  std::function<void(MouseButton button, ShiftState shift, int x, int y)> OnMouseDown;  // ssDouble on a double click
  std::function<void(MouseButton button, ShiftState shift, int x, int y)> OnMouseUp;
  std::function<void(ShiftState shift, int x, int y)> OnMouseMove;
  std::function<void(ShiftState shift, int x, int y)> OnMouseWheelUp;    // once per notch away from the user
  std::function<void(ShiftState shift, int x, int y)> OnMouseWheelDown;  // once per notch towards the user
  std::function<void(int x, int y)> OnClick;     // left press and release inside, before OnMouseUp
  std::function<void(int x, int y)> OnDblClick;  // left double click, before its OnMouseDown

 private:
  friend class Application;

  // The mouse id of the moves RepeatMouseMove queues: they carry the buttons
  // held when they are handled, not when they were queued.
  static constexpr uint32_t kRepeatedMoveMouse = 0x52455054;

  Point ToReported(int x, int y) const;
  Point ToClient(int x, int y) const;
  // True when client pixel (x, y) shows the picture, not a bar or beyond.
  bool InPicture(int x, int y) const;

  void* window_ = nullptr;
  uint32_t id_ = 0;
  std::string caption_;
  bool visible_ = false;
  bool fullScreen_ = false;
  // Set by a change to or from full screen until the window has its new size.
  bool modeChanging_ = false;
  bool clicked_ = false;  // a left press whose release may be a click
  int logicalWidth_ = 0;
  int logicalHeight_ = 0;
  Point cursor_;     // reported coordinates
  Point rawCursor_;  // client pixels
};

// Desktop size of the first display (0 x 0 when the driver reports none).
Point ScreenSize();
// Horizontal dots per inch of the first display (96 when unknown).
int ScreenDpi();

}  // namespace plat::app
