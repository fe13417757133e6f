#pragma once

#include <map>
#include <string>

#include "tests/support/image_library_writer.h"

namespace test_support {

// Item looks of the demo's equipment (bag and state pictures).
namespace demo_gear {
inline constexpr int kHelmet = 10, kNecklace = 11, kBracelet = 12, kRing = 13, kAmulet = 14, kBelt = 15, kBoots = 16,
                     kCharm = 17, kLight = 18, kJade = 19, kSword = 20, kRobe = 21, kHat = 22,
                     kHorseCard = 23;
// The looks of the other weapons the demo hands out (bag pictures of their own family).
inline constexpr int kWoodSwordLook = 1, kBladeLook = 2, kSteelSwordLook = 31;
}  // namespace demo_gear

// The pictures of the character windows: the state window's frame, tabs,
// figure, slots and skill rows, the key dialog, the strengthen window, skill
// icons and the equipment's bag and state pictures.
void AddCharacterPictures(std::map<std::string, std::map<int, LibraryImage>>& libs);
// The jewelry and zodiac windows, the mount window, the use prompt, the
// badges and the pulse panel.
void AddCharacterWindowPictures(std::map<std::string, std::map<int, LibraryImage>>& libs);
// The state pictures of the weapons of other looks than the sword's, and the
// icons of the demo's talents.
void AddWeaponFigures(std::map<int, LibraryImage>& state);
void AddTalentIcons(std::map<int, LibraryImage>& icons);
// The talent page's hints: a "name=hint" line for each demo talent.
std::string DemoTalentHints();
// A ground picture for every bag picture that has none, so that whatever is
// dropped shows where it lies.
void AddGroundCopies(std::map<std::string, std::map<int, LibraryImage>>& libs);

}  // namespace test_support
