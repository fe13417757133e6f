#include "client/engine/dx_font.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <mutex>
#include <utility>

#include "client/engine/dx_texture.h"
#include "client/engine/image_font.h"
#include "platform/font/font.h"
#include "platform/text/text.h"

namespace {

TovikEnginePtr g_engine;  // the fonts unit's engine

// A font and size laid out: every character's cell and the atlas's pixels.
struct LaidOut {
  int32_t Width = 0;
  int32_t Height = 0;
  std::vector<TGlyphEntry> Glyphs = std::vector<TGlyphEntry>(65536);
  std::vector<bool> Pixels;
};

bool LayOut(const std::string& FontName, int Size, LaidOut& out) {
  // A font of its own: laying out and drawing every character fills a glyph
  // cache that is not needed once the atlas holds them.
  auto font = plat::font::Font::OpenUnshared(FontName, plat::font::Font::PointsToPixels(Size), 0);
  if (!font) return false;
  std::fill(out.Glyphs.begin(), out.Glyphs.end(), TGlyphEntry{});
  out.Width = out.Height = 0;

  // Every code unit in the code page, converted in one pass: each gives one
  // character (one or two bytes) or "?".
  std::u32string all;
  for (uint32_t c = 0; c < 65536; ++c)
    if (!TDXFont::Skipped(c)) all.push_back(c);
  std::string gbk = plat::text::Utf32ToGbk(all);

  int n = 0, x = 0, rowTop = 0, rowBottom = 0;
  size_t at = 0;
  for (char32_t c : all) {
    if (at >= gbk.size()) break;
    size_t len = plat::text::IsGbkLeadByte(static_cast<unsigned char>(gbk[at])) && at + 1 < gbk.size() ? 2 : 1;
    std::string text = gbk.substr(at, len);
    at += len;
    if (text == "?" && c != U'?') continue;
    if (n > 0 && n % TDXFont::kColumns == 0) {
      x = 0;
      rowTop = rowBottom;
    }
    int cx = font->Advance(c), cy = font->Height();
    if (cx > 0 && cy > 0) {
      // Glyphs of one row sit side by side at their own widths.
      TGlyphEntry& g = out.Glyphs[c];
      g.Text = text;
      g.Left = x;
      g.Top = rowTop;
      g.Right = x + cx;
      g.Bottom = rowTop + cy;
      x = g.Right;
      rowBottom = std::max(rowBottom, g.Bottom);
      out.Width = std::max(out.Width, g.Right);
      out.Height = std::max(out.Height, g.Bottom);
    }
    ++n;
  }
  if (out.Width <= 0 || out.Height <= 0) return false;

  // Each glyph is drawn alone into a bitmap of its cell: the font keeps every
  // glyph inside its cell, so these are the pixels it draws there.
  out.Pixels.assign(static_cast<size_t>(out.Width) * out.Height, false);
  plat::font::Bitmap cell;
  for (uint32_t c = 0; c < 65536; ++c) {
    const TGlyphEntry& g = out.Glyphs[c];
    if (g.Right <= g.Left) continue;
    const int w = g.Right - g.Left, h = g.Bottom - g.Top;
    cell.width = w;
    cell.height = h;
    cell.pixels.assign(static_cast<size_t>(w) * h, 0);
    char32_t ch = c;
    font->Draw(cell, 0, 0, std::u32string_view(&ch, 1), 0xFFFFFF);
    for (int cy = 0; cy < h; ++cy)
      for (int cx = 0; cx < w; ++cx)
        if (cell.At(cx, cy) != 0) out.Pixels[static_cast<size_t>(g.Left + cx) * out.Height + g.Top + cy] = true;
  }
  font.reset();
  // Laying out read nearly all of the font files; drawing text later reads
  // back only the pages it needs.
  plat::font::ReleaseFontPages();
  return true;
}

}  // namespace

TDXFont::TDXFont() : Glyphs(65536) {}

TDXFont::~TDXFont() {
  ClearAtlas();
  Atlas.reset();
}

