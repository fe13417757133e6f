// The main window's side of the world, player and item messages: the
// overlay's message queues, the caption and the assistant's switches.

#include <gtest/gtest.h>

#include "client/main/main_dispatch_host.h"
#include "client/scenes/draw_screen.h"
#include "client/state/assistant_options.h"
#include "client/world/actor.h"
#include "tests/client/main/dispatch_fake_host.h"
#include "tests/client/main/main_fixture.h"

namespace {

class MainWorldHostTest : public main_test::MainWindowTest {
 protected:
  ~MainWorldHostTest() override {
    PlayerActor = nullptr;
    DrawScreen.reset();
    ResetAssistantOptions();
  }
  // The message through the window's own intake and dispatcher.
  void Send(TfrmMain& m, uint16_t ident, int32_t recog = 0, uint16_t param = 0, uint16_t tag = 0) {
    m.ServerIntake->Dispatcher.DecodeMessagePacket(Packet(ident, recog, param, tag));
  }
  TActor me;
};

TEST_F(MainWorldHostTest, ScreenMessagesTheCaptionAndTheAssistantSwitchesReachTheirOwners) {
  TfrmMain& m = MakeWithServices();
  DrawScreen = std::make_unique<TDrawScreen>();
  PlayerActor = &me;
  Send(m, SC_NEW_LEVEL, 0, 5);
  EXPECT_TRUE(Logged("AddSystemMessage 升级!"));
  EXPECT_EQ(uint16_t{me.Stats.Level}, 5);
  // Experience gains go to the left-side queue; the assistant's filter hides small ones.
  DCheckVyrExpFiltrate = true;
  Send(m, SC_EXP_GAIN, 0, 2000);
  EXPECT_TRUE(DrawScreen->LeftLines.empty());
  Send(m, SC_EXP_GAIN, 0, 2001);
  ASSERT_EQ(DrawScreen->LeftLines.size(), 1u);
  EXPECT_EQ(DrawScreen->LeftLines[0].Text, "经验值 +2001");
  EXPECT_EQ(DrawScreen->LeftLines[0].LifeMs, 3000);

  IWorldMsgHost& w = m.ServerIntake->Host.WorldMsgs();
  w.SetCaption("引擎 一区 me 1.0", "me");
  EXPECT_EQ(m.Window().Caption(), "引擎 一区 me 1.0");
  // A switch to full screen and back keeps it.
  m.SetFullScreen(!FullScreenMode);
  m.SetFullScreen(!FullScreenMode);
  EXPECT_EQ(m.Window().Caption(), "引擎 一区 me 1.0");
  EXPECT_FALSE(w.HeroShieldOn() || w.HeroHalfMoonOn());
  DCheckVyrHeroShield = DHalfamonth = true;
  EXPECT_TRUE(w.HeroShieldOn() && w.HeroHalfMoonOn());
  EXPECT_FALSE(w.UiImageExists(100));  // no ui library
}

}  // namespace
