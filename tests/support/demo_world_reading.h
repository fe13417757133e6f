#pragma once
// The demo world's pictures read back, as the client finds them.

#include <filesystem>
#include <string>

namespace test_support {

// True when the library `name` of the world in `folder` holds picture `number`.
bool DemoWorldHasPicture(const std::filesystem::path& folder, const std::string& name, int number);
// The drawn (not transparent) pixels in the middle of that picture, half its
// width and height: its face inside any frame. -1 when it is missing.
int DemoWorldFacePixels(const std::filesystem::path& folder, const std::string& name, int number);

}  // namespace test_support
