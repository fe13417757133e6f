/*
 * Judges from source text alone, with regular expressions and no parser, which of the client's
 * global flags get a value besides their start value. FindDeclaredFlags loads the client and
 * platform sources, maps the functions that take a bool by reference, then lists the flags of the
 * client headers. For each flag it cuts the client sources into the statements naming it, finds
 * the start value among them and lets Sets judge the others against it. Platform sources only add
 * to the function map; no flags or statements are taken from them.
 */
#include "tests/client/main/source_flags.h"

#include <cctype>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>

namespace main_test {

namespace {

struct Source {
  std::string relative;
  std::string text;
};

// Whole texts stay in memory because the search runs over them again for each flag. Paths are
// relative to Dir with forward slashes. A folder that does not exist makes the iterator throw, and
// the order of the files is unspecified.
std::vector<Source> ReadSources(const std::filesystem::path& Dir) {
  std::vector<Source> sources;
  for (const auto& e : std::filesystem::recursive_directory_iterator(Dir)) {
    const auto ext = e.path().extension();
    if (!e.is_regular_file() || (ext != ".h" && ext != ".cpp")) continue;
    std::ifstream in(e.path());
    std::ostringstream text;
    text << in.rdbuf();
    sources.push_back({std::filesystem::relative(e.path(), Dir).generic_string(), text.str()});
  }
  return sources;
}

std::string Trimmed(const std::string& S) {
  const std::size_t b = S.find_first_not_of(" \t\n");
  return b == std::string::npos ? std::string() : S.substr(b, S.find_last_not_of(" \t\n") - b + 1);
}

// The top-level arguments of the call whose "(" is at Open.
std::vector<std::string> Arguments(const std::string& Text, std::size_t Open) {
  std::vector<std::string> args;
  std::string arg;
  int depth = 0;
  // Nested brackets are copied into the argument, so "f(a, g(b, c))" gives "a" and "g(b, c)". An
  // empty list gives one empty argument, and text that ends before the closing parenthesis loses
  // its unfinished last argument.
  for (std::size_t i = Open + 1; i < Text.size(); ++i) {
    const char c = Text[i];
    if (depth == 0 && (c == ',' || c == ')')) {
      args.push_back(Trimmed(arg));
      arg.clear();
      if (c == ')') break;
      continue;
    }
    if (c == '(' || c == '[' || c == '{') ++depth;
    if (c == ')' || c == ']' || c == '}') --depth;
    arg += c;
  }
  return args;
}

// For each function name, the positions of its parameters that are
// references to a non-const bool: a flag passed there may be set by it.
using TRefParams = std::map<std::string, std::set<std::size_t>>;

bool WordChar(char C) { return std::isalnum(static_cast<unsigned char>(C)) || C == '_'; }

// The parameter lists "name(... bool& ...)" of the sources (no ";", "{",
// "}" or parentheses inside the list), found by their "bool &" words.
TRefParams FindRefParams(const std::vector<Source>& Sources) {
  TRefParams refs;
  const std::regex refParam(R"(^bool\s*&)");
  for (const Source& s : Sources) {
    const std::string& t = s.text;
    std::size_t lastOpen = std::string::npos;
    for (std::size_t at = t.find("bool"); at != std::string::npos; at = t.find("bool", at + 4)) {
      if ((at > 0 && WordChar(t[at - 1])) || (at + 4 < t.size() && WordChar(t[at + 4]))) continue;
      const std::size_t amp = t.find_first_not_of(" \t\n\r", at + 4);
      if (amp == std::string::npos || t[amp] != '&') continue;
      // The nearest delimiter before the word must be "(" and the nearest one after it ")". A
      // local "bool& r = x;" fails this, since it ends at a ";".
      const std::size_t open = t.find_last_of(";{}()", at);
      const std::size_t close = t.find_first_of(";{}()", amp);
      if (open == std::string::npos || t[open] != '(' || close == std::string::npos || t[close] != ')') continue;
      if (open == lastOpen) continue;  // a list with two such parameters
      lastOpen = open;
      std::size_t nameEnd = open;
      while (nameEnd > 0 && std::isspace(static_cast<unsigned char>(t[nameEnd - 1]))) --nameEnd;
      std::size_t nameBegin = nameEnd;
      while (nameBegin > 0 && WordChar(t[nameBegin - 1])) --nameBegin;
      if (nameBegin == nameEnd) continue;
      // "Load(int n, bool& ok, const bool& quiet)" stores position 1 under Load: positions count
      // from 0, and the anchored pattern leaves a const reference out. Functions that share a name
      // share one set.
      std::istringstream params(t.substr(open + 1, close - open - 1));
      std::string param;
      for (std::size_t i = 0; std::getline(params, param, ','); ++i)
        if (std::regex_search(Trimmed(param), refParam)) refs[t.substr(nameBegin, nameEnd - nameBegin)].insert(i);
    }
  }
  return refs;
}

// The statement passes the flag itself to a bool reference parameter.
bool PassesToReference(const std::string& S, const std::string& Name, const TRefParams& Refs) {
  for (const auto& [function, positions] : Refs) {
    // The plain search comes first because building a regex for every pair of function and
    // statement would be slow.
    if (S.find(function) == std::string::npos) continue;
    const std::regex call("\\b" + function + "\\s*\\(");
    for (std::sregex_iterator it(S.begin(), S.end(), call), end; it != end; ++it) {
      // The match ends with "(", so its last character is where Arguments starts. Only the bare
      // name counts: with position 1 stored for Load, "Load(1, g_on)" passes g_on itself, "Load(1,
      // !g_on)" only a value.
      const std::vector<std::string> args = Arguments(S, it->position() + it->length() - 1);
      for (std::size_t i : positions)
        if (i < args.size() && args[i] == Name) return true;
    }
  }
  return false;
}

// The patterns of one flag's statements, made once.
struct FlagPatterns {
  // Name goes into the patterns unescaped, which works because the declaration pattern yields word
  // characters only.
  explicit FlagPatterns(const std::string& Name)
      : name(Name),
        word("\\b" + Name + "\\b"),
        definition("\\bbool\\s+(&?)\\s*" + Name + "\\s*=\\s*(\\w+)"),
        alias("\\bbool\\s*&\\s*\\w+\\s*=[^;]*\\b" + Name + "\\b"),
        constAlias("\\bconst\\s+bool\\s*&\\s*\\w+\\s*=[^;]*\\b" + Name + "\\b"),
        address("&\\s*" + Name + "\\b(?!\\s*&)"),
        conjunction("\\b" + Name + "\\s*&&"),
        compound("\\b" + Name + "\\s*(\\|=|&=|\\^=)|swap\\([^)]*\\b" + Name + "\\b"),
        assignment("\\b" + Name + "\\s*=(?!=)([^;{}]*)") {}
  std::string name;
  std::regex word, definition, alias, constAlias, address, conjunction, compound, assignment;
};

const std::regex kExtern("\\bextern bool\\b");
// A chain of plain names and assignments ending in one value.
const std::regex kResetChain("[\\w\\s=]*?\\s*(\\w+)\\s*[;}]?\\s*");

// The statements (text between ";", "{" and "}") that name the flag.
std::vector<std::string> Statements(const std::string& Text, const FlagPatterns& P) {
  std::vector<std::string> found;
  std::size_t at = 0;
  while ((at = Text.find(P.name, at)) != std::string::npos) {
    // The statement keeps its closing delimiter. With no delimiter before the name, begin is npos
    // and end - begin wraps round to end + 1, the right length from 0 through end.
    const std::size_t begin = Text.find_last_of(";{}", at);
    const std::size_t end = Text.find_first_of(";{}", at);
    const std::string statement =
        Text.substr(begin == std::string::npos ? 0 : begin + 1, end == std::string::npos ? std::string::npos : end - begin);
    if (std::regex_search(statement, P.word) && (found.empty() || found.back() != statement)) found.push_back(statement);
    // Going on from the end collects a statement once even when it names the flag twice.
    at = end == std::string::npos ? Text.size() : end;
  }
  return found;
}

// The statement gives the flag a value other than Start.
bool Sets(const std::string& S, const FlagPatterns& P, const std::string& Start, const TRefParams& Refs) {
  if (std::regex_search(S, kExtern)) return false;
  // a reference bound to it, also in a choice
  if (std::regex_search(S, P.alias) && !std::regex_search(S, P.constAlias)) return true;
  if (PassesToReference(S, P.name, Refs)) return true;
  if (std::regex_search(S, P.address) && !std::regex_search(S, P.conjunction)) return true;
  if (std::regex_search(S, P.compound)) return true;
  std::smatch m;
  if (!std::regex_search(S, m, P.assignment)) return false;
  // For "a = g_on = b = false" the tail is " b = false" and the captured word "false", a reset if
  // Start is "false". A tail with a call or an operator such as "!" does not match the chain and
  // counts as setting. The tail is a named string because the match results point into it.
  const std::string tail = m[1];
  std::smatch last;
  return !(std::regex_match(tail, last, kResetChain) && last[1] == Start);
}

}  // namespace

std::vector<DeclaredFlag> FindDeclaredFlags(const std::filesystem::path& ClientDir) {
  const std::vector<Source> sources = ReadSources(ClientDir);
  std::vector<Source> declaring = ReadSources(ClientDir / ".." / "platform");
  declaring.insert(declaring.end(), sources.begin(), sources.end());
  const TRefParams refs = FindRefParams(declaring);
  std::vector<DeclaredFlag> flags;
  const std::regex declaration(R"(^extern bool (\w+(?:,\s*\w+)*);)");
  for (const Source& s : sources) {
    if (!s.relative.ends_with(".h")) continue;
    std::istringstream lines(s.text);
    std::string line;
    std::smatch m;
    while (std::getline(lines, line)) {
      if (!std::regex_search(line, m, declaration)) continue;
      std::istringstream names(m[1].str());
      std::string name;
      while (std::getline(names, name, ',')) {
        name.erase(0, name.find_first_not_of(' '));
        flags.push_back({name, s.relative, false});
      }
    }
  }
  for (DeclaredFlag& f : flags) {
    const FlagPatterns p(f.name);
    std::vector<std::string> statements;
    for (const Source& s : sources)
      if (s.text.find(f.name) != std::string::npos)
        for (std::string& st : Statements(s.text, p)) statements.push_back(std::move(st));
    // The start value needs a pass of its own, since the definition may be read after the
    // assignments judged against it. "false" stands when no definition matches, as C++
    // zero-initializes a global bool.
    std::string start = "false";
    std::smatch m;
    for (const std::string& st : statements)
      if (std::regex_search(st, m, p.definition) && m[1].length() == 0) start = m[2];
    for (const std::string& st : statements) {
      if (std::regex_search(st, m, p.definition)) {
        if (m[1].length() > 0) f.set = true;  // a reference to another flag
        continue;
      }
      if (Sets(st, p, start, refs)) f.set = true;
    }
  }
  return flags;
}

}  // namespace main_test
