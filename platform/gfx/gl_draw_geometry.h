#pragma once

// Where the OpenGL device's draws land: vertices mapped to window pixels and
// texels, and the draws whose pixels map onto texels one for one.

#include <algorithm>
#include <array>
#include <cstdint>
#include <vector>

#include "platform/gfx/matrix.h"
#include "platform/gfx/types.h"

namespace plat::gfx::gl {

// A draw call's primitives and the vertex and index data they read.
struct Draw {
  Primitive type;
  uint32_t count;
  const uint8_t* vertices;
  uint32_t vertexCount;
  const uint16_t* indices;
  int baseVertex;
};

// Where draws land: the transform to clip space, the viewport and its pixels
// on the render target (empty where not needed).
struct DrawMapping {
  Matrix m;
  Viewport viewport;
  Rect clip;
};

// Window position (pixel centres at .5) and texel position of vertex `i`.
struct Mapped {
  double wx, wy, tu, tv;
};
bool MapVertex(const Draw& draw, const DrawMapping& mapping, uint32_t i, int texW, int texH, Mapped& out);

// True when every triangle of the draw maps window pixels onto texels by a
// whole-texel shift (each axis possibly mirrored), so that every pixel
// centre samples a texel centre.
bool TexelExact(const Draw& draw, const DrawMapping& mapping, int texW, int texH);

// The triangles of a draw, as the indices of their vertices.
template <class Fn>
inline bool ForTriangles(const Draw& draw, Fn fn) {
  const uint32_t n = VerticesFor(draw.type, draw.count);
  for (uint32_t t = 0; t < draw.count; ++t) {
    uint32_t k[3];
    switch (draw.type) {
      case Primitive::TriangleList: k[0] = 3 * t; k[1] = 3 * t + 1; k[2] = 3 * t + 2; break;
      case Primitive::TriangleStrip: k[0] = t; k[1] = t + 1; k[2] = t + 2; break;
      case Primitive::TriangleFan: k[0] = 0; k[1] = t + 1; k[2] = t + 2; break;
      default: return false;
    }
    int64_t v[3];
    for (int j = 0; j < 3; ++j) {
      if (k[j] >= n) return false;
      v[j] = draw.indices ? int64_t{draw.baseVertex} + draw.indices[k[j]] : int64_t{k[j]};
      if (v[j] < 0 || v[j] >= draw.vertexCount) return false;
    }
    if (!fn(t, v)) return false;
  }
  return true;
}

inline Rect Intersect(const Rect& a, const Rect& b) {
  return Rect{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
              std::min(a.bottom, b.bottom)};
}
inline bool Empty(const Rect& r) { return r.left >= r.right || r.top >= r.bottom; }

// A draw made of axis-aligned rectangles: each pair of triangles covers one
// rectangle with whole-pixel edges (its pixels, clipped to the viewport),
// sampled at `texel = pixel + (kx, ky)` when `exact`.
struct Piece {
  Rect pixels;
  int kx, ky;
  bool exact;
};
bool Pieces(const Draw& draw, const DrawMapping& mapping, int texW, int texH, std::vector<Piece>& out);

// The rectangle the pieces' pixels tile without overlapping; false when
// there are none or they leave a gap in it.
bool TiledBox(const std::vector<Piece>& pieces, Rect& box);
// The parts of a width x height area outside `box` (some may be empty).
std::array<Rect, 4> StripsAround(const Rect& box, int width, int height);

}  // namespace plat::gfx::gl
