#pragma once

#include <functional>
#include <string_view>
#include <vector>

#include "client/widgets/d_control.h"
#include "client/widgets/uic_file.h"

// The entry point of keyboard, mouse, wheel, per-frame and paint events into
// the widget tree. Owns the list of top-level windows and decides which
// widget gets each event: the modal window, the mouse-capture holder, the
// focused widget and the chat edit. X, Y are game-surface coordinates.
class TDWinManager {
 public:
  // Empties the overlay, loads the layout file and becomes the one manager.
  explicit TDWinManager(std::string_view LayoutFile = kUicFileName);
  ~TDWinManager();
  TDWinManager(const TDWinManager&) = delete;
  TDWinManager& operator=(const TDWinManager&) = delete;

  void ClearWindows();
  // Window.SetVisible(Visible), then appends it to the window list.
  void RegisterWindow(TDControl* Window, bool Visible);
  // InitializeControl of every direct child of every top-level window.
  void InitializeAll();
  const std::vector<TDControl*>& Windows() const { return windows_; }

  bool KeyPress(char& Key);
  bool KeyDown(uint16_t& Key, TShiftState Shift);
  bool MouseWheelDown(TShiftState Shift, TPoint MousePos);
  bool MouseWheelUp(TShiftState Shift, TPoint MousePos);
  bool MouseMove(TShiftState Shift, int X, int Y);
  bool MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y);
  bool MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y);
  bool DblClick(int X, int Y);
  bool Click(int X, int Y);
  void Process();
  void DirectPaint(TDXTexture* dsurface);

  // The one manager, nullptr when none exists.
  static TDWinManager* Instance() { return instance_; }
  // Drops a widget that is being destroyed from the window list and tells
  // OnControlDestroyed.
  static void ForgetControl(TDControl* Control);

  // Called with every widget being destroyed while this manager exists (the
  // layout editor drops its references there).
  std::function<void(TDControl* Control)> OnControlDestroyed;

 private:
  // The visible modal window; a hidden one is cleared (nullptr then).
  TDControl* LiveModal();
  // Calls fn(receiver, x, y) for the modal window, the capture holder or the
  // top-level windows, with the point in the receiver's parent space.
  template <class Fn>
  bool RouteMouse(int X, int Y, bool ModalTakesAll, Fn&& fn);

  std::vector<TDControl*> windows_;
  static TDWinManager* instance_;
};
