/*
 * Keeps a picture button's state and draws it. Each frame, Build turns the region's mouse state
 * and the two click keys into calls of the handlers, which change pressed_, mouseOver_ and
 * focused_; CurrentPicture then picks the picture from those flags. Input is handled before
 * drawing, so a change shows in the same frame. A disabled button takes no input from Build but is
 * still drawn.
 */
#include "launcher/image_button.h"

#include <imgui.h>

#include "platform/app/keys.h"
#include "launcher/text_helpers.h"

namespace gatehouse {

namespace {
constexpr uint16_t kVkReturn = 0x0D;
constexpr uint16_t kVkSpace = 0x20;
bool IsClickKey(uint16_t key) { return key == kVkReturn || key == kVkSpace; }
}  // namespace

void TImageButton::SetPicNormal(const plat::image::Picture& picture) {
  if (picture.width <= 0 || picture.height <= 0) return;
  PicNormal.Set(picture);
  Width = picture.width;
  Height = picture.height;
}

const plat::ui::Picture& TImageButton::CurrentPicture() const {
  if (!Enabled) return PicDisabled;
  if (selected_) return PicSelect;
  if (pressed_) return PicMouseDown;
  if (mouseOver_) return PicMouseOn;
  return PicNormal;
}

void TImageButton::MouseDown() { pressed_ = true; }

void TImageButton::MouseEnter() { mouseOver_ = true; }

void TImageButton::MouseLeave() {
  pressed_ = false;
  mouseOver_ = false;
}

void TImageButton::MouseMove(int x, int y) {
  if (x < 0 || x > Width || y < 0 || y > Height) MouseLeave();
}

void TImageButton::Click() {
  // OnClick runs while the button still counts as pressed. Enabled is read afterwards, so a
  // handler that disables the button also keeps it from taking the focus.
  if (OnClick) OnClick();
  pressed_ = false;
  if (Enabled) focused_ = true;
}

void TImageButton::KeyDown(uint16_t key) {
  if (IsClickKey(key) && focused_ && Enabled) pressed_ = true;
}

void TImageButton::KeyUp(uint16_t key) {
  // Needs pressed_, so a key release without an earlier press does not click.
  if (IsClickKey(key) && focused_ && pressed_ && Enabled) {
    pressed_ = false;
    Click();
  }
}

void TImageButton::Build() {
  if (!Visible) return;
  if (Enabled) {
    plat::ui::RegionState r = plat::ui::Region(this, static_cast<float>(Left), static_cast<float>(Top),
                                               static_cast<float>(Width), static_cast<float>(Height));
    if (r.hovered && !mouseOver_) MouseEnter();
    if (r.pressed) MouseDown();
    // The point (-1, -1) lies outside any button, so MouseMove ends both the hover and the press.
    if (!r.hovered && (mouseOver_ || pressed_)) MouseMove(-1, -1);
    if (r.clicked) Click();
    if (focused_) {
      for (uint16_t key : {kVkReturn, kVkSpace}) {
        int index = ImGui::GetKeyIndex(key == kVkReturn ? ImGuiKey_Enter : ImGuiKey_Space);
        // With repeat off, a key held down counts as one press.
        if (ImGui::IsKeyPressed(index, false)) KeyDown(key);
        if (ImGui::IsKeyReleased(index)) KeyUp(key);
      }
    }
  }
  const_cast<plat::ui::Picture&>(CurrentPicture()).Draw(static_cast<float>(Left), static_cast<float>(Top));
  std::string caption = Trim(caption_);
  if (!caption.empty()) {
    auto [w, h] = plat::ui::TextSize(caption);
    float x = Left + (Width - w) / 2, y = Top + (Height - h) / 2;
    // Disabled text is grey over a white copy one pixel right and down, which looks engraved.
    // Enabled text shifts by that same pixel while pressed.
    if (!Enabled) {
      plat::ui::TextAt(x + 1, y + 1, caption, 0xFFFFFF);
      plat::ui::TextAt(x, y, caption, 0x808080);
    } else {
      float d = pressed_ ? 1.0f : 0.0f;
      plat::ui::TextAt(x + d, y + d, caption, FontColor);
    }
  }
}

}  // namespace gatehouse
