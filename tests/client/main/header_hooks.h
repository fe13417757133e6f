#pragma once

// The hooks the client's headers declare, found by reading the headers: the
// places where code of one folder calls up through something another folder
// must set. Finding them here keeps a hook added later from going unchecked.

#include <filesystem>
#include <string>
#include <vector>

namespace main_test {

struct DeclaredHook {
  // "Name" for a global or a registration function, "Class.Member" for a member.
  std::string key;
  std::string header;  // relative to the client folder
};

// Every hook declared in the headers under ClientDir (the engine folder
// aside: its objects take their links when they are made):
// - global interface pointers (extern IFoo* Name) and function pointers;
// - registration functions (Set... taking an interface pointer or a table
//   of sources or hooks);
// - members of classes and structs that are a std::function, an interface
//   pointer or a function pointer.
std::vector<DeclaredHook> FindDeclaredHooks(const std::filesystem::path& ClientDir);

}  // namespace main_test
