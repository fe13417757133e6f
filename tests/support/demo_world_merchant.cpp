/*
 * Paints three bottles and a scroll on 40 x 40 canvases and stores them in the "Items" library by
 * look number, replacing any picture already there.
 */
#include "tests/support/demo_world_merchant.h"

#include "tests/support/demo_world_art.h"

namespace test_support {

namespace {

// A round bottle of `liquid` with a cork, as the red potion is drawn.
LibraryImage Bottle(uint32_t liquid, uint32_t dark, bool tall) {
  demo_art::Canvas c(40, 40);
  // The neck ends at row 14 when tall and row 13 when round, just reaching the body drawn after
  // it, so no gap shows.
  c.FillRect(17, tall ? 3 : 6, 6, tall ? 12 : 8, 0xFFB0B0B0);
  c.FillRect(18, tall ? 1 : 4, 4, 3, 0xFF806040);
  if (tall) {
    c.FillRect(11, 14, 18, 22, liquid);
    c.FrameRect(11, 14, 18, 22, dark, 1);
  } else {
    c.Disc(20, 24, 11, liquid, dark);
  }
  c.Disc(16, 20, 3, 0xA0FFFFFF, 0);
  return c.Take();
}

}  // namespace

// Call this before AddGroundCopies, which copies only the looks "Items" already holds.
void AddMerchantPictures(std::map<std::string, std::map<int, LibraryImage>>& libs) {
  auto& items = libs["Items"];
  items[kMagicPotionLook] = Bottle(0xFF2040E0, 0xFF000040, false);
  items[kSunWaterLook] = Bottle(0xFFF0C020, 0xFF604000, false);
  items[kOilLook] = Bottle(0xFFC8A040, 0xFF503010, true);
  // A rolled parchment with a red seal.
  demo_art::Canvas c(40, 40);
  c.FillRect(10, 9, 20, 22, 0xFFE8D8A8);
  c.FrameRect(10, 9, 20, 22, 0xFF8A6A30, 1);
  // The rolls' bars fill rows 6-8 and 31-33, flush with the sheet's rows 9-30.
  for (const int y : {6, 31}) {
    c.FillEllipse(20, y + 1.5, 13, 3.5, 0xFFC8A868);
    c.FillRect(6, y, 28, 3, 0xFFD8B878);
  }
  for (const int y : {14, 18, 22}) c.FillRect(13, y, 14, 1, 0xFF907850);
  c.Disc(25, 26, 3, 0xFFC02020, 0xFF600000);
  items[kReturnScrollLook] = c.Take();
}

}  // namespace test_support
