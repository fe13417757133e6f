#include "tests/support/demo_world_assistant.h"

#include "tests/support/demo_world_art.h"

namespace test_support {

using namespace demo_art;

void AddAssistantPictures(std::map<std::string, std::map<int, LibraryImage>>& libs) {
  // The window's face, its check boxes and scroll pictures are shared with
  // other windows (AddSharedPictures).
  auto& p2 = libs["Prguse2_16"];
  for (int pressed = 0; pressed < 2; ++pressed) {
    Canvas c(48, 22, pressed ? 0xFF705020 : 0xFF402810);
    c.FrameRect(0, 0, 48, 22, 0xFFC0A060, 1);
    p2[608 + pressed] = c.Take();
  }
}

}  // namespace test_support
