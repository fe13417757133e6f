// The character windows' requests as the game gate gets them.

#include "client/main/item_use.h"
#include "client/main/window_requests_character.h"
#include "client/windows/character/character_requests.h"
#include "tests/client/main/input_fixture.h"

using namespace input_test;

namespace {

using CharacterRequestsTest = InputTest;

// A slot request carries its two values in Param and Tag, a header request
// its three in Recog, Param and Tag: each value in its own field.
TEST_F(CharacterRequestsTest, EachValueGoesOutInItsOwnField) {
  TfrmMain& m = World(20, 20);
  JoinGame(m);
  TCharacterRequests r(m);
  r.SendSlotRequest(character_ident::CS_BUJUK_CLICK, 2, 0);
  r.SendSlotRequest(character_ident::CS_SLOT_MOUSE_DOWN, 0, 1);
  r.SendHeaderRequest(character_ident::CS_OPEN_PULSE, 9, 8, 7);
  ASSERT_TRUE(Pump([&] { return GameMessages(character_ident::CS_OPEN_PULSE).size() == 1; }));
  const auto bujuk = GameMessages(character_ident::CS_BUJUK_CLICK);
  ASSERT_EQ(bujuk.size(), 1u);
  EXPECT_EQ(bujuk[0].header.Recog, 0);
  EXPECT_EQ(bujuk[0].header.Param, 2);
  EXPECT_EQ(bujuk[0].header.Tag, 0);
  const auto slot = GameMessages(character_ident::CS_SLOT_MOUSE_DOWN);
  ASSERT_EQ(slot.size(), 1u);
  EXPECT_EQ(slot[0].header.Param, 0);
  EXPECT_EQ(slot[0].header.Tag, 1);
  const auto pulse = GameMessages(character_ident::CS_OPEN_PULSE)[0].header;
  EXPECT_EQ(pulse.Recog, 9);
  EXPECT_EQ(pulse.Param, 8);
  EXPECT_EQ(pulse.Tag, 7);
}

// A use from the bag grid is no use from the belt: the belt slot a held
// item came from is forgotten first, so no refill is prepared.
TEST_F(CharacterRequestsTest, AUseFromTheBagGridForgetsTheBeltSlot) {
  TfrmMain& m = World(20, 20);
  JoinGame(m);
  TCharacterRequests r(m);
  HeldItemBeltSlot = 3;
  r.EatItem(40);
  EXPECT_EQ(HeldItemBeltSlot, 50);
  ResetItemUse();
}

}  // namespace
