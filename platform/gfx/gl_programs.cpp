/*
 * Builds GLSL source as text, compiles and links it, and measures how the driver rounds a
 * multiplying blend. ArgName and StageExpression produce pieces of expression text, FragmentShader
 * wraps a finished body in a whole program, and LinkProgram joins that to the one vertex shader.
 * ProbeProductRounding draws with the same kProductRounding text that FragmentShader inserts, so
 * its result can be passed on as `product`. Compiling, linking and probing need a current context;
 * building the strings does not.
 */
#include "platform/gfx/gl_programs.h"

#include <SDL.h>

#include <vector>

#include "platform/gfx/types.h"

namespace plat::gfx::gl {

// Depth arrives as 0 to w and leaves as -w to w: z = 0 gives -w and z = w gives w. The half-pixel
// shift is multiplied by w so that the later division by w leaves it the same size at every depth.
const char* const kVertexShader = R"(#version 330 core
layout(location = 0) in vec3 a_pos;
layout(location = 1) in vec4 a_color;
layout(location = 2) in vec2 a_uv;
uniform mat4 u_matrix;
uniform vec2 u_halfPixel;
uniform float u_flipY;
uniform vec4 u_uv1;
out vec4 v_color;
out vec2 v_uv;
out vec2 v_uv1;
void main() {
  vec4 p = u_matrix * vec4(a_pos, 1.0);
  p.xy += u_halfPixel * p.w;
  p.y *= u_flipY;
  p.z = 2.0 * p.z - p.w;
  gl_Position = p;
  v_color = a_color.bgra;
  v_uv = a_uv;
  v_uv1 = a_uv * u_uv1.xy + u_uv1.zw;
}
)";

// The min() calls saturate as the fixed stages do: with tex and dif both 0.75, Modulate2x gives
// 1.125, cut to 1.0. Plain Modulate cannot exceed 1 for inputs within 0 to 1. The text has no
// outer parentheses, so it must be used as a complete expression.
std::string StageExpression(uint32_t op, const std::string& tex, const std::string& dif) {
  const std::string& cur = dif;
  switch (static_cast<TextureOp>(op)) {
    case TextureOp::Disable: return cur;
    case TextureOp::SelectArg1: return tex;
    case TextureOp::SelectArg2: return dif;
    case TextureOp::Modulate: return tex + " * " + dif;
    case TextureOp::Modulate2x: return "min(" + tex + " * " + dif + " * 2.0, 1.0)";
    case TextureOp::Modulate4x: return "min(" + tex + " * " + dif + " * 4.0, 1.0)";
    case TextureOp::Add: return "min(" + tex + " + " + dif + ", 1.0)";
    case TextureOp::MultiplyAdd: return "min(" + cur + " + " + tex + " * " + dif + ", 1.0)";
  }
  // An op number outside the enumerators above modulates.
  return tex + " * " + dif;
}

std::string ArgName(uint32_t arg, bool alpha) {
  const char* suffix = alpha ? ".a" : ".rgb";
  switch (static_cast<TextureArg>(arg)) {
    case TextureArg::Texture: return std::string("t0") + suffix;
    // Every argument other than the texture reads the diffuse colour.
    default: return std::string("v0") + suffix;
  }
}

