/*
 * Finds installed fonts through fontconfig, maps their files, and measures and draws one-bit text
 * with FreeType. Open resolves a GBK name to a face file and shares one Font per name, size and
 * style. Measuring goes through Advance to GlyphOf, which caches advances; drawing goes through
 * Rendered, which adds the bitmap to the same cached glyph. Characters that the font's own face
 * lacks come from fallback faces, listed and opened when first needed. RegistryMutex guards the
 * fontconfig lookups and the table of shared fonts, and it is not recursive.
 */
#include "platform/font/font.h"

#include <fcntl.h>
#include <fontconfig/fontconfig.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_TRUETYPE_TABLES_H

#include <algorithm>
#include <array>
#include <climits>
#include <memory>
#include <cctype>
#include <cstdlib>
#include <map>
#include <mutex>
#include <tuple>
#include <unordered_map>

#include "platform/text/text.h"

namespace plat::font {

namespace {

// The FreeType library, kept alive by every face opened from it.
struct Library {
  Library() {
    // A failed start leaves a null handle, which Face tests before opening anything.
    if (FT_Init_FreeType(&lib) != 0) lib = nullptr;
  }
  ~Library() {
    if (lib) FT_Done_FreeType(lib);
  }
  FT_Library lib = nullptr;
};

std::string Lower(std::string s) {
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

// A Song or Ming face by its family name.
bool IsSongStyle(const std::string& family) {
  std::string f = Lower(family);
  for (const char* word : {"ming", "song", "sung", "\xE5\xAE\x8B" /* 宋 */, "\xE6\x98\x8E" /* 明 */})
    if (f.find(word) != std::string::npos) return true;
  return false;
}

std::string StringOf(FcPattern* p, const char* object, int n = 0) {
  FcChar8* s = nullptr;
  if (FcPatternGetString(p, object, n, &s) != FcResultMatch || !s) return {};
  return reinterpret_cast<const char*>(s);
}

FaceFile FaceOf(FcPattern* p) {
  FaceFile f;
  f.path = StringOf(p, FC_FILE);
  int index = 0;
  // Without an index in the pattern, the FaceFile default stays.
  if (FcPatternGetInteger(p, FC_INDEX, 0, &index) == FcResultMatch) f.index = index;
  f.family = StringOf(p, FC_FAMILY);
  return f;
}

// The installed face whose family is `name` (case ignored), else the
// fontconfig match of the name, with `exact` telling which.
FaceFile MatchName(const std::string& name, bool& exact) {
  exact = false;
  FaceFile out;
  FcPattern* pat = FcPatternCreate();
  if (!name.empty()) FcPatternAddString(pat, FC_FAMILY, reinterpret_cast<const FcChar8*>(name.c_str()));
  // FcFontMatch expects both substitutions to have been applied to the pattern.
  FcConfigSubstitute(nullptr, pat, FcMatchPattern);
  FcDefaultSubstitute(pat);
  FcResult result = FcResultNoMatch;
  FcPattern* match = FcFontMatch(nullptr, pat, &result);
  if (match) {
    out = FaceOf(match);
    std::string want = Lower(name);
    // fontconfig offers its nearest face even for an unknown name, so a match alone proves
    // nothing. A face can carry several family names, for instance one per language, and each is
    // compared until StringOf returns empty.
    for (int n = 0;; ++n) {
      std::string fam = StringOf(match, FC_FAMILY, n);
      if (fam.empty()) break;
      if (!want.empty() && Lower(fam) == want) {
        exact = true;
        out.family = fam;
        break;
      }
    }
    FcPatternDestroy(match);
  }
  FcPatternDestroy(pat);
  return out;
}

// The installed Chinese faces, Song/Ming ones first, then by family name.
FaceFile BestCjkFace() {
  FaceFile best;
  FcPattern* pat = FcNameParse(reinterpret_cast<const FcChar8*>(":lang=zh-cn"));
  FcObjectSet* os = FcObjectSetBuild(FC_FAMILY, FC_FILE, FC_INDEX, nullptr);
  FcFontSet* set = FcFontList(nullptr, pat, os);
  std::tuple<bool, std::string, std::string, int> bestKey;
  bool found = false;
  for (int i = 0; set && i < set->nfont; ++i) {
    FaceFile f = FaceOf(set->fonts[i]);
    if (f.path.empty() || f.family.empty()) continue;
    // false sorts before true, so Song and Ming faces win. Family, path and index then settle
    // ties, making the choice independent of the order in which fontconfig lists the faces.
    auto key = std::make_tuple(!IsSongStyle(f.family), f.family, f.path, f.index);
    if (!found || key < bestKey) {
      bestKey = key;
      best = f;
      found = true;
    }
  }
  if (set) FcFontSetDestroy(set);
  FcObjectSetDestroy(os);
  FcPatternDestroy(pat);
  return best;
}

std::mutex& RegistryMutex() {
  static std::mutex m;
  return m;
}

std::shared_ptr<Library> SharedLibrary() {
  // Each Face holds a reference too, so FreeType shuts down only after the last face has closed,
  // even during program exit.
  static std::shared_ptr<Library> lib = std::make_shared<Library>();
  return lib;
}

// FreeType's 26.6 values hold 64 units a pixel: 95 rounds to 1 and 96 to 2, while Ceil26 already
// takes 65 to 2.
int Round26(FT_Pos v) { return static_cast<int>((v + 32) >> 6); }
int Ceil26(FT_Pos v) { return static_cast<int>((v + 63) >> 6); }

}  // namespace

FaceFile ResolveFace(std::string_view gbkName) {
  // MatchName and BestCjkFace take no lock themselves and rely on this one.
  std::lock_guard<std::mutex> lock(RegistryMutex());
  static const bool initialised = [] {
    FcInit();
    std::atexit(FcFini);  // fontconfig keeps its configuration until then
    return true;
  }();
  (void)initialised;
  std::string name = text::GbkToUtf8(gbkName);
  bool exact = false;
  FaceFile byName = MatchName(name, exact);
  if (exact) return byName;
  FaceFile cjk = BestCjkFace();
  // An exact family wins, then the best Chinese face. The approximate match serves only when no
  // Chinese face is installed.
  return cjk.path.empty() ? byName : cjk;
}

MappedFile::MappedFile(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  // Failure here or below throws nothing; MapFontFile recognises it by the null data pointer. A
  // successful mapping stays valid after the descriptor is closed.
  if (fd < 0) return;
  struct stat st {};
  if (::fstat(fd, &st) == 0 && st.st_size > 0) {
    // Private and writable for readers that take the bytes as their own;
    // none writes them, so every page stays the file's.
    void* p = ::mmap(nullptr, static_cast<size_t>(st.st_size), PROT_READ | PROT_WRITE, MAP_PRIVATE, fd, 0);
    if (p != MAP_FAILED) {
      data_ = static_cast<uint8_t*>(p);
      size_ = static_cast<size_t>(st.st_size);
    }
  }
  ::close(fd);
}

MappedFile::~MappedFile() {
  if (data_) ::munmap(data_, size_);
}

namespace {

struct MappedFiles {
  std::mutex m;
  // Weak references, so a file is unmapped when the last face using it goes; the path's entry
  // remains for a later mapping.
  std::map<std::string, std::weak_ptr<const MappedFile>> files;
};

MappedFiles& Mapped() {
  static MappedFiles mapped;
  return mapped;
}

}  // namespace

std::shared_ptr<const MappedFile> MapFontFile(const std::string& path) {
  MappedFiles& mapped = Mapped();
  std::lock_guard<std::mutex> lock(mapped.m);
  std::weak_ptr<const MappedFile>& slot = mapped.files[path];
  if (auto kept = slot.lock()) return kept;
  auto file = std::make_shared<const MappedFile>(path);
  // The slot is left empty on failure, so a later call tries the file again.
  if (!file->data()) return nullptr;
  slot = file;
  return file;
}

void ReleaseFontPages() {
  MappedFiles& mapped = Mapped();
  std::lock_guard<std::mutex> lock(mapped.m);
  // Dropped pages are read from the file again at the next access, so open faces keep working.
  // Writing to the mapping would break this, as private changes would be lost. The locked pointer
  // keeps the mapping alive during the call.
  for (auto& [path, slot] : mapped.files)
    if (auto file = slot.lock()) ::madvise(file->data(), file->size(), MADV_DONTNEED);  // no page is ever written
}

// One opened face at one pixel size, read from the shared mapping of its file.
class Face {
 public:
  // Any failure leaves face_ null instead of throwing, so callers must test get().
  Face(std::shared_ptr<Library> lib, const FaceFile& file) : lib_(std::move(lib)) {
    if (!lib_->lib || file.path.empty()) return;
    bytes_ = MapFontFile(file.path);
    if (!bytes_) return;
    if (FT_New_Memory_Face(lib_->lib, bytes_->data(), static_cast<FT_Long>(bytes_->size()), file.index, &face_) != 0)
      face_ = nullptr;
  }
  ~Face() {
    // Runs before the members are released, while the file bytes and the library that the face
    // needs still exist.
    if (face_) FT_Done_Face(face_);
  }
  FT_Face get() const { return face_; }

