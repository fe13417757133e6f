#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "tests/support/demo_world.h"

namespace test_support {

// The library files whose code draws the demo world, named by
// ORV_DEMO_WORLD_CODE (separated by ':').
std::vector<std::filesystem::path> DemoWorldCode();

// The folder named by ORV_DEMO_WORLD_CACHE; empty when it is not set, or when
// `program` is older than a file of `code` or a file is missing (the program
// was linked with other code than the cached world was drawn by).
std::filesystem::path DemoWorldCacheFolder(const std::filesystem::path& program = "/proc/self/exe",
                                           const std::vector<std::filesystem::path>& code = DemoWorldCode());

// Writes a demo world into `folder` by copying the one that `build` wrote
// once into `cache` for this build of `code` (the sizes and times of its
// files), shared by every program of the build tree, which run side by side:
// the first builds it under a lock and removes the worlds of other builds.
// Gives back what `build` gave back.
bool CopyCachedDemoWorld(const std::filesystem::path& cache, const std::vector<std::filesystem::path>& code,
                         const std::filesystem::path& folder,
                         const std::function<bool(const std::filesystem::path&, DemoWorldContents&, std::string&)>& build,
                         DemoWorldContents& contents, std::string& error);

}  // namespace test_support
