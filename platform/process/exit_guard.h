#pragma once

// The end of the process by exit() from anywhere while a program's objects
// are alive (a library that gives up calls it from inside their work).

namespace plat::process {

// While one lives, exit() ends the process at once with the status given,
// after flushing the C streams, without running the destructors of static
// objects or the exit handlers registered before it: those would tear the
// globals down under the program's objects, which never end and still use
// them. A normal return from main after the guard has gone runs them all.
class ExitGuard {
 public:
  ExitGuard();
  ~ExitGuard();
  ExitGuard(const ExitGuard&) = delete;
  ExitGuard& operator=(const ExitGuard&) = delete;
};

}  // namespace plat::process
