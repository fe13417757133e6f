#pragma once

// The OpenGL device's programs: the vertex shader, the fragment shaders that
// stand in for the fixed texture stages and the alpha test, and the probe of
// how the driver rounds a multiplying blend.

#include <epoxy/gl.h>

#include <cstdint>
#include <string>

namespace plat::gfx::gl {

extern const char* const kVertexShader;

// Stage 0 of the fixed stages: `tex` is argument 1, `dif` argument 2 and,
// at stage 0, the current colour (argument 0) is the diffuse colour too.
std::string StageExpression(uint32_t op, const std::string& tex, const std::string& dif);
// The name of a stage argument's colour or alpha in the fragment program.
std::string ArgName(uint32_t arg, bool alpha);

// The two ways of rounding a product of 8-bit channels a folded multiply can use.
extern const char* const kProductRounding[2];
// The fragment program: `body` computes the colour from the texel t0 and the
// diffuse colour v0 (all ones when `white`); the alpha test with comparison
// `alphaFunc` follows; `product` > 0 multiplies by a second texture, rounded
// as kProductRounding[product - 1].
std::string FragmentShader(const std::string& body, uint32_t alphaFunc, bool textured, bool white, int product);

// A compiled shader; a failure is logged and the shader returned all the same.
GLuint Compile(GLenum kind, const std::string& source);
// The vertex shader linked with this fragment program; 0 (logged) on failure.
GLuint LinkProgram(const std::string& fragmentSource);

// Which of kProductRounding (1 or 2) gives exactly what blending one 8-bit
// channel by another gives on this driver, found by drawing every pair both
// ways through `vao` and `vbo`; 0 when neither does. It changes the bound
// framebuffer, textures, program and blending: the caller forgets what it
// knew of them.
int ProbeProductRounding(GLuint vao, GLuint vbo);

}  // namespace plat::gfx::gl
