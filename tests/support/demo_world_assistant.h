#pragma once

#include <map>
#include <string>

#include "tests/support/image_library_writer.h"

namespace test_support {

// The assistant window's pictures: its face, tabs, check boxes, scroll
// arrows, thumb and track, added to the demo world's libraries.
void AddAssistantPictures(std::map<std::string, std::map<int, LibraryImage>>& libs);

}  // namespace test_support
