#pragma once

#include <map>
#include <string>

#include "tests/support/image_library_writer.h"

namespace test_support {

// The pictures of the quest log and guide, the treasure box, the notes and
// the drinking game (and the items they hand out), added to the demo
// world's libraries by name and number where those numbers are free.
void AddNpcGamePictures(std::map<std::string, std::map<int, LibraryImage>>& libs);

}  // namespace test_support
