/*
 * Checks how trade, stall, consignment and shop messages reach their windows through a real
 * dispatcher on a fake host. One test only asks the dispatcher which handlers are bound; the
 * others build whole packets, have them decoded and then look at the windows, the item globals and
 * the player's gold. Requests to the server play no part here: where an answer needs an earlier
 * step, the test sets that state itself or sends the messages that lead to it.
 */
#include <cstring>
#include <memory>

#include "client/main/server_dispatch.h"
#include "client/main/server_idents.h"
#include "client/state/client_globals.h"
#include "client/world/actor.h"
#include "shared/message_codec.h"
#include "tests/client/main/dispatch_fake_host.h"
#include "tests/client/windows/npc_social/trade_fixture.h"

namespace {

// Looks handlers up without running them, so a message with no binding in the game phase fails
// here by its number. The duplicate check covers the dispatcher's whole table, not just this list.
TEST(TradeMessagesTest, EveryTradeStallConsignmentAndShopMessageHasAProductHandler) {
  FakeDispatchHost host;
  TServerDispatcher dispatcher(host);
  for (uint16_t ident :
       {SC_DEAL_START, SC_DEAL_REFUSED, SC_DEAL_ADD_OK, SC_DEAL_ADD_FAIL, SC_DEAL_DEL_OK, SC_DEAL_DEL_FAIL,
        SC_DEAL_CANCEL, SC_DEAL_REMOTE_ADD, SC_DEAL_REMOTE_DEL, SC_DEAL_GOLD_OK, SC_DEAL_GOLD_FAIL,
        SC_DEAL_REMOTE_GOLD, SC_DEAL_DONE, SC_STALL_ADD_OK, SC_STALL_ADD_FAIL, SC_STALL_DEL_OK, SC_STALL_DEL_FAIL,
        SC_STALL_CLOSED, SC_STALL_TEXT, SC_STALL_OPENED, SC_STALL_VIEW, SC_STALL_VIEW_SLOT_CLEAR, SC_STALL_SLOT_CLEAR,
        SC_SELLOFF_DIALOG, SC_SELLOFF_ADD_OK, SC_SELLOFF_ADD_FAIL, SC_SELLOFF_DEL_OK, SC_SELLOFF_DEL_FAIL,
        SC_SELLOFF_CANCEL, SC_SELLOFF_CLOSE, SC_SELLOFF_END, SC_SELLOFF_MY_LIST, SC_SELLOFF_BUY_LIST,
        SC_SELLOFF_BUY_OK, SC_SHOP_PAGE, SC_SHOP_SPECIALS})
    EXPECT_NE(dispatcher.HandlerOf(ident, TDispatchPhase::Game), nullptr) << ident;
  EXPECT_TRUE(dispatcher.DuplicateBindings().empty());
}

// Adds packet building to the trade windows' fixture. The host is declared before the dispatcher
// because the dispatcher is constructed from it, and members are built in declaration order.
class TradeDispatchTest : public TradeTest {
 protected:
  void Send(uint16_t ident, int32_t recog, uint16_t param, uint16_t tag, uint16_t series, const std::string& body) {
    dispatcher.DecodeMessagePacket(Packet(ident, recog, param, tag, series, body));
  }
  // Lays out one stall entry: the slot in byte 0, the item's raw bytes from byte 6, the rest zero.
  // The closing "/" separates entries, so several can be joined into one body.
  static std::string ViewEntry(uint8_t Slot, const std::string& Name, int32_t Id) {
    TViewStallEntry e{};
    e.Bytes[0] = Slot;
    const TGameItem item = MakeItem(Name, 5, Id);
    std::memcpy(e.Bytes + 6, &item, sizeof item);
    return EncodeBuffer(e.Bytes, sizeof e.Bytes) + "/";
  }
  static std::string Item(const std::string& Name, int32_t Id) {
    const TGameItem item = MakeItem(Name, 5, Id);
    return EncodeBuffer(&item, sizeof item);
  }
  FakeDispatchHost host;
  TServerDispatcher dispatcher{host};
};

TEST_F(TradeDispatchTest, StallEntriesAndSlotsOutsideTheStallAreDroppedNotStored) {
  // The entry for slot 25 stands between two good ones, so 19 being stored shows that a bad slot
  // is skipped without ending the list.
  Send(SC_STALL_VIEW, 700, 0, 0, 0, ViewEntry(2, "宝刀", 31) + ViewEntry(25, "坏的", 32) + ViewEntry(19, "戒指", 33));
  EXPECT_EQ(ViewStallEntries[2].OwnIndex(), 2);
  EXPECT_EQ(ViewStallEntries[19].OwnIndex(), 19);
  EXPECT_TRUE(booth().DWBoothS->Visible);
  EXPECT_EQ(booth().ViewStallOwnerId, 700);
  // An accepted add that names slot 25 has no cell to go to; the pending item must land in the bag
  // instead of being lost.
  booth().StallPendingItem = MakeItem("木剑", 5, 11);
  Send(SC_STALL_ADD_OK, 0, 0, 0, 25, "");
  EXPECT_GE(FindBagItem(MakeItem("木剑", 5, 11)), 0);
  Send(SC_STALL_SLOT_CLEAR, 0, 0, 0, 300, "");
  Send(SC_STALL_VIEW_SLOT_CLEAR, 0, 0, 0, 2, "");
  EXPECT_EQ(ViewStallEntries[2].OwnIndex(), 0);
}

TEST_F(TradeDispatchTest, ATradeRunsOnTheServersAnswers) {
  Send(SC_DEAL_START, 0, 0, 0, 0, EncodeString("对方"));
  EXPECT_TRUE(deal().DDealDlg->Visible);
  EXPECT_EQ(deal().DealPartnerName, "对方");
  Send(SC_DEAL_REMOTE_ADD, 0, 0, 0, 0, Item("宝刀", 31));
  // An empty body holds no item and must not take up the second remote slot.
  Send(SC_DEAL_REMOTE_ADD, 0, 0, 0, 0, "");
  EXPECT_EQ(ItemName(DealRemoteItems[0]), "宝刀");
  EXPECT_TRUE(ItemIsEmpty(DealRemoteItems[1]));
  Send(SC_DEAL_REMOTE_GOLD, 5000, 0, 0, 0, "");
  EXPECT_EQ(deal().DealRemoteGold, 5000);
  // The bag's gold comes as 2 + 1 * 65536 = 65538, with the offered 300 already outside it. The
  // cancel below therefore adds 300 back and ends at 65838.
  Send(SC_DEAL_GOLD_OK, 300, 2, 1, 0, "");
  EXPECT_EQ(deal().DealGold, 300);
  EXPECT_EQ(player.Gold, 2 + 65536);
  Send(SC_DEAL_REMOTE_DEL, 0, 0, 0, 0, Item("宝刀", 31));
  EXPECT_TRUE(ItemIsEmpty(DealRemoteItems[0]));
  Send(SC_DEAL_CANCEL, 0, 0, 0, 0, "");
  EXPECT_EQ(player.Gold, 2 + 65536 + 300);
  EXPECT_FALSE(deal().DDealDlg->Visible);
  Send(SC_DEAL_REFUSED, 0, 0, 0, 0, "");
  ASSERT_FALSE(host.log.empty());
  EXPECT_EQ(host.log.back(), "Box 4 两个玩家面对面才能进行相关交易.");
}

// Both gold answers carry the offered gold in Recog and the bag's gold in
// Param (low word) and Tag (high word): each half on its own.
TEST_F(TradeDispatchTest, BothGoldAnswersTakeTheBagsGoldFromBothHalves) {
  const struct {
    uint16_t param, tag;
    int32_t gold;
  } halves[] = {{2, 0, 2}, {0, 1, 65536}, {0xFFFF, 0, 65535}, {2, 0x7FFF, 0x7FFF0002}};
  for (uint16_t ident : {SC_DEAL_GOLD_OK, SC_DEAL_GOLD_FAIL}) {
    for (const auto& h : halves) {
      SCOPED_TRACE(std::to_string(ident) + " " + std::to_string(h.param) + "/" + std::to_string(h.tag));
      // Clears both amounts so that a value left by the previous case cannot pass for this one's.
      deal().DealGold = 0;
      player.Gold = 0;
      Send(ident, 300, h.param, h.tag, 0, "");
      EXPECT_EQ(deal().DealGold, 300);
      EXPECT_EQ(player.Gold, h.gold);
    }
  }
}

// The seller's own list offers withdrawing; the list of a seller to buy
// from offers buying and refusing.
TEST_F(TradeDispatchTest, TheOwnConsignmentListAndABuyersListShowTheirOwnButtons) {
  // A zeroed record with only the seller's name set: length 2, then "AB".
  std::string body(TSellOffList::kSize, '\0');
  body[0] = 2;
  body[1] = 'A';
  body[2] = 'B';
  const struct {
    uint16_t ident;
    bool own;
  } cases[] = {{SC_SELLOFF_MY_LIST, true}, {SC_SELLOFF_BUY_LIST, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.ident);
    Send(c.ident, 0, 0, 0, 0, EncodeBuffer(body.data(), static_cast<int32_t>(body.size())));
    ASSERT_TRUE(selloff().DWSellOffList->Visible);
    EXPECT_EQ(selloff().SellOffList.SellerName(), "AB");
    EXPECT_EQ(selloff().DSellOffListCancel->Visible, c.own);
    EXPECT_EQ(selloff().DSellOffBuy->Visible, !c.own);
    EXPECT_EQ(selloff().DSellOffBuyCancel->Visible, !c.own);
    // Closes the list so that the next case sees it visible only if its own message opened it.
    selloff().DSellOffListColseClick();
  }
}

// The page count travels in Param, so it is taken even when the body lists no wares.
TEST_F(TradeDispatchTest, ShopPagesCarryTheirPageCount) {
  Send(SC_SHOP_PAGE, 0, 4, 0, 0, "");
  EXPECT_EQ(shop().ShopPageCount, 4);
  EXPECT_TRUE(shop().ShopList.empty());
}

}  // namespace
