#include "tests/support/demo_world_assistant.h"

#include "tests/support/demo_world_art.h"

namespace test_support {

using namespace demo_art;

namespace {

// Pictures other windows share (arrows, track, thumb) are kept as they are.
void Put(std::map<int, LibraryImage>& lib, int index, LibraryImage image) {
  if (!lib.count(index)) lib[index] = std::move(image);
}

}  // namespace

void AddAssistantPictures(std::map<std::string, std::map<int, LibraryImage>>& libs) {
  auto& p2 = libs["Prguse2_16"];
  {
    Canvas c(466, 300);
    c.Gradient(0, 0, 466, 300, 0xF0303848, 0xF0181C28);
    c.FrameRect(0, 0, 466, 300, 0xFFB09050, 3);
    c.FrameRect(8, 38, 450, 254, 0xFF605030, 1);
    p2[735] = c.Take();
  }
  for (int pressed = 0; pressed < 2; ++pressed) {
    Canvas c(48, 22, pressed ? 0xFF705020 : 0xFF402810);
    c.FrameRect(0, 0, 48, 22, 0xFFC0A060, 1);
    p2[608 + pressed] = c.Take();
  }
  for (int checked = 0; checked < 2; ++checked) {
    Canvas c(12, 12, 0xFF101018);
    c.FrameRect(0, 0, 12, 12, 0xFFC0A060, 1);
    if (checked) {
      c.Line(2, 6, 5, 9, 2, 0xFF40E060);
      c.Line(5, 9, 10, 2, 2, 0xFF40E060);
    }
    p2[228 + checked] = c.Take();
  }
  {
    Canvas c(16, 16, 0xFF202028);
    c.FrameRect(0, 0, 16, 16, 0xFF605030, 1);
    Put(p2, 291, c.Take());
  }
  for (int i = 0; i < 2; ++i) {
    Put(p2, 292 + i, Button(16, 16, "∧", i * 2));
    Put(p2, 294 + i, Button(16, 16, "∨", i * 2));
  }
  Put(p2, 581, Button(16, 16, "", 1));
}

}  // namespace test_support
