/*
 * Feeds auction and pet messages straight into a server dispatcher, with no window or gate, and
 * checks what they leave behind. Auction packets carry encoded records that land in the global
 * AuctionEntries, while pet packets change the widget visibility kept by the fake host. Because
 * the auction entries and PlayerActor are globals, the fixture resets them around each test.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "client/main/server_dispatch.h"
#include "client/state/client_globals.h"
#include "client/world/actor.h"
#include "client/windows/features/auction_windows.h"
#include "shared/message_codec.h"
#include "tests/client/main/dispatch_fake_host.h"

namespace {

// The slash ends each record, so a list body is simply these strings joined.
std::string Record(const TAuctionEntry& e) { return EncodeBuffer(&e, sizeof e) + "/"; }

TAuctionEntry Entry(const std::string& Seller, int32_t Bid, int32_t MakeIndex) {
  TAuctionEntry e{};
  e.Seller.Assign(Seller);
  e.CurrentBid = Bid;
  e.Item.Def.Name.Assign("玉");
  e.Item.MakeIndex = MakeIndex;
  return e;
}

class FeatureMessagesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::memset(AuctionEntries, 0, sizeof AuctionEntries);
    PlayerActor = &player;
  }
  void TearDown() override {
    std::memset(AuctionEntries, 0, sizeof AuctionEntries);
    // The player is a member of the fixture, so the global pointer must not outlive it.
    PlayerActor = nullptr;
  }
  TActor player;
  FakeDispatchHost host;
  TServerDispatcher dispatcher{host};
};

TEST_F(FeatureMessagesTest, EachAuctionRecordHasItsOwnEntryAndLaterOnesOverwriteTheLast) {
  // With five records, records 0 and 1 keep entries 0 and 1, while 2, 3 and 4 all go to entry 2;
  // record 4 stays, with bid 104 and MakeIndex 9004.
  struct Case {
    int records;
    int inLast;  // the record in entry 2
  } cases[] = {{3, 2}, {4, 3}, {5, 4}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.records);
    std::string body;
    for (int i = 0; i < c.records; ++i) body += Record(Entry("卖家" + std::to_string(i), 100 + i, 9000 + i));
    dispatcher.DecodeMessagePacket(Packet(SC_AUCTION_LIST, 45, 0, 0, 7, body));
    for (int i = 0; i < 3; ++i) {
      const int record = i == 2 ? c.inLast : i;
      EXPECT_EQ(AuctionEntries[i].Seller.Str(), "卖家" + std::to_string(record)) << i;
      EXPECT_EQ(+AuctionEntries[i].CurrentBid, 100 + record) << i;
      EXPECT_EQ(+AuctionEntries[i].Item.MakeIndex, 9000 + record) << i;
    }
  }
  // The packet's first number arrives as the seconds left and its last as the queue count.
  EXPECT_EQ(AuctionSecondsLeft, 45);
  EXPECT_EQ(AuctionQueueCount, 7);
  // A hostile length byte is held to its field; an empty list leaves no lot.
  TAuctionEntry bad = Entry("x", 1, 1);
  bad.Seller.Length = 200;
  bad.Item.Def.Name.Length = 90;
  dispatcher.DecodeMessagePacket(Packet(SC_AUCTION_LIST, 0, 0, 0, 0, Record(bad)));
  EXPECT_EQ(AuctionEntries[0].Seller.Size(), 20u);
  EXPECT_LE(+AuctionEntries[0].Item.Def.Name.Length, 14);
  // The loop above filled entry 1, so a list of one record must also clear the entries after it.
  EXPECT_FALSE(AuctionEntryExists(1));
  dispatcher.DecodeMessagePacket(Packet(SC_AUCTION_LIST, 0, 0, 0, 0, ""));
  EXPECT_FALSE(AuctionEntryExists(0));
}

// An entry cut short leaves its place empty; the entries around it stay in theirs.
TEST_F(FeatureMessagesTest, AnAuctionEntryCutShortIsDropped) {
  // The cut takes off the closing slash too; putting it back keeps the third record in third
  // place.
  const std::string cut = Record(Entry("半截", 1, 77)).substr(0, 120) + "/";
  dispatcher.DecodeMessagePacket(
      Packet(SC_AUCTION_LIST, 0, 0, 0, 0, Record(Entry("甲", 1, 1)) + cut + Record(Entry("丙", 3, 3))));
  EXPECT_EQ(AuctionEntries[0].Seller.Str(), "甲");
  EXPECT_FALSE(AuctionEntryExists(1));
  // The cut record was built with MakeIndex 77, so 0 shows that no part of it was kept.
  EXPECT_EQ(+AuctionEntries[1].Item.MakeIndex, 0);
  EXPECT_EQ(AuctionEntries[2].Seller.Str(), "丙");
}

TEST_F(FeatureMessagesTest, PetMessagesShowAndHideTheBarsButtonAndTheWindow) {
  dispatcher.DecodeMessagePacket(Packet(SC_PET_SHOW, 0, 1));
  EXPECT_TRUE(host.visible[TServerWidget::DWPandaWin1]);
  dispatcher.DecodeMessagePacket(Packet(SC_PET_HIDE));
  EXPECT_FALSE(host.visible[TServerWidget::DWPandaWin1]);
  EXPECT_FALSE(host.visible[TServerWidget::DWPandaWin]);
}

}  // namespace
