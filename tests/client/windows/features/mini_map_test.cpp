/*
 * Checks the mini map without a graphics device: its marker surface, the lookup of its pictures
 * and the two widgets the bottom bar drives. The first two tests call the marker surface and the
 * lookup functions directly and need no form. The bar tests build the family inside a dialog form,
 * click its widgets and read the result from the shared map state, the widget bounds and the
 * recorded requests and hints.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "client/state/client_globals.h"
#include "client/state/library_table.h"
#include "client/windows/bar_family.h"
#include "client/windows/bar_state.h"
#include "client/windows/features/mini_map_window.h"
#include "tests/client/windows/bar_fixture.h"
#include "tests/client/windows/dialog_fixture.h"

namespace {

// A block is centred on its cell, so at (-1, 100) it spans columns -2 to 0 and only column 0, rows
// 99 to 101, is set. The outside lists name the pixels a missing column check would hit, such as
// (199, 99), which lies just before (0, 100) in a row by row layout.
TEST(MiniMapMarks, EveryPixelIsClippedToTheSurfaceAndNoneWraps) {
  struct Case {
    int x, y;
    std::vector<std::pair<int, int>> inside;   // pixels the 3 x 3 block sets
    std::vector<std::pair<int, int>> outside;  // pixels it must leave alone
  };
  const Case cases[] = {
      {0, 0, {{0, 0}, {1, 1}}, {{199, 199}, {199, 0}, {0, 199}}},
      {199, 199, {{198, 198}, {199, 199}}, {{0, 0}, {0, 199}, {199, 0}}},
      {-1, 100, {{0, 99}, {0, 101}}, {{199, 98}, {199, 99}, {199, 100}, {199, 101}}},
      {200, 5, {{199, 4}, {199, 6}}, {{0, 5}, {0, 6}, {0, 7}, {198, 5}}},
      {100, -2, {}, {{99, 0}, {100, 199}, {100, 198}}},
      {201, 201, {}, {{0, 0}, {199, 199}}},
      {-5000, 7000, {}, {{0, 199}}},
  };
  TMiniMapMarks marks;
  for (const Case& c : cases) {
    marks.Clear();
    marks.Block3(c.x, c.y, 0x00FFFF);
    uint32_t colour = 0;
    for (auto [x, y] : c.inside) {
      EXPECT_TRUE(marks.At(x, y, colour)) << c.x << "," << c.y << ": " << x << "," << y;
      EXPECT_EQ(colour, 0x00FFFFu);
    }
    for (auto [x, y] : c.outside) EXPECT_FALSE(marks.At(x, y, colour)) << c.x << "," << c.y << ": " << x << "," << y;
  }
  // A black marker counts as set; Clear empties the surface.
  marks.Plus(0, 0, 0);
  // Starts at 1 so that the 0 read below must have been written by At.
  uint32_t colour = 1;
  EXPECT_TRUE(marks.At(1, 0, colour));
  EXPECT_EQ(colour, 0u);
  marks.Clear();
  EXPECT_FALSE(marks.At(0, 0, colour));
}

TEST(MiniMapPictures, TableIndexesComeFromTheInterfaceLibraryAndCellsScale) {
  struct Case {
    int32_t index, library, picture;
  };
  const Case cases[] = {
      {10301, LibraryId::UIB, 1},  {10306, LibraryId::UIB, 5},     {10305, LibraryId::mmap, 10305},
      {10313, LibraryId::UIB, 11}, {10318, LibraryId::UIB, 40},    {10507, LibraryId::UIB, 19},
      {10504, LibraryId::mmap, 10504}, {0, LibraryId::mmap, 0},
  };
  for (const Case& c : cases) {
    const TMiniMapPictureRef ref = MiniMapPictureRef(c.index);
    EXPECT_EQ(ref.Library, c.library) << c.index;
    EXPECT_EQ(ref.Index, c.picture) << c.index;
  }
  EXPECT_EQ(MiniMapPicture(-1), nullptr);
  // X grows by 3 / 2 and Y stays: cell (200, 300) gives pixel (300, 300). Being constexpr, the
  // conversion must also work at compile time.
  constexpr TMiniMapPixel a = MiniMapCellToPixel(30, 40), b = MiniMapCellToPixel(200, 300), c = MiniMapCellToPixel(1, 1);
  EXPECT_EQ(a.X, 45);
  EXPECT_EQ(a.Y, 40);
  EXPECT_EQ(b.X, 300);
  EXPECT_EQ(b.Y, 300);
  EXPECT_EQ(c.X, 1);  // 1.5 rounds toward zero
}

// The bottom bar's map button, the frame's click and the bar's visibility
// drive the family's two widgets.
class MiniMapBarTest : public DialogTest {
 protected:
  MiniMapBarTest() {
    ResetClientState();
    BarRequestsHost = &requests;
    BarOverlayHost = &overlay;
    form->PlaceGameWindows();
    map = &form->AddFamily(std::make_unique<TMiniMapWindow>(*form));
  }
  // The hosts point at members of this fixture, so they are cleared here, before those members are
  // destroyed.
  ~MiniMapBarTest() override {
    BarRequestsHost = nullptr;
    BarOverlayHost = nullptr;
    ResetClientState();
    ResetBarState();
  }
  // Both sizes end 5 pixels from the right edge of the 800 wide screen: 675 + 120 and 595 + 200
  // are both 795.
  void ExpectMap(bool visible, int left, int width, int height) {
    EXPECT_EQ(map->DWMiniMap->Visible, visible);
    EXPECT_EQ(map->DWMiniMap->GLeft, left);
    EXPECT_EQ(map->DWMiniMap->GWidth, width);
    EXPECT_EQ(map->DWMiniMap->GHeight, height);
  }
  RecordingBarRequests requests;
  RecordingBarOverlay overlay;
  TMiniMapWindow* map = nullptr;
};

TEST_F(MiniMapBarTest, TheButtonAsksOnceOpensSmallThenLargeThenOff) {
  ASSERT_EQ(form->FindControl("DWMiniMap"), map->DWMiniMap.get());
  EXPECT_EQ(map->DWBotMiniMap->GLeft, 800 - 22);
  form->BarFamily->Bar.SetBottomBarVisible(true);
  ASSERT_TRUE(map->DWBotMiniMap->Visible);

  ClickOn(*map->DWBotMiniMap);  // the frame's click is the bar's map button
  ClickOn(*map->DWBotMiniMap);  // within 3 s: no second question
  EXPECT_EQ(requests.sent, std::vector<std::string>{"minimap"});
  EXPECT_EQ(MiniMapSize, 1);
  ExpectMap(false, 800 - 125, 120, 147);  // shown by the server's answer

  // Plays the part of the server's answer by hand; from here the button changes the size instead
  // of asking.
  MiniMapShown = true;
  map->DWMiniMap->SetVisible(true);
  form->BarFamily->Bar.DBotMiniMapClick();
  ExpectMap(true, 800 - 205, 200, 227);
  map->ApplyLayout();  // a new screen size keeps the large map large
  ExpectMap(true, 800 - 205, 200, 227);
  form->BarFamily->Bar.DBotMiniMapClick();
  EXPECT_FALSE(MiniMapShown);
  EXPECT_EQ(MiniMapSize, 0);
  // Switching off only hides the map: the bounds stay those of the large view.
  ExpectMap(false, 800 - 205, 200, 227);
  // Neither the change to large nor switching off sent a request.
  EXPECT_EQ(requests.sent.size(), 1u);

  form->BarFamily->Bar.SetBottomBarVisible(false);
  EXPECT_FALSE(map->DWBotMiniMap->Visible);
}

TEST_F(MiniMapBarTest, TheFrameHintsItsClickUnlessPressed) {
  map->DWBotMiniMapMouseMove(map->DWBotMiniMap.get(), 0, 0, 0);
  ASSERT_EQ(overlay.hints.size(), 1u);
  EXPECT_EQ(overlay.hints[0].text, "点击切换地图大小 ");
  // The hint starts 120 pixels left of the button's own left edge, 778 - 120 = 658.
  EXPECT_EQ(overlay.hints[0].x, 800 - 22 - 120);
  EXPECT_EQ(overlay.hints[0].y, 26);
  map->DWBotMiniMap->Pressed = true;
  map->DWBotMiniMapMouseMove(map->DWBotMiniMap.get(), 0, 0, 0);
  // The earlier hint must be gone too, not just no second one added.
  EXPECT_TRUE(overlay.hints.empty());
}

}  // namespace
