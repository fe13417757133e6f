#include "tests/client/main/source_flags.h"

#include <fstream>
#include <regex>
#include <sstream>

namespace main_test {

namespace {

struct Source {
  std::string relative;
  std::string text;
};

std::vector<Source> ReadSources(const std::filesystem::path& ClientDir) {
  std::vector<Source> sources;
  for (const auto& e : std::filesystem::recursive_directory_iterator(ClientDir)) {
    const auto ext = e.path().extension();
    if (!e.is_regular_file() || (ext != ".h" && ext != ".cpp")) continue;
    std::ifstream in(e.path());
    std::ostringstream text;
    text << in.rdbuf();
    sources.push_back({std::filesystem::relative(e.path(), ClientDir).generic_string(), text.str()});
  }
  return sources;
}

// The patterns of one flag's statements, made once.
struct FlagPatterns {
  explicit FlagPatterns(const std::string& Name)
      : name(Name),
        word("\\b" + Name + "\\b"),
        definition("\\bbool\\s+(&?)\\s*" + Name + "\\s*=\\s*(\\w+)"),
        alias("\\bbool\\s*&\\s*\\w+\\s*=\\s*" + Name + "\\b"),
        address("&\\s*" + Name + "\\b(?!\\s*&)"),
        conjunction("\\b" + Name + "\\s*&&"),
        compound("\\b" + Name + "\\s*(\\|=|&=|\\^=)|swap\\([^)]*\\b" + Name + "\\b"),
        assignment("\\b" + Name + "\\s*=(?!=)([^;{}]*)") {}
  std::string name;
  std::regex word, definition, alias, address, conjunction, compound, assignment;
};

const std::regex kExtern("\\bextern bool\\b");
// A chain of plain names and assignments ending in one value.
const std::regex kResetChain("[\\w\\s=]*?\\s*(\\w+)\\s*[;}]?\\s*");

// The statements (text between ";", "{" and "}") that name the flag.
std::vector<std::string> Statements(const std::string& Text, const FlagPatterns& P) {
  std::vector<std::string> found;
  std::size_t at = 0;
  while ((at = Text.find(P.name, at)) != std::string::npos) {
    const std::size_t begin = Text.find_last_of(";{}", at);
    const std::size_t end = Text.find_first_of(";{}", at);
    const std::string statement =
        Text.substr(begin == std::string::npos ? 0 : begin + 1, end == std::string::npos ? std::string::npos : end - begin);
    if (std::regex_search(statement, P.word) && (found.empty() || found.back() != statement)) found.push_back(statement);
    at = end == std::string::npos ? Text.size() : end;
  }
  return found;
}

// The statement gives the flag a value other than Start.
bool Sets(const std::string& S, const FlagPatterns& P, const std::string& Start) {
  if (std::regex_search(S, kExtern)) return false;
  if (std::regex_search(S, P.alias)) return true;  // a reference bound to it
  if (std::regex_search(S, P.address) && !std::regex_search(S, P.conjunction)) return true;
  if (std::regex_search(S, P.compound)) return true;
  std::smatch m;
  if (!std::regex_search(S, m, P.assignment)) return false;
  const std::string tail = m[1];
  std::smatch last;
  return !(std::regex_match(tail, last, kResetChain) && last[1] == Start);
}

}  // namespace

std::vector<DeclaredFlag> FindDeclaredFlags(const std::filesystem::path& ClientDir) {
  const std::vector<Source> sources = ReadSources(ClientDir);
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
    std::string start = "false";
    std::smatch m;
    for (const std::string& st : statements)
      if (std::regex_search(st, m, p.definition) && m[1].length() == 0) start = m[2];
    for (const std::string& st : statements) {
      if (std::regex_search(st, m, p.definition)) {
        if (m[1].length() > 0) f.set = true;  // a reference to another flag
        continue;
      }
      if (Sets(st, p, start)) f.set = true;
    }
  }
  return flags;
}

}  // namespace main_test
