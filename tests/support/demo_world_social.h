#pragma once

#include <map>
#include <string>

#include "tests/support/image_library_writer.h"

namespace test_support {

// The pictures of the group, guild, friend, ranking and hero-choice windows,
// added to the demo world's libraries by name and number.
void AddSocialPictures(std::map<std::string, std::map<int, LibraryImage>>& libs);

}  // namespace test_support