// Both sources have full alpha: only the colour is multiplied. Signed
// integers and the reciprocal cost the rasterizer less than unsigned ones and
// a division; the probe checks every pair either way.
const char* const kProductRounding[2] = {
    // (a * b + 128 + (a * b >> 8)) >> 8
    "  ivec3 p = ivec3(c.rgb * 255.0 + 0.5) * ivec3(texture(u_tex1, v_uv1).rgb * 255.0 + 0.5);\n"
    "  c = vec4(vec3((p + 128 + (p >> 8)) >> 8) * (1.0 / 255.0), 1.0);\n",
    // a * b / 255 rounded to the nearest
    "  ivec3 p = ivec3(c.rgb * 255.0 + 0.5) * ivec3(texture(u_tex1, v_uv1).rgb * 255.0 + 0.5) + 128;\n"
    "  c = vec4(vec3((p + (p >> 8)) >> 8) * (1.0 / 255.0), 1.0);\n",
};
// `body` must contain its own return statement, as it becomes the whole of shade(). Alpha is
// rounded to a whole number from 0 to 255 before the test (0.5 becomes 128), so u_alphaRef must be
// on that scale and Equal compares exactly. The test precedes the product, which sets alpha to 1.
// Comparisons not listed, and `product` 0, add no text.
std::string FragmentShader(const std::string& body, uint32_t alphaFunc, bool textured, bool white, int product) {
  std::string test;
  switch (static_cast<Cmp>(alphaFunc)) {
    case Cmp::Never: test = "  discard;\n"; break;
    case Cmp::Less: test = "  if (!(a < u_alphaRef)) discard;\n"; break;
    case Cmp::Equal: test = "  if (!(a == u_alphaRef)) discard;\n"; break;
    case Cmp::LessEqual: test = "  if (!(a <= u_alphaRef)) discard;\n"; break;
    case Cmp::Greater: test = "  if (!(a > u_alphaRef)) discard;\n"; break;
    case Cmp::NotEqual: test = "  if (!(a != u_alphaRef)) discard;\n"; break;
    case Cmp::GreaterEqual: test = "  if (!(a >= u_alphaRef)) discard;\n"; break;
    default: break;
  }
  return std::string(R"(#version 330 core
in vec4 v_color;
in vec2 v_uv;
in vec2 v_uv1;
uniform sampler2D u_tex;
uniform sampler2D u_tex1;
uniform float u_alphaRef;
out vec4 o_color;
vec4 shade(vec4 t0, vec4 v0) {
)") + body + R"(}
void main() {
)" + (textured ? "  vec4 t0 = texture(u_tex, v_uv);\n" : "  vec4 t0 = vec4(1.0);\n") + R"(  vec4 c = shade(t0, )" + (white ? "vec4(1.0)" : "v_color") + R"();
  float a = floor(c.a * 255.0 + 0.5);
)" + test + (product > 0 ? kProductRounding[product - 1] : "") + R"(  o_color = c;
}
)";
}

GLuint Compile(GLenum kind, const std::string& source) {
  GLuint s = glCreateShader(kind);
  const char* text = source.c_str();
  glShaderSource(s, 1, &text, nullptr);
  glCompileShader(s);
  GLint ok = 0;
  glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    char log[1024] = {0};
    glGetShaderInfoLog(s, sizeof log, nullptr, log);
    SDL_Log("gfx: shader failed: %s", log);
  }
  return s;
}

// A shader that failed to compile makes the link fail, so both kinds of error end in the 0
// returned here.
GLuint LinkProgram(const std::string& fragmentSource) {
  const GLuint vs = Compile(GL_VERTEX_SHADER, kVertexShader), fs = Compile(GL_FRAGMENT_SHADER, fragmentSource);
  const GLuint prog = glCreateProgram();
  glAttachShader(prog, vs);
  glAttachShader(prog, fs);
  glLinkProgram(prog);
  // Attached shaders are only marked for deletion; GL frees them together with the program.
  glDeleteShader(vs);
  glDeleteShader(fs);
  GLint ok = 0;
  glGetProgramiv(prog, GL_LINK_STATUS, &ok);
  if (ok) return prog;
  char log[1024] = {0};
  glGetProgramInfoLog(prog, sizeof log, nullptr, log);
  SDL_Log("gfx: shader program failed: %s", log);
  glDeleteProgram(prog);
  return 0;
}

