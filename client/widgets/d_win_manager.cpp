#include "client/widgets/d_win_manager.h"

#include <algorithm>
#include <exception>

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

bool TDWinManager::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  LayoutSelectedControl = nullptr;
  // A press held on (a repeat) keeps the widget it began on.
  if (!MouseCaptureControl) PressHolder = nullptr;
  return RouteMouse(X, Y, true, [&](TDControl* r, int x, int y) { return r->MouseDown(Button, Shift, x, y); });
}

bool TDWinManager::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
  const bool r = RouteMouse(X, Y, false, [&](TDControl* r, int x, int y) { return r->MouseUp(Button, Shift, x, y); });
  PressHolder = nullptr;
  return r;
}

bool TDWinManager::DblClick(int X, int Y) {
  return RouteMouse(X, Y, false, [&](TDControl* r, int x, int y) { return r->DblClick(x, y); });
}

bool TDWinManager::Click(int X, int Y) {
  return RouteMouse(X, Y, false, [&](TDControl* r, int x, int y) { return r->Click(x, y); });
}

bool TDWinManager::KeyPress(char& Key) {
  if (ModalWindow) {
    if (ModalWindow->Visible) return ModalWindow->KeyPress(Key);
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
  if (TDControl* modal = LiveModal()) return modal->KeyDown(Key, Shift);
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
