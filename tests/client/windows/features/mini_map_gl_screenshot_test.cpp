#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "client/engine/effect_drawing.h"
#include "client/state/client_globals.h"
#include "client/state/data_loaders.h"
#include "client/state/world_values.h"
#include "client/widgets/d_win_manager.h"
#include "client/windows/bar_state.h"
#include "client/windows/features/mini_map_window.h"
#include "client/windows/frm_dlg.h"
#include "client/world/actor.h"
#include "client/world/path_finder.h"
#include "client/world/play_scene.h"
#include "platform/app/application.h"
#include "platform/clock/clock.h"
#include "tests/client/windows/screenshot_form.h"
#include "tests/support/demo_world.h"
#include "tests/support/gl_screenshot.h"
#include "tests/support/temp_folder.h"

// The demo village's mini map drawn on the OpenGL device in both sizes, with
// the player, actors of every marker colour, a guild flag, the path and the
// labels, and markers on and past the edges of the 200 x 200 marker
// surface. Compared (at half size) with pictures checked by eye once and
// kept beside this test; ORV_UPDATE_SCREENSHOTS=1 writes them again.
namespace mini_map_gl_screenshot_test {

constexpr int kW = 400, kH = 240;
using Picture = plat::image::Picture;

TActor& AddActor(int X, int Y, uint8_t Race, const std::string& Name = {}) {
  auto a = std::make_unique<TActor>();
  a->X = X;
  a->Y = Y;
  a->Race = Race;
  a->Name = Name;
  PlayScene->Actors.push_back(std::move(a));
  return *PlayScene->Actors.back();
}

class MiniMapGlScreenshot : public ::testing::Test {
 protected:
  ~MiniMapGlScreenshot() override {
    PlayerActor = nullptr;
    PlayScene.reset();
    PathFinder.reset();
    MapDescs.clear();
    ResetBarState();
    ResetWorldValues();
  }

  // One frame of the form with the map in `size`, read back.
  Picture Shoot(int size) {
    Picture shot;
    TDWinManager manager("none.uic");
    TFrmDlg form(nullptr);
    form.FormCreate();
    PlaceWithoutLogoAndBar(form);
    TMiniMapWindow& map = form.AddFamily(std::make_unique<TMiniMapWindow>(form));
    MiniMapShown = true;
    MiniMapSize = size;
    map.ApplyLayout();
    map.DWMiniMap->SetVisible(true);
    map.DWBotMiniMap->SetVisible(true);
    map.MiniMapBlinkTick = plat::clock::GetTickCount();  // the player's marker shows
    map.MiniMapHoverX = 30;
    map.MiniMapHoverY = 20;  // labels show while a cell is hovered
    for (int pass = 0; pass < 2; ++pass) EXPECT_TRUE(screen.Paint(manager));
    shot = screen.screen.ReadBack();
    marks = map.MiniMapMarks;
    painted = MiniMapView;
    return shot;
  }

  bool Marked(int X, int Y) const {
    uint32_t c = 0;
    return marks.At(X, Y, c);
  }

  plat::clock::ManualClock clock{5000};
  plat::app::Application app;
  TempFolder folder;
  test_support::GlWindowsScreen screen;
  TMiniMapMarks marks;
  uint8_t painted = 0;
};

TEST_F(MiniMapGlScreenshot, DemoVillageSmallAndLargeWithMarkersOnAndPastTheEdges) {
  std::string problem;
  ASSERT_TRUE(test_support::BuildDemoWorld(folder.path(), nullptr, &problem)) << problem;
  ASSERT_TRUE(screen.Start(kW, kH, folder.path(), &problem)) << problem;
  InitEffectTables(screen.screen.canvas.get(), kW, kH);
  LoadMapDescs();
  MapTitle = "DEMO1";  // map names compare without case
  MiniMapIndex = 1;
  AreaState = 2;
  PlayScene = std::make_unique<TPlayScene>();
  PathFinder = std::make_unique<TTarselMap>();

  // The player near the top edge; around it the elder, a chicken, a player,
  // a guild flag and a monster on the top row (its marker cut by the edge).
  TActor& me = AddActor(20, 1, 0, "勇士");
  PlayerActor = &me;
  AddActor(24, 8, 50, "村长");
  AddActor(16, 6, 19, "鸡");
  AddActor(12, 3, 0, "路人");
  AddActor(27, 4, 103, "龙门");
  AddActor(14, 0, 19, "蛇");
  // The path: every odd cell is drawn; the last ones lie past the map.
  PathFinder->Path = {{20, 1}, {22, 3}, {23, 4}, {24, 5}, {25, 6}, {47, 47}, {48, 47}, {100, 130}, {61, 61}, {90, 1}};

  const Picture small = Shoot(1);
  EXPECT_EQ(painted, 1);
  // The player's 3 x 3 block at view pixel (30, 1): its top row falls on the
  // surface's top edge, the row above is cut away.
  EXPECT_TRUE(Marked(29, 0) && Marked(31, 2));
  // The monster on row 0 at view x 21: only the rows 0 and 1 of its block.
  EXPECT_TRUE(Marked(20, 0) && Marked(22, 1));
  EXPECT_FALSE(Marked(199, 199));

  const Picture large = Shoot(2);
  EXPECT_EQ(painted, 2);
  // Large view: x = ceil(295 / 120 x X), y = ceil(198 / 120 x Y). The path
  // cell (100, 130) lands at (246, 215), past both edges, and (90, 1) at
  // (222, 2), past the right one: both are dropped, nothing wraps onto the
  // next row.
  EXPECT_TRUE(Marked(116, 78));  // cell (47, 47)
  EXPECT_FALSE(Marked(22, 3));
  EXPECT_TRUE(Marked(50, 2));    // the player at (20, 1)
  for (int y = 0; y < TMiniMapMarks::kSize; ++y) EXPECT_FALSE(Marked(0, y)) << y;
  screen.Stop();
  FreeEffectTextures();

  const auto kept = std::filesystem::path(ORV_TEST_SOURCE_DIR) / "data";
  EXPECT_EQ(test_support::CompareWithKept(test_support::Reduced(small, kW - 140, 0, 140, 160, 1), small,
                                          kept / "mini_map_small.bmp", {16, 2}),
            "");
  EXPECT_EQ(test_support::CompareWithKept(test_support::Reduced(large, kW - 220, 0, 220, 240, 1), large,
                                          kept / "mini_map_large.bmp", {16, 2}),
            "");
}

}  // namespace mini_map_gl_screenshot_test
