#include "tests/client/main/header_hooks.h"

#include <algorithm>
#include <fstream>
#include <regex>

namespace main_test {

namespace {

const std::regex kClassOpen(R"(^(?:class|struct)\s+(\w+)[^;]*\{\s*$)");
const std::regex kClassClose(R"(^\};)");
const std::regex kGlobals[] = {
    std::regex(R"(^extern I[A-Z]\w*\s*\*\s*(\w+);)"),
    std::regex(R"(^extern [\w:<> ]+\(\*(\w+)\)\()"),
    std::regex(R"(^void (Set\w+)\((?:I[A-Z]\w*\s*\*|const \w*(?:Sources|Hooks)&))"),
};
const std::regex kMembers[] = {
    std::regex(R"(^\s+std::function<.*>\s+(\w+);)"),
    std::regex(R"(^\s+I[A-Z]\w*\s*\*\s*(\w*[A-Za-z0-9])(?: = nullptr)?;)"),
    std::regex(R"(^\s+[\w:<>]+\s*\(\*(\w+)\)\()"),
};

void ScanHeader(const std::filesystem::path& File, const std::string& Relative, std::vector<DeclaredHook>& Out) {
  std::ifstream in(File);
  std::string line, owner;
  std::smatch m;
  while (std::getline(in, line)) {
    if (std::regex_search(line, m, kClassOpen)) {
      owner = m[1];
      continue;
    }
    if (std::regex_search(line, kClassClose)) {
      owner.clear();
      continue;
    }
    for (const std::regex& r : kGlobals)
      if (std::regex_search(line, m, r)) Out.push_back({m[1], Relative});
    if (owner.empty()) continue;
    for (const std::regex& r : kMembers)
      if (std::regex_search(line, m, r)) Out.push_back({owner + "." + m[1].str(), Relative});
  }
}

}  // namespace

std::vector<DeclaredHook> FindDeclaredHooks(const std::filesystem::path& ClientDir) {
  std::vector<DeclaredHook> found;
  for (const auto& e : std::filesystem::recursive_directory_iterator(ClientDir)) {
    if (!e.is_regular_file() || e.path().extension() != ".h") continue;
    const std::string relative = std::filesystem::relative(e.path(), ClientDir).generic_string();
    if (relative.starts_with("engine/")) continue;
    ScanHeader(e.path(), relative, found);
  }
  std::sort(found.begin(), found.end(), [](const DeclaredHook& a, const DeclaredHook& b) { return a.key < b.key; });
  return found;
}

}  // namespace main_test
