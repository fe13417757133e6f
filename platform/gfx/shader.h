#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace plat::gfx {

// Pixel shaders in the 1.1 assembly language, assembled into a small program
// that each backend turns into its own form. Supported: `def`, `tex`, `mov`,
// `add`, `sub`, `mul`, `mad`, `dp3`, `lrp`, write masks, the replicate-alpha
// source selector, source negation and co-issue ("+"). Registers: r0-r1, c0-c7,
// t0 (texture stage 0), v0 (diffuse colour). The result is r0.
enum class ShaderOp { Mov, Add, Sub, Mul, Mad, Dp3, Lrp, Tex };

struct ShaderOperand {
  char file = 'r';  // 'r', 'c', 't', 'v'
  int index = 0;
  bool negate = false;
  bool alphaReplicate = false;  // .a / .w
};

struct ShaderInstruction {
  ShaderOp op = ShaderOp::Mov;
  char dstFile = 'r';
  int dstIndex = 0;
  uint8_t mask = 0xF;  // bit 0 x/r .. bit 3 w/a
  std::vector<ShaderOperand> src;
  bool coissue = false;  // runs together with the instruction before it
};

struct ShaderCode {
  uint32_t version = 0;  // 0x0101
  std::array<std::array<float, 4>, 8> constants{};
  std::vector<ShaderInstruction> instructions;
};

// Assembles `text` (lines separated by CR LF or LF, "//" and ";" comments).
// On failure returns false and says why in `error`.
bool AssembleShader(std::string_view text, ShaderCode& code, std::string& error);

// The body of a GLSL 3.30 function `vec4 shade(vec4 t0, vec4 v0)` computing
// the program's result (clamped to 0..1).
std::string ShaderToGlsl(const ShaderCode& code);

}  // namespace plat::gfx
