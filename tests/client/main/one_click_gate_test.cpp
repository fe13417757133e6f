// The real main window on the demo map, fed the window system's mouse
// events: one click sends one request.

#include <SDL2/SDL.h>

#include <string>

#include "client/main/client_idents.h"
#include "client/main/server_idents.h"
#include "client/world/actor.h"
#include "client/world/play_scene.h"
#include "platform/clock/clock.h"
#include "tests/client/main/demo_gate_fixture.h"
#include "tests/platform/app_events.h"
#include "tests/support/gate_actor_messages.h"

using namespace main_test;

namespace {

class OneClickGateTest : public DemoGateWindowTest {
 protected:
  void RunFor(uint32_t Ms) {
    const uint32_t start = plat::clock::GetTickCount();
    Pump([&] { return plat::clock::GetTickCount() - start >= Ms; });
  }
  // A click of `Button` on the cell, held `HoldMs`, with Ctrl down when told.
  void ClickCell(TfrmMain& m, int X, int Y, uint32_t HoldMs, uint8_t Button = SDL_BUTTON_LEFT, bool Ctrl = false) {
    int sx = 0, sy = 0;
    PlayScene->CellToScreen(X, Y, sx, sy);
    if (Ctrl) app_test::Key(m.Window(), SDLK_LCTRL, KMOD_LCTRL);
    app_test::Motion(m.Window(), sx, sy);
    app_test::Button(m.Window(), Button, true, sx, sy);
    RunFor(HoldMs);
    app_test::Button(m.Window(), Button, false, sx, sy);
    if (Ctrl) app_test::Key(m.Window(), SDLK_LCTRL, KMOD_NONE, false);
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

// A click on each one-off target, pressed briefly and held past the time a
// held press repeats: the player's own cell, the elder, a race-150 actor
// with its flag, a stall owner and (right button with Ctrl) a look at a
// player. The actors come as the server shows them.
TEST_F(OneClickGateTest, OneClickSendsOneRequestHoweverLongItIsHeld) {
  using namespace test_support;
  using namespace test_support::demo;
  constexpr int kX = 24, kY = 20;
  constexpr int32_t kRace150 = 880001, kStall = 880002, kOther = 880003;
  TfrmMain& m = InGameAt(kX, kY);
  PlayScene->SendMsg(10, kNpcId, kX, kY - 2, 4, 0, 0, TFeature{1, 50, 0}, "村长/250");
  Feature flagged = MakeFeature(150, 0, 0, 0, 0);
  flagged.Extra = 1;
  ASSERT_TRUE(gate.Push(Gate::Login, {ActorAppears(kRace150, kX + 2, kY, 4, flagged, "守卫/255"),
                                     ActorAppears(kStall, kX - 2, kY, 4, MakeFeature(0, 0, 0, 0, 0), "摊主/255"),
                                     TextMsg(SC_STALL_TEXT, "好货", kStall),
                                     ActorAppears(kOther, kX + 3, kY + 2, 4, MakeFeature(0, 0, 0, 0, 0), "路人/255")}));
  ASSERT_TRUE(Pump([&] {
    const TActor* stall = PlayScene->FindActor(kStall);
    return PlayScene->FindActor(kRace150) && PlayScene->FindActor(kOther) && stall && !stall->StallName.empty();
  }));
  const struct {
    const char* name;
    int x, y;
    uint16_t ident;
    uint8_t button;
    bool ctrl;
  } cases[] = {{"own cell", kX, kY, CS_PICKUP, SDL_BUTTON_LEFT, false},
               {"the elder", kX, kY - 2, CS_NPC_CLICK, SDL_BUTTON_LEFT, false},
               {"a race-150 actor with its flag", kX + 2, kY, CS_CLICK_RACE150, SDL_BUTTON_LEFT, false},
               {"a stall owner", kX - 2, kY, CS_VIEW_STALL, SDL_BUTTON_LEFT, false},
               {"a Ctrl look at a player", kX + 3, kY + 2, CS_VIEW_PLAYER, SDL_BUTTON_RIGHT, true}};
  for (const auto& c : cases) {
    for (uint32_t hold : {150u, 600u}) {
      SCOPED_TRACE(std::string(c.name) + ", held " + std::to_string(hold) + " ms");
      ASSERT_TRUE(PumpUntil(app, clock, [&] { return m.CanActNow() && m.CanSendAction(); },
                            {.limitMs = 60000, .stepMs = 10}));
      const size_t before = Sent(m, c.ident);
      ClickCell(m, c.x, c.y, hold, c.button, c.ctrl);
      EXPECT_EQ(Sent(m, c.ident), before + 1);
    }
  }
}

}  // namespace