// Draws a and multiplies b over it by blending, then draws each shader version and compares all
// 65536 pixels. The first exact match wins. The versions do differ: for 253 * 191 = 48323 the
// first gives 189, the second 190. `vao` must already feed attributes 0 and 2 from Vertex records
// in `vbo`, since no attribute is set up here.
int ProbeProductRounding(GLuint vao, GLuint vbo) {
  int rounding = 0;
  std::vector<uint32_t> a(256 * 256), b(256 * 256);
  for (uint32_t y = 0; y < 256; ++y)
    for (uint32_t x = 0; x < 256; ++x) {
      // Red alone covers every pair, x in a and y in b; green holds the pair swapped and blue adds
      // a mixture. At x = 3, y = 5, a has 3, 5, 8 and b has 5, 3, 15. Alpha is full in both, so
      // whole pixels can be compared.
      a[y * 256 + x] = 0xFF000000u | x << 16 | y << 8 | ((x + y) & 0xFF);
      b[y * 256 + x] = 0xFF000000u | y << 16 | x << 8 | ((x * y) & 0xFF);
    }
  GLuint tex[3], fbo = 0;
  glGenTextures(3, tex);
  for (int i = 0; i < 3; ++i) {
    glBindTexture(GL_TEXTURE_2D, tex[i]);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 256, 256, 0, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV,
                 i == 0 ? a.data() : i == 1 ? b.data() : nullptr);
    // The default minifying filter expects mipmaps, without which the texture would be incomplete;
    // nearest also returns texels unmixed.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  }
  glGenFramebuffers(1, &fbo);
  glBindFramebuffer(GL_FRAMEBUFFER, fbo);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, tex[2], 0);
  // One pixel for each texel: pixel 10 samples at 10.5 / 256, the centre of texel 10.
  glViewport(0, 0, 256, 256);
  glDisable(GL_SCISSOR_TEST);
  glDisable(GL_CULL_FACE);
  glDisable(GL_DEPTH_TEST);
  const Vertex quad[4] = {{-1, -1, 0, 0xFFFFFFFF, 0, 0}, {1, -1, 0, 0xFFFFFFFF, 1, 0},
                          {1, 1, 0, 0xFFFFFFFF, 1, 1}, {-1, 1, 0, 0xFFFFFFFF, 0, 1}};
  glBindVertexArray(vao);
  glBindBuffer(GL_ARRAY_BUFFER, vbo);
  glBufferData(GL_ARRAY_BUFFER, sizeof quad, quad, GL_STREAM_DRAW);
  auto run = [&](const std::string& tail, bool multiply) {
    const std::string vs = R"(#version 330 core
layout(location = 0) in vec3 a_pos;
layout(location = 2) in vec2 a_uv;
out vec2 v_uv;
out vec2 v_uv1;
void main() { gl_Position = vec4(a_pos.xy, 0.0, 1.0); v_uv = a_uv; v_uv1 = a_uv; }
)";
    const std::string fs = R"(#version 330 core
in vec2 v_uv;
in vec2 v_uv1;
uniform sampler2D u_tex;
uniform sampler2D u_tex1;
out vec4 o_color;
void main() {
  vec4 c = texture(u_tex, v_uv);
)" + tail + "  o_color = c;\n}\n";
    GLuint prog = glCreateProgram(), v = Compile(GL_VERTEX_SHADER, vs), f = Compile(GL_FRAGMENT_SHADER, fs);
    glAttachShader(prog, v);
    glAttachShader(prog, f);
    glLinkProgram(prog);
    glDeleteShader(v);
    glDeleteShader(f);
    glUseProgram(prog);
    glUniform1i(glGetUniformLocation(prog, "u_tex"), 0);
    // With an empty tail u_tex1 does not exist; its location is then -1, which glUniform1i
    // ignores.
    glUniform1i(glGetUniformLocation(prog, "u_tex1"), 1);
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, tex[1]);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, multiply ? tex[1] : tex[0]);
    if (multiply) {
      glEnable(GL_BLEND);
      // The result is source * 0 + target * source, so the target must already hold a when b is
      // drawn.
      glBlendFunc(GL_ZERO, GL_SRC_COLOR);
    } else {
      glDisable(GL_BLEND);
    }
    glDrawArrays(GL_TRIANGLE_FAN, 0, 4);
    glUseProgram(0);
    glDeleteProgram(prog);
  };
  std::vector<uint32_t> blended(256 * 256), folded(256 * 256);
  glPixelStorei(GL_PACK_ALIGNMENT, 4);
  run("", false);
  run("", true);
  glReadPixels(0, 0, 256, 256, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV, blended.data());
  // No clear is needed between attempts, as each one overwrites the whole target with blending
  // off.
  for (int k = 1; k <= 2 && rounding == 0; ++k) {
    run(kProductRounding[k - 1], false);
    glReadPixels(0, 0, 256, 256, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV, folded.data());
    if (folded == blended) rounding = k;
  }
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  glDeleteFramebuffers(1, &fbo);
  glDeleteTextures(3, tex);
  return rounding;
}

}  // namespace plat::gfx::gl
