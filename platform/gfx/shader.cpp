/*
 * Translates a small ps.1.1 assembly dialect into the body of a GLSL function in two separate
 * steps. AssembleShader reads the text line by line, checks each instruction and fills a
 * ShaderCode with constants and instructions, or stops at the first error with its line number.
 * ShaderToGlsl then prints that structure and does no checking of its own, so it depends on the
 * register, operand and mask rules enforced during assembly. Co-issued instructions are marked in
 * the first step and grouped in the second.
 */
#include "platform/gfx/shader.h"

#include <cctype>
#include <charconv>
#include <cstdio>
#include <cstdlib>

namespace plat::gfx {
namespace {

std::string Lower(std::string_view s) {
  std::string out(s);
  // The cast to unsigned char matters because tolower is undefined for negative values other than
  // EOF.
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

std::string Trim(std::string_view s) {
  size_t b = 0, e = s.size();
  while (b < e && std::isspace(static_cast<unsigned char>(s[b]))) ++b;
  while (e > b && std::isspace(static_cast<unsigned char>(s[e - 1]))) --e;
  return std::string(s.substr(b, e - b));
}

std::vector<std::string> SplitOperands(std::string_view s) {
  std::vector<std::string> out;
  size_t start = 0;
  // The loop runs one step past the end so that the last operand is flushed as well. "r0, t0"
  // gives two entries, and "r0," gives "r0" and an empty one, which later checks reject.
  for (size_t i = 0; i <= s.size(); ++i) {
    if (i == s.size() || s[i] == ',') {
      out.push_back(Trim(s.substr(start, i - start)));
      start = i + 1;
    }
  }
  return out;
}

// The limit is a count, so c7 is the last constant and c8 is refused. Zero marks an unknown
// register letter.
int RegisterLimit(char file) {
  switch (file) {
    case 'r': return 2;
    case 'c': return 8;
    case 't': return 1;
    case 'v': return 1;
  }
  return 0;
}

// "r0", "c12"... into file and index.
bool ParseRegister(std::string_view s, char& file, int& index) {
  if (s.size() < 2) return false;
  file = s[0];
  if (RegisterLimit(file) == 0) return false;
  auto [p, ec] = std::from_chars(s.data() + 1, s.data() + s.size(), index);
  // The number must use up the whole rest of the text, which rejects "r1x". The sign check is
  // needed because from_chars accepts "-1" for an int.
  return ec == std::errc() && p == s.data() + s.size() && index >= 0 && index < RegisterLimit(file);
}

bool ParseMask(std::string_view s, uint8_t& mask) {
  // A destination without a mask writes all four components.
  if (s.empty()) {
    mask = 0xF;
    return true;
  }
  mask = 0;
  int last = -1;
  for (char c : s) {
    int bit;
    switch (c) {
      case 'x': case 'r': bit = 0; break;
      case 'y': case 'g': bit = 1; break;
      case 'z': case 'b': bit = 2; break;
      case 'w': case 'a': bit = 3; break;
      default: return false;
    }
    // Components must rise without repeats: "rb" gives bits 0 and 2, so mask 5, while "br" and
    // "rr" fail.
    if (bit <= last) return false;
    last = bit;
    mask |= static_cast<uint8_t>(1 << bit);
  }
  return true;
}

bool ParseSource(std::string_view s, ShaderOperand& op) {
  if (!s.empty() && s[0] == '-') {
    op.negate = true;
    s.remove_prefix(1);
  }
  size_t dot = s.find('.');
  std::string_view reg = s.substr(0, dot);
  if (!ParseRegister(reg, op.file, op.index)) return false;
  if (dot == std::string_view::npos) return true;
  std::string_view sel = s.substr(dot + 1);
  // Only alpha can be replicated; the full selectors accepted below keep the natural order and so
  // need no flag. "-c0.a" sets both negate and alphaReplicate.
  if (sel == "a" || sel == "w") {
    op.alphaReplicate = true;
    return true;
  }
  return sel == "rgba" || sel == "xyzw";
}

struct OpInfo {
  const char* name;
  ShaderOp op;
  int sources;
};
// The count covers sources only. tex has none, since its single operand is the destination.
constexpr OpInfo kOps[] = {
    {"mov", ShaderOp::Mov, 1}, {"add", ShaderOp::Add, 2}, {"sub", ShaderOp::Sub, 2},
    {"mul", ShaderOp::Mul, 2}, {"mad", ShaderOp::Mad, 3}, {"dp3", ShaderOp::Dp3, 2},
    {"lrp", ShaderOp::Lrp, 3}, {"tex", ShaderOp::Tex, 0},
};

bool Fail(std::string& error, int line, const std::string& what) {
  error = "line " + std::to_string(line) + ": " + what;
  return false;
}

bool ParseFloat(const std::string& s, float& value) {
  char* end = nullptr;
  value = std::strtof(s.c_str(), &end);
  // The end pointer must reach the end of the text, so trailing characters as in "1.0f" make the
  // number invalid.
  return !s.empty() && end == s.c_str() + s.size();
}

}  // namespace

// On false, code may hold the part parsed before the error, so use it only when this returns true.
bool AssembleShader(std::string_view text, ShaderCode& code, std::string& error) {
  code = ShaderCode{};
  error.clear();
  int lineNo = 0;
  size_t pos = 0;
  bool haveVersion = false;
  while (pos <= text.size()) {
    size_t end = text.find('\n', pos);
    if (end == std::string_view::npos) end = text.size();
    std::string_view raw = text.substr(pos, end - pos);
    pos = end + 1;
    ++lineNo;
    // Both markers are tried in turn, the second on what the first left, so the line ends at
    // whichever comes earlier.
    for (std::string_view marker : {"//", ";"}) {
      size_t c = raw.find(marker);
      if (c != std::string_view::npos) raw = raw.substr(0, c);
    }
    std::string line = Lower(Trim(raw));
    if (line.empty()) {
      if (end == text.size()) break;
      continue;
    }
    // The first line with content must be the version; both spellings store the same number.
    if (!haveVersion) {
      if (line != "ps.1.1" && line != "ps_1_1") return Fail(error, lineNo, "expected ps.1.1");
      code.version = 0x0101;
      haveVersion = true;
      continue;
    }
    bool coissue = false;
    if (line[0] == '+') {
      coissue = true;
      line = Trim(std::string_view(line).substr(1));
      // A co-issued instruction joins the one before it, so there must be one for ShaderToGlsl to
      // group it with.
      if (code.instructions.empty()) return Fail(error, lineNo, "co-issue without a first instruction");
    }
    size_t sp = line.find_first_of(" \t");
    std::string mnemonic = line.substr(0, sp);
    std::vector<std::string> operands =
        sp == std::string::npos ? std::vector<std::string>{} : SplitOperands(std::string_view(line).substr(sp + 1));
    // Definitions fill the constant table and add no instruction; a later def of the same register
    // overwrites the earlier one.
    if (mnemonic == "def") {
      char file;
      int index;
      if (operands.size() != 5 || !ParseRegister(operands[0], file, index) || file != 'c')
        return Fail(error, lineNo, "def needs a constant register and four values");
      for (int i = 0; i < 4; ++i)
        if (!ParseFloat(operands[i + 1], code.constants[index][i])) return Fail(error, lineNo, "bad number");
      continue;
    }
    const OpInfo* info = nullptr;
    for (const OpInfo& o : kOps)
      if (mnemonic == o.name) info = &o;
    if (!info) return Fail(error, lineNo, "unsupported instruction '" + mnemonic + "'");
    ShaderInstruction ins;
    ins.op = info->op;
    ins.coissue = coissue;
    // The extra operand is the destination: mad has three sources and so needs four operands.
    if (static_cast<int>(operands.size()) != info->sources + 1) return Fail(error, lineNo, "wrong operand count");
    std::string_view dst = operands[0];
    size_t dot = dst.find('.');
    if (!ParseRegister(dst.substr(0, dot), ins.dstFile, ins.dstIndex))
      return Fail(error, lineNo, "bad destination");
    if (info->op == ShaderOp::Tex) {
      if (ins.dstFile != 't' || dot != std::string_view::npos) return Fail(error, lineNo, "tex needs a texture register");
    } else {
      if (ins.dstFile != 'r') return Fail(error, lineNo, "destination must be a temporary register");
      if (!ParseMask(dot == std::string_view::npos ? std::string_view{} : dst.substr(dot + 1), ins.mask))
        return Fail(error, lineNo, "bad write mask");
    }
    for (int i = 0; i < info->sources; ++i) {
      ShaderOperand src;
      if (!ParseSource(operands[i + 1], src)) return Fail(error, lineNo, "bad source '" + operands[i + 1] + "'");
      ins.src.push_back(src);
    }
    code.instructions.push_back(std::move(ins));
  }
  if (!haveVersion) return Fail(error, lineNo, "empty shader");
  return true;
}

namespace {

std::string Operand(const ShaderOperand& op) {
  std::string s = std::string(1, op.file) + std::to_string(op.index);
  if (op.alphaReplicate) s += ".wwww";
  // The parentheses let Expression append ".xyz" to a negated operand, as in "(-r0).xyz".
  return op.negate ? "(-" + s + ")" : s;
}

std::string Expression(const ShaderInstruction& ins) {
  auto a = [&](int i) { return Operand(ins.src[i]); };
  switch (ins.op) {
    case ShaderOp::Mov: return a(0);
    case ShaderOp::Add: return "(" + a(0) + " + " + a(1) + ")";
    case ShaderOp::Sub: return "(" + a(0) + " - " + a(1) + ")";
    case ShaderOp::Mul: return "(" + a(0) + " * " + a(1) + ")";
    case ShaderOp::Mad: return "(" + a(0) + " * " + a(1) + " + " + a(2) + ")";
    // The scalar is spread over a vec4 so that the write mask can pick components from it as from
    // other results.
    case ShaderOp::Dp3: return "vec4(dot(" + a(0) + ".xyz, " + a(1) + ".xyz))";
    // The operands are reversed because lrp puts the blend factor first and mix puts it last. A
    // factor of 1 gives source 1 and a factor of 0 gives source 2.
    case ShaderOp::Lrp: return "mix(" + a(2) + ", " + a(1) + ", " + a(0) + ")";
    case ShaderOp::Tex: return "t0";
  }
  return "vec4(0.0)";
}

std::string MaskText(uint8_t mask) {
  std::string s;
  const char* names = "xyzw";
  for (int i = 0; i < 4; ++i)
    if (mask & (1 << i)) s += names[i];
  return s;
}

}  // namespace

std::string ShaderToGlsl(const ShaderCode& code) {
  std::string out;
  char buf[160];
  for (int i = 0; i < 8; ++i) {
    const auto& c = code.constants[i];
    // Nine significant digits are enough to bring a float back exactly.
    std::snprintf(buf, sizeof buf, "  const vec4 c%d = vec4(%.9g, %.9g, %.9g, %.9g);\n", i, c[0], c[1], c[2], c[3]);
    out += buf;
  }
  // Both temporaries start at zero, so reading one before its first write is defined. t0 and v0
  // are not declared here and must be in scope where the body is placed.
  out += "  vec4 r0 = vec4(0.0);\n  vec4 r1 = vec4(0.0);\n";
  // Instructions issued together read their sources before any of them writes.
  const auto& ins = code.instructions;
  for (size_t i = 0; i < ins.size();) {
    // A group is one instruction plus the co-issued ones directly after it. "mul r0.rgb, t0, v0"
    // followed by "+mov r0.a, t0" becomes one block with s0 and s1; the braces let the next group
    // use those names again.
    size_t j = i + 1;
    while (j < ins.size() && ins[j].coissue) ++j;
    out += "  {\n";
    for (size_t k = i; k < j; ++k) out += "    vec4 s" + std::to_string(k - i) + " = " + Expression(ins[k]) + ";\n";
    for (size_t k = i; k < j; ++k) {
      if (ins[k].op == ShaderOp::Tex) continue;  // t0 is sampled before the program runs
      std::string m = MaskText(ins[k].mask);
      // The same mask stands on both sides, so unmasked components of the register keep their
      // earlier value.
      out += "    r" + std::to_string(ins[k].dstIndex) + "." + m + " = s" + std::to_string(k - i) + "." + m + ";\n";
    }
    out += "  }\n";
    i = j;
  }
  // r0 is the program's result, limited to 0..1 only here; values in between may go beyond that
  // range.
  out += "  return clamp(r0, 0.0, 1.0);\n";
  return out;
}

}  // namespace plat::gfx
