#pragma once

#include <cstdint>
#include <optional>

#include "platform/gfx/types.h"

// The engine's blend codes: how a picture is combined with what is already
// drawn. Every code first sets stage 0's colour and alpha operations to
// modulate; a code's row then sets its blend factors and further states.
struct TBlendRecipe {
  int32_t Code;
  plat::gfx::Blend Source;
  plat::gfx::Blend Dest;
  plat::gfx::TextureOp ColorOp;  // Modulate when the row sets none
  plat::gfx::TextureOp AlphaOp;
  bool SetsAlphaBlending;        // switches alpha blending on (again)
  bool Gray;                     // binds the gray pixel shader
};

constexpr int kBlendAdditiveColor = 1;
constexpr int kBlendAlpha = 2;
constexpr int kBlendGray = 116;
constexpr int kBlendOpaque = 122;
constexpr int kBlendTransparent = 123;

// The row of `Code`; none for codes that only set the common states (0, 101,
// 3 to 99, above 124).
std::optional<TBlendRecipe> FindBlendRecipe(int32_t Code);

// The gray pixel shader's text: gray = (red + green + blue) / 3 in all three
// colour channels, the texel's own alpha, the vertex colour not applied.
extern const char* const kGrayShaderText;
