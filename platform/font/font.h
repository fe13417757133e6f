#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

// Text drawing into 32-bit bitmaps over FreeType, with faces found through
// fontconfig. A face is asked for by name; a name the machine lacks (the Song
// face "宋体" among them) resolves to an installed CJK face, Song/Ming style
// first. Glyphs are rendered one bit per pixel, so a pixel is either covered
// or not. Measuring and drawing use the same glyphs: the measured width of a
// text is exactly the distance its pen moves when drawn, and each glyph is
// drawn inside its own cell (its advance by the line height). A character the
// face lacks comes from the next installed Chinese face that has it, in
// fontconfig's fallback order, on the same baseline and line height.
struct FT_FaceRec_;  // FreeType's face

namespace plat::font {

// Style bits, as the class library's font style set orders them.
enum Style : uint8_t {
  kBold = 1,
  kItalic = 2,
  kUnderline = 4,
  kStrikeOut = 8,
};

struct Extent {
  int cx = 0;
  int cy = 0;
  friend bool operator==(const Extent&, const Extent&) = default;
};

// A 32-bit picture as the drawing code fills it: pixels 0x00RRGGBB, rows from
// the top, `width` pixels per row. New bitmaps are black.
struct Bitmap {
  Bitmap() = default;
  Bitmap(int w, int h) : width(w), height(h), pixels(static_cast<size_t>(w > 0 && h > 0 ? w * h : 0), 0) {}
  uint32_t At(int x, int y) const { return pixels[static_cast<size_t>(y) * width + x]; }

  int width = 0;
  int height = 0;
  std::vector<uint32_t> pixels;
};

class Face;

// The font file a name resolves to: path and face index in the file, and the
// family (UTF-8). Empty path when nothing fits.
struct FaceFile {
  std::string path;
  int index = 0;
  std::string family;
};

class Font {
 public:
  // `name` in GBK bytes; `pixelSize` is the em height in pixels (at least 1);
  // `style` a set of Style bits. Fonts of equal arguments are shared. Null
  // only when the machine has no usable font at all.
  static std::shared_ptr<Font> Open(std::string_view name, int pixelSize, uint8_t style);
  // As Open, but a font of the caller's own: the glyphs it measures and
  // draws are cached in it alone and go with it.
  static std::shared_ptr<Font> OpenUnshared(std::string_view name, int pixelSize, uint8_t style);

  // The converted point size of the class library's fonts (96 pixels an inch).
  static int PointsToPixels(int points);

  // The family the name resolved to (UTF-8).
  const std::string& Family() const { return family_; }
  int PixelSize() const { return pixelSize_; }
  uint8_t GetStyle() const { return style_; }
  // Line height (ascent + descent) and ascent in pixels.
  int Height() const { return ascent_ + descent_; }
  int Ascent() const { return ascent_; }

  // Width is the sum of the characters' advances; height is Height() for any
  // text, the empty one included.
  Extent Measure(std::string_view gbk) const;
  Extent Measure(std::u32string_view text) const;
  // The advance of one character.
  int Advance(char32_t c) const;

  // Draws `text` with the top of its line at (x, y) in `rgb` (0x00RRGGBB) on
  // a transparent background; pixels outside the bitmap are dropped.
  void Draw(Bitmap& bitmap, int x, int y, std::string_view gbk, uint32_t rgb) const;
  void Draw(Bitmap& bitmap, int x, int y, std::u32string_view text, uint32_t rgb) const;

  ~Font();
  Font(const Font&) = delete;
  Font& operator=(const Font&) = delete;

 private:
  struct Glyph;
  Font(std::shared_ptr<Face> face, int pixelSize, uint8_t style);
  // The face drawing `c`: the font's own, else the first installed Chinese
  // face in fontconfig's fallback order that has it.
  ::FT_FaceRec_* FaceFor(char32_t c) const;
  const Glyph& GlyphOf(char32_t c) const;
  const Glyph& Rendered(char32_t c) const;

  std::shared_ptr<Face> face_;
  std::string family_;
  FaceFile file_;
  int pixelSize_;
  uint8_t style_;
  int ascent_ = 0;
  int descent_ = 0;
  int underlinePos_ = 0;  // rows below the baseline
  int lineThickness_ = 1;
  struct Cache;
  std::unique_ptr<Cache> cache_;
};

FaceFile ResolveFace(std::string_view gbkName);

// A font file mapped into memory once per process, for every face and form
// that reads it: only the pages read come into memory, once. Empty when the
// file cannot be mapped. The bytes are never written.
class MappedFile {
 public:
  explicit MappedFile(const std::string& path);
  ~MappedFile();
  MappedFile(const MappedFile&) = delete;
  MappedFile& operator=(const MappedFile&) = delete;
  uint8_t* data() const { return data_; }
  size_t size() const { return size_; }

 private:
  uint8_t* data_ = nullptr;
  size_t size_ = 0;
};

// The shared mapping of the font file at `path`; nullptr when it cannot be
// mapped.
std::shared_ptr<const MappedFile> MapFontFile(const std::string& path);

// Lets the pages of every mapped font file go from the process's memory (after
// reading most of a file once); the next read of a page brings it back.
void ReleaseFontPages();

}  // namespace plat::font
