/*
 * Interprets raw state numbers and vertex bytes for the OpenGL device, keeping no state of its
 * own. Two functions turn a single value into a GL constant or a verdict, while the rest are
 * predicates over a draw's vertices, its stage setup or its blend pair. The predicates complement
 * each other: one alone does not show that a draw leaves its texels unaltered.
 */
#include "platform/gfx/gl_stage_rules.h"

#include "platform/gfx/gl_resources.h"

#include <cstring>

namespace plat::gfx::gl {

GLenum BlendFactor(uint32_t blend) {
  switch (static_cast<Blend>(blend)) {
    case Blend::Zero: return GL_ZERO;
    case Blend::One: return GL_ONE;
    case Blend::SrcColor: return GL_SRC_COLOR;
    case Blend::InvSrcColor: return GL_ONE_MINUS_SRC_COLOR;
    case Blend::SrcAlpha: return GL_SRC_ALPHA;
    case Blend::InvSrcAlpha: return GL_ONE_MINUS_SRC_ALPHA;
    case Blend::DestAlpha: return GL_DST_ALPHA;
    case Blend::InvDestAlpha: return GL_ONE_MINUS_DST_ALPHA;
    case Blend::DestColor: return GL_DST_COLOR;
    case Blend::InvDestColor: return GL_ONE_MINUS_DST_COLOR;
  }
  // A number outside the listed factors ends here, so the caller still gets a valid GL factor.
  return GL_ONE;
}

bool AlphaTestPasses(uint32_t alpha, uint32_t ref, uint32_t func) {
  switch (static_cast<Cmp>(func)) {
    case Cmp::Never: return false;
    case Cmp::Less: return alpha < ref;
    case Cmp::Equal: return alpha == ref;
    case Cmp::LessEqual: return alpha <= ref;
    case Cmp::Greater: return alpha > ref;
    case Cmp::NotEqual: return alpha != ref;
    case Cmp::GreaterEqual: return alpha >= ref;
    default: return true;
  }
}

bool AllWhite(const Draw& draw) {
  for (uint32_t i = 0; i < draw.vertexCount; ++i) {
    uint32_t color;
    // The colour sits 12 bytes into each vertex; memcpy reads it without asking for an aligned
    // pointer.
    std::memcpy(&color, draw.vertices + static_cast<size_t>(i) * kVertexStride + 12, sizeof color);
    if (color != 0xFFFFFFFFu) return false;
  }
  return true;
}

bool VertexAlphasBinary(const Draw& draw) {
  for (uint32_t i = 0; i < draw.vertexCount; ++i) {
    // Byte 15 is the top byte of the little-endian colour at 12, so 0x80FFFFFF yields 0x80 and
    // fails.
    const uint8_t a = draw.vertices[static_cast<size_t>(i) * kVertexStride + 15];
    if (a != 0 && a != 0xFF) return false;
  }
  return true;
}

bool Modulates(uint32_t op, uint32_t arg1, uint32_t arg2) {
  const auto texture = Value(TextureArg::Texture), diffuse = Value(TextureArg::Diffuse);
  return op == Value(TextureOp::Modulate) && ((arg1 == texture && arg2 == diffuse) || (arg1 == diffuse && arg2 == texture));
}

bool TakesTexelColour(const StageSetup& s) {
  const auto texture = Value(TextureArg::Texture);
  // Modulation gives the bare texel only when the diffuse colour is white, which AllWhite checks
  // separately.
  return Modulates(s.colorOp, s.colorArg1, s.colorArg2) ||
         (s.colorOp == Value(TextureOp::SelectArg1) && s.colorArg1 == texture) ||
         (s.colorOp == Value(TextureOp::SelectArg2) && s.colorArg2 == texture);
}

bool OverwritesWithFullAlpha(bool blending, uint32_t srcBlend, uint32_t destBlend) {
  // At source alpha 1 the SrcAlpha pair gives source * 1 + target * 0, the same as no blending.
  return !blending || (srcBlend == Value(Blend::SrcAlpha) && destBlend == Value(Blend::InvSrcAlpha)) ||
         (srcBlend == Value(Blend::One) && destBlend == Value(Blend::Zero));
}

}  // namespace plat::gfx::gl
