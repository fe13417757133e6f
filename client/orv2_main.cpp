// The game client: run from the folder its program lies in.

#include <filesystem>

#include "client/main/client_program.h"
#include "platform/process/process.h"

namespace {

std::filesystem::path ProgramFolder() {
  const std::filesystem::path exe = plat::process::ExecutablePath();
  return exe.empty() ? std::filesystem::current_path() : exe.parent_path();
}

}  // namespace

int main() { return RunClientProgram(ProgramFolder()); }
