/*
 * Feeds prize-box packets through a real dispatcher and checks the box window's state. Send packs
 * one message and decodes it at once, so checks can follow directly. OpenBox delivers the twelve
 * items before the open message, and the test closes the box after each round so that the next
 * move starts from a full one.
 */
#include <gtest/gtest.h>

#include <string>

#include "client/main/server_dispatch.h"
#include "client/main/server_idents.h"
#include "client/state/client_globals.h"
#include "client/world/actor.h"
#include "shared/message_codec.h"
#include "tests/client/main/dispatch_fake_host.h"
#include "tests/client/windows/npc_social/npc_game_fixture.h"

namespace {

class NpcGameDispatchTest : public NpcGameTest {
 protected:
  void SetUp() override {
    NpcGameTest::SetUp();
    PlayerActor = &me;
  }
  void TearDown() override {
    // Cleared while the fixture still exists, since the global points at its member.
    PlayerActor = nullptr;
    NpcGameTest::TearDown();
  }
  void Send(uint16_t ident, int32_t recog, uint16_t param, uint16_t tag, uint16_t series, const std::string& body) {
    dispatcher.DecodeMessagePacket(Packet(ident, recog, param, tag, series, body));
  }
  // A box of twelve prizes with ids 101, 102, ..., opened.
  void OpenBox() {
    std::string body;
    for (int i = 0; i < 12; ++i) {
      TBoxEntry e{};
      e.SpinLimit = 3;
      e.Item.Def.Name.Assign("奖品" + std::to_string(i));
      e.Item.Def.Look = 1;
      e.Item.MakeIndex = 101 + i;
      body += EncodeBuffer(&e, sizeof e) + "/";
    }
    Send(SC_BOX_ITEMS, 1, 0, 0, 0, body);
    Send(SC_BOX_OPEN, 0, 0, 0, 0, "");
  }
  TActor me;
  FakeDispatchHost host;
  TServerDispatcher dispatcher{host};
};

// A box move takes the prize from the place in Tag to the place in Param:
// both ways round.
TEST_F(NpcGameDispatchTest, ABoxMoveTakesThePrizeFromTagToParam) {
  const struct {
    uint16_t param, tag;
  } moves[] = {{3, 11}, {11, 3}};
  for (const auto& m : moves) {
    SCOPED_TRACE(std::to_string(m.param) + " <- " + std::to_string(m.tag));
    OpenBox();
    ASSERT_EQ(box().BoxEntries.size(), 12u);
    Send(SC_BOX_ITEM_MOVE, 0, m.param, m.tag, 0, "");
    // Place i starts with id 101 + i: the move from 11 to 3 leaves 112 at place 3, and the reverse
    // leaves 104 at place 11.
    EXPECT_EQ(box().BoxItems[m.param].MakeIndex, 101 + m.tag);
    EXPECT_TRUE(ItemIsEmpty(box().BoxItems[m.tag]));
    EXPECT_EQ(box().BoxSelTag, m.param);
    EXPECT_EQ(box().BoxEntries.size(), 11u);
    Send(SC_BOX_CLOSE, 0, 0, 0, 0, "");
  }
}

}  // namespace
