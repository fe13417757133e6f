// The real main window on the demo map, fed the window system's mouse
// events: one click sends one request.

#include <SDL2/SDL.h>

#include <string>

#include "client/main/client_idents.h"
#include "client/world/play_scene.h"
#include "platform/clock/clock.h"
#include "tests/client/main/demo_gate_fixture.h"
#include "tests/platform/app_events.h"

using namespace main_test;

namespace {

class OneClickGateTest : public DemoGateWindowTest {
 protected:
  void RunFor(uint32_t Ms) {
    const uint32_t start = plat::clock::GetTickCount();
    Pump([&] { return plat::clock::GetTickCount() - start >= Ms; });
  }
  // A left click on the cell, the button held `HoldMs`.
  void ClickCell(TfrmMain& m, int X, int Y, uint32_t HoldMs) {
    int sx = 0, sy = 0;
    PlayScene->CellToScreen(X, Y, sx, sy);
    app_test::Motion(m.Window(), sx, sy);
    app_test::Button(m.Window(), SDL_BUTTON_LEFT, true, sx, sy);
    RunFor(HoldMs);
    app_test::Button(m.Window(), SDL_BUTTON_LEFT, false, sx, sy);
    RunFor(1000);
  }
  // The requests of `Ident` the gate got: a marker request is sent behind
  // whatever the client sent so far, and waited for.
  size_t Sent(TfrmMain& m, uint16_t Ident) {
    m.SendDefMsg(kMarker, 0, 0, 0, 0);
    ++markers;
    EXPECT_TRUE(Pump([&] { return Got(kMarker).size() == markers; }));
    return Got(Ident).size();
  }

  static constexpr uint16_t kMarker = 9999;
  size_t markers = 0;
};

// A click on the player's own cell and one on the elder, each pressed
// briefly and held past the time a held press repeats.
TEST_F(OneClickGateTest, OneClickSendsOneRequestHoweverLongItIsHeld) {
  using namespace test_support::demo;
  constexpr int kX = 24, kY = 20;
  TfrmMain& m = InGameAt(kX, kY);
  PlayScene->SendMsg(10, kNpcId, kX, kY - 2, 4, 0, 0, TFeature{1, 50, 0}, "村长/250");
  const struct {
    const char* name;
    int x, y;
    uint16_t ident;
  } cases[] = {{"own cell", kX, kY, CS_PICKUP}, {"the elder", kX, kY - 2, CS_NPC_CLICK}};
  for (const auto& c : cases) {
    for (uint32_t hold : {150u, 600u}) {
      SCOPED_TRACE(std::string(c.name) + ", held " + std::to_string(hold) + " ms");
      ASSERT_TRUE(PumpUntil(app, clock, [&] { return m.CanActNow() && m.CanSendAction(); },
                            {.limitMs = 60000, .stepMs = 10}));
      const size_t before = Sent(m, c.ident);
      ClickCell(m, c.x, c.y, hold);
      EXPECT_EQ(Sent(m, c.ident), before + 1);
    }
  }
}

}  // namespace
