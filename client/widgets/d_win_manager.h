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
  // The buttons pressed whose release has not come yet. A handler may run a
  // window's loop inside a press or a release; the presses made in that loop
  // are the player's new presses, never a part of the one being handled.
  uint32_t heldButtons_ = 0;
  // Counts the presses, so that a release can tell that a newer press began
  // while its handler ran.
  uint32_t presses_ = 0;
  // The capture the newest press left, given back to it when an older
  // release's handler lets go of the mouse as it unwinds.
  TDControl* pressCapture_ = nullptr;
  // A left click was told and its release has not come yet; the presses
  // counted then.
  bool clicked_ = false;
  uint32_t clickedPress_ = 0;
  // Clicks being handled (a window's loop runs inside one).
  int clicking_ = 0;
  static TDWinManager* instance_;
};
