/*
 * Looks up one fixed typeface and returns its file and face index, or nothing when the lookup
 * gives an empty path.
 */
#include "platform/ui/cjk_font.h"

#include "platform/font/font.h"

namespace plat::ui {

std::optional<FontFile> FindCjkFont() {
  font::FaceFile face = font::ResolveFace("宋体");
  if (face.path.empty()) return std::nullopt;
  return FontFile{face.path, face.index};
}

}  // namespace plat::ui
