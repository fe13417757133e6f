#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace plat::ui {

// Buttons of a message box and the answers it gives.
enum class Buttons { Ok, OkCancel, YesNo, YesNoCancel };
enum class Answer { Ok, Cancel, Yes, No };

// A system message box with GBK title and text; waits for the answer. A box
// that cannot be shown answers Cancel (No for YesNo).
Answer MessageBox(std::string_view title, std::string_view text, Buttons buttons = Buttons::Ok);

// A small modal form asking for one line of text (at most maxBytes GBK
// bytes); masked shows '*' for every character. The prompt may hold line
// breaks ("\r" or "\n"). Nothing when cancelled, closed or the application
// is terminating.
std::optional<std::string> InputBox(std::string_view title, std::string_view prompt, std::string_view value,
                                    bool masked = false, std::size_t maxBytes = 255);

}  // namespace plat::ui
