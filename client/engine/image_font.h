#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/font/font.h"

class TDXTexture;

// A class-library font: face name (GBK), size in points, style bits
// (plat::font::Style).
struct TFontSpec {
  std::string Name = "宋体";
  int32_t Size = 9;
  uint8_t Style = 0;
  friend bool operator==(const TFontSpec&, const TFontSpec&) = default;
};

// The drawing font of a TFontSpec (sizes in points at 96 pixels an inch).
std::shared_ptr<plat::font::Font> OpenFont(const TFontSpec& Spec);

// Wide text to and from the system code page (GBK).
std::u16string SystemToWide(std::string_view Text);
std::string WideToSystem(std::u16string_view Text);

// One cached text picture.
struct TFontText {
  std::unique_ptr<TDXTexture> Texture;
  std::string Text;
  uint32_t LastUse = 0;
  std::string FontName;
  int32_t FontSize = 0;
  uint8_t FontStyle = 0;
  int32_t TextColor = 0;
  int32_t OutlineColor = 0;
  bool Outlined = false;

  TFontText();
  TFontText(TFontText&&) noexcept;
  TFontText& operator=(TFontText&&) noexcept;
  ~TFontText();
};

// The caches of whole-string text pictures, with their time-based purge, and
// the text measuring of both text paths.
class TImageFont {
 public:
  TImageFont();
  ~TImageFont();

  // The one instance of the program.
  static TImageFont& Instance();

  // The main window canvas's font: measuring and the text pictures use it.
  // The main window keeps it current; callers may switch size and bold around
  // a draw.
  TFontSpec CanvasFont;

  std::vector<TFontText> TextCache;
  uint32_t TextPurgeTick;
  std::vector<TFontText> LabelCache;
  uint32_t LabelPurgeTick;

  TDXTexture* FindText(const std::string& S, bool Outlined, int TextColor, int OutlineColor);
  TDXTexture* FindLabel(const std::string& S, int TextColor, int OutlineColor);
  // Appends an entry for Texture with the canvas font and the current tick.
  TDXTexture* AddText(std::vector<TFontText>& Cache, std::unique_ptr<TDXTexture> Texture, const std::string& S,
                      int TextColor, int OutlineColor, bool Outlined);

  int TextWidth(const std::string& S);
  int TextHeight(const std::string& S);
  // The font of CanvasFont, kept while CanvasFont stays the same.
  std::shared_ptr<plat::font::Font> CurrentFont() {
    if (!openFont_ || !(openSpec_ == CanvasFont)) {
      openFont_ = OpenFont(CanvasFont);
      openSpec_ = CanvasFont;
    }
    return openFont_;
  }

  void Purge();
  void PurgeTextCache() { PurgeCache(TextCache, TextPurgeTick); }
  void PurgeLabelCache() { PurgeCache(LabelCache, LabelPurgeTick); }
  void Clear();

 private:
  TFontSpec openSpec_;
  std::shared_ptr<plat::font::Font> openFont_;
  TDXTexture* Find(std::vector<TFontText>& Cache, const std::string& S, const bool* Outlined, int TextColor,
                   int OutlineColor);
  static void PurgeCache(std::vector<TFontText>& Cache, uint32_t& Tick);
};
