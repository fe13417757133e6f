/*
 * Reads headers line by line with regular expressions, not a parser, and lists the hooks they
 * declare. FindDeclaredHooks walks the folder and hands each header to ScanHeader, which remembers
 * the class it is inside so that members get a Class.Member key. Matching therefore depends on how
 * a declaration is laid out.
 */
#include "tests/client/main/header_hooks.h"

#include <algorithm>
#include <cctype>
#include <fstream>
#include <regex>
#include <string_view>

namespace main_test {

namespace {

// The keyword must stand in the first column and the brace must end the line, so forward
// declarations, one-line types and indented nested types set no owner.
const std::regex kClassOpen(R"(^(?:class|struct)\s+(\w+)[^;]*\{\s*$)");
const std::regex kGlobals[] = {
    std::regex(R"(^extern I[A-Z]\w*\s*\*\s*(\w+);)"),
    std::regex(R"(^extern [\w:<> ]+\(\*(\w+)\)\()"),
    std::regex(R"(^void (Set\w+)\((?:I[A-Z]\w*\s*\*|const \w*(?:Sources|Hooks)&))"),
};
// The interface pattern refuses names ending in an underscore: "IFoo* Owner = nullptr;" matches,
// "IFoo* owner_;" does not.
const std::regex kMembers[] = {
    std::regex(R"(^\s+std::function<.*>\s+(\w+);)"),
    std::regex(R"(^\s+I[A-Z]\w*\s*\*\s*(\w*[A-Za-z0-9])(?: = nullptr)?;)"),
    std::regex(R"(^\s+[\w:<>]+\s*\(\*(\w+)\)\()"),
};

void ScanHeader(const std::filesystem::path& File, const std::string& Relative, std::vector<DeclaredHook>& Out) {
  std::ifstream in(File);
  std::string line, owner;
  std::smatch m;
  // Each pattern runs only on lines that hold its fixed start: the
  // sanitizer build's regular expressions are slow.
  auto starts = [&line](std::string_view s) { return line.starts_with(s); };
  while (std::getline(in, line)) {
    if ((starts("class") || starts("struct")) && std::regex_search(line, m, kClassOpen)) {
      owner = m[1];
      continue;
    }
    if (starts("};")) {
      owner.clear();
      continue;
    }
    if (starts("extern ") || starts("void Set"))
      for (const std::regex& r : kGlobals)
        if (std::regex_search(line, m, r)) Out.push_back({m[1], Relative});
    // The cast keeps isspace defined for bytes above 127, as in UTF-8 text.
    if (owner.empty() || line.empty() || !std::isspace(static_cast<unsigned char>(line[0]))) continue;
    if (line.find('*') == std::string::npos && line.find("std::function<") == std::string::npos) continue;
    for (const std::regex& r : kMembers)
      if (std::regex_search(line, m, r)) Out.push_back({owner + "." + m[1].str(), Relative});
  }
}

}  // namespace

std::vector<DeclaredHook> FindDeclaredHooks(const std::filesystem::path& ClientDir) {
  std::vector<DeclaredHook> found;
  for (const auto& e : std::filesystem::recursive_directory_iterator(ClientDir)) {
    if (!e.is_regular_file() || e.path().extension() != ".h") continue;
    // The generic form has forward slashes on each platform, which the prefix test below needs.
    const std::string relative = std::filesystem::relative(e.path(), ClientDir).generic_string();
    if (relative.starts_with("engine/")) continue;
    ScanHeader(e.path(), relative, found);
  }
  // Directory iteration has no set order.
  std::sort(found.begin(), found.end(), [](const DeclaredHook& a, const DeclaredHook& b) { return a.key < b.key; });
  return found;
}

}  // namespace main_test
