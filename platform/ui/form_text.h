#pragma once

#include <set>
#include <string_view>

namespace plat::ui {

// The characters a form has shown, so its font holds their glyphs, and
// whether it has a menu bar.
struct FormText {
  std::set<char32_t> glyphs;
  bool dirty = false;  // glyphs were added since the font was built
  bool menu = false;   // a menu was placed: the form shows a menu bar
  void Use(std::u32string_view text);
};

// Notes characters shown by the form whose frame is being built.
void UseGlyphs(std::u32string_view text);
// Notes that the form whose frame is being built places a menu.
void UseMenuBar();

}  // namespace plat::ui
