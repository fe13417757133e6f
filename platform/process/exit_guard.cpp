#include "platform/process/exit_guard.h"

#include <stdlib.h>

#include <cstdio>

namespace plat::process {
namespace {

int g_guards = 0;

// Runs before every static destructor and exit handler registered earlier.
void EndAtOnce(int status, void*) {
  if (g_guards == 0) return;
  std::fflush(nullptr);
  _Exit(status);
}

}  // namespace

ExitGuard::ExitGuard() {
  static const bool registered = on_exit(EndAtOnce, nullptr) == 0;
  (void)registered;
  ++g_guards;
}

ExitGuard::~ExitGuard() { --g_guards; }

}  // namespace plat::process
