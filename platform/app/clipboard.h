#pragma once

#include <string>
#include <string_view>

// The system clipboard as GBK text. Needs a live Application.
namespace plat::app {

// The clipboard text as GBK bytes; empty when it holds no text.
std::string GetClipboardText();
// Puts GBK text on the clipboard; false when the system refused it.
bool SetClipboardText(std::string_view text);

}  // namespace plat::app
