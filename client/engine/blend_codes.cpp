/*
 * Turns a blend code into the states it needs by searching one constant table from the top. The
 * codes have gaps, so a row's place says nothing about its code and the search compares Code
 * itself. Rows with Gray set go with the shader text at the end.
 */
#include "client/engine/blend_codes.h"

#include <array>

namespace {

using plat::gfx::Blend;
using plat::gfx::TextureOp;

constexpr TextureOp M = TextureOp::Modulate;

// Source scales the new pixel and Dest the one already there, then both are added: with code 2 and
// an alpha of 0.25, a quarter of the picture joins three quarters of the background. Keep the
// array size equal to the number of rows; a spare element would be zero-filled and match code 0.
constexpr std::array<TBlendRecipe, 26> kRecipes{{
    {1, Blend::SrcAlpha, Blend::One, TextureOp::Add, M, false, false},
    {2, Blend::SrcAlpha, Blend::InvSrcAlpha, M, M, false, false},
    {100, Blend::One, Blend::One, M, M, false, false},
    {102, Blend::SrcAlpha, Blend::One, M, M, false, false},
    {103, Blend::SrcColor, Blend::InvSrcColor, M, M, false, false},
    {104, Blend::SrcColor, Blend::One, M, M, false, false},
    {105, Blend::InvDestColor, Blend::Zero, M, M, false, false},
    {106, Blend::SrcColor, Blend::SrcColor, M, M, false, false},
    {107, Blend::Zero, Blend::SrcColor, M, M, false, false},
    {108, Blend::Zero, Blend::InvSrcColor, M, M, false, false},
    {109, Blend::Zero, Blend::SrcAlpha, M, M, false, false},
    {110, Blend::Zero, Blend::InvSrcAlpha, M, M, false, false},
    {111, Blend::DestColor, Blend::DestColor, M, M, false, false},
    {112, Blend::InvSrcColor, Blend::InvSrcColor, M, M, false, false},
    {113, Blend::InvDestColor, Blend::InvDestColor, M, M, false, false},
    {114, Blend::SrcAlpha, Blend::InvSrcAlpha, TextureOp::Modulate2x, M, false, false},
    {115, Blend::SrcAlpha, Blend::InvSrcAlpha, TextureOp::Modulate4x, M, false, false},
    {116, Blend::SrcAlpha, Blend::InvSrcAlpha, M, M, false, true},
    {117, Blend::DestColor, Blend::One, TextureOp::Modulate2x, M, false, false},
    {118, Blend::DestColor, Blend::One, TextureOp::Modulate4x, M, false, false},
    {119, Blend::SrcAlpha, Blend::One, TextureOp::Modulate2x, M, false, false},
    {120, Blend::SrcAlpha, Blend::InvSrcAlpha, TextureOp::MultiplyAdd, M, false, false},
    {121, Blend::InvDestColor, Blend::InvSrcColor, M, M, false, false},
    {122, Blend::One, Blend::Zero, M, TextureOp::Disable, true, false},
    {123, Blend::SrcAlpha, Blend::InvSrcAlpha, M, M, true, false},
    {124, Blend::InvDestColor, Blend::One, M, M, true, false},
}};

}  // namespace

std::optional<TBlendRecipe> FindBlendRecipe(int32_t Code) {
  for (const TBlendRecipe& r : kRecipes)
    if (r.Code == Code) return r;
  return std::nullopt;
}

// The dot product weights each colour by a third, so (0.9, 0.6, 0.3) gives 0.6. It fills r1's
// alpha too, hence the move from t0.w after it; r0 is the shader's output.
const char* const kGrayShaderText =
    "ps.1.1\r\n"
    "def c0, 0.333333343, 0.333333343, 0.333333343, 0\r\n"
    "tex t0\r\n"
    "dp3 r1, c0, t0\r\n"
    "mov r1.w, t0.w\r\n"
    "mov r0, r1";
