/*
 * Keeps whole strings as finished textures in two caches, one for texts and one for labels, and
 * measures strings in the canvas font. A caller looks a string up, and on null makes the texture
 * and hands it to AddText. Both steps read CanvasFont, so it must not change between them, or the
 * entry is filed under the other font. The caches own the textures: a returned pointer ends with
 * the purge or Clear that drops its entry.
 */
#include "client/engine/image_font.h"

#include "client/engine/dx_texture.h"
#include "platform/clock/clock.h"
#include "platform/text/text.h"

std::shared_ptr<plat::font::Font> OpenFont(const TFontSpec& Spec) {
  return plat::font::Font::Open(Spec.Name, plat::font::Font::PointsToPixels(Spec.Size), Spec.Style);
}

std::u16string SystemToWide(std::string_view Text) {
  std::u32string wide = plat::text::GbkToUtf32(Text);
  std::u16string out;
  out.reserve(wide.size());
  for (char32_t c : wide) out.push_back(c > 0xFFFF ? u'?' : static_cast<char16_t>(c));
  return out;
}

std::string WideToSystem(std::u16string_view Text) {
  std::u32string wide(Text.begin(), Text.end());
  return plat::text::Utf32ToGbk(wide);
}

// Defined here, where TDXTexture is complete, because the unique_ptr member must be able to delete
// it.
TFontText::TFontText() = default;
TFontText::TFontText(TFontText&&) noexcept = default;
TFontText& TFontText::operator=(TFontText&&) noexcept = default;
TFontText::~TFontText() = default;

TImageFont::TImageFont()
    : TextPurgeTick(plat::clock::GetTickCount()), LabelPurgeTick(plat::clock::GetTickCount()) {}

TImageFont::~TImageFont() { Clear(); }

TImageFont& TImageFont::Instance() {
  static TImageFont font;
  return font;
}

namespace {

// Look-ups treat colour 0 as kTextBlack. AddText stores colours as given, so an entry made for
// colour 0 is found again only if it was added with kTextBlack.
uint32_t KeyColor(int Color) { return Color == 0 ? kTextBlack : static_cast<uint32_t>(Color); }

bool SameName(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    unsigned char x = static_cast<unsigned char>(a[i]), y = static_cast<unsigned char>(b[i]);
    if (x >= 'A' && x <= 'Z') x = static_cast<unsigned char>(x + 32);
    if (y >= 'A' && y <= 'Z') y = static_cast<unsigned char>(y + 32);
    if (x != y) return false;
    // The trail byte of a two-byte character is compared as it is.
    if (plat::text::IsGbkLeadByte(static_cast<unsigned char>(a[i])) && i + 1 < a.size()) {
      // A trail byte can have the value of an ASCII letter; folding it would make two different
      // characters equal.
      ++i;
      if (a[i] != b[i]) return false;
    }
  }
  return true;
}

}  // namespace

TDXTexture* TImageFont::Find(std::vector<TFontText>& Cache, const std::string& S, const bool* Outlined,
                             int TextColor, int OutlineColor) {
  for (size_t i = Cache.size(); i-- > 0;) {
    TFontText& e = Cache[i];
    if (e.Text != S || !SameName(e.FontName, CanvasFont.Name) || e.FontSize != CanvasFont.Size ||
        e.FontStyle != CanvasFont.Style)
      continue;
    // Labels pass null here and match whatever the outline flag is.
    if (Outlined && e.Outlined != *Outlined) continue;
    if (static_cast<uint32_t>(e.TextColor) != KeyColor(TextColor) || e.OutlineColor != OutlineColor) continue;
    e.LastUse = plat::clock::GetTickCount();
    return e.Texture.get();
  }
  return nullptr;
}

TDXTexture* TImageFont::FindText(const std::string& S, bool Outlined, int TextColor, int OutlineColor) {
  return Find(TextCache, S, &Outlined, TextColor, OutlineColor);
}

TDXTexture* TImageFont::FindLabel(const std::string& S, int TextColor, int OutlineColor) {
  return Find(LabelCache, S, nullptr, TextColor, static_cast<int>(KeyColor(OutlineColor)));
}

TDXTexture* TImageFont::AddText(std::vector<TFontText>& Cache, std::unique_ptr<TDXTexture> Texture,
                                const std::string& S, int TextColor, int OutlineColor, bool Outlined) {
  TFontText e;
  e.Texture = std::move(Texture);
  e.Text = S;
  e.LastUse = plat::clock::GetTickCount();
  e.FontName = CanvasFont.Name;
  e.FontSize = CanvasFont.Size;
  e.FontStyle = CanvasFont.Style;
  e.TextColor = TextColor;
  e.OutlineColor = OutlineColor;
  e.Outlined = Outlined;
  Cache.push_back(std::move(e));
  // The texture lives on the heap, so this pointer survives the vector moving its entries.
  return Cache.back().Texture.get();
}

int TImageFont::TextWidth(const std::string& S) {
  auto font = CurrentFont();
  return font ? font->Measure(S).cx : 0;
}

int TImageFont::TextHeight(const std::string& S) {
  auto font = CurrentFont();
  return font ? font->Measure(S).cy : 0;
}

void TImageFont::Purge() {
  PurgeTextCache();
  PurgeLabelCache();
}

// At most every 10 s: entries unused for over 2 minutes are freed, newest
// first, at most 500 a pass and for about 100 ms.
void TImageFont::PurgeCache(std::vector<TFontText>& Cache, uint32_t& Tick) {
  uint32_t now = plat::clock::GetTickCount();
  if (plat::clock::TicksSince(now, Tick) < 10001) return;
  Tick = now;
  uint32_t start = now;
  int removed = 0;
  // Going backwards, an erase shifts only entries already visited, so none is skipped.
  for (size_t i = Cache.size(); i-- > 0;) {
    uint32_t t = plat::clock::GetTickCount();
    if (plat::clock::TicksSince(t, Cache[i].LastUse) > 120000) {
      Cache.erase(Cache.begin() + static_cast<std::ptrdiff_t>(i));
      if (++removed >= 500) break;
    }
    // Checked for kept entries too, which bounds the pass on a large cache. What is left waits for
    // the next pass, as Tick was set at the start.
    if (plat::clock::TicksSince(plat::clock::GetTickCount(), start) >= 101) break;
  }
}

void TImageFont::Clear() {
  TextCache.clear();
  LabelCache.clear();
}
