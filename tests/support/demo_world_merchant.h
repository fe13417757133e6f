#pragma once

#include <map>
#include <string>

#include "tests/support/image_library_writer.h"

namespace test_support {

// The bag picture of the return scroll the shopkeeper makes, and those of
// the shop's magic potion, sun water and oil.
inline constexpr uint16_t kReturnScrollLook = 8, kMagicPotionLook = 40, kSunWaterLook = 41, kOilLook = 42;

// The pictures of what the shopkeeper makes and the shop sells that no
// other family draws.
void AddMerchantPictures(std::map<std::string, std::map<int, LibraryImage>>& libs);

}  // namespace test_support
