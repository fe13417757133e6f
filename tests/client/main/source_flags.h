#pragma once

// The Boolean flags the client's headers declare, and whether the client's
// own code ever sets them: a flag that only its start value and the resets
// give a value is set by nothing but tests.

#include <filesystem>
#include <string>
#include <vector>

namespace main_test {

struct DeclaredFlag {
  std::string name;
  std::string header;  // relative to the client folder
  // Product code gives it a value other than its start value: an assignment
  // that is not a reset to that value, a compound assignment or a swap, its
  // address taken (a check box binding it) or a reference bound to it.
  bool set = false;
};

// Every `extern bool` of the headers under ClientDir, with what the sources
// there do to it.
std::vector<DeclaredFlag> FindDeclaredFlags(const std::filesystem::path& ClientDir);

}  // namespace main_test
