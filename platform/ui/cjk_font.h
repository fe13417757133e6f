#pragma once

#include <optional>
#include <string>

namespace plat::ui {

struct FontFile {
  std::string path;
  int index = 0;  // face index inside a collection file
};

// The font the forms use: "宋体" resolved as the engine's text resolves it
// (a Song/Ming face with Chinese glyphs when there is one).
std::optional<FontFile> FindCjkFont();

}  // namespace plat::ui
