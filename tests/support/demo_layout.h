#pragma once

#include <filesystem>

namespace test_support {

// The demo folder's layout file: the place and picture of every control
// that the program leaves to the layout (the bottom strip's guide button).
bool WriteDemoLayout(const std::filesystem::path& folder);

}  // namespace test_support