 private:
  std::shared_ptr<Library> lib_;
  std::shared_ptr<const MappedFile> bytes_;  // outlives face_
  FT_Face face_ = nullptr;
};

// Filled in two stages: GlyphOf sets the face and advance, and Rendered adds the placement and
// bits. Text that is only measured never pays for a bitmap.
struct Font::Glyph {
  FT_Face face = nullptr;  // the face it comes from (the font's own or a fallback)
  int advance = 0;
  bool rendered = false;
  int left = 0, top = 0, width = 0, rows = 0;  // bitmap placement from the pen on the baseline
  std::vector<uint8_t> bits;                   // rows x width, 1 for a covered pixel
};

// A face that lends the characters the font's own face lacks.
struct FallbackFace {
  FaceFile file;
  std::shared_ptr<Face> face;  // opened on first use
  bool failed = false;
};

struct Font::Cache {
  // References to elements of an unordered_map survive later insertions, so GlyphOf can return
  // them.
  std::unordered_map<char32_t, Glyph> glyphs;
  // The advances of the basic plane's glyphs looked up so far, 256 to a
  // page (kNoAdvance: not yet), so that measuring is an index per character.
  static constexpr int32_t kNoAdvance = INT32_MIN;
  std::array<std::unique_ptr<int32_t[]>, 256> advancePages;
  bool fallbacksListed = false;
  std::vector<FallbackFace> fallbacks;
};

namespace {

// The installed Chinese faces in fontconfig's fallback order for `family`,
// without the face `own`.
std::vector<FallbackFace> ListFallbacks(const std::string& family, const FaceFile& own) {
  std::vector<FallbackFace> out;
  // Callers must not hold RegistryMutex, or this would deadlock.
  std::lock_guard<std::mutex> lock(RegistryMutex());
  FcPattern* pat = FcNameParse(reinterpret_cast<const FcChar8*>(":lang=zh-cn"));
  if (!family.empty()) FcPatternAddString(pat, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
  FcConfigSubstitute(nullptr, pat, FcMatchPattern);
  FcDefaultSubstitute(pat);
  FcResult result = FcResultNoMatch;
  // The third argument trims faces that add no characters to those before them.
  FcFontSet* set = FcFontSort(nullptr, pat, FcTrue, nullptr, &result);
  for (int i = 0; set && i < set->nfont; ++i) {
    FcLangSet* langs = nullptr;
    if (FcPatternGetLangSet(set->fonts[i], FC_LANG, 0, &langs) != FcResultMatch ||
        FcLangSetHasLang(langs, reinterpret_cast<const FcChar8*>("zh")) == FcLangDifferentLang)
      continue;
    FaceFile f = FaceOf(set->fonts[i]);
    // FaceFor has already tried the font's own face, so listing it again would be wasted work.
    if (f.path.empty() || (f.path == own.path && f.index == own.index)) continue;
    out.push_back(FallbackFace{f, nullptr, false});
  }
  if (set) FcFontSetDestroy(set);
  FcPatternDestroy(pat);
  return out;
}

}  // namespace

// Converts at 96 pixels to 72 points, adding half the divisor to round to nearest: 10 points give
// 996 / 72 = 13, and 11 give 1092 / 72 = 15.
int Font::PointsToPixels(int points) { return (points * 96 + 36) / 72; }

std::shared_ptr<Font> Font::Open(std::string_view name, int pixelSize, uint8_t style) {
  // Normalised before the key is built, so sizes 0 and 1 share a font, as do styles that differ
  // only in unknown bits.
  pixelSize = std::max(pixelSize, 1);
  style &= kBold | kItalic | kUnderline | kStrikeOut;
  using Key = std::tuple<std::string, int, uint8_t>;
  static std::map<Key, std::shared_ptr<Font>> fonts;
  Key key{std::string(name), pixelSize, style};
  {
    // Released before OpenUnshared, because ResolveFace takes the same mutex.
    std::lock_guard<std::mutex> lock(RegistryMutex());
    auto it = fonts.find(key);
    if (it != fonts.end()) return it->second;
  }
  std::shared_ptr<Font> font = OpenUnshared(name, pixelSize, style);
  if (!font) return nullptr;
  std::lock_guard<std::mutex> lock(RegistryMutex());
  // Two threads may both have opened the font meanwhile; emplace keeps the first, and both callers
  // get that one.
  return fonts.emplace(key, font).first->second;
}

std::shared_ptr<Font> Font::OpenUnshared(std::string_view name, int pixelSize, uint8_t style) {
  pixelSize = std::max(pixelSize, 1);
  style &= kBold | kItalic | kUnderline | kStrikeOut;
  FaceFile file = ResolveFace(name);
  auto face = std::make_shared<Face>(SharedLibrary(), file);
  // The Font constructor uses the face without a test, so a null one must stop here.
  if (!face->get()) return nullptr;
  std::shared_ptr<Font> font(new Font(face, pixelSize, style));
  font->family_ = file.family;
  font->file_ = file;
  return font;
}

Font::Font(std::shared_ptr<Face> face, int pixelSize, uint8_t style)
    : face_(std::move(face)), pixelSize_(pixelSize), style_(style), cache_(std::make_unique<Cache>()) {
  FT_Face f = face_->get();
  // Must come before the metrics are read, since they describe the size set last.
  FT_Set_Pixel_Sizes(f, 0, static_cast<FT_UInt>(pixelSize));
  const FT_Size_Metrics& m = f->size->metrics;
  ascent_ = std::max(Ceil26(m.ascender), 1);
  // FreeType gives the descender as negative below the baseline, hence the sign change.
  descent_ = std::max(Ceil26(-m.descender), 0);
  if (FT_IS_SCALABLE(f)) {
    // Font units become 26.6 pixels through y_scale. The position is negative below the baseline,
    // so it is negated to count downwards.
    underlinePos_ = Round26(FT_MulFix(-f->underline_position, m.y_scale));
    lineThickness_ = std::max(Round26(FT_MulFix(f->underline_thickness, m.y_scale)), 1);
  } else {
    underlinePos_ = 1;
  }
  // Keeps the underline within the descent where there is room: a descent of 4 and a thickness of
  // 1 allow offsets 1 to 3. With no room, the offset is 1.
  underlinePos_ = std::clamp(underlinePos_, 1, std::max(descent_ - lineThickness_, 1));
}

Font::~Font() = default;

FT_Face Font::FaceFor(char32_t c) const {
  FT_Face own = face_->get();
  // ASCII stays with the font's own face even when a glyph is missing there, so it never triggers
  // the fallback search.
  if (c < 0x80 || FT_Get_Char_Index(own, c) != 0) return own;
  if (!cache_->fallbacksListed) {
    cache_->fallbacksListed = true;
    cache_->fallbacks = ListFallbacks(family_, file_);
  }
  for (FallbackFace& fb : cache_->fallbacks) {
    if (fb.failed) continue;
    if (!fb.face) {
      fb.face = std::make_shared<Face>(SharedLibrary(), fb.file);
      // Setting the size can fail, as for a bitmap face without that size. The face is then marked
      // and skipped for later characters.
      if (!fb.face->get() || FT_Set_Pixel_Sizes(fb.face->get(), 0, static_cast<FT_UInt>(pixelSize_)) != 0) {
        fb.failed = true;
        continue;
      }
    }
    if (FT_Get_Char_Index(fb.face->get(), c) != 0) return fb.face->get();
  }
  // No face has the character, so the own face's missing-glyph shape stands in.
  return own;
}

const Font::Glyph& Font::GlyphOf(char32_t c) const {
  auto it = cache_->glyphs.find(c);
  if (it != cache_->glyphs.end()) return it->second;
  Glyph g;
  FT_Face f = FaceFor(c);
  g.face = f;
  // A character that fails to load is cached as well, with advance 0, so it isn't tried again.
  if (FT_Load_Char(f, c, FT_LOAD_TARGET_MONO) == 0) {
    g.advance = Round26(f->glyph->advance.x);
    // Makes room for the extra column that Rendered draws for bold.
    if (style_ & kBold) g.advance += 1;
  }
  return cache_->glyphs.emplace(c, std::move(g)).first->second;
}

const Font::Glyph& Font::Rendered(char32_t c) const {
  // Completes the cached entry in place, so GlyphOf and Rendered share one object per character.
  Glyph& g = const_cast<Glyph&>(GlyphOf(c));
  if (g.rendered) return g;
  // Set before the work, so a glyph that fails stays empty and isn't retried on each draw.
  g.rendered = true;
  FT_Face f = g.face;
  // A face has one glyph slot, overwritten by each load, so the character must be loaded again
  // here.
  if (FT_Load_Char(f, c, FT_LOAD_TARGET_MONO) != 0) return g;
  FT_GlyphSlot slot = f->glyph;
  if (slot->format != FT_GLYPH_FORMAT_BITMAP && FT_Render_Glyph(slot, FT_RENDER_MODE_MONO) != 0) return g;
  const FT_Bitmap& bm = slot->bitmap;
  bool bold = (style_ & kBold) != 0;
  int srcW = static_cast<int>(bm.width);
  g.rows = static_cast<int>(bm.rows);
  g.top = slot->bitmap_top;
  // Italic leans each row right by a quarter of its height above the
  // baseline, as made-up italics do.
  auto shift = [&](int y) {
    if (!(style_ & kItalic)) return 0;
    // h is the row's height above the baseline, and the division rounds down on both sides of it.
    // With top 12, row 0 has h = 11 and moves 2 right, row 8 has h = 3 and stays, and row 12 has h
    // = -1 and moves 1 left.
    int h = g.top - 1 - y;
    return h >= 0 ? h / 4 : -((3 - h) / 4);
  };
  int minShift = 0, maxShift = 0;
  for (int y = 0; y < g.rows; ++y) {
    minShift = std::min(minShift, shift(y));
    maxShift = std::max(maxShift, shift(y));
  }
  g.left = slot->bitmap_left + minShift;
  // Room for the bold column and the full range of shifts: 8 source columns, bold, with shifts
  // from -1 to 2, need 8 + 1 + 3 = 12.
  g.width = srcW > 0 ? srcW + (bold ? 1 : 0) + maxShift - minShift : 0;
  g.bits.assign(static_cast<size_t>(g.width) * g.rows, 0);
  for (int y = 0; y < g.rows; ++y) {
    const uint8_t* row = bm.buffer + static_cast<ptrdiff_t>(y) * bm.pitch;
    // Subtracting minShift makes the leftmost row start at column 0, so no row writes before its
    // beginning.
    uint8_t* out = g.bits.data() + static_cast<size_t>(y) * g.width + (shift(y) - minShift);
    auto on = [&](int x) {
      // Lets the bold test look two columns ahead without reading past the row.
      if (x >= srcW) return false;
      // One-bit rows are packed with the leftmost pixel in the highest bit: x = 10 is bit 5 of
      // byte 1.
      return bm.pixel_mode == FT_PIXEL_MODE_MONO ? ((row[x >> 3] >> (7 - (x & 7))) & 1) != 0
             : bm.pixel_mode == FT_PIXEL_MODE_GRAY ? row[x] >= 128
                                                   : false;
    };
    // In bold, source columns 0 and 2 give 0, 2 and 3: column 1 stays open.
    for (int x = 0; x < srcW; ++x) {
      if (!on(x)) continue;
      out[x] = 1;
      // Bold is drawn one pixel wider, as made-up bolds are, but keeps a
      // one-pixel gap to the next stroke open: strokes a pixel apart would
      // run into a block.
      if (bold && !on(x + 2)) out[x + 1] = 1;
    }
  }
  return g;
}

int Font::Advance(char32_t c) const {
  if (c > 0xFFFF) return GlyphOf(c).advance;
  // U+4E2D is entry 0x2D of page 0x4E. The check above keeps the page number below 256.
  std::unique_ptr<int32_t[]>& page = cache_->advancePages[c >> 8];
  if (!page) {
    page = std::make_unique<int32_t[]>(256);
    std::fill_n(page.get(), 256, Cache::kNoAdvance);
  }
  int32_t& advance = page[c & 0xFF];
  // Zero is a real advance, so the unset mark has to be a value no glyph has.
  if (advance == Cache::kNoAdvance) advance = GlyphOf(c).advance;
  return advance;
}

Extent Font::Measure(std::string_view gbk) const { return Measure(text::GbkToUtf32(gbk)); }

Extent Font::Measure(std::u32string_view text) const {
  Extent e{0, Height()};
  for (char32_t c : text) e.cx += Advance(c);
  return e;
}

void Font::Draw(Bitmap& bitmap, int x, int y, std::string_view gbk, uint32_t rgb) const {
  // The converted string is a temporary that lives until the call returns, so the view stays valid
  // throughout.
  Draw(bitmap, x, y, std::u32string_view(text::GbkToUtf32(gbk)), rgb);
}

void Font::Draw(Bitmap& bitmap, int x, int y, std::u32string_view text, uint32_t rgb) const {
  rgb &= 0x00FFFFFF;
  auto put = [&](int px, int py) {
    // Clips pixel by pixel, so text may start or end outside the bitmap.
    if (px >= 0 && py >= 0 && px < bitmap.width && py < bitmap.height)
      bitmap.pixels[static_cast<size_t>(py) * bitmap.width + px] = rgb;
  };
  // y is the top of the line, while glyph rows are placed from the baseline.
  int baseline = y + ascent_;
  int pen = x;
  const bool italic = (style_ & kItalic) != 0;
  for (char32_t c : text) {
    const Glyph& g = Rendered(c);
    // Each glyph stays inside its own cell (its advance by the line height),
    // so text drawn glyph by glyph from an atlas of cells is the same text;
    // made-up italics lean out of it to the right.
    const int right = italic ? bitmap.width : pen + g.advance;
    for (int gy = 0; gy < g.rows; ++gy) {
      const int py = baseline - g.top + gy;
      if (py < y || py >= y + Height()) continue;
      for (int gx = 0; gx < g.width; ++gx) {
        const int px = pen + g.left + gx;
        if (px >= pen && px < right && g.bits[static_cast<size_t>(gy) * g.width + gx]) put(px, py);
      }
    }
    pen += g.advance;
  }
  auto line = [&](int top) {
    // Lines run from x to the final pen, the same width that Measure reports, spaces included.
    for (int ly = top; ly < top + lineThickness_; ++ly)
      for (int lx = x; lx < pen; ++lx) put(lx, ly);
  };
  if (style_ & kUnderline) line(baseline + underlinePos_);
  if (style_ & kStrikeOut) line(baseline - std::max(ascent_ / 3, 1));
}

}  // namespace plat::font
