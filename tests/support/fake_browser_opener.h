#pragma once

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/net/poll.h"
#include "tests/support/temp_folder.h"

// An xdg-open of the test's own, first on PATH while the object lives: a
// shell script running `body`.
class FakeBrowserOpener {
 public:
  explicit FakeBrowserOpener(const std::string& body) {
    const std::filesystem::path script = folder_.path() / "xdg-open";
    std::ofstream(script) << "#!/bin/sh\n" << body << "\n";
    std::filesystem::permissions(script, std::filesystem::perms(0755));
    const char* path = std::getenv("PATH");
    oldPath_ = path ? path : "";
    ::setenv("PATH", (folder_.path().string() + ":" + oldPath_).c_str(), 1);
  }
  ~FakeBrowserOpener() { ::setenv("PATH", oldPath_.c_str(), 1); }
  FakeBrowserOpener(const FakeBrowserOpener&) = delete;
  FakeBrowserOpener& operator=(const FakeBrowserOpener&) = delete;

  // Runs the socket poll, which brings an opener's end to the window
  // thread, until `done` answers true; false when it never does (bounded:
  // the opener runs on its own, no test clock drives it).
  template <class Done>
  static bool WaitFor(Done done) {
    for (int i = 0; i < 2000 && !done(); ++i) plat::net::WaitFor(-1, 5);
    return done();
  }

 private:
  TempFolder folder_;
  std::string oldPath_;
};
