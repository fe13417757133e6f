#pragma once

#include <map>
#include <string>

#include "tests/support/image_library_writer.h"

namespace test_support {

// The pictures of the trade, stall, consignment and shop windows' buttons,
// the stall's price window and the shop's face, added to the demo world's
// libraries by name and number.
void AddTradePictures(std::map<std::string, std::map<int, LibraryImage>>& libs);

}  // namespace test_support
