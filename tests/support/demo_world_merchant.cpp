#include "tests/support/demo_world_merchant.h"

#include "tests/support/demo_world_art.h"

namespace test_support {

// A rolled parchment with a red seal.
void AddMerchantPictures(std::map<std::string, std::map<int, LibraryImage>>& libs) {
  demo_art::Canvas c(40, 40);
  c.FillRect(10, 9, 20, 22, 0xFFE8D8A8);
  c.FrameRect(10, 9, 20, 22, 0xFF8A6A30, 1);
  for (const int y : {6, 31}) {
    c.FillEllipse(20, y + 1.5, 13, 3.5, 0xFFC8A868);
    c.FillRect(6, y, 28, 3, 0xFFD8B878);
  }
  for (const int y : {14, 18, 22}) c.FillRect(13, y, 14, 1, 0xFF907850);
  c.Disc(25, 26, 3, 0xFFC02020, 0xFF600000);
  libs["Items"][kReturnScrollLook] = c.Take();
}

}  // namespace test_support
