// The real main window on the demo map, fed the window system's mouse events:
// a press that drops the held item or closes a pop-up list walks nowhere, not
// while it is held (the mouse timer repeating it) nor when it is released; a
// press on free ground steps however soon it is released.

#include <SDL2/SDL.h>

#include <functional>

#include "client/main/action_pipeline.h"
#include "client/main/client_idents.h"
#include "client/state/client_globals.h"
#include "client/windows/frm_dlg.h"
#include "client/world/play_scene.h"
#include "platform/clock/clock.h"
#include "tests/client/main/demo_gate_fixture.h"
#include "tests/platform/app_events.h"
#include "tests/support/gate_script.h"

using namespace main_test;

namespace {

class MapPressGateTest : public DemoGateWindowTest {
 protected:
  ~MapPressGateTest() override {
    HoldingItem = false;
    HeldItemSource = -1;
    HeldItem = TGameItem{};
  }

  // The screen point of a free cell south-east of the player.
  static std::pair<int, int> GroundPoint() {
    int x = 0, y = 0;
    PlayScene->CellToScreen(test_support::demo::kStartX + 2, test_support::demo::kStartY + 2, x, y);
    return {x, y};
  }
  // Runs the program while the manual clock moves Ms on.
  void RunFor(uint32_t Ms) {
    const uint32_t start = plat::clock::GetTickCount();
    Pump([&] { return plat::clock::GetTickCount() - start >= Ms; });
  }
  // The steps the gate got: a marker request is sent behind whatever the
  // client sent so far, and waited for.
  size_t StepsSent(TfrmMain& m) {
    m.SendDefMsg(kMarker, 0, 0, 0, 0);
    ++markers;
    EXPECT_TRUE(Pump([&] { return Got(kMarker).size() == markers; }));
    return Got(CS_WALK).size() + Got(CS_RUN).size();
  }

  static constexpr uint16_t kMarker = 9999;
  size_t markers = 0;
};

TEST_F(MapPressGateTest, APressThatDropsTheHeldItemOrClosesAListWalksNowhereWhileHeld) {
  TfrmMain& m = InGameAt(test_support::demo::kStartX, test_support::demo::kStartY);
  TDControl* list = FrmDlg->FindControl("DPainting");
  ASSERT_NE(list, nullptr);
  const auto [x, y] = GroundPoint();
  struct Case {
    const char* name;
    std::function<void()> before;
    std::function<bool()> used;  // the press did its work
    bool walks;
  };
  const Case cases[] = {
      {"a press on the ground", [] {}, [] { return true; }, true},
      {"the held item is dropped",
       [] {
         HoldingItem = true;
         HeldItemSource = 6;
         HeldItem.Def.Name.Assign("木剑");
         HeldItem.MakeIndex = 7301;
       },
       [&] { return !Got(CS_DROP_ITEM).empty(); }, false},
      {"the quick-command list is closed", [&] { list->SetVisible(true); }, [&] { return !list->Visible; }, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The steps of the case before end first: the clock goes on in larger
    // steps, so a loaded machine gets there within the limit.
    ASSERT_TRUE(PumpUntil(app, clock, [&] { return m.CanActNow() && m.CanSendAction(); },
                          {.limitMs = 60000, .stepMs = 10}))
        << "the player may step";
    const size_t stepsBefore = StepsSent(m);
    c.before();
    app_test::Button(m.Window(), SDL_BUTTON_LEFT, true, x, y);
    ASSERT_TRUE(Pump([&] { return c.used(); }));
    // Held past the repeat time: the mouse timer's moves repeat the press.
    RunFor(600);
    EXPECT_EQ(StepsSent(m) > stepsBefore, c.walks) << "held";
    app_test::Button(m.Window(), SDL_BUTTON_LEFT, false, x, y);
    RunFor(200);
    EXPECT_EQ(StepsSent(m) > stepsBefore, c.walks) << "released";
  }
}

// A loaded machine reads a press with its release in one pass, and may read
// it while the last step still runs or waits for the server's answer: the
// press steps all the same, once, when the answer comes within the second
// a pressed step waits. (This gate answers no step: the answer is sent here.)
TEST_F(MapPressGateTest, APressOnFreeGroundStepsHoweverSoonItIsReleased) {
  TfrmMain& m = InGameAt(test_support::demo::kStartX, test_support::demo::kStartY);
  ASSERT_TRUE(PumpUntil(app, clock, [&] { return m.CanActNow() && m.CanSendAction(); },
                        {.limitMs = 60000, .stepMs = 10}));
  for (const char* when : {"with the player standing", "while the last step waits for its answer"}) {
    SCOPED_TRACE(when);
    const size_t before = Got(CS_WALK).size() + Got(CS_RUN).size();
    // Two cells east of him (the view may be half a cell into the last step).
    int x = 0, y = 0;
    PlayScene->CellToScreen(PlayerActor->X + 2, PlayerActor->Y, x, y);
    app_test::Button(m.Window(), SDL_BUTTON_LEFT, true, x, y);
    app_test::Button(m.Window(), SDL_BUTTON_LEFT, false, x, y);
    if (before > 0) ASSERT_TRUE(gate.Push(test_support::Gate::Login, {test_support::ActionResult("GOOD")}));
    EXPECT_TRUE(Pump([&] { return Got(CS_WALK).size() + Got(CS_RUN).size() > before; })) << "a step";
    EXPECT_FALSE(m.CanActNow() && m.CanSendAction()) << "the step runs";
  }
  ASSERT_TRUE(gate.Push(test_support::Gate::Login, {test_support::ActionResult("GOOD")}));
  ASSERT_TRUE(PumpUntil(app, clock, [&] { return m.CanActNow() && m.CanSendAction(); },
                        {.limitMs = 60000, .stepMs = 10}));
  RunFor(1000);
  EXPECT_EQ(Got(CS_WALK).size() + Got(CS_RUN).size(), 2u) << "one step a press";
}

}  // namespace
