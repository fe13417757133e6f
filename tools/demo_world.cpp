// Builds the demo game folder: image libraries, maps, data tables, sounds
// and settings for a client that talks to the demo server.
#include <chrono>
#include <cstdio>
#include <string>

#include "tests/support/demo_world.h"

int main(int argc, char** argv) {
  if (argc != 2 || std::string(argv[1]).rfind("-", 0) == 0) {
    std::fprintf(stderr, "usage: demo_world FOLDER\n  writes a complete demo game folder into FOLDER\n");
    return 2;
  }
  const auto start = std::chrono::steady_clock::now();
  test_support::DemoWorldContents contents;
  std::string error;
  if (!test_support::BuildDemoWorld(argv[1], &contents, &error)) {
    std::fprintf(stderr, "demo_world: %s\n", error.c_str());
    return 1;
  }
  const auto ms =
      std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count();
  std::printf("demo world in %s: %zu libraries, %d pictures, %zu maps (%lld ms)\n", argv[1],
              contents.libraries.size(), contents.images, contents.maps.size(), static_cast<long long>(ms));
  return 0;
}
