// The real main window with the mini map and the browser window on the demo
// map, connected to the scripted gate: the map key asks the server, its
// answers open and close the map, a click on the map walks there, a press on
// it lets the game follow the mouse while it is held.

#include <string_view>

#include "client/engine/play_sound_thread.h"
#include "client/main/client_idents.h"
#include "client/main/main_services_dialogs.h"
#include "client/main/main_services_input.h"
#include "client/main/main_services_overlay.h"
#include "client/main/main_services_world.h"
#include "client/main/action_pipeline.h"
#include "client/main/mouse_input.h"
#include "client/main/scene_overlay.h"
#include "client/main/server_idents.h"
#include "client/main/walk_to.h"
#include "client/scenes/draw_screen.h"
#include "client/scenes/login_scene.h"
#include "client/state/client_globals.h"
#include "client/state/screen_globals.h"
#include "client/state/world_values.h"
#include "client/widgets/d_control.h"
#include "client/windows/bar_state.h"
#include "client/windows/features/browser_window.h"
#include "client/windows/features/mini_map_window.h"
#include "client/windows/frm_dlg.h"
#include "client/world/auto_play.h"
#include "client/world/path_finder.h"
#include "client/world/play_scene.h"
#include "platform/process/process.h"
#include "tests/client/main/demo_gate_fixture.h"
#include "tests/client/main/main_fixture.h"
#include "tests/support/demo_world.h"
#include "tests/support/gate_server.h"

using namespace main_test;
using test_support::Gate;
using test_support::HeaderMsg;

namespace {

class MiniMapGateTest : public DemoGateWindowTest {
 protected:
  TfrmMain& InGame() { return InGameAt(test_support::demo::kStartX, test_support::demo::kStartY); }


