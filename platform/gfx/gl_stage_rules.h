#pragma once

// What the fixed stages' and blending's state values mean to the OpenGL
// device: blend factors, the alpha test, and the settings under which a draw
// puts its texels on the target as they are.

#include <epoxy/gl.h>

#include <cstdint>

#include "platform/gfx/device.h"
#include "platform/gfx/gl_draw_geometry.h"

namespace plat::gfx::gl {

GLenum BlendFactor(uint32_t blend);
bool AlphaTestPasses(uint32_t alpha, uint32_t ref, uint32_t func);
// Every vertex of the draw is opaque white.
bool AllWhite(const Draw& draw);
// Every vertex's alpha is 0 or 255.
bool VertexAlphasBinary(const Draw& draw);
// The operation multiplies the texel by the diffuse colour.
bool Modulates(uint32_t op, uint32_t arg1, uint32_t arg2);
// Stage 0's colour is the texel's (alone, or times white vertices).
bool TakesTexelColour(const StageSetup& setup);
// Blending (if on) keeps a source of full alpha as it is.
bool OverwritesWithFullAlpha(bool blending, uint32_t srcBlend, uint32_t destBlend);

}  // namespace plat::gfx::gl
