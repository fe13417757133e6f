#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "client/engine/geometry.h"

class TDXTexture;

// One character's place in the atlas; all 0 when it has no glyph.
struct TGlyphEntry {
  std::string Text;  // the character in the system code page
  int32_t Left = 0;
  int32_t Top = 0;
  int32_t Right = 0;
  int32_t Bottom = 0;
};

// The glyph atlas: one A4R4G4B4 texture holding every character of one font
// that the system code page can show, with each character's rectangle.
class TDXFont {
 public:
  TDXFont();
  ~TDXFont();
  TDXFont(const TDXFont&) = delete;
  TDXFont& operator=(const TDXFont&) = delete;

  static constexpr int kColumns = 156;

  bool Built = false;
  int32_t AtlasWidth = 0;
  int32_t AtlasHeight = 0;
  std::unique_ptr<TDXTexture> Atlas;
  std::vector<TGlyphEntry> Glyphs;  // 65536, by UTF-16 code unit
  // Whether each atlas pixel is lit, column by column (x * AtlasHeight + y),
  // kept to upload them again after a device reset.
  std::vector<bool> AtlasPixels;

  // FontName in GBK, Size in points. False when already built or when the
  // upload failed.
  bool Build(const std::string& FontName, int Size);
  int CreateAtlas(int W, int H);
  void GetCharRect(char16_t Ch, TRect& R) const;
  void ClearAtlas();
  void DeviceLost();
  bool UploadAtlas();

  // Code units that never get a glyph.
  static bool Skipped(uint32_t C);
};
