/*
 * Draws a THumActor on the OpenGL screen from image libraries made up on the spot and compares the
 * result with kept bitmaps. Picture makers turn a frame number into flat rectangles, and
 * WriteLibrary packs them into the Data folder that the fixture opens as its last setup step. The
 * test dresses an actor, queues an action message, processes it, steps the actor to a known frame
 * and hands it to Check. Timing comes from the fixture's manual clock, so the frame reached does
 * not depend on the machine's speed.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "client/world/hum_actor.h"
#include "platform/clock/clock.h"
#include "tests/support/gl_screenshot.h"
#include "tests/support/image_library_writer.h"
#include "tests/support/temp_folder.h"

// A human drawn on the OpenGL device in a few actions, compared with
// pictures checked by eye once and kept beside this test. Set
// ORV_UPDATE_SCREENSHOTS=1 to write them again.
namespace hum_gl_screenshot_test {

constexpr int kW = 96, kH = 96;

using Picture = plat::image::Picture;

// Zero pixels have zero alpha as well as no color, so whatever Fill does not touch stays empty in
// the library picture.
Picture Blank(int w, int h) {
  Picture p;
  p.width = w;
  p.height = h;
  p.pixels.assign(static_cast<size_t>(w * h), 0);
  return p;
}

// The right and bottom edges are exclusive, and the rectangle is clipped to the picture. Body
// relies on this: at attack phase 7 the arm would end at column 23 + 3 + 7 = 33, and it is cut at
// the width of 32.
void Fill(Picture& p, int x0, int y0, int x1, int y1, uint32_t argb) {
  for (int y = std::max(0, y0); y < std::min(p.height, y1); ++y)
    for (int x = std::max(0, x0); x < std::min(p.width, x1); ++x) p.pixels[static_cast<size_t>(y * p.width + x)] = argb;
}

// Frames: 0..63 stand, 64..127 walk, 200..263 attack; eight per direction.
bool Walking(int f) { return f >= 64 && f < 128; }
bool Attacking(int f) { return f >= 200 && f < 264; }

test_support::LibraryImage Body(int f) {
  Picture p = Blank(32, 56);
  const int phase = f % 8;
  Fill(p, 11, 2, 21, 12, 0xFFE0B090);   // head
  Fill(p, 9, 12, 23, 32, 0xFFB03020);   // torso
  // While walking, spread runs from 0 to 14 and each leg moves out by half of it. At phase 7 the
  // legs start at columns 3 and 24, still inside the picture.
  const int spread = Walking(f) ? phase * 2 : 0;
  Fill(p, 10 - spread / 2, 32, 15 - spread / 2, 55, 0xFF2040B0);  // legs
  Fill(p, 17 + spread / 2, 32, 22 + spread / 2, 55, 0xFF2040B0);
  if (Attacking(f))
    Fill(p, 23, 15, 23 + 3 + phase, 19, 0xFFE0B090);  // the arm swings out
  else
    Fill(p, 23, 13, 27, 28, 0xFFE0B090);
  return {p, -16, -56};
}

test_support::LibraryImage Hair(int) {
  Picture p = Blank(12, 5);
  Fill(p, 0, 0, 12, 5, 0xFF302010);
  return {p, -6, -56};
}

test_support::LibraryImage WeaponPicture(int f) {
  // Frame numbers here are already relative to the weapon's first picture, so the level blade of
  // frames 200..263 lands at library numbers 1400..1463.
  if (Attacking(f)) {
    Picture p = Blank(28, 4);
    Fill(p, 0, 0, 28, 4, 0xFFC8C8D0);
    return {p, 10, -42};
  }
  Picture p = Blank(4, 30);
  Fill(p, 0, 0, 4, 30, 0xFFC8C8D0);
  return {p, 12, -52};
}

test_support::LibraryImage Wings(int) {
  Picture p = Blank(48, 28);
  Fill(p, 0, 4, 48, 24, 0xFF203070);
  Fill(p, 8, 0, 40, 28, 0xFF203070);
  return {p, -24, -50};
}

test_support::LibraryImage Unused() { return {Blank(2, 2), 0, 0}; }

// Pads the numbers below `first` with tiny empty pictures, so that `make` receives frame numbers
// counted from 0. For the weapon library, number 1264 becomes make(64), the first walking frame. A
// failed ASSERT leaves just this helper; the caller goes on.
void WriteLibrary(const std::filesystem::path& root, const std::string& name, int count, int first,
                  test_support::LibraryImage (*make)(int)) {
  std::vector<test_support::LibraryImage> images;
  for (int i = 0; i < count; ++i) images.push_back(i >= first ? make(i - first) : Unused());
  const auto files = test_support::BuildWzl(images, test_support::WzlEncoding::Argb8888, true);
  ASSERT_TRUE(test_support::WriteBinaryFile(root / "Data" / (name + ".wzl"), files.wzl));
  ASSERT_TRUE(test_support::WriteBinaryFile(root / "Data" / (name + ".wzx"), files.wzx));
}

class HumGlScreenshotTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string error;
    ASSERT_TRUE(screen_.Start(kW, kH, false, &error)) << error;
    WriteLibrary(folder_.path(), "Hum", 264, 0, Body);
    WriteLibrary(folder_.path(), "Hair2", 264, 0, Hair);
    WriteLibrary(folder_.path(), "Weapon", 1464, 1200, WeaponPicture);
    WriteLibrary(folder_.path(), "HumEffect", 264, 0, Wings);
    screen_.OpenLibraries(folder_.path());
  }

  // Draws the human at the screen point (48, 84) and compares the screen
  // with the kept picture `name`.
  void Check(THumActor& h, const std::string& name) {
    ASSERT_TRUE(screen_.engine->Gfx_BeginScene(nullptr));
    // The opaque background makes every screenshot start from the same color, whatever an earlier
    // Check left on the screen.
    screen_.engine->Gfx_ClearTarget(0xFF305030);
    h.DrawChr(screen_.Screen(), 48, 84, false, true);
    screen_.engine->Gfx_FinishScene();
    const Picture got = screen_.ReadBack();
    // The size is checked first, so a wrong screen size shows up as such and not as a picture
    // mismatch. CompareWithKept reports a match as an empty string.
    ASSERT_EQ(got.width, kW);
    ASSERT_EQ(got.height, kH);
    EXPECT_EQ(test_support::CompareWithKept(got, std::filesystem::path(ORV_TEST_SOURCE_DIR) / "data" / (name + ".bmp")),
              "")
        << name;
  }

  // Weapon 2, dress 0, hair byte 0, dress effect 1 (the wings).
  static void Dress(THumActor& h) {
    // The fields must be filled in before ApplyFeature, which works from them. The weapon number
    // sits above bit 16 of the first feature value, and the dress effect in the second byte of
    // FeatureEx.
    h.Race = 0;
    h.X = h.Y = 10;
    h.Feature = TFeature{2 << 16, 0, 0};
    h.FeatureEx = 1 << 8;
    h.ApplyFeature();
  }

  // Members are destroyed in reverse order, so the screen goes before the folder its libraries
  // came from, and the clock goes last.
  plat::clock::ManualClock clock_{100000};
  TempFolder folder_;
  test_support::GlScreen screen_;
};

TEST_F(HumGlScreenshotTest, StandingWalkingAndAttacking) {
  THumActor stand;
  Dress(stand);
  stand.QueueMsg(10, 10, 10, 4, 0, 0, "", 0, stand.Feature);
  stand.ProcessMsgs();
  stand.Run();  // shows the first stand frame facing down: wings and weapon behind
  Check(stand, "hum_stand");

  THumActor walk;
  Dress(walk);
  // The target cell (11, 10) is one to the right of the cell set by Dress, which matches direction
  // 2.
  walk.QueueMsg(11, 11, 10, 2, 0, 0, "", 0, walk.Feature);
  walk.ProcessMsgs();
  bool moved = false;
  for (int i = 0; i < 3; ++i) walk.MoveStep(moved);  // frame 3 of 6, half a cell to the right
  Check(walk, "hum_walk");

  THumActor attack;
  Dress(attack);
  attack.QueueMsg(14, 10, 10, 6, 0, 0, "", 0, attack.Feature);
  attack.ProcessMsgs();
  attack.Run();
  // The first Run happens at time 100000, and the loop then brings the clock to 100324. Run is
  // called after each advance so that the actor can take its frames one by one.
  for (int i = 0; i < 4; ++i) {
    clock_.Advance(81);
    attack.Run();
  }
  Check(attack, "hum_attack");
}

}  // namespace hum_gl_screenshot_test
