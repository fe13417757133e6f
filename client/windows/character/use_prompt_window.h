#pragma once

// The wear-and-use prompt DTaskAdd: the oldest offered item of UsePrompts
// with a countdown; the button or the countdown uses it (potions and the
// like) or wears it (through automatic equipping), the close button skips it.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "client/widgets/d_button.h"
#include "client/widgets/d_window.h"

class IBarOverlay;
class TDXTexture;
class TFrmDlg;

class TUsePromptWindow {
 public:
  TUsePromptWindow(TFrmDlg& Form, IBarOverlay& Overlay);
  ~TUsePromptWindow();
  TUsePromptWindow(const TUsePromptWindow&) = delete;
  TUsePromptWindow& operator=(const TUsePromptWindow&) = delete;

  // Wears the item of a bag (1) or hero-bag (2) slot.
  std::function<void(int32_t Who, int32_t Slot)> EquipFromBag;

  std::unique_ptr<TDWindow> DTaskAdd;
  TDButton* DTaskAddItem = nullptr;
  TDButton* DTaskAddClose = nullptr;
  TDButton* DTaskAddOk = nullptr;

  void DTaskAddItemDirectPaint(TDXTexture* Surface);
  void DTaskAddItemMouseMove();
  void DTaskAddOkClick();
  void DTaskAddOkDirectPaint(TDXTexture* Surface);
  void DTaskAddCloseClick();

 private:
  TDButton* Add(const std::string& Name);
  void DropOldest();

  IBarOverlay& overlay_;
  std::vector<std::unique_ptr<TDButton>> owned_;
};
