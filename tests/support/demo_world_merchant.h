#pragma once

#include <map>
#include <string>

#include "tests/support/image_library_writer.h"

namespace test_support {

// The bag picture of the return scroll the shopkeeper makes.
inline constexpr uint16_t kReturnScrollLook = 8;

// The pictures of what the shopkeeper makes that no other family draws.
void AddMerchantPictures(std::map<std::string, std::map<int, LibraryImage>>& libs);

}  // namespace test_support
