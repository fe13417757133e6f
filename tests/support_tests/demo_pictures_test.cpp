#include <gtest/gtest.h>

#include <string>

#include "tests/support/demo_world.h"
#include "tests/support/demo_world_character.h"
#include "tests/support/demo_world_feature.h"
#include "tests/support/demo_world_owners.h"

// Each picture number of the demo's image libraries has one owner, so that
// no window shows a picture drawn for another.
namespace test_support {
namespace {

TEST(DemoPictures, OverlappingOwnerRangesAreFound) {
  const DemoPictureRange ranges[] = {
      {"ui", 0, 9, "a"}, {"ui", 10, 19, "b"}, {"Prguse_16", 5, 5, "c"}, {"ui", 19, 30, "d"}, {"Prguse_16", 0, 5, "e"}};
  EXPECT_EQ(DemoPictureOwnerOverlaps(ranges), (std::vector<std::string>{"ui 19: b and d", "Prguse_16 5: c and e"}));
  EXPECT_EQ(DemoPictureOwnerOverlaps(), std::vector<std::string>{});
}

TEST(DemoPictures, EveryFamilyDrawsOnlyTheNumbersItOwns) {
  std::string strays;
  for (const DemoPictureFamily& family : DrawDemoPictureFamilies())
    for (const auto& [library, images] : family.libraries)
      for (const auto& [index, image] : images) {
        const char* owner = DemoPictureOwner(library, index);
        if (!owner || family.name != owner)
          strays += family.name + " draws " + library + " " + std::to_string(index) + " of " +
                    (owner ? owner : "no family") + "; ";
      }
  EXPECT_EQ(strays, "");
}

// The key dialog's Ctrl row carries its own labels, not the F row's.
TEST(DemoPictures, TheKeyDialogsCtrlRowIsLabelledApartFromTheFRow) {
  std::map<std::string, std::map<int, LibraryImage>> libs;
  AddCharacterPictures(libs);
  for (int i = 0; i < 16; ++i)
    EXPECT_NE(libs["Prguse3_16"].at(132 + i).picture.pixels, libs["Prguse_16"].at(232 + i).picture.pixels) << i;
}

// A pulse page's title (at x 615) shows to the right of the group picture,
// which covers the window up to x 641, and names its own page.
TEST(DemoPictures, ThePulsePageTitlesStandClearOfTheGroupPicture) {
  std::map<std::string, std::map<int, LibraryImage>> libs;
  AddCharacterWindowPictures(libs);
  for (int page = 1; page <= 9; ++page) {
    const auto& title = libs["ui"].at(2129 + page).picture;
    int hidden = 0, shown = 0;
    for (int y = 0; y < title.height; ++y)
      for (int x = 0; x < title.width; ++x)
        if (title.At(x, y) >> 24) ++(x < 641 - 615 ? hidden : shown);
    EXPECT_EQ(hidden, 0) << page;
    EXPECT_GT(shown, 0) << page;
    if (page > 1) EXPECT_NE(title.pixels, libs["ui"].at(2128 + page).picture.pixels) << page;
  }
}

// The refine window's art marks the equipment slot (the bottom one) apart
// from the stone slots.
TEST(DemoPictures, TheRefineWindowMarksItsEquipmentSlot) {
  std::map<std::string, std::map<int, LibraryImage>> libs;
  AddFeaturePictures(libs);
  const auto& panel = libs["Prguse_16"].at(560).picture;
  const uint32_t stoneFrame = panel.At(138, 151);  // slot 1's frame corner
  EXPECT_NE(panel.At(104, 207), stoneFrame) << "slot 0's frame";
  EXPECT_NE(panel.At(103, 206), panel.At(137, 150)) << "the mark around slot 0";
}

}  // namespace
}  // namespace test_support
