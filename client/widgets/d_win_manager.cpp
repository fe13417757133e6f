#include "client/widgets/d_win_manager.h"

#include <algorithm>
#include <exception>
#include <utility>

#include "client/widgets/d_window.h"

TDWinManager* TDWinManager::instance_ = nullptr;

TDWinManager::TDWinManager(std::string_view LayoutFile) {
  UicCheckValue.clear();
  UicRecordList.Clear();
  LoadLayoutOverlay(LayoutFile);
  MouseCaptureControl = nullptr;
  PressHolder = nullptr;
  FocusedControl = nullptr;
  MainEdit = nullptr;
  instance_ = this;
}

TDWinManager::~TDWinManager() {
  UicRecordList.Clear();
  if (instance_ == this) instance_ = nullptr;
}

void TDWinManager::ForgetControl(TDControl* Control) {
  if (!instance_) return;
  std::erase(instance_->windows_, Control);
  if (instance_->pressCapture_ == Control) instance_->pressCapture_ = nullptr;
  if (instance_->OnControlDestroyed) instance_->OnControlDestroyed(Control);
}

void TDWinManager::ClearWindows() { windows_.clear(); }

void TDWinManager::RegisterWindow(TDControl* Window, bool Visible) {
  Window->SetVisible(Visible);
  windows_.push_back(Window);
}

void TDWinManager::InitializeAll() {
  for (std::size_t w = 0; w < windows_.size(); ++w) {
    TDControl* window = windows_[w];
    for (std::size_t i = 0; i < window->DControls.size(); ++i) window->DControls[i]->InitializeControl();
  }
}

TDControl* TDWinManager::LiveModal() {
  if (ModalWindow && !ModalWindow->Visible) ModalWindow = nullptr;
  return ModalWindow;
}

template <class Fn>
bool TDWinManager::RouteMouse(int X, int Y, bool ModalTakesAll, Fn&& fn) {
  auto local = [&](TDControl* r) { return fn(r, r->ScreenToParentX(X), r->ScreenToParentY(Y)); };
  if (TDControl* modal = LiveModal()) {
    bool taken = local(modal);
    return ModalTakesAll || taken;
  }
  if (MouseCaptureControl) return local(MouseCaptureControl);
  for (std::size_t i = 0; i < windows_.size(); ++i) {
    TDControl* window = windows_[i];
    if (window->Visible && fn(window, X, Y)) return true;
  }
  return false;
}

bool TDWinManager::MouseMove(TShiftState Shift, int X, int Y) {
  if (!LiveModal() && MouseCaptureControl && !MouseCaptureControl->Enabled) {
    TDControl* holder = MouseCaptureControl;
    while (holder->DParent && !holder->DParent->Background) holder = holder->DParent;
    MouseCaptureControl = holder;
  }
  return RouteMouse(X, Y, true, [&](TDControl* r, int x, int y) { return r->MouseMove(Shift, x, y); });
}

namespace {
uint32_t ButtonBit(TMouseButton Button) { return 1u << static_cast<unsigned>(Button); }
}  // namespace

bool TDWinManager::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  LayoutSelectedControl = nullptr;
  // A press while no button is held begins anew: the capture and the holder
  // of an earlier press are over, though a window's loop run from its
  // handler, or opened while it was held, took its release.
  if (heldButtons_ == 0) MouseCaptureControl = nullptr;
  // A click told earlier whose release never came is forgotten.
  if (clicking_ == 0) clicked_ = false;
  // A press held on (a repeat) keeps the widget it began on.
  if (!MouseCaptureControl) PressHolder = nullptr;
  heldButtons_ |= ButtonBit(Button);
  ++presses_;
  const bool r =
      RouteMouse(X, Y, true, [&](TDControl* r, int x, int y) { return r->MouseDown(Button, Shift, x, y); });
  pressCapture_ = MouseCaptureControl;
  return r;
}

