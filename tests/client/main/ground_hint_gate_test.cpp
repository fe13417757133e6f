// The real main window on the demo map: the names of the ground items under
// the mouse.

#include "client/main/mouse_input.h"
#include "client/scenes/draw_screen.h"
#include "client/state/client_globals.h"
#include "client/world/play_scene.h"
#include "client/world/world_host.h"
#include "tests/client/main/demo_gate_fixture.h"
#include "tests/client/main/main_fixture.h"
#include "tests/support/gate_script.h"

using namespace main_test;

namespace {

class GroundHintGateTest : public DemoGateWindowTest {};

TEST_F(GroundHintGateTest, MovesOverAGroundItemShowItsNameOnce) {
  TfrmMain& m = InGameAt(test_support::demo::kStartX, test_support::demo::kStartY);
  ASSERT_TRUE(Pump([&] { return !GroundItems.empty(); }));
  int x = 0, y = 0;
  PlayScene->CellToScreen(test_support::demo::kItemX, test_support::demo::kItemY, x, y);
  for (int move = 0; move < 3; ++move) m.FormMouseMove(0, x + 10 + move, y + 10);
  EXPECT_EQ(DrawScreen->HintLines, std::vector<std::string>{"金创药"});
}

}  // namespace
