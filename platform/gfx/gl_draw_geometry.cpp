/*
 * Works out on the CPU where a draw's triangles fall in window pixels and texels, and tests
 * whether they map one for one or form whole-pixel rectangles. Both tests share one vertex
 * mapping, and a vertex it refuses fails the whole draw. The rectangles found can then be checked
 * for tiling one larger box, and the area around that box split into strips.
 */
#include "platform/gfx/gl_draw_geometry.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace plat::gfx::gl {

bool MapVertex(const Draw& draw, const DrawMapping& mapping, uint32_t i, int texW, int texH, Mapped& out) {
  const Viewport& vp = mapping.viewport;
  if (i >= draw.vertexCount) return false;
  Vertex v;
  std::memcpy(&v, draw.vertices + static_cast<size_t>(i) * kVertexStride, sizeof v);
  auto p = TransformPoint(mapping.m, v.x, v.y, v.z);
  // A w other than 1 would need a perspective divide, which the arithmetic below leaves out.
  if (p[3] != 1.0f || vp.width <= 0 || vp.height <= 0) return false;
  // A pixel spans 2 / width in clip space, so 1 / width is half a pixel to the right; y moves half
  // a pixel down and flips. At width 640, x = -1 lands at vp.x + 0.5 and x = -1 - 1/640 at vp.x.
  double nx = p[0] + 1.0 / vp.width, ny = -(p[1] - 1.0 / vp.height);
  out.wx = vp.x + (nx + 1.0) * vp.width / 2;
  out.wy = vp.y + (ny + 1.0) * vp.height / 2;
  out.tu = static_cast<double>(v.u) * texW;
  out.tv = static_cast<double>(v.v) * texH;
  return true;
}

bool TexelExact(const Draw& draw, const DrawMapping& mapping, int texW, int texH) {
  constexpr double kEps = 1.0 / 1024;
  auto near = [](double a, double b) { return std::abs(a - b) <= kEps; };
  auto whole = [&](double a) { return near(a, std::round(a)); };
  // One axis: texel = s * window + k, s = +-1, k whole.
  auto axis = [&](double w0, double w1, double w2, double t0, double t1, double t2) {
    // Window 0 to 8 with texels 8 to 0 fits s = -1 and gives k = 8, so pixel centre 0.5 reads
    // texel centre 7.5.
    for (double s : {1.0, -1.0})
      if (near(t1 - t0, s * (w1 - w0)) && near(t2 - t0, s * (w2 - w0))) return whole(t0 - s * w0);
    return false;
  };
  if (draw.type != Primitive::TriangleList && draw.type != Primitive::TriangleStrip &&
      draw.type != Primitive::TriangleFan)
    return false;
  uint32_t n = VerticesFor(draw.type, draw.count);
  auto vertexAt = [&](uint32_t k) -> int64_t {
    // Signed 64-bit, so that a negative baseVertex gives a negative index to reject instead of
    // wrapping.
    return draw.indices ? int64_t{draw.baseVertex} + draw.indices[k] : int64_t{k};
  };
  for (uint32_t t = 0; t < draw.count; ++t) {
    uint32_t k[3];
    switch (draw.type) {
      case Primitive::TriangleList: k[0] = 3 * t; k[1] = 3 * t + 1; k[2] = 3 * t + 2; break;
      case Primitive::TriangleStrip: k[0] = t; k[1] = t + 1; k[2] = t + 2; break;
      default: k[0] = 0; k[1] = t + 1; k[2] = t + 2; break;
    }
    Mapped v[3];
    for (int j = 0; j < 3; ++j) {
      if (k[j] >= n) return false;
      int64_t i = vertexAt(k[j]);
      if (i < 0 || !MapVertex(draw, mapping, static_cast<uint32_t>(i), texW, texH, v[j])) return false;
    }
    if (!axis(v[0].wx, v[1].wx, v[2].wx, v[0].tu, v[1].tu, v[2].tu) ||
        !axis(v[0].wy, v[1].wy, v[2].wy, v[0].tv, v[1].tv, v[2].tv))
      return false;
  }
  return true;
}

