#include "platform/ui/cjk_font.h"

#include <fontconfig/fontconfig.h>

namespace plat::ui {
namespace {

std::optional<FontFile> Match(const char* pattern) {
  FcPattern* pat = FcNameParse(reinterpret_cast<const FcChar8*>(pattern));
  if (!pat) return std::nullopt;
  FcConfigSubstitute(nullptr, pat, FcMatchPattern);
  FcDefaultSubstitute(pat);
  FcResult result = FcResultNoMatch;
  FcPattern* found = FcFontMatch(nullptr, pat, &result);
  std::optional<FontFile> out;
  if (found) {
    FcChar8* file = nullptr;
    FcLangSet* langs = nullptr;
    int index = 0;
    bool chinese = FcPatternGetLangSet(found, FC_LANG, 0, &langs) == FcResultMatch &&
                   FcLangSetHasLang(langs, reinterpret_cast<const FcChar8*>("zh-cn")) != FcLangDifferentLang;
    if (chinese && FcPatternGetString(found, FC_FILE, 0, &file) == FcResultMatch) {
      FcPatternGetInteger(found, FC_INDEX, 0, &index);
      out = FontFile{reinterpret_cast<const char*>(file), index};
    }
    FcPatternDestroy(found);
  }
  FcPatternDestroy(pat);
  return out;
}

}  // namespace

std::optional<FontFile> FindCjkFont() {
  for (const char* pattern : {"AR PL UMing CN", "WenQuanYi Zen Hei", ":lang=zh-cn"}) {
    if (auto font = Match(pattern)) return font;
  }
  return std::nullopt;
}

}  // namespace plat::ui
