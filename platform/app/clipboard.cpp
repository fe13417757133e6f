/*
 * Converts clipboard text between the program's GBK and SDL's UTF-8.
 */
#include "platform/app/clipboard.h"

#include <SDL2/SDL.h>

#include "platform/text/text.h"

namespace plat::app {

std::string GetClipboardText() {
  char* utf8 = SDL_GetClipboardText();
  if (!utf8) return {};
  std::string gbk = text::Utf8ToGbk(utf8);
  // SDL allocated this string, so SDL_free must release it, after the conversion.
  SDL_free(utf8);
  return gbk;
}

bool SetClipboardText(std::string_view text) {
  return SDL_SetClipboardText(text::GbkToUtf8(text).c_str()) == 0;
}

}  // namespace plat::app
