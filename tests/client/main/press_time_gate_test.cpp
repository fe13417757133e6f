// The real main window on the demo map, fed the mouse's events as X gives
// them, each stamped with the time it was made: a press made before a window
// came up under it leaves the window alone, however late it is read.

#include <SDL2/SDL.h>

#include "client/main/client_idents.h"
#include "client/widgets/d_control.h"
#include "client/windows/frm_dlg.h"
#include "platform/clock/clock.h"
#include "tests/client/main/demo_gate_fixture.h"
#include "tests/platform/app_events.h"
#include "tests/support/x_input_events.h"

using namespace main_test;

namespace {

class PressTimeGateTest : public DemoGateWindowTest {
 protected:
  void RunFor(uint32_t Ms) {
    const uint32_t start = plat::clock::GetTickCount();
    Pump([&] { return plat::clock::GetTickCount() - start >= Ms; });
  }
  // The X server's stamp of the tick T: its clock runs kServerAhead ahead.
  static uint32_t Stamp(uint32_t T) { return T + kServerAhead; }
  // A move made now and read at once: the client learns the server's clock.
  void MoveNow(TfrmMain& m, int X, int Y) {
    xtest::PushRawMotion(Stamp(plat::clock::GetTickCount()));
    app_test::Motion(m.Window(), X, Y);
    app.ProcessMessages();
  }
  // A click made at `Made`, held 80 ms (released by now), read now.
  void ClickMadeAt(TfrmMain& m, int X, int Y, uint32_t Made) {
    xtest::PushRawButton(true, Stamp(Made));
    app_test::Button(m.Window(), SDL_BUTTON_LEFT, true, X, Y);
    xtest::PushRawButton(false, Stamp(Made + 80));
    app_test::Button(m.Window(), SDL_BUTTON_LEFT, false, X, Y);
  }

  static constexpr uint32_t kServerAhead = 900000;
};

// The player clicks where the bag is not yet shown; a loaded client reads
// the click after the bag came up and was drawn there: its close button
// stays unpressed, and the click walks nowhere either. A click made once
// the bag was drawn closes it.
TEST_F(PressTimeGateTest, AClickMadeBeforeAWindowWasDrawnLeavesItAlone) {
  TfrmMain& m = InGameAt(test_support::demo::kStartX, test_support::demo::kStartY);
  TDControl* bag = FrmDlg->FindControl("DItemBag");
  TDControl* close = FrmDlg->FindControl("DCloseBag");
  ASSERT_TRUE(bag && close);
  for (const bool madeBefore : {true, false}) {
    SCOPED_TRACE(madeBefore ? "made before the bag was drawn" : "made after");
    bag->SetVisible(false);
    RunFor(100);
    const int x = close->ParentToScreenX(close->GLeft) + close->GWidth / 2;
    const int y = close->ParentToScreenY(close->GTop) + close->GHeight / 2;
    MoveNow(m, x, y);
    const uint32_t clicked = plat::clock::GetTickCount();
    RunFor(20);
    bag->SetVisible(true);
    RunFor(200);  // drawn in the first 30 ms
    const size_t steps = Got(CS_WALK).size() + Got(CS_RUN).size();
    ClickMadeAt(m, x, y, madeBefore ? clicked : plat::clock::GetTickCount() - 90);
    RunFor(300);
    EXPECT_EQ(bag->Visible, madeBefore) << "the bag";
    EXPECT_EQ(Got(CS_WALK).size() + Got(CS_RUN).size(), steps) << "a step";
  }
}

// A short click read in a slow pass, with a move made while it was held: it
// is held from its press to its release by their own times, 150 ms, and the
// move does not repeat it toward where the pointer went. The step waits for
// the last step's answer.
TEST_F(PressTimeGateTest, AShortClickReadLateDoesNotRepeatOnItsMove) {
  using test_support::demo::kStartX, test_support::demo::kStartY;
  TfrmMain& m = InGameAt(kStartX, kStartY);
  ASSERT_TRUE(PumpUntil(app, clock, [&] { return m.CanActNow() && m.CanSendAction(); },
                        {.limitMs = 60000, .stepMs = 10}));
  int eastX = 0, eastY = 0, southX = 0, southY = 0;
  PlayScene->CellToScreen(kStartX + 2, kStartY, eastX, eastY);
  PlayScene->CellToScreen(kStartX, kStartY + 2, southX, southY);
  MoveNow(m, eastX, eastY);
  m.ActionLocked = true;
  m.LastActionTick = plat::clock::GetTickCount();
  const uint32_t pressed = plat::clock::GetTickCount();
  xtest::PushRawButton(true, Stamp(pressed));
  app_test::Button(m.Window(), SDL_BUTTON_LEFT, true, eastX, eastY);
  app.ProcessMessages();
  clock.Advance(400);  // the client busy: the move and the release wait
  xtest::PushRawMotion(Stamp(pressed + 100));
  app_test::Motion(m.Window(), southX, southY, SDL_BUTTON_LMASK);
  xtest::PushRawButton(false, Stamp(pressed + 150));
  app_test::Button(m.Window(), SDL_BUTTON_LEFT, false, southX, southY);
  app.ProcessMessages();
  m.ActionLocked = false;  // the answer
  ASSERT_TRUE(Pump([&] { return !Got(CS_WALK).empty(); }));
  EXPECT_EQ(Got(CS_WALK).back().header.Recog, kStartY << 16 | (kStartX + 1)) << "a step east";
}

}  // namespace
