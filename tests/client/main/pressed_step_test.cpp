// The step a press on free ground asks for: it outlives a quick release until
// the player may step, for about a second and no longer, and whatever the
// player does next drops it.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "client/widgets/d_button.h"
#include "client/widgets/d_win_manager.h"
#include "client/widgets/d_window.h"
#include "tests/client/main/input_fixture.h"

using namespace input_test;
using namespace plat::app;

namespace {

class PressedStepTest : public InputTest {
 protected:
  // A press on the cell and its release at once, before any frame.
  static void QuickClick(TfrmMain& m, int CX, int CY, MouseButton Button = mbLeft) {
    const auto [x, y] = CellPoint(CX, CY);
    m.FormMouseDown(Button, Button == mbLeft ? ssLeft : ssRight, x, y);
    m.FormMouseUp(Button, 0, x, y);
  }
  // The last step's answer is out: the player may not step.
  void AnswerOut(TfrmMain& m) {
    m.ActionLocked = true;
    m.LastActionTick = plat::clock::GetTickCount();
  }
  // The answer comes; the next frame.
  static std::vector<int> AnsweredThenFrame(TfrmMain& m) {
    m.ActionLocked = false;
    m.ProcessPlayerAction();
    std::vector<int> queued = Queued();
    PlayerActor->DropClientMsgs();
    return queued;
  }
};

// Released before a frame took it, the step of either button goes: the left
// walks, the right runs.
TEST_F(PressedStepTest, AQuickClickOnFreeGroundStepsWithEitherButton) {
  TfrmMain& m = InGame();
  for (const auto& [button, ident] : {std::pair{mbLeft, CS_WALK}, std::pair{mbRight, CS_RUN}}) {
    SCOPED_TRACE(ident);
    QuickClick(m, 23, 22, button);
    m.ProcessPlayerAction();
    EXPECT_EQ(Queued(), std::vector<int>{ident});
    PlayerActor->DropClientMsgs();
  }
}

// While the player may not step the step waits, for a second at most: an
// answer lost for longer does not send it seconds after its press.
TEST_F(PressedStepTest, APressedStepWaitsForThePlayerASecondAtMost) {
  TfrmMain& m = InGame();
  for (const auto& [waitMs, steps] : {std::pair{900u, true}, std::pair{1100u, false}}) {
    SCOPED_TRACE(waitMs);
    clock.Advance(2000);
    AnswerOut(m);
    QuickClick(m, 23, 22);
    for (uint32_t t = 0; t < waitMs; t += 100) {
      clock.Advance(100);
      m.ProcessPlayerAction();
    }
    EXPECT_EQ(AnsweredThenFrame(m), steps ? std::vector<int>{CS_WALK} : std::vector<int>{});
  }
}

// A key, a press on a window or another action while the step waits drops
// it; a modifier key alone does not.
TEST_F(PressedStepTest, WhatThePlayerDoesNextDropsTheWaitingStep) {
  TfrmMain& m = InGame();
  TDWindow background, window;
  background.Background = true;
  background.GWidth = 1024, background.GHeight = 768;
  m.WinManager->ClearWindows();
  m.WinManager->RegisterWindow(&background, true);
  window.SetDParent(&background);
  window.GLeft = 10, window.GTop = 10, window.GWidth = 100, window.GHeight = 100;
  window.Visible = true;
  TDButton button;
  button.SetDParent(&window);
  button.GLeft = 10, button.GTop = 10, button.GWidth = 40, button.GHeight = 40;
  button.Visible = true;
  int clicks = 0;
  button.OnClick = [&](TDControl*, int, int) { ++clicks; };
  auto self = std::make_unique<TSkillEntry>();
  self->MagicId = 31;
  self->HotKey = '1';
  SetSkillCastValues(*self, 0, 0, 0, 0);
  const TSkillEntry* magic = self.get();
  MagicList.push_back(std::move(self));

  // A key as the window system hands it on.
  auto key = [&](uint16_t Key) { m.Window().OnKeyDown(Key, 0); };
  const struct {
    const char* name;
    std::function<void()> next;
    bool steps;
  } cases[] = {
      {"nothing", [] {}, true},
      {"Ctrl alone", [&] { key(VK_CONTROL); }, true},
      {"F9, the bag's key", [&] { key(VK_F1 + 8); }, false},
      {"a click on a window's button",
       [&] {
         m.FormMouseDown(mbLeft, ssLeft, 40, 40);
         m.FormClick(40, 40);
         m.FormMouseUp(mbLeft, 0, 40, 40);
         EXPECT_EQ(clicks, 1);
         clicks = 0;
       },
       false},
      {"a cast", [&] { m.UseMagic(0, 0, magic); }, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    clock.Advance(2000);
    AnswerOut(m);
    QuickClick(m, 23, 22);
    clock.Advance(100);
    m.ProcessPlayerAction();
    c.next();
    EXPECT_EQ(AnsweredThenFrame(m), c.steps ? std::vector<int>{CS_WALK} : std::vector<int>{});
  }
  m.WinManager->ClearWindows();
  MouseCaptureControl = FocusedControl = MouseOverControl = WheelTargetControl = nullptr;
}

// A main window starts with no step or hit stamped: one made after another
// whose player had just stepped looks at a player and walks at once.
TEST_F(PressedStepTest, EachMainWindowStartsTheActionTicksAnew) {
  clock.Advance(60000);
  for (int window = 0; window < 2; ++window) {
    SCOPED_TRACE(window);
    main.reset();
    TfrmMain& m = InGame();
    JoinGame(m);
    TActor* other = Spawn(902 + window, 14, 20, 0, "张三");
    const size_t looks = GameMessages(CS_VIEW_PLAYER).size();
    const auto [px, py] = ActorPoint(other);
    m.FormMouseDown(mbRight, ssRight | ssCtrl, px, py);
    m.FormMouseUp(mbRight, ssCtrl, px, py);
    EXPECT_TRUE(Pump([&] { return GameMessages(CS_VIEW_PLAYER).size() > looks; }, 10000)) << "the look";
    QuickClick(m, 23, 22);
    EXPECT_EQ(MoveTargetX, 23) << "the walk";
    // This window's player steps and tries a hit.
    LastStepTick = LastAttackTryTick = plat::clock::GetTickCount();
    PlayerActor->DropClientMsgs();
  }
}

}  // namespace