bool TDXFont::Skipped(uint32_t C) {
  static constexpr std::pair<uint32_t, uint32_t> kRanges[] = {
      {1, 1}, {3, 8}, {10, 31}, {0xE000, 0xE04F}, {0xE1EF, 0xE78C}, {0xE797, 0xE7C6}, {0xE7C9, 0xE7E6}, {0xE7F4, 0xE814},
  };
  for (auto [lo, hi] : kRanges)
    if (C >= lo && C <= hi) return true;
  return false;
}

bool TDXFont::Build(const std::string& FontName, int Size) {
  if (Built) return false;
  CreateEngine(kTovikVersion, g_engine);
  {
    // Each font and size is laid out once in the process: it takes about a
    // second, and a main window made again would do it again.
    static std::mutex lock;
    static std::map<std::pair<std::string, int>, LaidOut> laidOut;
    std::lock_guard hold(lock);
    auto it = laidOut.find({FontName, Size});
    if (it == laidOut.end()) {
      LaidOut fresh;
      if (!LayOut(FontName, Size, fresh)) return false;
      it = laidOut.emplace(std::pair{FontName, Size}, std::move(fresh)).first;
    }
    AtlasWidth = it->second.Width;
    AtlasHeight = it->second.Height;
    Glyphs = it->second.Glyphs;
    AtlasPixels = it->second.Pixels;
  }
  CreateAtlas(AtlasWidth, AtlasHeight);
  Built = true;
  return UploadAtlas();
}

int TDXFont::CreateAtlas(int W, int H) {
  Atlas = std::make_unique<TDXTexture>(nullptr);
  Atlas->SetSize(TPoint{W, H});
  Atlas->SetPatternSize(TPoint{W, H});
  Atlas->SetFormat(kFormatA4R4G4B4);
  Atlas->SetKind(1);
  Atlas->SetActive(true);
  return Atlas->IsReady() ? 1 : -1;
}

void TDXFont::GetCharRect(char16_t Ch, TRect& R) const {
  const TGlyphEntry& g = Glyphs[Ch];
  R = TRect{g.Left, g.Top, g.Right, g.Bottom};
}

void TDXFont::ClearAtlas() {
  AtlasPixels.clear();
  AtlasPixels.shrink_to_fit();
  if (Built) {
    Built = false;
    g_engine.reset();
  }
}

void TDXFont::DeviceLost() {
  if (Atlas) Atlas->DeviceLost();
}

bool TDXFont::UploadAtlas() {
  if (!Atlas || AtlasPixels.empty()) return false;
  if (Atlas->State == 2) Atlas->DeviceRestored();
  auto tex = Atlas->D3DTexture();
  if (!tex || tex->Width() < AtlasWidth || tex->Height() < AtlasHeight) return false;
  // New contents: the texture keeps no copy of them where the device need not.
  const bool exact = tex->Width() == AtlasWidth && tex->Height() == AtlasHeight;
  TLockInfo info;
  if (!Atlas->Lock(exact ? 3 : 2, info)) return false;
  // The pixels are kept column by column and the texture row by row: they
  // are copied a band of rows at a time, so that the columns read and the
  // rows written stay in the cache.
  constexpr int kBand = 64;
  auto* bits = static_cast<uint8_t*>(info.Bits);
  for (int top = 0; top < AtlasHeight; top += kBand) {
    const int rows = std::min(kBand, AtlasHeight - top);
    for (int x = 0; x < AtlasWidth; ++x) {
      auto pixel = AtlasPixels.cbegin() + (static_cast<ptrdiff_t>(x) * AtlasHeight + top);
      uint8_t* out = bits + static_cast<ptrdiff_t>(top) * info.Pitch + static_cast<ptrdiff_t>(x) * 2;
      for (int y = 0; y < rows; ++y, ++pixel, out += info.Pitch) {
        const uint16_t value = *pixel ? 0xFFFF : 0;
        std::memcpy(out, &value, sizeof value);
      }
    }
  }
  return Atlas->Unlock();
}
