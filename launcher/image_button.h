#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "launcher/controls.h"
#include "platform/ui/canvas.h"

namespace gatehouse {

// The launcher's picture button: one of five pictures by its state
// (disabled, selected, pressed, under the mouse, normal), an optional caption
// over it, clicks by mouse or by Space or Enter while it has the focus.
class TImageButton : public TControl {
 public:
  TImageButton() = default;
  TImageButton(const TImageButton&) = delete;
  TImageButton& operator=(const TImageButton&) = delete;

  bool Transparent = false;
  int32_t FontColor = 0;

  plat::ui::Picture PicDisabled, PicMouseDown, PicMouseOn, PicNormal, PicSelect;

  std::function<void()> OnClick;

  const std::string& Caption() const { return caption_; }
  void SetCaption(std::string caption) { caption_ = std::move(caption); }
  bool Secected() const { return selected_; }
  void SetSecected(bool selected) { selected_ = selected; }
  // Copies a picture into PicNormal and sizes the button to it; an empty
  // picture is ignored.
  void SetPicNormal(const plat::image::Picture& picture);

  bool Pressed() const { return pressed_; }
  bool MouseOver() const { return mouseOver_; }
  bool Focused() const { return focused_; }
  void SetFocused(bool focused) { focused_ = focused; }

  // The picture of the current state: disabled, selected, pressed, under the
  // mouse, else normal.
  const plat::ui::Picture& CurrentPicture() const;

  // Mouse and keyboard, as the window delivers them (x, y relative to the button).
  void MouseDown();
  void MouseEnter();
  void MouseLeave();
  void MouseMove(int x, int y);
  // The click of a press and release on the button: OnClick, then the
  // pressed state ends and the button takes the focus.
  void Click();
  void KeyDown(uint16_t key);
  void KeyUp(uint16_t key);

  // Inside a Form's OnBuild: routes this frame's mouse and keys to the
  // handlers above and draws the button.
  void Build();

 private:
  std::string caption_;
  bool selected_ = false;
  bool pressed_ = false;
  bool mouseOver_ = false;
  bool focused_ = false;
};

}  // namespace gatehouse
