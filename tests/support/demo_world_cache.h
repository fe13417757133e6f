#pragma once

#include <filesystem>
#include <functional>
#include <string>

#include "tests/support/demo_world.h"

namespace test_support {

// The folder named by ORV_DEMO_WORLD_CACHE, empty when it is not set.
std::filesystem::path DemoWorldCacheFolder();

// Writes a demo world into `folder` by copying the one that `build` wrote
// once for this build of the program into `cache` (shared by the program's
// processes, which run side by side: the first builds it under a lock).
// Gives back what `build` gave back.
bool CopyCachedDemoWorld(const std::filesystem::path& cache, const std::filesystem::path& folder,
                         const std::function<bool(const std::filesystem::path&, DemoWorldContents&, std::string&)>& build,
                         DemoWorldContents& contents, std::string& error);

}  // namespace test_support
