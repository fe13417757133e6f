#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/app/window.h"

namespace plat::ui {

// Buttons of a message box and the answers it gives.
enum class Buttons { Ok, OkCancel, YesNo, YesNoCancel };
enum class Answer { Ok, Cancel, Yes, No };

// The modal boxes below are forms of this module, drawn with the forms' CJK
// font, modal to `owner` (the active window when none is given): while one
// waits, the message pump keeps running (timers fire, other forms paint) but
// other windows take no input, and closing the owner first closes the box as
// cancelled. A box starts in front of every window, also of another
// program's window that stays on top, and stays in front while it waits.
// Texts are GBK; "\r", "\n" or "\r\n" break lines.

// A message box with the buttons "确定", "取消", "是", "否"; Enter answers the
// first button, Escape and closing the box answer Cancel (No for YesNo).
// Cancel (No) too when the application is terminating.
Answer MessageBox(std::string_view title, std::string_view text, Buttons buttons = Buttons::Ok,
                  app::Window* owner = nullptr);

// A small modal form asking for one line of text (at most maxBytes GBK
// bytes); masked shows '*' for every character. The field has the keyboard
// focus; Enter or "确定" gives the text, Escape, "取消" or closing gives
// nothing, as does a terminating application.
std::optional<std::string> InputBox(std::string_view title, std::string_view prompt, std::string_view value,
                                    bool masked = false, std::size_t maxBytes = 255, app::Window* owner = nullptr);

class Form;

// What the module's boxes share.
namespace box {

// Shows `form` modal over `owner` (the active window when none) and runs the
// message pump until `done` or the application terminates; `cancel` ends it
// when the box or its owner is closed.
void RunModal(Form& form, app::Window* owner, const bool& done, const std::function<void()>& cancel);
// Buttons (GBK captions) centred on the last line of the box being built;
// the index of the one pressed this frame, or -1.
int ButtonRow(const std::vector<std::string_view>& captions);
// Enter (either one) or Escape pressed this frame.
bool EnterPressed();
bool EscapePressed();

}  // namespace box

}  // namespace plat::ui
