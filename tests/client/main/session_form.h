#pragma once

#include <string>
#include <string_view>

class TDControl;

// The dialog form FrmDlg as a session test looks at it; kept apart from the
// main window's header, which names the box buttons itself.
namespace session_form {

// The form's widget of that name; nullptr without a form or such a widget.
TDControl* Control(std::string_view Name);
// True when the widget and every parent of it are visible.
bool Shown(const TDControl* Control);
// The screen point at the middle of the widget.
int CenterX(const TDControl& Control);
int CenterY(const TDControl& Control);
// The message box is open; its text.
bool MessageBoxOpen();
std::string MessageBoxText();

}  // namespace session_form

namespace session_form {
// Opens the chat edit of the bottom bar with this text, as the game's Enter
// key does.
void OpenChatEdit(const std::string& Text);
}  // namespace session_form
