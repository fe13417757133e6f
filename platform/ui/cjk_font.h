#pragma once

#include <optional>
#include <string>

namespace plat::ui {

struct FontFile {
  std::string path;
  int index = 0;  // face index inside a collection file
};

// An installed font with Chinese glyphs: a Song/Ming face when there is one,
// else any face that covers Chinese.
std::optional<FontFile> FindCjkFont();

}  // namespace plat::ui