  TMiniMapWindow& Map() { return *MiniMapWindow(); }

};

TEST_F(MiniMapGateTest, TheRealWindowSetsTheMapsWalkAndTheBrowsersStarter) {
  InGame();
  ASSERT_NE(MiniMapWindow(), nullptr);
  EXPECT_TRUE(static_cast<bool>(Map().WalkTo));
  ASSERT_NE(frmBrowser, nullptr);
  using Starter = bool (*)(std::string_view, std::function<void(bool)>);
  const Starter* starter = frmBrowser->StartBrowser.target<Starter>();
  ASSERT_NE(starter, nullptr);
  EXPECT_EQ(*starter, &plat::process::OpenUrl);
  EXPECT_EQ(FrmDlg->FindControl("DWBotMiniMap"), Map().DWBotMiniMap.get());
  EXPECT_TRUE(Map().DWBotMiniMap->Visible);  // shown with the bottom bar
  // Leaving the game hides the map and its frame.
  Map().DWMiniMap->SetVisible(true);
  realDialogs.CloseGameWindows();
  EXPECT_FALSE(Map().DWMiniMap->Visible);
  EXPECT_FALSE(Map().DWBotMiniMap->Visible);
}

TEST_F(MiniMapGateTest, TheKeyAsksTheServerWhoseAnswersOpenAndCloseTheMap) {
  TfrmMain& m = InGame();
  const int W = GameScreenWidth;
  uint16_t tab = 9;
  m.FormKeyDown(tab, 0);
  ASSERT_TRUE(Pump([&] { return !Got(CS_MINIMAP).empty(); }));
  const auto asked = Got(CS_MINIMAP);
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_EQ(asked[0].header.Recog, 0);
  EXPECT_EQ(asked[0].header.Param, 0);
  EXPECT_EQ(asked[0].header.Tag, 0);
  EXPECT_EQ(asked[0].header.Series, 0);
  EXPECT_EQ(asked[0].body, "");
  EXPECT_FALSE(Map().DWMiniMap->Visible);

  ASSERT_TRUE(gate.Push(Gate::Login, {HeaderMsg(SC_MINIMAP_OK, 0, 2)}));
  ASSERT_TRUE(Pump([&] { return Map().DWMiniMap->Visible; }));
  EXPECT_EQ(MiniMapIndex, 1);
  EXPECT_EQ(Map().DWMiniMap->GLeft, W - 125);
  m.FormKeyDown(tab, 0);  // large
  EXPECT_EQ(Map().DWMiniMap->GLeft, W - 205);
  EXPECT_EQ(Map().DWMiniMap->GHeight, 227);
  EXPECT_EQ(Got(CS_MINIMAP).size(), 1u);

  // The server has no map: the map goes, the line tells why.
  ASSERT_TRUE(gate.Push(Gate::Login, {HeaderMsg(SC_MINIMAP_NONE)}));
  ASSERT_TRUE(Pump([&] { return !Map().DWMiniMap->Visible; }));
  EXPECT_FALSE(MiniMapShown);
  EXPECT_EQ(MiniMapSize, 0);
  ASSERT_FALSE(DrawScreen->ChatLines.empty());
  EXPECT_EQ(DrawScreen->ChatLines.back().Text, "没有可用的地图.");
  // The answer ended the button's wait: the key asks again right after it.
  clock.Advance(1);
  m.FormKeyDown(tab, 0);
  EXPECT_TRUE(Pump([&] { return Got(CS_MINIMAP).size() == 2; }));
}

TEST_F(MiniMapGateTest, AClickOnTheMapWalksToTheHoveredCellAndAHeldPressFollowsTheMouse) {
  TfrmMain& m = InGame();
  const int W = GameScreenWidth;
  uint16_t tab = 9;
  m.FormKeyDown(tab, 0);
  ASSERT_TRUE(gate.Push(Gate::Login, {HeaderMsg(SC_MINIMAP_OK, 0, 2)}));
  ASSERT_TRUE(Pump([&] { return Map().DWMiniMap->Visible; }));

  // The player at (20, 20) is pixel (30, 20) of the village's picture, so the
  // small view starts at the picture's corner: pixel (45, 22) is cell (30, 22).
  const int x = W - 125 + 45, y = 27 + 22;
  m.FormMouseMove(0, x, y);
  EXPECT_EQ(Map().MiniMapHoverX, 30);
  EXPECT_EQ(Map().MiniMapHoverY, 22);
  PickupItemIndex = 4;
  const int cellX = MouseCellX, cellY = MouseCellY;
  m.FormMouseDown(plat::app::mbLeft, plat::app::ssLeft, x, y);
  ASSERT_FALSE(DrawScreen->ChatLines.empty());
  EXPECT_EQ(PickupItemIndex, -1);
  EXPECT_EQ(PathFinder->WalkTargetX, 30);
  EXPECT_EQ(PathFinder->WalkTargetY, 22);
  EXPECT_EQ(DrawScreen->ChatLines.back().Text, "自动移动至坐标(30:22)，点击鼠标任意键停止...");

  // While the press is held the game follows the mouse over the map too.
  EXPECT_TRUE(input.MiniMapDragging());
  m.FormMouseMove(plat::app::ssLeft, x + 6, y + 3);
  EXPECT_NE(std::make_pair(MouseCellX, MouseCellY), std::make_pair(cellX, cellY));
  m.FormMouseUp(plat::app::mbLeft, 0, x + 6, y + 3);
  EXPECT_FALSE(input.MiniMapDragging());
  const int heldX = MouseCellX, heldY = MouseCellY;
  m.FormMouseMove(0, x, y);  // taken by the map alone
  EXPECT_EQ(std::make_pair(MouseCellX, MouseCellY), std::make_pair(heldX, heldY));
  // Off the map the hovered cell (with it the labels and the cell's text)
  // goes; it goes too when the game is left with the mouse on the map.
  EXPECT_EQ(Map().MiniMapHoverX, 30);
  m.FormMouseMove(0, W / 2, 300);
  EXPECT_EQ(std::make_pair(Map().MiniMapHoverX, Map().MiniMapHoverY), std::make_pair(0, 0));
  m.FormMouseMove(0, x, y);
  EXPECT_EQ(Map().MiniMapHoverY, 22);

  // The walk's first step reaches the gate: one step east, onto (21, 20).
  ASSERT_TRUE(Pump([&] { return !Got(CS_WALK).empty(); }));
  const auto step = Got(CS_WALK)[0];
  EXPECT_EQ(step.header.Recog, (20 << 16) | 21);
  EXPECT_EQ(step.header.Param, 0);
  EXPECT_EQ(step.header.Tag, 2);
  EXPECT_EQ(step.header.Series, 0);
  EXPECT_EQ(step.body, "");
  EXPECT_TRUE(Got(CS_RUN).empty());

  // A right press only makes the map half transparent: the game behind it
  // gets no run target.
  EXPECT_FALSE(Map().MiniMapTranslucent);
  ASSERT_EQ(MoveTargetX, -1);
  m.FormMouseDown(plat::app::mbRight, plat::app::ssRight, x, y);
  EXPECT_TRUE(Map().MiniMapTranslucent);
  EXPECT_EQ(MoveTargetX, -1);
  m.FormMouseUp(plat::app::mbRight, 0, x, y);
  realDialogs.CloseGameWindows();
  EXPECT_EQ(std::make_pair(Map().MiniMapHoverX, Map().MiniMapHoverY), std::make_pair(0, 0));
}

TEST_F(MiniMapGateTest, LeavingTheGameWithTheMouseOnTheMapForgetsTheHoveredCell) {
  TfrmMain& m = InGame();
  uint16_t tab = 9;
  m.FormKeyDown(tab, 0);
  ASSERT_TRUE(gate.Push(Gate::Login, {HeaderMsg(SC_MINIMAP_OK, 0, 2)}));
  ASSERT_TRUE(Pump([&] { return Map().DWMiniMap->Visible; }));
  m.FormMouseMove(0, GameScreenWidth - 125 + 45, 27 + 22);
  ASSERT_EQ(std::make_pair(Map().MiniMapHoverX, Map().MiniMapHoverY), std::make_pair(30, 22));
  realDialogs.CloseGameWindows();
  EXPECT_EQ(std::make_pair(Map().MiniMapHoverX, Map().MiniMapHoverY), std::make_pair(0, 0));
}

}  // namespace