bool TDWinManager::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
  if (Button == plat::app::mbLeft && std::exchange(clicked_, false) && presses_ != clickedPress_) {
    // A press made in a loop of the click's handler is held: this release
    // ends the press of the click, over already.
    return true;
  }
  heldButtons_ &= ~ButtonBit(Button);
  const uint32_t press = presses_;
  const bool r = RouteMouse(X, Y, false, [&](TDControl* r, int x, int y) { return r->MouseUp(Button, Shift, x, y); });
  if (presses_ == press) {
    PressHolder = nullptr;
  } else if (heldButtons_ != 0) {
    // A press made in a loop of this release's handler is still held: it
    // keeps its widget and its capture.
    MouseCaptureControl = pressCapture_;
  }
  return r;
}

bool TDWinManager::DblClick(int X, int Y) {
  return RouteMouse(X, Y, false, [&](TDControl* r, int x, int y) { return r->DblClick(x, y); });
}

bool TDWinManager::Click(int X, int Y) {
  // The platform tells a left release as a click before the release: the
  // press is over for a loop that the click's handler runs.
  heldButtons_ &= ~ButtonBit(plat::app::mbLeft);
  clicked_ = true;
  clickedPress_ = presses_;
  struct Handling {
    int& depth;
    explicit Handling(int& d) : depth(++d) {}
    ~Handling() { --depth; }
  } handling{clicking_};
  return RouteMouse(X, Y, false, [&](TDControl* r, int x, int y) { return r->Click(x, y); });
}

// A shown modal window takes every key, whether or not it has a use for it:
// no key typed while it is shown reaches the game behind it.
bool TDWinManager::KeyPress(char& Key) {
  if (ModalWindow) {
    if (ModalWindow->Visible) {
      ModalWindow->KeyPress(Key);
      return true;
    }
    ModalWindow = nullptr;
    Key = 0;
  }
  bool result = false;
  if (FocusedControl && FocusedControl != MainEdit) {
    if (FocusedControl->Showing()) {
      result = FocusedControl->KeyPress(Key);
    } else {
      FocusedControl->ClearFocus();
    }
  }
  if (MainEdit && MainEdit->Showing()) MainEdit->KeyPress(Key);
  return result;
}

bool TDWinManager::KeyDown(uint16_t& Key, TShiftState Shift) {
  if (TDControl* modal = LiveModal()) {
    modal->KeyDown(Key, Shift);
    return true;
  }
  bool result = false;
  if (FocusedControl && FocusedControl != MainEdit) {
    if (FocusedControl->Showing()) {
      result = FocusedControl->KeyDown(Key, Shift);
    } else {
      FocusedControl->ClearFocus();
    }
  }
  if (MainEdit && MainEdit->Showing()) MainEdit->KeyDown(Key, Shift);
  return result;
}

bool TDWinManager::MouseWheelDown(TShiftState Shift, TPoint MousePos) {
  if (TDControl* modal = LiveModal()) return modal->MouseWheelDown(Shift, MousePos);
  if (!WheelTargetControl) return false;
  if (!WheelTargetControl->Visible) {
    WheelTargetControl = nullptr;
    return false;
  }
  return WheelTargetControl->MouseWheelDown(Shift, MousePos);
}

bool TDWinManager::MouseWheelUp(TShiftState Shift, TPoint MousePos) {
  if (TDControl* modal = LiveModal()) return modal->MouseWheelUp(Shift, MousePos);
  if (!WheelTargetControl) return false;
  if (!WheelTargetControl->Visible) {
    WheelTargetControl = nullptr;
    return false;
  }
  return WheelTargetControl->MouseWheelUp(Shift, MousePos);
}

void TDWinManager::Process() {
  for (std::size_t i = 0; i < windows_.size(); ++i) {
    if (windows_[i]->Visible) windows_[i]->Process();
  }
  if (ModalWindow && ModalWindow->Visible) ModalWindow->Process();
}

void TDWinManager::DirectPaint(TDXTexture* dsurface) {
  try {
    for (std::size_t i = 0; i < windows_.size(); ++i) {
      if (!windows_[i]->Visible) continue;
      try {
        windows_[i]->DirectPaint(dsurface);
      } catch (const std::exception&) {
        // a window that fails to paint is skipped this frame
      }
    }
    if (ModalWindow && ModalWindow->Visible) ModalWindow->DirectPaint(dsurface);
  } catch (const std::exception&) {
    // the frame goes on without the widgets
  }
}