bool Pieces(const Draw& draw, const DrawMapping& mapping, int texW, int texH, std::vector<Piece>& out) {
  // A failure part way leaves earlier pieces in place, so the list counts only when the result is
  // true.
  out.clear();
  if (draw.count % 2 != 0 || draw.type == Primitive::PointList || draw.type == Primitive::LineList ||
      draw.type == Primitive::LineStrip)
    return false;
  constexpr double kEps = 1.0 / 1024;
  auto near = [](double a, double b) { return std::abs(a - b) <= kEps; };
  const Rect& clip = mapping.clip;
  Mapped first[3];
  // An even triangle is only stored; the odd one after it completes the rectangle. Returning false
  // ends the walk and fails the draw.
  return ForTriangles(draw, [&](uint32_t t, const int64_t* v) {
    Mapped tri[3];
    for (int j = 0; j < 3; ++j)
      if (!MapVertex(draw, mapping, static_cast<uint32_t>(v[j]), texW, texH, tri[j])) return false;
    if (t % 2 == 0) {
      std::copy(tri, tri + 3, first);
      return true;
    }
    // Four corners {x0, x1} x {y0, y1}; each triangle leaves out one, and
    // the two left out are opposite.
    double xs[2] = {first[0].wx, first[0].wx}, ys[2] = {first[0].wy, first[0].wy};
    for (const Mapped* tr : {first, tri})
      for (int j = 0; j < 3; ++j) {
        xs[0] = std::min(xs[0], tr[j].wx), xs[1] = std::max(xs[1], tr[j].wx);
        ys[0] = std::min(ys[0], tr[j].wy), ys[1] = std::max(ys[1], tr[j].wy);
      }
    for (double c : {xs[0], xs[1], ys[0], ys[1]})
      if (!near(c, std::round(c))) return false;
    auto corner = [&](const Mapped& p) {
      const int cx = near(p.wx, xs[0]) ? 0 : near(p.wx, xs[1]) ? 1 : -1;
      const int cy = near(p.wy, ys[0]) ? 0 : near(p.wy, ys[1]) ? 1 : -1;
      // 0 is top left, 1 top right, 2 bottom left, 3 bottom right.
      return cx < 0 || cy < 0 ? -1 : cx + 2 * cy;
    };
    int missing[2];
    for (int h = 0; h < 2; ++h) {
      const Mapped* tr = h == 0 ? first : tri;
      int seen = 0;
      for (int j = 0; j < 3; ++j) {
        const int c = corner(tr[j]);
        // Rejecting repeats leaves exactly three bits set, so the clear bit names the missing
        // corner: 0xD is 1101, missing corner 1.
        if (c < 0 || (seen & 1 << c)) return false;
        seen |= 1 << c;
      }
      missing[h] = seen == 0xE ? 0 : seen == 0xD ? 1 : seen == 0xB ? 2 : 3;
    }
    // Opposite corners, 0 and 3 or 1 and 2, XOR to 3. Triangles missing neighbouring corners would
    // overlap and leave a gap.
    if ((missing[0] ^ missing[1]) != 3 || near(xs[0], xs[1]) || near(ys[0], ys[1])) return false;
    Piece piece;
    // A quad at window x 100 to 164 with texels 0 to 64 gives kx = -100. A mirrored quad is still
    // a piece, but not exact.
    piece.kx = static_cast<int>(std::lround(first[0].tu - first[0].wx));
    piece.ky = static_cast<int>(std::lround(first[0].tv - first[0].wy));
    piece.exact = true;
    for (const Mapped* tr : {first, tri})
      for (int j = 0; j < 3; ++j)
        piece.exact = piece.exact && near(tr[j].tu - tr[j].wx, piece.kx) && near(tr[j].tv - tr[j].wy, piece.ky);
    const Rect whole{static_cast<int>(std::lround(xs[0])), static_cast<int>(std::lround(ys[0])),
                     static_cast<int>(std::lround(xs[1])), static_cast<int>(std::lround(ys[1]))};
    piece.pixels = Intersect(whole, clip);
    // Fully clipped rectangles are dropped, so success can come with an empty list.
    if (!Empty(piece.pixels)) out.push_back(piece);
    return true;
  });
}

bool TiledBox(const std::vector<Piece>& pieces, Rect& box) {
  if (pieces.empty()) return false;
  box = pieces[0].pixels;
  int64_t area = 0;
  for (size_t i = 0; i < pieces.size(); ++i) {
    const Rect& r = pieces[i].pixels;
    box = Rect{std::min(box.left, r.left), std::min(box.top, r.top), std::max(box.right, r.right),
               std::max(box.bottom, r.bottom)};
    area += int64_t{r.right - r.left} * (r.bottom - r.top);
    for (size_t j = 0; j < i; ++j)
      if (!Empty(Intersect(r, pieces[j].pixels))) return false;
  }
  // Equal areas prove there is no gap only because overlaps were ruled out above. Two 10 x 4
  // pieces side by side sum to 80, the area of their 20 x 4 box.
  return area == int64_t{box.right - box.left} * (box.bottom - box.top);
}

std::array<Rect, 4> StripsAround(const Rect& box, int width, int height) {
  // Top and bottom take the full width, left and right only the box's height, so no corner is
  // covered twice. Nothing is clamped: the box must lie inside the area.
  return {Rect{0, 0, width, box.top}, Rect{0, box.bottom, width, height}, Rect{0, box.top, box.left, box.bottom},
          Rect{box.right, box.top, width, box.bottom}};
}

}  // namespace plat::gfx::gl
