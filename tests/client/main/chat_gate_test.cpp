/*
 * Pushes one batch of chat, box and countdown messages through a gate connection into the main
 * window and checks where they end up. The window must be connected before the push, and the
 * player actor and a running countdown are set up by hand in between. System texts are then looked
 * for in the log, chat lines in the overlay and box texts in the dialogs.
 */
#include "client/main/main_dispatch_host.h"
#include "client/state/client_globals.h"
#include "tests/client/main/dispatch_fake_host.h"
#include "tests/client/main/main_fixture.h"
#include "tests/support/gate_server.h"

using namespace main_test;
using test_support::Gate;
using test_support::RawMsg;
using test_support::TextMsg;

namespace {

// The chat family from the gate server through the window's intake, with
// the player in the game.
class ChatGateTest : public GateWindowTest {
 protected:
  // The test points this global at a fake actor, so it is cleared before another test can see it.
  ~ChatGateTest() override { PlayerActor = nullptr; }
};

TEST_F(ChatGateTest, EachMessageReachesItsBoard) {
  WriteServerSettings(gate.port(Gate::Login));
  TfrmMain& m = MakeWithServices();
  m.FormShow();
  ASSERT_TRUE(Pump([&] { return m.SocketConnected; }));
  ASSERT_TRUE(gate.WaitConnections(Gate::Login, 1));
  PlayerActor = FakePlayerActor();
  overlay.countdown.Active = true;
  ASSERT_TRUE(gate.Push(Gate::Login, {
                                         TextMsg(SC_SYSTEM_MESSAGE, "left", 0, 249, 5, 5),
                                         TextMsg(SC_CHAT_TEXT, "hello", 0, 249),
                                         TextMsg(SC_GUILD_LINE, "guild box", 0, 0, 0, 88),
                                         TextMsg(SC_DOOR_LOCKED, ""),
                                         TextMsg(SC_MESSAGE_BOX, ""),
                                         TextMsg(SC_SHOP_MESSAGE2, "shop"),
                                         RawMsg(SC_CHAT_TEXT_RAW, "raw"),
                                         TextMsg(SC_COUNT_DOWN, "", 42),
                                         TextMsg(SC_SYSTEM_MESSAGE, "countdown %s", 0, 1, 30, 2),
                                     }));
  // Waits for the last message of the batch, so the earlier ones can be checked without further
  // waiting.
  ASSERT_TRUE(Pump([&] { return Logged("SystemMessage 2 countdown %s"); }));
  EXPECT_TRUE(Logged("SystemMessage 5 left"));
  EXPECT_TRUE(Logged("AddSystemMessage 此门被锁定."));
  EXPECT_EQ(overlay.chat, (std::vector<std::string>{"hello", "raw"}));
  // The message box with an empty text opens nothing, which leaves two boxes.
  EXPECT_EQ(dialogs.boxes, (std::vector<std::string>{"guild box", "shop"}));
  EXPECT_EQ(overlay.countdown.Seconds, 42);
  EXPECT_TRUE(m.CountDownTimer.Enabled());
}

}  // namespace
