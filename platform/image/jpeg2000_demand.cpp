#include <algorithm>
#include <array>
#include <vector>

#include "platform/image/image_detail.h"

// The JPEG 2000 decoder builds, for each tile it decodes, a structure for
// every code-block and precinct of every band, and walks every packet of every
// layer with a table of (layers x resolutions x components x precincts)
// entries. A few header bytes can ask for millions of each; they are counted
// here from the main and tile-part headers before anything is decoded.

namespace plat::image::detail {

namespace {

using Bytes = std::span<const std::uint8_t>;

// Heap the decoder holds per code-block and per precinct of a band (tag
// trees included), measured with the decoder's own structures and rounded
// up: about 390 bytes a code-block within a large precinct, about 520 for a
// precinct of one code-block.
constexpr std::uint64_t kCodeBlockBytes = 448;
constexpr std::uint64_t kBandPrecinctBytes = 192;
// One entry of the packet walk's table, per layer and precinct.
constexpr std::uint64_t kPacketEntryBytes = 2;
// The decoder's own buffers, whatever the picture (about 1 MB).
constexpr std::uint64_t kDecoderBytes = std::uint64_t{2} << 20;

constexpr int kMaxLevels = 32;
constexpr std::uint64_t kMostTiles = std::uint64_t{1} << 16;
constexpr std::uint32_t kSot = 0xFF90, kSod = 0xFF93, kCod = 0xFF52, kCoc = 0xFF53;

std::uint32_t BigEndian(Bytes d, std::size_t at, int bytes) {
  std::uint32_t v = 0;
  for (int i = 0; i < bytes; ++i) v = (v << 8) | d[at + static_cast<std::size_t>(i)];
  return v;
}

// One COD (every component) or COC (one component) marker's coding style.
struct CodingStyle {
  int component = -1;       // the COC's component; -1 for a COD
  std::uint32_t layers = 0;  // a COD's layers
  int levels = 0;           // decomposition levels: levels + 1 resolutions
  int blockWidth = 0, blockHeight = 0;  // code-block size exponents
  std::array<std::uint8_t, kMaxLevels + 1> precinctWidth{}, precinctHeight{};  // exponents per resolution
};

struct Grid {
  std::uint64_t x0, y0, x1, y1;        // the image area
  std::uint64_t tileX0, tileY0, tileWidth, tileHeight;
  std::uint64_t across, down;
  std::uint32_t components;
};

// Reads a COD or COC segment's body (after its length) into `style`.
bool ReadStyle(Bytes body, std::uint32_t marker, std::uint32_t components, CodingStyle* style) {
  std::size_t at = 0;
  if (marker == kCoc) {
    const int width = components < 257 ? 1 : 2;
    if (body.size() < static_cast<std::size_t>(width)) return false;
    style->component = static_cast<int>(BigEndian(body, 0, width));
    at = static_cast<std::size_t>(width);
  }
  if (body.size() < at + 1) return false;
  const bool precincts = body[at] & 1;
  at += 1;
  if (marker == kCod) {
    if (body.size() < at + 4) return false;
    style->layers = BigEndian(body, at + 1, 2);
    at += 4;
  }
  if (body.size() < at + 5) return false;
  style->levels = body[at];
  style->blockWidth = body[at + 1] + 2;
  style->blockHeight = body[at + 2] + 2;
  if (style->levels > kMaxLevels || style->blockWidth > 10 || style->blockHeight > 10 ||
      style->blockWidth + style->blockHeight > 12) {
    return false;
  }
  at += 5;
  for (int r = 0; r <= style->levels; ++r) {
    std::uint8_t sizes = 0xFF;  // 2^15 by default
    if (precincts) {
      if (body.size() <= at) return false;
      sizes = body[at++];
    }
    style->precinctWidth[static_cast<std::size_t>(r)] = std::min(sizes & 0x0F, 15);
    style->precinctHeight[static_cast<std::size_t>(r)] = std::min(sizes >> 4, 15);
  }
  return true;
}

// Reads the marker segments from `at` up to the first `end` marker, keeping
// the coding styles; false when a segment is malformed or the data ends first.
bool ReadMarkers(Bytes cs, std::size_t at, std::uint32_t end, std::uint32_t components,
                 std::vector<CodingStyle>* styles, std::size_t* stop = nullptr) {
  while (at <= cs.size() && cs.size() - at >= 2) {
    const std::uint32_t marker = BigEndian(cs, at, 2);
    if (marker == end) {
      if (stop) *stop = at;
      return true;
    }
    if (marker >> 8 != 0xFF) return false;
    if (marker >= 0xFF30 && marker <= 0xFF3F) {  // markers without a segment
      at += 2;
      continue;
    }
    if (cs.size() - at < 4) return false;
    const std::size_t length = BigEndian(cs, at + 2, 2);
    if (length < 2 || cs.size() - at - 2 < length) return false;
    if (marker == kCod || marker == kCoc) {
      CodingStyle style;
      if (!ReadStyle(cs.subspan(at + 4, length - 2), marker, components, &style)) return false;
      styles->push_back(style);
    }
    at += 2 + length;
  }
  return false;
}

std::uint64_t CeilShift(std::uint64_t v, int shift) { return (v + (std::uint64_t{1} << shift) - 1) >> shift; }

// What one coding style asks of one tile-component.
struct Count {
  std::uint64_t codeBlocks = 0, bandPrecincts = 0, precincts = 0, mostPrecincts = 0;
  int resolutions = 0;
};

// Code-blocks of side 2^exponent over [x0, x1) x [y0, y1), a band's area,
// along a grid anchored at 0.
std::uint64_t Blocks(std::uint64_t x0, std::uint64_t y0, std::uint64_t x1, std::uint64_t y1, int w, int h) {
  if (x0 >= x1 || y0 >= y1) return 0;
  return (CeilShift(x1, w) - (x0 >> w)) * (CeilShift(y1, h) - (y0 >> h));
}

// A band of a resolution at `levels` below the full one (the full resolution
// itself is the band of level 0): its area, offset by half a step for the
// high-pass directions.
std::uint64_t BandEdge(std::uint64_t edge, int level, bool high) {
  const std::uint64_t half = high ? std::uint64_t{1} << (level - 1) : 0;
  return edge < half ? 0 : CeilShift(edge - half, level);
}

Count CountStyle(const CodingStyle& s, std::uint64_t x0, std::uint64_t y0, std::uint64_t x1, std::uint64_t y1) {
  Count c;
  c.resolutions = s.levels + 1;
  for (int r = 0; r <= s.levels; ++r) {
    const int scale = s.levels - r;
    const std::uint64_t rx0 = CeilShift(x0, scale), ry0 = CeilShift(y0, scale);
    const std::uint64_t rx1 = CeilShift(x1, scale), ry1 = CeilShift(y1, scale);
    if (rx0 == rx1 || ry0 == ry1) continue;
    const int pw = s.precinctWidth[static_cast<std::size_t>(r)], ph = s.precinctHeight[static_cast<std::size_t>(r)];
    const std::uint64_t precincts = (CeilShift(rx1, pw) - (rx0 >> pw)) * (CeilShift(ry1, ph) - (ry0 >> ph));
    c.precincts += precincts;
    c.mostPrecincts = std::max(c.mostPrecincts, precincts);
    if (r == 0) {
      c.bandPrecincts += precincts;
      c.codeBlocks += Blocks(rx0, ry0, rx1, ry1, std::min(s.blockWidth, pw), std::min(s.blockHeight, ph));
      continue;
    }
    const int bw = std::min(s.blockWidth, std::max(pw - 1, 0)), bh = std::min(s.blockHeight, std::max(ph - 1, 0));
    const int level = scale + 1;
    for (const auto& [highX, highY] : {std::pair{true, false}, std::pair{false, true}, std::pair{true, true}}) {
      c.bandPrecincts += precincts;
      c.codeBlocks += Blocks(BandEdge(x0, level, highX), BandEdge(y0, level, highY), BandEdge(x1, level, highX),
                             BandEdge(y1, level, highY), bw, bh);
    }
  }
  return c;
}

void Widen(Count* into, const Count& c) {
  into->codeBlocks = std::max(into->codeBlocks, c.codeBlocks);
  into->bandPrecincts = std::max(into->bandPrecincts, c.bandPrecincts);
  into->precincts = std::max(into->precincts, c.precincts);
  into->mostPrecincts = std::max(into->mostPrecincts, c.mostPrecincts);
  into->resolutions = std::max(into->resolutions, c.resolutions);
}

// Adds one tile's demand. Where several styles may apply to a component (the
// main header's, the tile's; a COD's, a COC's) the largest counts. The
// tiles' structures are summed, though the decoder holds one tile's at a
// time: a picture of many tiles has as many code-blocks as one of one tile.
void AddTile(const Grid& g, std::uint64_t tile, const std::vector<CodingStyle>& mainStyles,
             const std::vector<CodingStyle>& tileStyles, Jpeg2000Demand* demand) {
  const std::uint64_t p = tile % g.across, q = tile / g.across;
  const std::uint64_t x0 = std::max(g.tileX0 + p * g.tileWidth, g.x0), y0 = std::max(g.tileY0 + q * g.tileHeight, g.y0);
  const std::uint64_t x1 = std::min(g.tileX0 + (p + 1) * g.tileWidth, g.x1);
  const std::uint64_t y1 = std::min(g.tileY0 + (q + 1) * g.tileHeight, g.y1);
  std::uint64_t layers = 0, packets = 0, mostPrecincts = 0;
  int resolutions = 0;
  for (std::uint32_t component = 0; component < g.components; ++component) {
    Count most;
    for (const auto* styles : {&mainStyles, &tileStyles}) {
      for (const CodingStyle& s : *styles) {
        if (s.component >= 0 && static_cast<std::uint32_t>(s.component) != component) continue;
        layers = std::max<std::uint64_t>(layers, s.layers);
        Widen(&most, CountStyle(s, x0, y0, x1, y1));
      }
    }
    demand->bytes += most.codeBlocks * kCodeBlockBytes + most.bandPrecincts * kBandPrecinctBytes;
    packets += most.precincts;
    mostPrecincts = std::max(mostPrecincts, most.mostPrecincts);
    resolutions = std::max(resolutions, most.resolutions);
  }
  demand->packets += packets * layers;
  demand->bytes += (layers + 1) * static_cast<std::uint64_t>(resolutions) * g.components * mostPrecincts *
                   kPacketEntryBytes;
}

}  // namespace

std::optional<Jpeg2000Demand> CountJpeg2000Demand(std::span<const std::uint8_t> cs) {
  if (cs.size() < 42 || BigEndian(cs, 0, 2) != 0xFF4F || BigEndian(cs, 2, 2) != 0xFF51) return std::nullopt;
  Grid g{BigEndian(cs, 16, 4), BigEndian(cs, 20, 4), BigEndian(cs, 8, 4),  BigEndian(cs, 12, 4),
         BigEndian(cs, 32, 4), BigEndian(cs, 36, 4), BigEndian(cs, 24, 4), BigEndian(cs, 28, 4),
         0,                    0,                    BigEndian(cs, 40, 2)};
  if (g.x0 >= g.x1 || g.y0 >= g.y1 || g.tileWidth == 0 || g.tileHeight == 0 || g.tileX0 > g.x0 || g.tileY0 > g.y0) {
    return std::nullopt;
  }
  g.across = (g.x1 - g.tileX0 + g.tileWidth - 1) / g.tileWidth;
  g.down = (g.y1 - g.tileY0 + g.tileHeight - 1) / g.tileHeight;
  const std::uint64_t tiles = g.across * g.down;
  if (tiles > kMostTiles) return std::nullopt;
  std::vector<CodingStyle> mainStyles;
  std::size_t at = 0;
  if (!ReadMarkers(cs, 4 + BigEndian(cs, 4, 2), kSot, g.components, &mainStyles, &at)) return std::nullopt;
  if (std::none_of(mainStyles.begin(), mainStyles.end(), [](const CodingStyle& s) { return s.component < 0; })) {
    return std::nullopt;
  }
  // Every tile-part starts with an SOT marker, which entropy-coded data never
  // holds; a damaged chain of tile-part lengths may be resynchronised by the
  // decoder, so each SOT is looked for rather than followed.
  std::vector<std::vector<CodingStyle>> tileStyles(static_cast<std::size_t>(tiles));
  for (; cs.size() - at >= 12; ++at) {
    if (BigEndian(cs, at, 2) != kSot || BigEndian(cs, at + 2, 2) != 10) continue;
    const std::uint32_t tile = BigEndian(cs, at + 4, 2);
    if (tile < tiles) ReadMarkers(cs, at + 12, kSod, g.components, &tileStyles[tile]);
  }
  Jpeg2000Demand demand;
  // The code-stream's data is copied once or twice while it is decoded.
  demand.bytes = kDecoderBytes + 2 * std::uint64_t{cs.size()};
  // A picture of several tiles is decoded a tile at a time into a buffer of
  // 32-bit samples besides the picture's planes.
  if (tiles > 1) {
    demand.bytes += std::min(g.tileWidth, g.x1 - g.x0) * std::min(g.tileHeight, g.y1 - g.y0) * 4 * g.components;
  }
  for (std::uint64_t t = 0; t < tiles; ++t) AddTile(g, t, mainStyles, tileStyles[static_cast<std::size_t>(t)], &demand);
  return demand;
}

}  // namespace plat::image::detail
