#pragma once

#include <set>
#include <string_view>

namespace plat::ui {

// The characters a form has shown, so its font holds their glyphs.
struct FormText {
  std::set<char32_t> glyphs;
  bool dirty = false;  // glyphs were added since the font was built
  void Use(std::u32string_view text);
};

// Notes characters shown by the form whose frame is being built.
void UseGlyphs(std::u32string_view text);

}  // namespace plat::ui
