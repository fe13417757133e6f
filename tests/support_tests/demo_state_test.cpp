// The demo game gate keeps each character's bag, worn items, gold and HP and
// answers from them.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <set>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "client/state/bag_operations.h"
#include "client/state/skill_entry.h"
#include "tests/support/demo_rules.h"
#include "tests/support/demo_shop.h"
#include "tests/support/demo_world_character.h"
#include "tests/support/demo_world_merchant.h"
#include "tests/support/demo_players.h"
#include "tests/support/gate_actor_messages.h"
#include "tests/support_tests/gate_session.h"

namespace test_support {
namespace {

// The lines the chat board shows.
constexpr uint16_t kChatBoardLine = 101;
// These ids are MakeIndex values of items the character starts with. The tests below rely on their
// starting state: stack A holds three potions, stack B six, and the worn sword sits in slot 1.
// Changing any of these in the demo rules changes the expected numbers here.
constexpr int32_t kSingle = 5003, kStackA = 5101, kStackB = 5102, kBagSword = 5103, kWornSword = 5001;

// Decodes the whole body as one item, so it suits messages that carry a single record. Lists need
// Records, which cuts the body at the separators first.
TGameItem ItemIn(const Packet& p) {
  TGameItem item{};
  DecodeBuffer(p.body, &item, sizeof item);
  return item;
}

// Records of a record list ("/"-separated encoded records).
template <typename T>
std::vector<T> Records(const Packet& p) {
  std::vector<T> out;
  // The extra one is the "/" after each record. The step through the body is therefore the encoded
  // length plus one, while the decoder is handed one character less so that it never sees the
  // separator.
  const std::size_t record = EncodedLength(sizeof(T)) + 1;
  // A record counts only if its closing separator is there too. An empty body gives an empty list,
  // and a cut-off tail is dropped without an error, which is why callers check the size of the
  // result where it matters.
  for (std::size_t at = 0; at + record <= p.body.size(); at += record) {
    T r{};
    DecodeBuffer(p.body.substr(at, record - 1), &r, sizeof r);
    out.push_back(r);
  }
  return out;
}

std::vector<TGameItem> BagIn(const Packet& p) { return Records<TGameItem>(p); }

// Starts every test with the main character already in the world. Tests send a request, read the
// answers up to a known ident, and then compare them with what the gate keeps in script.players.
// That state belongs to the gate's side, so it outlives a connection and can be checked again
// after a new log-in.
class DemoStateTest : public GateServerTest {
 protected:
  void SetUp() override {
    ToGame();
    client.SendRunLogin("demo", demo::kCharacterName, demo::kCertification);
    // The entry messages have to be read away here. Otherwise the first exact list of idents a
    // test expects would begin with leftovers of the log-in.
    client.ReadUntil(101);
  }
  // Returns a copy, so the result is a snapshot. After another request a test has to call this
  // again to see the change; a copy taken earlier keeps the old bag and gold.
  DemoCharacter Kept() { return script.players->Get(demo::kCharacterName); }
  // The pointer leads into the bag of the character passed in. With InBag(Kept(), id) that
  // character is a temporary, so the pointer may be used only within the same expression; to hold
  // on to it, keep the character in a variable first. A missing id gives null.
  const TGameItem* InBag(const DemoCharacter& c, int32_t id) {
    auto it = std::find_if(c.bag.begin(), c.bag.end(), [&](const TGameItem& i) { return i.MakeIndex == id; });
    return it == c.bag.end() ? nullptr : &*it;
  }
  std::vector<TGameItem> AskBag() {
    client.Send(81);
    return BagIn(Expect(client, 201));
  }
};

// Each character enters the world with the look and level the selection
// gate lists it with (the mage as a woman with her own hair).
TEST_F(DemoStateTest, EachCharacterEntersWithTheLookAndLevelItIsListedWith) {
  const struct {
    const char* name;
    Feature look;
    uint16_t level;
  } cases[] = {{demo::kCharacterName, DemoPlayerLook(), 22}, {"小法师", DemoCharacterLook(1, 2, 1), 18}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Connecting anew is needed even for the first case, because SetUp has already read that
    // character's entry messages.
    ASSERT_TRUE(client.Connect(server.port(Gate::Game)));
    client.SendRunLogin("demo", c.name, demo::kCertification);
    const std::vector<Packet> entered = client.ReadUntil(101);
    // Finds the first entry message with the given ident, or null. The pointer leads into the
    // vector read for this case, so it is valid until the end of the loop body.
    const auto of = [&](uint16_t ident) {
      auto it = std::find_if(entered.begin(), entered.end(), [&](const Packet& p) { return p.header.Ident == ident; });
      return it == entered.end() ? nullptr : &*it;
    };
    const Packet* enter = of(50);
    const Packet* stats = of(52);
    ASSERT_TRUE(enter && stats);
    unsigned char record[28];
    DecodeBuffer(enter->body, record, sizeof record);
    // The look is compared as raw bytes, starting at byte 16 of the 28-byte record that message 50
    // carries.
    EXPECT_EQ(std::memcmp(record + 16, &c.look, sizeof c.look), 0);
    TCharStats s{};
    DecodeBuffer(stats->body, &s, sizeof s);
    EXPECT_EQ(s.Level, c.level);
  }
}

TEST_F(DemoStateTest, APotionOfAStackLowersItByOneAndASingleOneIsUsedUp) {
  // Taken before anything is drunk, as the expected HP is worked out from the starting value: 30
  // more, but no higher than the maximum.
  const int32_t hp = Kept().stats.HP, max_hp = Kept().stats.MaxHP;
  client.Send(1006, kStackA, 0, 0, 0, "金创药");
  // The kept copy goes back less one; HP rises.
  std::vector<Packet> drunk = client.ReadUntil(53);
  // The first ident tells the two outcomes apart. A stack that still has potions left answers 609
  // with the item lowered, while a last potion answers 635 and leaves the bag. In both cases 53
  // follows with the new HP.
  ASSERT_EQ(Idents(drunk), (std::vector<uint16_t>{609, 53}));
  int32_t health[4];
  DecodeBuffer(drunk[1].body, health, sizeof health);
  EXPECT_EQ(health[0], std::min(max_hp, hp + 30));
  // Stack A started with three potions, so one drunk leaves two. The item keeps its id; just its
  // count changes.
  EXPECT_EQ(InBag(Kept(), kStackA)->Dura, 2);

  client.Send(1006, kSingle, 0, 0, 0, "金创药");
  EXPECT_EQ(Idents(client.ReadUntil(53)), (std::vector<uint16_t>{635, 53}));
  EXPECT_EQ(InBag(Kept(), kSingle), nullptr);
  // What is gone cannot be used again.
  client.Send(1006, kSingle, 0, 0, 0, "金创药");
  Expect(client, 636);
  const int32_t kept_hp = Kept().stats.HP;
  // The two potions together are enough to fill HP to the maximum, so the starting HP in the demo
  // rules must lie no more than 60 below it.
  EXPECT_EQ(kept_hp, max_hp);
}

TEST_F(DemoStateTest, StacksJoinAsFarAsTheyFit) {
  // Stack A is the one that grows and stack B, named in the body, is the one poured into it. The 6
  // is the count of stack B. Three and six make nine, which fits into a stack of ten, so nothing
  // is left over and B disappears.
  client.Send(20213, kStackA, 6, 1, 0, std::to_string(kStackB));
  std::vector<Packet> merged = client.ReadUntil(203);
  ASSERT_EQ(Idents(merged), (std::vector<uint16_t>{20216, 203}));
  EXPECT_EQ(merged[0].header.Recog, 0);
  EXPECT_EQ(ItemIn(merged[1]).Dura, 9);
  EXPECT_EQ(InBag(Kept(), kStackB), nullptr);
  // Two more from the single potion's kind do not fit a stack of ten once it holds nine.
  script.players->With(demo::kCharacterName, [](DemoCharacter& c) {
    // Copying stack A makes the new stack the same kind of item, which is what lets the two join.
    // The id of stack B is free again at this point because the first merge used that stack up.
    TGameItem extra = *FindItem(c, kStackA);
    extra.MakeIndex = kStackB;
    extra.Dura = 3;
    c.bag.push_back(extra);
  });
  client.Send(20213, kStackA, 3, 1, 0, std::to_string(kStackB));
  merged = client.ReadUntil(203);
  ASSERT_EQ(Idents(merged), (std::vector<uint16_t>{20216, 203}));
  // Recog carries what did not fit: 9 + 3 = 12, of which ten stay in stack A and two return under
  // the id of stack B. After the complete merge above it was 0.
  EXPECT_EQ(merged[0].header.Recog, 2);  // the held stack comes back with two
  EXPECT_EQ(InBag(Kept(), kStackA)->Dura, 10);
  EXPECT_EQ(InBag(Kept(), kStackB)->Dura, 2);
}

TEST_F(DemoStateTest, WearingOverAWornItemPutsTheOldOneIntoTheBag) {
  client.Send(1003, kBagSword, 1, 0, 0, "木剑");
  std::vector<Packet> worn = client.ReadUntil(200);
  // The wear is confirmed with 615 first, and then the replaced sword is handed over with 200. A
  // slot that was empty would have no old item to hand over.
  ASSERT_EQ(Idents(worn), (std::vector<uint16_t>{615, 200}));
  EXPECT_EQ(ItemIn(worn[1]).MakeIndex, kWornSword);
  // One snapshot serves the next three checks, so they look at the same moment: the swap must have
  // moved both swords, with neither lost nor present in two places.
  DemoCharacter c = Kept();
  EXPECT_EQ(c.worn[1].MakeIndex, kBagSword);
  EXPECT_NE(InBag(c, kWornSword), nullptr);
  EXPECT_EQ(InBag(c, kBagSword), nullptr);
  // Taken off, it goes back into the bag; what is not worn cannot be taken off.
  client.Send(1004, kBagSword, 1, 0, 0, "木剑");
  Expect(client, 618);
  client.Send(1004, kBagSword, 1, 0, 0, "木剑");
  Expect(client, 620);
  EXPECT_NE(InBag(Kept(), kBagSword), nullptr);
  // A MakeIndex of 0 marks an empty equipment slot.
  EXPECT_EQ(Kept().worn[1].MakeIndex, 0);
}

TEST_F(DemoStateTest, TheBagAndEveryLogInTellTheStateAsItNowIs) {
  client.Send(1006, kSingle, 0, 0, 0, "金创药");
  client.Send(1003, kBagSword, 1, 0, 0, "木剑");
  // One read covers both requests. The potion is answered with 635 and 53, so the first 200 is the
  // old sword coming back from the wear, and nothing of either answer is left to disturb the bag
  // request.
  client.ReadUntil(200);
  const std::vector<TGameItem> bag = AskBag();
  EXPECT_EQ(bag.size(), Kept().bag.size());
  for (int32_t gone : {kSingle, kBagSword})
    EXPECT_TRUE(std::none_of(bag.begin(), bag.end(), [&](const TGameItem& i) { return i.MakeIndex == gone; }));
  EXPECT_TRUE(std::any_of(bag.begin(), bag.end(), [](const TGameItem& i) { return i.MakeIndex == kWornSword; }));

  // Entering again: the same bag, the sword worn, HP and gold as kept.
  ASSERT_TRUE(client.Connect(server.port(Gate::Game)));
  client.SendRunLogin("demo", demo::kCharacterName, demo::kCertification);
  std::vector<Packet> world = client.ReadUntil(101);
  for (const Packet& p : world) {
    // Short packets are passed over before their header fields are looked at; the checks below
    // need a full header and a body.
    if (p.IsShort()) continue;
    if (p.header.Ident == 52) {
      // In the stats message the gold travels in the header's Recog, while level and HP are in the
      // encoded body.
      EXPECT_EQ(p.header.Recog, Kept().gold);
      TCharStats stats{};
      DecodeBuffer(p.body, &stats, sizeof stats);
      const int32_t sent_hp = stats.HP, kept_hp = Kept().stats.HP;
      EXPECT_EQ(sent_hp, kept_hp);
    }
    if (p.header.Ident != 621) continue;
    // "slot/item/" pairs: the robe in 0, the sword from the bag in 1.
    const std::size_t at = p.body.find("/1/");
    ASSERT_NE(at, std::string::npos);
    const std::string item = p.body.substr(at + 3, p.body.find('/', at + 3) - at - 3);
    TGameItem sword{};
    DecodeBuffer(item, &sword, sizeof sword);
    EXPECT_EQ(sword.MakeIndex, kBagSword);
  }
  // Asking for the bag after the second log-in must give as many items as before it, so entering
  // the world neither hands out the starting bag again nor repeats items.
  const std::vector<TGameItem> again = AskBag();
  EXPECT_EQ(again.size(), bag.size());
}

TEST_F(DemoStateTest, ThePedlarsGoldArrivesAfterTheTradeAndTheOfferLeaves) {
  client.Send(1025);
  Expect(client, 686);
  client.Send(1026, demo::kRingId, 0, 0, 0, "铁戒指");
  Expect(client, 675);
  client.Send(1029, 5000);  // more than the player has
  // An offer above the gold at hand is refused with 685, and the Recog of 0 says that no gold is
  // on the table. The later offer of 300 starts from there.
  EXPECT_EQ(Expect(client, 685).header.Recog, 0);
  client.Send(1029, 300);
  const Packet gold = Expect(client, 684);
  EXPECT_EQ(gold.header.Recog, 300);
  // Recog is the gold offered and Param the gold left to the player: 1000 - 300 = 700.
  EXPECT_EQ(gold.header.Param, 700);
  client.Send(1030);
  std::vector<Packet> done = client.ReadUntil(653);
  ASSERT_FALSE(done.empty());
  // The 300 offered are gone and the pedlar's 5000 come in, giving 5700. The same figure must be
  // found in the kept character, not just in the message.
  EXPECT_EQ(done.back().header.Recog, 1000 - 300 + 5000);
  DemoCharacter c = Kept();
  EXPECT_EQ(c.gold, 5700);
  EXPECT_EQ(InBag(c, demo::kRingId), nullptr);
  EXPECT_NE(InBag(c, demo::kTraderBladeId), nullptr);
}

TEST_F(DemoStateTest, EveryItemMadeHasAnIdOfItsOwn) {
  // Collects every id met during the test, beginning with the starting bag. The second part of
  // insert's result is false for an id already present, so each insertion below doubles as a check
  // against all items seen before.
  std::set<int32_t> ids;
  for (const TGameItem& item : Kept().bag) ids.insert(item.MakeIndex);
  std::vector<int32_t> boxes, keys;
  for (int n = 0; n < 2; ++n) {
    client.Send(3030, 0, 0, 0, 0, "@宝箱");
    // The command is answered with two messages of the same ident, box first and key second, so
    // the test reads by count. Reading until 200 would stop at the box.
    std::vector<Packet> given = client.Read(2);
    ASSERT_EQ(Idents(given), (std::vector<uint16_t>{200, 200}));
    boxes.push_back(ItemIn(given[0]).MakeIndex);
    keys.push_back(ItemIn(given[1]).MakeIndex);
    EXPECT_TRUE(ids.insert(boxes.back()).second);
    EXPECT_TRUE(ids.insert(keys.back()).second);
  }
  // Bought twice: two potions, the gold lowered twice.
  for (int32_t gold : {990, 980}) {
    client.Send(1014, demo::kMerchantId, 0, 0, 0, "金创药");
    std::vector<Packet> bought = client.ReadUntil(200);
    ASSERT_EQ(Idents(bought), (std::vector<uint16_t>{650, 200}));
    // Each potion costs 10 and the character starts with 1000 gold, so Recog shows 990 and then
    // 980.
    EXPECT_EQ(bought[0].header.Recog, gold);
    EXPECT_TRUE(ids.insert(ItemIn(bought[1]).MakeIndex).second);
  }
  // Two boxes opened: every prize its own id; the one taken is the one shown.
  for (int n = 0; n < 2; ++n) {
    // The box is named by the first number and its key by the body. Opening uses the pair made
    // together in the same round above.
    client.Send(20029, boxes[n], 0, 0, 0, std::to_string(keys[n]));
    const Packet prizes = Expect(client, 5064);
    std::vector<int32_t> prize_ids;
    // A prize is a 204-byte record with the item beginning at byte 32. It is longer than a plain
    // item, so the step length has to be computed from 204 and BagIn cannot read this list.
    const std::size_t record = EncodedLength(204) + 1;
    for (std::size_t at = 0; at + record <= prizes.body.size(); at += record) {
      std::string entry(204, '\0');
      DecodeBuffer(prizes.body.substr(at, record - 1), entry.data(), 204);
      TGameItem item{};
      std::memcpy(static_cast<void*>(&item), entry.data() + 32, sizeof item);
      prize_ids.push_back(item.MakeIndex);
      EXPECT_TRUE(ids.insert(item.MakeIndex).second);
    }
    // Must stop the test on failure, since the lines below read prize_ids[2].
    ASSERT_EQ(prize_ids.size(), 9u);
    client.Send(20030);
    // The draw names its prize by id, and here it is the third of the nine shown. Taking it must
    // put exactly that id into the bag; a freshly made copy with another id would fail.
    EXPECT_EQ(Expect(client, 20032).header.Recog, prize_ids[2]);
    client.Send(20033, 1);
    EXPECT_EQ(ItemIn(Expect(client, 200)).MakeIndex, prize_ids[2]);
    const DemoCharacter c = Kept();
    EXPECT_NE(InBag(c, prize_ids[2]), nullptr);
    EXPECT_EQ(InBag(c, boxes[n]), nullptr);
    EXPECT_EQ(InBag(c, keys[n]), nullptr);
  }
  // No id twice in the bag.
  std::set<int32_t> in_bag;
  // The final look at the bag catches duplicates that no message revealed, for instance an item
  // added twice under one id.
  for (const TGameItem& item : Kept().bag) EXPECT_TRUE(in_bag.insert(item.MakeIndex).second) << item.MakeIndex;
}

TEST_F(DemoStateTest, ABoxClosedUnopenedGivesBoxAndKeyBack) {
  client.Send(3030, 0, 0, 0, 0, "@宝箱");
  std::vector<Packet> given = client.Read(2);
  ASSERT_EQ(given.size(), 2u);
  const int32_t box = ItemIn(given[0]).MakeIndex, key = ItemIn(given[1]).MakeIndex;
  client.Send(20029, box, 0, 0, 0, std::to_string(key));
  Expect(client, 5064);
  // The box leaves the kept bag as soon as it is opened, before any prize is taken. Closing must
  // therefore actively put it back.
  EXPECT_EQ(InBag(Kept(), box), nullptr);
  // A 0 closes the window without taking a prize, where the other box test sends 1 to take the one
  // drawn. The answer is then 20051 and both items return.
  client.Send(20033, 0, 0);
  Expect(client, 20051);
  EXPECT_NE(InBag(Kept(), box), nullptr);
  EXPECT_NE(InBag(Kept(), key), nullptr);
}

TEST_F(DemoStateTest, TheChatGivesAHorseCardForTheMountWindow) {
  client.Send(3030, 0, 0, 0, 0, "@马牌");
  const TGameItem card = ItemIn(Expect(client, 200));
  EXPECT_EQ(card.Def.Kind, 30);
  // The client opens the mount window only for a horse card: kind 30, shape 50..100.
  EXPECT_EQ(card.Def.Shape, demo::kHorse);
  // The card carries a fixed id instead of a newly made one, so other tests can wear it by
  // kHorseCardId without reading the message first.
  EXPECT_EQ(card.MakeIndex, demo::kHorseCardId);
  EXPECT_NE(InBag(Kept(), demo::kHorseCardId), nullptr);
}

TEST_F(DemoStateTest, AnAuctionLotLeavesTheBagAndAFreeOneIsRefused) {
  // The refused case has to come first: with a price of 0 the jade stays in the bag and can be
  // listed by the second case. Once accepted at 100 it is gone, and the order could not be
  // reversed.
  for (const auto& [price, series, kept] : {std::tuple{0, 0, true}, std::tuple{100, 1, false}}) {
    client.Send(20639, price, 500, 0, 0, std::to_string(demo::kAuctionJadeId));
    EXPECT_EQ(Expect(client, 20641).header.Series, series) << price;
    EXPECT_EQ(InBag(Kept(), demo::kAuctionJadeId) != nullptr, kept) << price;
  }
}

TEST_F(DemoStateTest, ADroppedItemLeavesTheKeptBagOfThePlayerAndTheHero) {
  client.Send(1000, kBagSword, 0, 0, 0, "木剑");
  // The drop is confirmed with the item's own id in Recog. The ground message, 610, comes
  // separately and carries a different id, which the ground tests look at.
  EXPECT_EQ(Expect(client, 600).header.Recog, kBagSword);
  EXPECT_EQ(InBag(Kept(), kBagSword), nullptr);
  const std::vector<TGameItem> bag = AskBag();
  EXPECT_TRUE(std::none_of(bag.begin(), bag.end(), [](const TGameItem& i) { return i.MakeIndex == kBagSword; }));
  // What is gone cannot be dropped again.
  client.Send(1000, kBagSword, 0, 0, 0, "木剑");
  Expect(client, 601);

  client.Send(5052, demo::kHeroRingId, 0, 0, 0, "铁戒指");
  Expect(client, 5053);
  // The hero has a bag of his own with his own requests: 5052 drops from it, 5053 confirms and
  // 5054 refuses, in parallel to 1000, 600 and 601 for the player.
  const std::vector<TGameItem> hero_bag = Kept().hero_bag;
  EXPECT_TRUE(std::none_of(hero_bag.begin(), hero_bag.end(),
                           [](const TGameItem& i) { return i.MakeIndex == demo::kHeroRingId; }));
  client.Send(5052, demo::kHeroRingId, 0, 0, 0, "铁戒指");
  Expect(client, 5054);
}

// Diamonds handed to the broker twice are all kept, and his Cancel gives
// them all back.
TEST_F(DemoStateTest, TheBrokersCancelGivesBackTheDiamondsOfEveryHandOver) {
  const int32_t start = Kept().diamonds;
  // Two different amounts show that the second hand-over adds to the first. If it replaced it, the
  // cancel would return 5 and the final count would be 7 short.
  for (int32_t diamonds : {7, 5}) {
    client.Send(23015, 88, diamonds, 0xFFFF, 0, demo::kTraderName);
    client.ReadUntil(99);
  }
  EXPECT_EQ(Kept().diamonds, start - 12);
  client.Send(23024);
  client.ReadUntil(99);
  EXPECT_EQ(Kept().diamonds, start);
}

// The craft windows: the inputs leave the bag, the results join it; what
// is given back stays; what is gone cannot be crafted again.
TEST_F(DemoStateTest, CraftResultsChangeTheKeptBag) {
  // The windows send their slots as ids separated by slashes, with 0 for an empty slot. The
  // position of an id in the string is what decides its role, so the strings below must keep their
  // zeros.
  const std::string blade = std::to_string(demo::kSocketBladeId), stone = std::to_string(demo::kRefineStoneId),
                    gem = std::to_string(demo::kGemId), wick = std::to_string(demo::kLampWickId),
                    oil = std::to_string(demo::kLampOilId);
  const std::size_t start = Kept().bag.size();
  client.Send(20204, 0, 0, 0, 0, stone + "/" + gem + "/0/0/0/0");  // given back
  Expect(client, 20267);
  // These are the same wick and oil that succeed further down. What differs is the 1 after the
  // first number: with it the fusion gives the inputs back, with 0 it makes the lamp.
  client.Send(20287, 0, 1, 0, 0, "0/" + wick + "/" + oil + "/");  // the fusion gives both back
  Expect(client, 20288);
  client.Send(20217, 0, 0, 0, 0, "0/" + gem + "/0/0/0/0/0/0");  // no blade: the gem comes back
  // The answer lists the window's slots in order. The gem was sent in the second position, so it
  // must come back at index 1, after the record for the missing blade.
  const std::vector<TGameItem> refused = Records<TGameItem>(Expect(client, 20218));
  ASSERT_GE(refused.size(), 2u);
  EXPECT_EQ(refused[1].MakeIndex, demo::kGemId) << "into its slot";
  // Three refused attempts in a row must leave the bag as large as it was. This also makes sure
  // that the stone, gem, wick and oil are still there for the successful crafts that follow.
  EXPECT_EQ(Kept().bag.size(), start);

  client.Send(20204, 0, 0, 0, 0, blade + "/0/0/0/" + stone + "/0");
  Expect(client, 20205);
  EXPECT_EQ(InBag(Kept(), demo::kRefineStoneId), nullptr);
  // Stops the test if the blade is missing, because the next line reads through the pointer.
  ASSERT_NE(InBag(Kept(), demo::kSocketBladeId), nullptr);
  EXPECT_EQ(InBag(Kept(), demo::kSocketBladeId)->Def.Refine, 1);

  client.Send(20217, 0, 0, 0, 0, blade + "/0/" + gem + "/0/0/0/0/0");
  Expect(client, 20218);
  EXPECT_EQ(InBag(Kept(), demo::kGemId), nullptr);
  ASSERT_NE(InBag(Kept(), demo::kSocketBladeId), nullptr);
  // The gem was sent in the third position, after the blade and one empty place. The places after
  // the blade number the sockets from 0, so it lands in socket 1 and socket 0 is skipped.
  const uint16_t set_gem = InBag(Kept(), demo::kSocketBladeId)->Def.Gems[1];
  EXPECT_EQ(set_gem, 0x0102);

  for (int n = 0; n < 2; ++n) {
    client.Send(20287, 0, 0, 0, 0, "0/" + wick + "/" + oil + "/");
    TGameItem lamp{};
    // Cuts out just the first record, which is the result. When the fusion fails, that record
    // holds no item and decodes to a MakeIndex of 0.
    DecodeBuffer(Expect(client, 20288).body.substr(0, EncodedLength(sizeof lamp)), &lamp, sizeof lamp);
    // Made once: the second time the wick and the oil are gone.
    EXPECT_EQ(lamp.MakeIndex != 0, n == 0) << n;
    if (n == 0) {
      EXPECT_NE(InBag(Kept(), lamp.MakeIndex), nullptr);
    }
  }
  const DemoCharacter c = Kept();
  EXPECT_EQ(InBag(c, demo::kLampWickId), nullptr);
  EXPECT_EQ(InBag(c, demo::kLampOilId), nullptr);
  // Four inputs out and one lamp in: start - 4 + 1. The refined blade stays one item under its old
  // id and does not change the count.
  EXPECT_EQ(c.bag.size(), start - 3);  // stone, gem, wick and oil gone; the lamp in
  std::set<int32_t> ids;
  for (const TGameItem& item : c.bag) EXPECT_TRUE(ids.insert(item.MakeIndex).second) << item.MakeIndex;
}

TEST_F(DemoStateTest, TheInvitationsWinesLeaveTheBagWhenDrunk) {
  client.Send(3030, 0, 0, 0, 0, "@请酒");
  // Stops at the first of the two wines. The second one is still waiting and is read by the Expect
  // below, so the order of the two reads matters.
  std::vector<Packet> opened = client.ReadUntil(200);
  // Both texts of the window: the NPC's request and the lower line.
  std::vector<int> kinds;
  for (const Packet& p : opened)
    if (!p.IsShort() && p.header.Ident == 20076) kinds.push_back(p.header.Param);
  EXPECT_EQ(kinds, (std::vector<int>{1, 2}));
  const int32_t first = ItemIn(opened.back()).MakeIndex, second = ItemIn(Expect(client, 200)).MakeIndex;
  // The body names the drinker first and then the two wines. The same string is sent twice on
  // purpose, so the second refusal can come only from the wines having gone.
  const std::string wines = std::to_string(demo::kDrinkerId) + "/" + std::to_string(first) + "/" + std::to_string(second);
  client.Send(20088, 0, 0, 0, 0, wines);
  Expect(client, 20089);
  EXPECT_EQ(InBag(Kept(), first), nullptr);
  EXPECT_EQ(InBag(Kept(), second), nullptr);
  // Drunk wines are not drunk twice.
  client.Send(20088, 0, 0, 0, 0, wines);
  Expect(client, 20090);
}

TEST_F(DemoStateTest, ItemsMoveBetweenTheBagAndTheHeroBag) {
  client.Send(5014, demo::kRingId, 0, 0, 0, "铁戒指");
  Expect(client, 5028);  // no hero out
  // The same request calls the hero and sends him away. Here he comes out and 5033 brings his bag;
  // further down it is answered with 30 when he leaves, and a third one calls him again.
  client.Send(5000);
  Expect(client, 5033);
  client.Send(5014, demo::kRingId, 0, 0, 0, "铁戒指");
  Expect(client, 5026);
  client.Send(5013, demo::kHeroPotionId, 0, 0, 0, "金创药");
  Expect(client, 5025);
  DemoCharacter c = Kept();
  EXPECT_EQ(InBag(c, demo::kRingId), nullptr);
  EXPECT_NE(InBag(c, demo::kHeroPotionId), nullptr);
  // Counts within the snapshot taken above, not in the current state. A count instead of a plain
  // search would also reveal an item that was moved twice.
  auto in_hero_bag = [&](int32_t id) {
    return std::count_if(c.hero_bag.begin(), c.hero_bag.end(), [&](const TGameItem& i) { return i.MakeIndex == id; });
  };
  EXPECT_EQ(in_hero_bag(demo::kRingId), 1);
  EXPECT_EQ(in_hero_bag(demo::kHeroPotionId), 0);
  // What is not there does not move: the waiting item goes back where it was.
  client.Send(5014, demo::kRingId, 0, 0, 0, "铁戒指");
  Expect(client, 5028);
  client.Send(5013, demo::kHeroPotionId, 0, 0, 0, "金创药");
  const Packet back = Expect(client, 20216);
  // Refusing a move out of the hero's bag uses the merge answer 20216 with a Recog of -1. That
  // value sets it apart from a real merge, where Recog is the number left over, 0 or more.
  EXPECT_EQ(back.header.Recog, -1);
  EXPECT_NE(back.header.Param, 0);
  // The hero bag comes back as kept when asked for and when the hero is called again.
  client.Send(5031);
  std::vector<TGameItem> hero_bag = BagIn(Expect(client, 5033));
  EXPECT_EQ(hero_bag.size(), Kept().hero_bag.size());
  EXPECT_TRUE(std::any_of(hero_bag.begin(), hero_bag.end(), [](const TGameItem& i) { return i.MakeIndex == demo::kRingId; }));
  client.Send(5000);
  Expect(client, 30);
  client.Send(5000);
  hero_bag = BagIn(Expect(client, 5033));
  EXPECT_EQ(hero_bag.size(), Kept().hero_bag.size());
}

// Ground items shown by a message: their ids.
std::vector<int32_t> GroundShown(const std::vector<Packet>& packets) {
  std::vector<int32_t> ids;
  for (const Packet& p : packets)
    if (!p.IsShort() && p.header.Ident == 610) ids.push_back(p.header.Recog);
  return ids;
}

// Dropped, an item lies beside the player (on the cell he last stepped
// from, before a first step east of him), on that map's ground for every
// later entry, until it is picked up again.
TEST_F(DemoStateTest, ADroppedItemLiesBesideThePlayerUntilPickedUpAgain) {
  // The second drop follows a step east. The sword lies at 21, 20, beside the starting cell, and
  // the robe at 20, 20, the cell just left, so the two expected places differ although each lies
  // next to the player.
  const struct {
    int32_t id;
    const char* name;
    bool step_first;
    uint16_t x, y;
  } drops[] = {{kBagSword, "木剑", false, 21, 20}, {5104, "布衣", true, 20, 20}};
  std::vector<int32_t> lying;
  for (const auto& d : drops) {
    // A position is packed into one number, x in the low 16 bits and y in the high ones. For 21,
    // 20 that is 21 + 20 * 65536 = 1310741.
    if (d.step_first) client.Send(3011, 21 | (20 << 16), 0, 0, 0);  // a step east
    client.Send(1000, d.id, 0, 0, 0, d.name);
    std::vector<Packet> dropped = client.ReadUntil(610);
    ASSERT_EQ(Idents(dropped).back(), 610) << d.name;
    const Packet& shown = dropped.back();
    EXPECT_EQ(Text(shown), d.name);
    EXPECT_EQ(shown.header.Param, d.x) << d.name;
    EXPECT_EQ(shown.header.Tag, d.y) << d.name;
    const DemoCharacter kept = Kept();
    const std::vector<DemoGroundItem>& ground = kept.ground.at(demo::kMapName);
    ASSERT_FALSE(ground.empty());
    // The newest entry is at the end of the list. The message shows the ground id, while the item
    // inside the entry keeps its own MakeIndex, so both are compared separately.
    EXPECT_EQ(ground.back().id, shown.header.Recog);
    const int32_t kept_id = ground.back().item.MakeIndex;
    EXPECT_EQ(kept_id, d.id);
    EXPECT_EQ(InBag(kept, d.id), nullptr);
    lying.push_back(shown.header.Recog);
  }
  // The next log-in shows them where they lie.
  ASSERT_TRUE(client.Connect(server.port(Gate::Game)));
  client.SendRunLogin("demo", demo::kCharacterName, demo::kCertification);
  // Items that were on the map from the start are shown as well, so the loop below looks for the
  // dropped ones among them and does not expect an exact list.
  const std::vector<int32_t> after = GroundShown(client.ReadUntil(101));
  for (int32_t id : lying) EXPECT_NE(std::find(after.begin(), after.end(), id), after.end()) << id;
  // Picked up, the sword is back in the bag and gone from the ground.
  const std::size_t before = Kept().ground.at(demo::kMapName).size();
  // Picking up names a cell and not an item. The cell is the one where the sword was dropped, and
  // the ground id in the answer must be the first one remembered.
  client.Send(1001, 0, 21, 20);
  std::vector<Packet> picked = client.ReadUntil(200);
  ASSERT_EQ(Idents(picked), (std::vector<uint16_t>{611, 200}));
  EXPECT_EQ(picked[0].header.Recog, lying[0]);
  const TGameItem sword = ItemIn(picked[1]);
  EXPECT_EQ(sword.Def.Name.Str(), "木剑");
  EXPECT_NE(InBag(Kept(), sword.MakeIndex), nullptr);
  EXPECT_EQ(Kept().ground.at(demo::kMapName).size(), before - 1);
}

TEST_F(DemoStateTest, ASplitStackBecomesAStackOfItsOwn) {
  client.Send(20214, kStackB, 2, 1, 0, "金创药");
  std::vector<Packet> split = client.ReadUntil(200);
  // The old stack is updated with 203 and the part split off arrives with 200. Stack B held six,
  // so taking two leaves four under the old id and two under a new one.
  ASSERT_EQ(Idents(split), (std::vector<uint16_t>{203, 200}));
  EXPECT_EQ(ItemIn(split[0]).MakeIndex, kStackB);
  EXPECT_EQ(ItemIn(split[0]).Dura, 4);
  const TGameItem part = ItemIn(split[1]);
  EXPECT_EQ(part.Dura, 2);
  EXPECT_EQ(part.Def.Name.Str(), "金创药");
  EXPECT_NE(part.MakeIndex, kStackB);
  const std::vector<TGameItem> bag = AskBag();
  // A missing item gives -1, so it cannot be mistaken for a stack that exists with a count of 0.
  auto count_of = [&](int32_t id) {
    auto it = std::find_if(bag.begin(), bag.end(), [&](const TGameItem& i) { return i.MakeIndex == id; });
    return it == bag.end() ? -1 : static_cast<int>(it->Dura);
  };
  EXPECT_EQ(count_of(kStackB), 4);
  EXPECT_EQ(count_of(part.MakeIndex), 2);
  // No part as large as the stack, none of a single item.
  for (const auto& [id, count] : {std::pair{kStackB, 4}, std::pair{kStackB, 0}, std::pair{kBagSword, 1}}) {
    // Stack B now holds four, so a part of 4 would leave nothing behind, 0 would make an empty
    // stack, and the sword is no stack at all. Each is answered in the chat and the bag stays as
    // it was.
    client.Send(20214, id, static_cast<uint16_t>(count), 1, 0, "x");
    Expect(client, kChatBoardLine);
  }
  EXPECT_EQ(Kept().bag.size(), bag.size());
}

TEST_F(DemoStateTest, TheJadeIsUsedUpForTrainingAndGivenBackAtTheTopLevel) {
  // The body names the jade's id first. It is used again after the jade has been put back, which
  // works because the item returns with the same id.
  const std::string jade = std::to_string(demo::kJadeId) + "/人物/0";
  client.Send(20191, demo::kTrainableSkillId, 0, 0, 0, jade);
  std::vector<Packet> trained = client.ReadUntil(20193);
  ASSERT_EQ(Idents(trained), (std::vector<uint16_t>{640, 20193}));
  // 150 points: level 1 (100 needed) with 50 of the 200 the next needs.
  EXPECT_EQ(trained[0].header.Param, 1);
  EXPECT_EQ(trained[0].header.Tag, 50);
  EXPECT_EQ(Text(trained[1]), "1");
  EXPECT_EQ(InBag(Kept(), demo::kJadeId), nullptr);
  // The next log-in lists the skill as trained.
  ASSERT_TRUE(client.Connect(server.port(Gate::Game)));
  client.SendRunLogin("demo", demo::kCharacterName, demo::kCertification);
  for (const Packet& p : client.ReadUntil(101)) {
    if (p.IsShort() || p.header.Ident != 211) continue;
    const std::size_t record = EncodedLength(sizeof(TSkillEntry)) + 1;
    // Guards against a skill list that lacks the trained skill: the loop would then skip every
    // record and check nothing.
    bool found = false;
    for (std::size_t at = 0; at + record <= p.body.size(); at += record) {
      TSkillEntry skill{};
      DecodeBuffer(p.body.substr(at, record - 1), &skill, sizeof skill);
      if (skill.MagicId != demo::kTrainableSkillId) continue;
      found = true;
      EXPECT_EQ(skill.Level, 1);
      EXPECT_EQ(skill.TrainPoints, 50);
      // The limits are indexed by the current level, so at level 1 the entry at 1 tells how many
      // points the next level takes.
      EXPECT_EQ(skill.MaxTrain[1], 200);
    }
    EXPECT_TRUE(found);
  }
  // At the top level the jade comes back.
  script.players->With(demo::kCharacterName, [](DemoCharacter& c) {
    c.skill_level = 3;
    // Picks the jade by its place among the starting items, the fourth. If that order changes,
    // another item goes into the bag and the request below names an id that is not there.
    TGameItem again = DemoCharacterBagItems()[3];
    c.bag.push_back(again);
  });
  client.Send(20191, demo::kTrainableSkillId, 0, 0, 0, jade);
  std::vector<Packet> top = client.ReadUntil(200);
  ASSERT_EQ(Idents(top), (std::vector<uint16_t>{20193, 200}));
  // The result is "0" where the successful training gave "1", and no 640 precedes it. The jade
  // then follows with 200 because it was not used up.
  EXPECT_EQ(Text(top[0]), "0");
  EXPECT_EQ(ItemIn(top[1]).MakeIndex, demo::kJadeId);
  EXPECT_NE(InBag(Kept(), demo::kJadeId), nullptr);
}

TEST_F(DemoStateTest, TheBrokersOfferDeliversEveryWareOnceForItsYuanbao) {
  const int32_t yuanbao = Kept().yuanbao;
  client.Send(23026, 0, 0, 0, 0, demo::kTraderName);
  std::vector<Packet> bought = client.ReadUntil(55);
  // A purchase delivers its two wares between the confirmation and the closing messages. The final
  // 55 carries the new yuanbao, which is why reading stops there.
  ASSERT_EQ(Idents(bought), (std::vector<uint16_t>{23027, 200, 200, 99, 55}));
  int32_t shown = 0;
  std::string titles(60, '\0');
  DecodeBuffer(bought[4].body, titles.data(), 60);
  // The yuanbao is a four-byte number in the last bytes of the 60-byte record, at 56 to 59. It is
  // copied out because it is embedded in text data.
  std::memcpy(&shown, titles.data() + 56, 4);
  EXPECT_EQ(shown, yuanbao - demo::kSellOffPrice);
  const DemoCharacter c = Kept();
  EXPECT_EQ(c.yuanbao, yuanbao - demo::kSellOffPrice);
  for (const Packet& p : {bought[1], bought[2]}) EXPECT_NE(InBag(c, ItemIn(p).MakeIndex), nullptr);
  EXPECT_EQ(ItemIn(bought[2]).Def.Name.Str(), "金戒指");
  // Bought once: neither shown nor sold again.
  client.Send(23026, 0, 0, 0, 0, demo::kTraderName);
  Expect(client, kChatBoardLine);
  client.Send(1011, demo::kBrokerId, 0, 0, 0, "@selloffbuy");
  Expect(client, kChatBoardLine);
  // Both refused attempts must leave the yuanbao alone; the price has been taken once in total.
  EXPECT_EQ(Kept().yuanbao, yuanbao - demo::kSellOffPrice);
}

// One entry of a shop page as the shop reads it.
struct ShopEntry {
  std::string name, description;
  uint16_t look = 0;
  int32_t price = 0;
};

std::vector<ShopEntry> ShopEntries(const Packet& p) {
  std::vector<ShopEntry> out;
  // A shop entry is a fixed record of 389 bytes. Its fields are picked out by their byte offsets,
  // so these must change together with the layout the shop sends.
  const std::size_t record = EncodedLength(389) + 1;
  for (std::size_t at = 0; at + record <= p.body.size(); at += record) {
    std::string b(389, '\0');
    DecodeBuffer(p.body.substr(at, record - 1), b.data(), b.size());
    ShopEntry e;
    // The name is stored with its length in front: byte 0 is the length and the text starts at
    // byte 1. The cast keeps a length above 127 from turning negative.
    e.name = b.substr(1, static_cast<uint8_t>(b[0]));
    std::memcpy(&e.look, b.data() + 24, 2);
    std::memcpy(&e.price, b.data() + 82, 4);
    // The description starts at byte 153 and ends at the first zero byte. Without such a byte the
    // length becomes huge, and substr then stops at the end of the record.
    e.description = b.substr(153, b.find('\0', 153) - 153);
    out.push_back(e);
  }
  return out;
}

// What a double click on a bag item drawn with each look of the demo art
// should do: wear it in that equipment slot, drink it or read (use) it, or
// nothing.
enum Use : int { kDrunk = -2, kRead = -3, kNothing = -4 };
// Translates a picture into the expected use. Results from 0 up are equipment slots, the named
// negative values are other uses, and -1 means that the look is not in the table. New looks in the
// demo shop need an entry here or the shop test fails.
int WhatTheLookShows(uint16_t look) {
  using namespace demo_gear;
  static const std::map<int, int> looks = {
      {1, kDrunk},     {kMagicPotionLook, kDrunk}, {kSunWaterLook, kDrunk}, {kReturnScrollLook, kRead},
      {kOilLook, kRead}, {2, 1},                    {kSword, 1},            {kSteelSwordLook, 1},
      {3, 0},          {kRobe, 0},                 {kHorseCard, 2},
      {kNecklace, 3},  {kHelmet, 4},               {kBracelet, 6},         {kRing, 7},
      {kBelt, 10},     {kBoots, 11},               {kCharm, 12},           {kHat, 13},
      {32, kNothing}};
  auto it = looks.find(look);
  return it == looks.end() ? -1 : it->second;
}

// Every goods of the shop is bought as the item it shows, named and
// described as itself, for the price shown; a double click on it does what
// its picture promises: a sword or robe is worn, a potion drunk, a scroll read.
TEST_F(DemoStateTest, EveryShopGoodsArrivesAsShownAndADoubleClickDoesWhatItsKindDoes) {
  // Enough yuanbao to buy every goods once, so that no purchase is refused for lack of money.
  script.players->With(demo::kCharacterName, [](DemoCharacter& c) { c.yuanbao = 100000; });
  int goods = 0;
  for (uint16_t tab = 0; tab < kDemoShopTabs; ++tab)
    for (uint16_t page = 0; page < kDemoShopPages; ++page) {
      client.Send(9000, 0, page, tab);
      const Packet shown = Expect(client, 9001);
      EXPECT_EQ(shown.header.Param, kDemoShopPages);
      std::vector<ShopEntry> entries = ShopEntries(shown);
      EXPECT_FALSE(entries.empty()) << tab << "/" << page;
      if (page == 0) {  // the special offers come with every first page
        // The special offers have to be read on the first page of every tab, or they would stand
        // in front of the next answers. They are added to the goods just once, for tab 0, so they
        // are not bought again for each tab.
        const std::vector<ShopEntry> specials = ShopEntries(Expect(client, 9005));
        EXPECT_EQ(specials.size(), 3u);
        if (tab == 0) entries.insert(entries.end(), specials.begin(), specials.end());
      }
      for (const ShopEntry& e : entries) {
        SCOPED_TRACE(e.name);
        ++goods;
        EXPECT_EQ(e.description.rfind(e.name + "|", 0), 0u) << e.description;
        // Prices are listed in hundredths of a yuanbao and charged as price / 100. An uneven price
        // would be rounded down, and the charge would no longer match the one shown.
        EXPECT_EQ(e.price % 100, 0) << "whole yuanbao";
        const int32_t yuanbao = Kept().yuanbao;
        client.Send(9002, 0, 1, 0, 0, e.name);
        const std::vector<Packet> bought = client.ReadUntil(55);
        ASSERT_EQ(Idents(bought), (std::vector<uint16_t>{9003, 200, 55}));
        const TGameItem item = ItemIn(bought[1]);
        EXPECT_EQ(item.Def.Name.Str(), e.name);
        EXPECT_EQ(item.Def.Look, e.look);
        EXPECT_EQ(Kept().yuanbao, yuanbao - e.price / 100);
        ASSERT_NE(InBag(Kept(), item.MakeIndex), nullptr);

        const int use = WhatTheLookShows(e.look);
        ASSERT_NE(use, -1) << "look " << e.look << " is drawn by the demo art";
        if (use >= 0) {
          EXPECT_EQ(EquipSlotOfKind(item.Def.Kind), use) << "kind " << int{item.Def.Kind};
          // Has to be read before the item is worn, since afterwards the slot is occupied in any
          // case. It decides whether a 200 with the old item must be read; missing that message
          // would upset the next purchase.
          const bool swapped = Kept().worn[static_cast<std::size_t>(use)].MakeIndex != 0;
          client.Send(1003, item.MakeIndex, static_cast<uint16_t>(use), 0, 0, e.name);
          Expect(client, 615);
          if (swapped) Expect(client, 200);  // what was worn there comes into the bag
          EXPECT_EQ(Kept().worn[static_cast<std::size_t>(use)].MakeIndex, item.MakeIndex);
        } else if (use == kNothing) {
          // An item with no use must have a kind outside those the bag reacts to and must not
          // belong to any equipment slot.
          EXPECT_GT(item.Def.Kind, 4);
          EXPECT_LT(EquipSlotOfKind(item.Def.Kind), 0);
        } else {
          // The bag uses kinds 0 to 3 on a double click; a potion is kind 0.
          EXPECT_EQ(item.Def.Kind == 0, use == kDrunk) << "kind " << int{item.Def.Kind};
          EXPECT_LE(item.Def.Kind, 3);
          // Lowers HP and MP to 1 so that a potion has something to restore. At full HP the
          // expected value would be the maximum whatever the potion did.
          script.players->With(demo::kCharacterName, [](DemoCharacter& c) { c.stats.HP = c.stats.MP = 1; });
          client.Send(1006, item.MakeIndex, 0, 0, 0, e.name);
          Expect(client, 635);
          EXPECT_EQ(InBag(Kept(), item.MakeIndex), nullptr);
          if (use == kDrunk) {
            Expect(client, 53);
            const DemoCharacter c = Kept();
            const int32_t max_hp = c.stats.MaxHP, max_mp = c.stats.MaxMP, hp = c.stats.HP, mp = c.stats.MP;
            // The item's Ac is the HP it restores and Mac the MP, both capped at the maximum.
            // Starting from 1, an Ac of 30 would give 31.
            EXPECT_EQ(hp, std::min(max_hp, 1 + static_cast<int32_t>(item.Def.Ac)));
            EXPECT_EQ(mp, std::min(max_mp, 1 + static_cast<int32_t>(item.Def.Mac)));
          }
        }
      }
    }
  // Makes sure that the loops really bought something. With empty pages nearly all checks above
  // would be skipped.
  EXPECT_GE(goods, 15);
}

TEST_F(DemoStateTest, ShopGoodsReachTheBagForTheirYuanbaoAndAPresentReachesNoOne) {
  const int32_t yuanbao = Kept().yuanbao;
  const std::size_t items = Kept().bag.size();
  const DemoShopGoods goods = DemoShopPage(0, 0)[1];
  const std::string name = goods.item.Def.Name.Str();
  // The 2 is the number of pieces. Two separate items arrive, each with its own id, and the price
  // is taken twice.
  client.Send(9002, 0, 2, 0, 0, name);
  std::vector<Packet> bought = client.ReadUntil(55);
  ASSERT_EQ(Idents(bought), (std::vector<uint16_t>{9003, 200, 200, 55}));
  EXPECT_EQ(ItemIn(bought[1]).Def.Name.Str(), name);
  EXPECT_NE(ItemIn(bought[1]).MakeIndex, ItemIn(bought[2]).MakeIndex);
  EXPECT_EQ(Kept().yuanbao, yuanbao - 2 * goods.price / 100);
  EXPECT_EQ(Kept().bag.size(), items + 2);

  client.Send(9006, 0, 0, 0, 0, name + "/某人/勇士");
  std::vector<Packet> present = client.ReadUntil(kChatBoardLine);
  // A present is confirmed with 9003 like a purchase, but a chat line follows in place of an item.
  // Neither yuanbao nor bag may change.
  EXPECT_EQ(Idents(present), (std::vector<uint16_t>{9003, kChatBoardLine}));
  EXPECT_EQ(Kept().yuanbao, yuanbao - 2 * goods.price / 100);
  EXPECT_EQ(Kept().bag.size(), items + 2);
}

TEST_F(DemoStateTest, JewelryAndZodiacItemsComeOffIntoTheBag) {
  // Worn under the slot codes, taken off by the slot numbers the client sends.
  const struct {
    // The code for taking off is one lower than the one for wearing, as in 121 and 120. Using the
    // same number for both would address a different slot.
    uint16_t worn, off;
  } cases[] = {{121, 120}, {126, 125}, {101, 100}, {112, 111}};
  for (const auto& c : cases) {
    client.Send(1003, demo::kRingId, c.worn, 0, 0, "铁戒指");
    // These slots confirm with 617, where the ordinary equipment slots answer 615. The items are
    // kept in extra_worn, which must be empty again after each round so that the same ring can be
    // used for the next slot.
    Expect(client, 617);
    ASSERT_EQ(InBag(Kept(), demo::kRingId), nullptr) << c.worn;
    client.Send(1004, demo::kRingId, c.off, 0, 0, "铁戒指");
    Expect(client, 618);
    EXPECT_NE(InBag(Kept(), demo::kRingId), nullptr) << c.off;
    EXPECT_TRUE(Kept().extra_worn.empty()) << c.off;
  }
}

TEST_F(DemoStateTest, AGroupLosesTheMemberNamedAndEndsWithOneLeft) {
  client.Send(1020, 0, 0, 0, 0, "甲");
  // The member list has one "name|number/" part per member, the player himself first with 0. The
  // numbers follow the order in the list.
  EXPECT_EQ(Text(Expect(client, 667)), "勇士|0/甲|1/");
  client.Send(1021, 0, 0, 0, 0, "乙");
  EXPECT_EQ(Text(Expect(client, 667)), "勇士|0/甲|1/乙|2/");
  client.Send(1022, 0, 0, 0, 0, "甲");
  std::vector<Packet> removed = client.ReadUntil(667);
  ASSERT_EQ(Idents(removed), (std::vector<uint16_t>{663, 667}));
  // The remaining member moves up from number 2 to 1, so the numbers are places in the list and do
  // not stay with a person.
  EXPECT_EQ(Text(removed[1]), "勇士|0/乙|1/");
  client.Send(1022, 0, 0, 0, 0, "甲");  // no longer in it
  Expect(client, kChatBoardLine);
  client.Send(1022, 0, 0, 0, 0, "乙");
  // With the last other member gone the group ends. The closing message is then 666 and no new
  // list is sent.
  EXPECT_EQ(Idents(client.ReadUntil(666)), (std::vector<uint16_t>{663, 666}));
  EXPECT_TRUE(Kept().group.empty());
  client.Send(1021, 0, 0, 0, 0, "丙");
  // Adding a member needs an existing group. After the group has ended the request is refused with
  // -1; founding a new one would take request 1020.
  EXPECT_EQ(Expect(client, 664).header.Recog, -1);
}

TEST_F(DemoStateTest, EveryMapEntryShowsWhatLiesOnThatMapsGround) {
  client.Send(1001, 0, demo::kItemX, demo::kItemY);
  // Removing one of the two ground items first makes the later check stronger: on the return to
  // the map only the candle may be shown, so the map must remember what was taken.
  EXPECT_EQ(Idents(client.ReadUntil(200)), (std::vector<uint16_t>{611, 200}));
  client.Send(1011, demo::kNpcId, 0, 0, 0, "@goto");
  EXPECT_TRUE(GroundShown(client.ReadUntil(634)).empty());
  EXPECT_EQ(Kept().map, demo::kSecondMapName);
  client.Send(1011, demo::kCarterId, 0, 0, 0, "@village");
  std::vector<Packet> back = client.ReadUntil(610);
  EXPECT_EQ(GroundShown(back), (std::vector<int32_t>{demo::kCandleGroundId}));
  EXPECT_EQ(Kept().map, demo::kMapName);
}

TEST_F(DemoStateTest, APickedUpItemIsGoneFromTheGroundForGood) {
  client.Send(1001, 0, demo::kCandleX, demo::kCandleY);
  const TGameItem candle = ItemIn(Expect(client, 200));
  EXPECT_EQ(candle.Def.Name.Str(), "蜡烛");
  EXPECT_NE(InBag(Kept(), candle.MakeIndex), nullptr);
  // Nothing is left to pick up: the next answer is the chat's.
  client.Send(1001, 0, demo::kCandleX, demo::kCandleY);
  // An empty cell gives no answer at all, and silence cannot be waited for. The chat line sent
  // afterwards is certain to be answered with 40, so if 40 is the very first message, the pick-up
  // produced nothing.
  client.Send(3030, 0, 0, 0, 0, "你好");
  EXPECT_EQ(Idents(client.ReadUntil(40)), (std::vector<uint16_t>{40}));
  ASSERT_TRUE(client.Connect(server.port(Gate::Game)));
  client.SendRunLogin("demo", demo::kCharacterName, demo::kCertification);
  EXPECT_EQ(GroundShown(client.ReadUntil(101)), (std::vector<int32_t>{demo::kGroundItemId}));
  // Another character finds the ground as it was.
  script.players->With("小法师", [](DemoCharacter& c) { EXPECT_EQ(c.ground[demo::kMapName].size(), 2u); });
}

TEST_F(DemoStateTest, TheRefusedArmourComesBackWithTheReasonInTheChat) {
  client.Send(1003, demo::kRefusedArmourId, 0, 0, 0, "重铠");
  std::vector<Packet> refused = client.ReadUntil(kChatBoardLine);
  ASSERT_EQ(Idents(refused), (std::vector<uint16_t>{616, kChatBoardLine}));
  EXPECT_NE(Text(refused[1]).find("重铠"), std::string::npos);
  EXPECT_NE(InBag(Kept(), demo::kRefusedArmourId), nullptr);
}

TEST_F(DemoStateTest, SellingGivesLessThanBuyingAndRepairsCostByTheDamage) {
  auto ask = [&](uint16_t ident, int32_t id, const char* name, uint16_t answer) {
    // The item id is split over two 16-bit fields, the low half first. An id of 70000 would travel
    // as 4464 and 1, since 70000 - 65536 = 4464.
    client.Send(ident, demo::kMerchantId, static_cast<uint16_t>(id & 0xFFFF), static_cast<uint16_t>(id >> 16), 0, name);
    return Expect(client, answer);
  };
  EXPECT_EQ(ask(1012, kSingle, "金创药", 647).header.Recog, 5);  // bought for 10
  EXPECT_EQ(ask(1012, kBagSword, "木剑", 647).header.Recog, 50);  // bought for 100
  // A stack is priced by its count: six potions at 5 each. The answer 647 is just a quote and
  // nothing is sold; the sale below uses 1013.
  EXPECT_EQ(ask(1012, kStackB, "金创药", 647).header.Recog, 30);   // six potions
  EXPECT_EQ(ask(1013, kSingle, "金创药", 648).header.Recog, 1005);
  EXPECT_EQ(InBag(Kept(), kSingle), nullptr);
  EXPECT_EQ(ask(1024, kBagSword, "木剑", 671).header.Recog, 0);  // whole
  script.players->With(demo::kCharacterName, [](DemoCharacter& c) { FindItem(c, kBagSword)->Dura = 3050; });
  // The sword is now at 3050 of 4000, and mending the missing 950 is quoted at 10. Undamaged, it
  // cost 0.
  EXPECT_EQ(ask(1024, kBagSword, "木剑", 671).header.Recog, 10);
  const Packet repaired = ask(1023, kBagSword, "木剑", 669);
  // The sale above raised the gold from 1000 to 1005, and the repair takes the quoted 10 from
  // that.
  EXPECT_EQ(repaired.header.Recog, 995);
  EXPECT_EQ(repaired.header.Param, 4000);
  EXPECT_EQ(InBag(Kept(), kBagSword)->Dura, 4000);
  EXPECT_EQ(Kept().gold, 995);
}

// The shopkeeper keeps what is stored with him per character, across
// log-ins, lists it and hands each item back once.
TEST_F(DemoStateTest, TheShopkeeperKeepsWhatIsStoredAndHandsItBackOnce) {
  auto merchant = [&](uint16_t ident, int32_t id, const char* name) {
    client.Send(ident, demo::kMerchantId, static_cast<uint16_t>(id & 0xFFFF), static_cast<uint16_t>(id >> 16), 0, name);
  };
  // Asks the shopkeeper for his list and returns the ids in its order. The comparisons below use
  // whole vectors, so they also require a newly stored item to be added at the end.
  auto listed = [&] {
    client.Send(1011, demo::kMerchantId, 0, 0, 0, "@getback");
    std::vector<int32_t> ids;
    for (const TGameItem& item : BagIn(Expect(client, 704))) ids.push_back(item.MakeIndex);
    return ids;
  };
  const std::vector<int32_t> start = listed();
  EXPECT_FALSE(start.empty());
  merchant(1031, demo::kRingId, "铁戒指");
  Expect(client, 701);
  EXPECT_EQ(InBag(Kept(), demo::kRingId), nullptr);
  merchant(1031, kSingle, "金创药");  // he keeps no potions
  Expect(client, 703);
  EXPECT_NE(InBag(Kept(), kSingle), nullptr);
  merchant(1031, demo::kRingId, "铁戒指");  // what he has already is not stored twice
  Expect(client, 703);
  std::vector<int32_t> expected = start;
  expected.push_back(demo::kRingId);
  EXPECT_EQ(listed(), expected);

  ASSERT_TRUE(client.Connect(server.port(Gate::Game)));
  client.SendRunLogin("demo", demo::kCharacterName, demo::kCertification);
  client.ReadUntil(101);
  EXPECT_EQ(listed(), expected) << "kept across log-ins";
  // Both characters start with equally many stored items, so an unchanged number shows that the
  // ring went to the first one alone.
  EXPECT_EQ(script.players->Get("小法师").stored.size(), start.size()) << "per character";

  merchant(1032, demo::kRingId, "铁戒指");
  std::vector<Packet> back = client.ReadUntil(200);
  ASSERT_EQ(Idents(back), (std::vector<uint16_t>{705, 200}));
  EXPECT_EQ(back[0].header.Recog, demo::kRingId);
  EXPECT_EQ(ItemIn(back[1]).MakeIndex, demo::kRingId);
  // The second request for the same ring is refused with 706, and the count below confirms that
  // the bag holds it once.
  merchant(1032, demo::kRingId, "铁戒指");
  Expect(client, 706);
  const DemoCharacter c = Kept();
  EXPECT_EQ(std::count_if(c.bag.begin(), c.bag.end(), [](const TGameItem& i) { return i.MakeIndex == demo::kRingId; }), 1);
  EXPECT_EQ(listed(), start);
}

// A kept item comes back only into a bag with room: one of 46 items is full.
TEST_F(DemoStateTest, TheShopkeeperGivesNothingBackIntoABagOf46) {
  const TGameItem kept = Kept().stored.front();
  // Brings the bag to exactly n items. It is filled with copies of the first item, each under a
  // new id so that no two share one, or cut at the end if it is too long.
  const auto bagOf = [&](std::size_t n) {
    script.players->With(demo::kCharacterName, [&](DemoCharacter& c) {
      while (c.bag.size() < n) {
        TGameItem more = c.bag.front();
        more.MakeIndex = script.players->NewMakeIndex();
        c.bag.push_back(more);
      }
      c.bag.resize(n);
    });
  };
  // The full bag has to come first. Its refusal, 707, leaves the item with the shopkeeper, so the
  // second case can ask for the same one and get it into place 46.
  for (const auto& [size, answer] : {std::pair<std::size_t, uint16_t>{46, 707}, {45, 705}}) {
    SCOPED_TRACE(size);
    bagOf(size);
    client.Send(1032, demo::kMerchantId, static_cast<uint16_t>(kept.MakeIndex & 0xFFFF),
                static_cast<uint16_t>(kept.MakeIndex >> 16), 0, kept.Def.Name.Str());
    // Reads just the first answer, which decides the outcome. In the successful case the item
    // itself still follows, which does no harm because that case is the last.
    const std::vector<Packet> got = client.Read(1);
    ASSERT_EQ(Idents(got), std::vector<uint16_t>{answer});
    EXPECT_EQ(Kept().bag.size(), answer == 705 ? size + 1 : size);
  }
}

// The detailed list shows each wooden sword with its own picture at the
// price it costs; what the shopkeeper does not sell is refused.
TEST_F(DemoStateTest, TheDetailedListShowsThePriceItCharges) {
  const uint16_t sword_look = InBag(Kept(), kBagSword)->Def.Look;
  client.Send(1015, demo::kMerchantId, 0, 0, 0, "木剑");
  Packet detail = Expect(client, 652);
  // The list is encoded twice: the records are encoded each on its own, and the whole body once
  // more around them. The outer layer has to come off before BagIn can find the separators.
  detail.body = DecodeString(detail.body);
  const std::vector<TGameItem> swords = BagIn(detail);
  ASSERT_EQ(swords.size(), 2u);
  for (const TGameItem& sword : swords) {
    // In this list DuraMax carries the price, not the durability. The sword actually bought has
    // the real value of 4000 again.
    EXPECT_EQ(sword.DuraMax, 100) << "the price the list shows";
    EXPECT_EQ(sword.Def.Look, sword_look);
  }
  client.Send(1014, demo::kMerchantId, static_cast<uint16_t>(swords[1].MakeIndex), 0, 0, "木剑");
  std::vector<Packet> bought = client.ReadUntil(200);
  ASSERT_EQ(Idents(bought), (std::vector<uint16_t>{650, 200}));
  EXPECT_EQ(bought[0].header.Recog, 900);
  // The answer repeats the id of the chosen sword, so the client knows which line of the list was
  // sold. Recog holds the gold left: 1000 - 100.
  EXPECT_EQ(bought[0].header.Param, swords[1].MakeIndex);
  const TGameItem sword = ItemIn(bought[1]);
  EXPECT_EQ(sword.Def.Name.Str(), "木剑");
  EXPECT_EQ(sword.Def.Look, sword_look);
  EXPECT_EQ(sword.DuraMax, 4000);
  EXPECT_EQ(Kept().gold, 900);
  client.Send(1014, demo::kMerchantId, 9, 0, 0, "屠龙刀");
  Expect(client, 651);
  EXPECT_EQ(Kept().gold, 900);
  // The return scroll he makes has a picture of its own and costs what his list says.
  client.Send(1011, demo::kMerchantId, 0, 0, 0, "@make");
  const std::string menu = Text(Expect(client, 712));
  client.Send(1034, demo::kMerchantId, 0, 0, 0, "回城卷");
  std::vector<Packet> made = client.ReadUntil(200);
  ASSERT_EQ(Idents(made), (std::vector<uint16_t>{713, 200}));
  // The price is derived from the gold before and after, 900 minus what the answer reports. The
  // menu text has to name that same amount, so this check holds for any price in the demo rules.
  EXPECT_EQ(menu, "回城卷/0/" + std::to_string(900 - made[0].header.Recog) + "/1/");
  const uint16_t scroll_look = ItemIn(made[1]).Def.Look;
  EXPECT_NE(scroll_look, sword_look);
  EXPECT_NE(scroll_look, InBag(Kept(), kSingle)->Def.Look);
}

// The guild window opened first after a log-in brings the guild's chat.
TEST_F(DemoStateTest, TheGuildWindowBringsTheGuildsChatOncePerLogIn) {
  for (int login = 0; login < 2; ++login) {
    client.Send(1035);
    Expect(client, 753);
    // The history comes as three separate messages after the window, so they are read by number.
    const std::vector<Packet> history = client.Read(3);
    ASSERT_EQ(Idents(history), (std::vector<uint16_t>(3, 104)));
    EXPECT_NE(Text(history[0]).find(": "), std::string::npos);
    client.Send(1035);
    Expect(client, 753);
    // The second opening must not bring the history again. The chat line serves as a marker: if
    // its answer 40 is the next message, nothing was sent in between.
    client.Send(3030, 0, 0, 0, 0, "你好");
    EXPECT_EQ(Idents(client.ReadUntil(40)), (std::vector<uint16_t>{40})) << "once";
    ASSERT_TRUE(client.Connect(server.port(Gate::Game)));
    client.SendRunLogin("demo", demo::kCharacterName, demo::kCertification);
    client.ReadUntil(101);
  }
}

TEST_F(DemoStateTest, QuestDetailsHaveTheirTitles) {
  for (const auto& [command, title] : {std::pair{"@quest_wolf", "打狼："}, std::pair{"@quest_wolf=250", "打狼："},
                                       std::pair{"@quest_herb", "采药："}}) {
    client.Send(20190, 0, 0, 0, 0, command);
    // rfind with position 0 tests whether the text begins with the title. Whatever follows the
    // title is left open.
    EXPECT_EQ(Text(Expect(client, 20189)).rfind(title, 0), 0u) << command;
  }
}

namespace items {

// Compares the complete records byte by byte. An item that comes back with the right id but a
// changed count, refinement or gem is therefore noticed.
bool Same(const TGameItem& a, const TGameItem& b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// Returns the first full packet with this ident, or null. It points into the vector passed in, so
// with a temporary vector the result may only be tested against null in the same expression.
const Packet* Find(const std::vector<Packet>& packets, uint16_t ident) {
  for (const Packet& p : packets)
    if (!p.IsShort() && p.header.Ident == ident) return &p;
  return nullptr;
}

#pragma pack(push, 1)
// Laid directly over decoded bytes, so the packing is essential. With normal alignment there would
// be a gap after the two single bytes, and price and item would be read from the wrong place. The
// same holds for the auction lot below, whose numbers follow 42 bytes of names.
struct ViewWare {
  uint8_t Slot, Currency;
  int32_t Price;
  TGameItem Item;
};
struct Lot {
  uint8_t Names[42];
  int32_t Bid, Buyout;
  TGameItem Item;
};
#pragma pack(pop)

}  // namespace items

using items::ViewWare;

// Every way an item leaves a character for the demo's keeping, or another
// window, gives back (or hands on) exactly the item the character got
// during play, once.
class DemoItemPathsTest : public DemoStateTest {
 public:
  using Get = TGameItem (DemoItemPathsTest::*)();
  using Path = TGameItem (DemoItemPathsTest::*)(const TGameItem&);

  // Checks that the bag holds the id exactly once and returns that item. If it is missing, an
  // empty item comes back, so the caller's comparison fails without a null pointer being read.
  TGameItem HeldOnce(int32_t id) {
    const DemoCharacter c = Kept();
    EXPECT_EQ(std::count_if(c.bag.begin(), c.bag.end(), [&](const TGameItem& i) { return i.MakeIndex == id; }), 1) << id;
    const TGameItem* item = InBag(c, id);
    return item ? *item : TGameItem{};
  }
  // Takes the first item handed over among the packets. An empty item stands for none, which the
  // main test recognises by its MakeIndex of 0.
  TGameItem Given(const std::vector<Packet>& packets) {
    const Packet* p = items::Find(packets, 200);
    EXPECT_NE(p, nullptr) << "no item given";
    return p ? ItemIn(*p) : TGameItem{};
  }
  void Merchant(uint16_t ident, const TGameItem& item) {
    const uint32_t id = static_cast<uint32_t>(item.MakeIndex);
    client.Send(ident, demo::kMerchantId, static_cast<uint16_t>(id & 0xFFFF), static_cast<uint16_t>(id >> 16), 0,
                item.Def.Name.Str());
  }

  // Got during play.
  TGameItem Bought() {
    // Buys from the pedlar's stall; the body gives the ware's name and the seller's id. Reading to
    // 55 takes in the whole answer, so the next step starts with nothing pending.
    client.Send(20247, demo::kTraderBladeId + 1, 0, 0, 0, "宝刀/" + std::to_string(demo::kTraderId));
    return Given(client.ReadUntil(55));
  }
  TGameItem Made() {
    client.Send(20287, 0, 0, 0, 0, "0/" + std::to_string(demo::kLampWickId) + "/" + std::to_string(demo::kLampOilId) + "/");
    const std::vector<TGameItem> made = Records<TGameItem>(Expect(client, 20288));
    return made.empty() ? TGameItem{} : made[0];
  }
  TGameItem FromStorage() {
    Merchant(1032, Kept().stored.front());
    return Given(client.ReadUntil(200));
  }
  TGameItem TradedIn() {
    // Completes a trade without offering anything, so the item received is the pedlar's own. He
    // can be traded with again later, when TradedAway opens another trade.
    client.Send(1025);
    client.ReadUntil(686);
    client.Send(1030);
    return Given(client.ReadUntil(653));
  }
  TGameItem Split() {
    client.Send(20214, kStackB, 2, 1, 0, "金创药");
    return Given(client.ReadUntil(200));
  }

  // Out and back: what comes back.
  TGameItem Consigned(const TGameItem& item) {
    client.Send(23002, item.MakeIndex, 0, 0, 0, item.Def.Name.Str());
    Expect(client, 23003);
    client.Send(23015, 88, 0, 0xFFFF, 0, demo::kTraderName);
    // The consignment has two steps: 23002 puts the item in, and 23015 hands everything over to
    // the broker. Just after the second step is the item checked to be out of the bag.
    EXPECT_NE(items::Find(client.ReadUntil(99), 709), nullptr) << "handed over";
    EXPECT_EQ(InBag(Kept(), item.MakeIndex), nullptr);
    client.Send(1011, demo::kBrokerId, 0, 0, 0, "@selloffmine");
    std::string list(1775, '\0');
    DecodeBuffer(Expect(client, 23021).body, list.data(), list.size());
    TGameItem listed{};
    // In the 1775-byte list the first item starts at byte 54. The comparison shows that the broker
    // lists the very item and not a fresh one of the same name.
    std::memcpy(static_cast<void*>(&listed), list.data() + 54, sizeof listed);
    EXPECT_TRUE(items::Same(listed, item)) << "listed as itself";
    client.Send(23024);
    const TGameItem back = Given(client.ReadUntil(99));
    client.Send(23024);
    EXPECT_EQ(items::Find(client.ReadUntil(99), 200), nullptr) << "given back once";
    return back;
  }
  TGameItem Stored(const TGameItem& item) {
    Merchant(1031, item);
    // The shopkeeper refuses potions, so the ident to wait for depends on the item. Waiting for
    // 701 with the split potions would never end in the expected message.
    const std::vector<Packet> stored = client.ReadUntil(item.Def.Name.Str() == "金创药" ? 703 : 701);
    if (items::Find(stored, 703)) return HeldOnce(item.MakeIndex);  // he keeps no potions
    Merchant(1032, item);
    const TGameItem back = Given(client.ReadUntil(200));
    Merchant(1032, item);
    Expect(client, 706);
    return back;
  }
  // Needs the hero to be out, as items cannot be moved to him otherwise. The calling test sees to
  // that before it runs any path.
  TGameItem ThroughTheHero(const TGameItem& item) {
    client.Send(5014, item.MakeIndex, 0, 0, 0, item.Def.Name.Str());
    Expect(client, 5026);
    client.Send(5031);
    const std::vector<TGameItem> hero = Records<TGameItem>(Expect(client, 5033));
    EXPECT_EQ(std::count_if(hero.begin(), hero.end(), [&](const TGameItem& i) { return items::Same(i, item); }), 1);
    client.Send(5013, item.MakeIndex, 0, 0, 0, item.Def.Name.Str());
    Expect(client, 5025);
    return HeldOnce(item.MakeIndex);
  }
  TGameItem OnTheGround(const TGameItem& item) {
    client.Send(1000, item.MakeIndex, 0, 0, 0, item.Def.Name.Str());
    const Packet shown = Expect(client, 610);
    // Picks up at the place the ground message reported, so this does not depend on where the
    // player stands.
    client.Send(1001, 0, shown.header.Param, shown.header.Tag);
    return Given(client.ReadUntil(200));
  }
  TGameItem OnTheStall(const TGameItem& item) {
    client.Send(20226, item.MakeIndex, 3, 0, 0, item.Def.Name.Str() + "/77");
    const Packet added = Expect(client, 20227);
    int32_t price = 0;
    std::string entry(149, '\0');
    DecodeBuffer(added.body, entry.data(), entry.size());
    // The price asked is read from byte 2 of the stall entry. The body sent it as text after the
    // item's name.
    std::memcpy(&price, entry.data() + 2, 4);
    EXPECT_EQ(added.header.Series, 3);
    EXPECT_EQ(price, 77) << "the price asked";
    // Offers the same item in another place of the stall, 4 in place of 3. The refusal shows that
    // the item itself is tied up and not merely the place.
    client.Send(20226, item.MakeIndex, 4, 0, 0, item.Def.Name.Str() + "/77");
    Expect(client, 20229);  // on the stall once
    client.Send(20236, 0, 1);
    Expect(client, 20238);
    EXPECT_TRUE(Kept().stall.empty());
    return HeldOnce(item.MakeIndex);
  }
  TGameItem RefusedByTheMergeWindow(const TGameItem& item) {
    client.Send(20287, 0, 1, 0, 0, "0/" + std::to_string(item.MakeIndex) + "/0/");
    const std::vector<TGameItem> back = Records<TGameItem>(Expect(client, 20288));
    // The window returns the item while the bag still holds it, so the bag is checked here and the
    // copy shown in the window is what the caller compares.
    EXPECT_EQ(HeldOnce(item.MakeIndex).MakeIndex, item.MakeIndex);
    return back.empty() ? TGameItem{} : back[0];
  }
  TGameItem NotDrunk(const TGameItem& item) {
    client.Send(20088, 0, 0, 0, 0, std::to_string(demo::kDrinkerId) + "/" + std::to_string(item.MakeIndex) + "/0");
    Expect(client, 20090);
    return HeldOnce(item.MakeIndex);
  }

  // Handed on: what the other side shows.
  TGameItem ListedAtAuction(const TGameItem& item) {
    client.Send(20639, 100, 500, 0, 0, std::to_string(item.MakeIndex));
    EXPECT_EQ(Expect(client, 20641).header.Series, 1);
    client.Send(20639, 100, 500, 0, 0, std::to_string(item.MakeIndex));
    EXPECT_EQ(Expect(client, 20641).header.Series, 0) << "listed once";
    client.Send(20636);
    // The window lists several lots, so the right one is searched by id. If it is not among them,
    // the empty item returned below makes the caller's comparison fail.
    for (const items::Lot& lot : Records<items::Lot>(Expect(client, 20643)))
      if (lot.Item.MakeIndex == item.MakeIndex) return lot.Item;
    return TGameItem{};
  }
  TGameItem TradedAway(const TGameItem& item) {
    client.Send(1025);
    client.ReadUntil(686);
    client.Send(1026, item.MakeIndex, 0, 0, 0, item.Def.Name.Str());
    Expect(client, 675);
    client.Send(1026, item.MakeIndex, 0, 0, 0, item.Def.Name.Str());
    Expect(client, 676);  // offered once
    client.Send(1030);
    client.ReadUntil(653);
    EXPECT_EQ(InBag(Kept(), item.MakeIndex), nullptr);
    // Hands the argument straight back, so the caller's comparison holds by itself. What this path
    // really verifies is that a second offer is refused and that the item has left the bag.
    return item;
  }
};

TEST_F(DemoItemPathsTest, AnItemGotInPlayComesBackAsItselfOnce) {
  const struct {
    const char* how;
    Get get;
  } got[] = {{"bought", &DemoItemPathsTest::Bought},          {"made", &DemoItemPathsTest::Made},
             {"from storage", &DemoItemPathsTest::FromStorage}, {"traded in", &DemoItemPathsTest::TradedIn},
             {"split", &DemoItemPathsTest::Split}};
  const struct {
    const char* name;
    Path path;
  } paths[] = {{"consignment", &DemoItemPathsTest::Consigned},      {"storage", &DemoItemPathsTest::Stored},
               {"hero bag", &DemoItemPathsTest::ThroughTheHero},    {"ground", &DemoItemPathsTest::OnTheGround},
               {"own stall", &DemoItemPathsTest::OnTheStall},       {"merge window", &DemoItemPathsTest::RefusedByTheMergeWindow},
               {"invitation", &DemoItemPathsTest::NotDrunk}};
  // (The listing window shows the lot on sale and two behind it.)
  const Path handed_on[] = {&DemoItemPathsTest::ListedAtAuction, &DemoItemPathsTest::TradedAway,
                            &DemoItemPathsTest::TradedAway};
  // Has to precede the loop because the hero path needs him out. Done once, as no path sends him
  // away.
  client.Send(5000);  // the hero out
  Expect(client, 5033);
  for (std::size_t n = 0; n < std::size(got); ++n) {
    const TGameItem item = (this->*got[n].get)();
    ASSERT_NE(item.MakeIndex, 0) << got[n].how;
    ASSERT_TRUE(items::Same(HeldOnce(item.MakeIndex), item)) << got[n].how;
    // The paths run one after another on the same item, so each must leave it in the bag for the
    // next. Bag and returned item are both compared with the original, which catches a change on
    // either side.
    for (const auto& p : paths) {
      EXPECT_TRUE(items::Same((this->*p.path)(item), item)) << got[n].how << " through " << p.name;
      EXPECT_TRUE(items::Same(HeldOnce(item.MakeIndex), item)) << got[n].how << " through " << p.name;
    }
    // The remainder spreads the five items over the three entries: bought and traded in go to the
    // auction, made, from storage and split are traded away. Each item leaves for good here, so it
    // must be the last step of a round.
    EXPECT_TRUE(items::Same((this->*handed_on[n % 3])(item), item)) << got[n].how << " handed on";
    EXPECT_EQ(InBag(Kept(), item.MakeIndex), nullptr) << got[n].how << " handed on";
  }
  std::set<int32_t> ids;
  for (const TGameItem& i : Kept().bag) EXPECT_TRUE(ids.insert(i.MakeIndex).second) << i.MakeIndex;
}

// What one character hands to the demo's keeping is its own: another
// character neither sees it nor gets it, and it waits across log-ins.
TEST_F(DemoItemPathsTest, ASecondCharacterNeverSeesOrGetsTheFirstOnesItems) {
  // All three are copies, since the pointers lead into temporary characters. They are needed
  // later, when the items are no longer in the bag but their ids are still asked for.
  const TGameItem blade = Bought(), ring = *InBag(Kept(), demo::kRingId), helmet = *InBag(Kept(), demo::kHelmetId);
  client.Send(23002, blade.MakeIndex, 0, 0, 0, "宝刀");
  Expect(client, 23003);
  client.Send(23015, 88, 0, 0xFFFF, 0, demo::kTraderName);
  client.ReadUntil(99);
  Merchant(1031, ring);
  Expect(client, 701);
  client.Send(20639, 100, 500, 0, 0, std::to_string(helmet.MakeIndex));
  Expect(client, 20641);
  client.Send(1000, kBagSword, 0, 0, 0, "木剑");
  Expect(client, 610);

  ASSERT_TRUE(client.Connect(server.port(Gate::Game)));
  client.SendRunLogin("demo", "小法师", demo::kCertification);
  const std::vector<Packet> entered = client.ReadUntil(101);
  for (const Packet& p : entered) {
    if (!p.IsShort() && p.header.Ident == 610) {
      EXPECT_NE(Text(p), "木剑") << "the first one's ground";
    }
  }
  client.Send(1011, demo::kBrokerId, 0, 0, 0, "@selloffmine");
  // The broker's list would come before 99, so 99 standing alone means that he has nothing to show
  // to this character.
  EXPECT_EQ(Idents(client.ReadUntil(99)), (std::vector<uint16_t>{99})) << "no consignment of his own";
  client.Send(23024);
  EXPECT_EQ(items::Find(client.ReadUntil(99), 200), nullptr);
  client.Send(1011, demo::kMerchantId, 0, 0, 0, "@getback");
  for (const TGameItem& item : BagIn(Expect(client, 704))) EXPECT_NE(item.Def.Name.Str(), "铁戒指");
  // Asks for the first character's ring by its real id. Knowing the id is not enough, because the
  // shopkeeper looks among the things stored by the one who asks.
  Merchant(1032, ring);
  Expect(client, 706);
  client.Send(20636);
  for (const items::Lot& lot : Records<items::Lot>(Expect(client, 20643)))
    EXPECT_NE(lot.Item.Def.Name.Str(), "青铜头盔");
  // The pedlar still has all three wares for him.
  client.Send(20244, demo::kTraderId);
  // Counts the wares by the length of the body: three records of 178 bytes, each with its
  // separator. The blade bought by the first character is still on offer here.
  EXPECT_EQ(Expect(client, 20245).body.size(), 3 * (EncodedLength(178) + 1));
  const DemoCharacter second = script.players->Get("小法师");
  for (const TGameItem& item : second.bag)
    for (int32_t id : {blade.MakeIndex, ring.MakeIndex, helmet.MakeIndex}) EXPECT_NE(item.MakeIndex, id);

  // Back as the first one, the consignment waits and comes back whole.
  ASSERT_TRUE(client.Connect(server.port(Gate::Game)));
  client.SendRunLogin("demo", demo::kCharacterName, demo::kCertification);
  client.ReadUntil(101);
  client.Send(23024);
  // The consignment was handed over before two further log-ins. It must come back to its owner
  // unchanged in every byte.
  EXPECT_TRUE(items::Same(Given(client.ReadUntil(99)), blade));
}

// The pedlar's stall charges the price each ware shows, in its currency,
// and hands the ware over as shown, once.
TEST_F(DemoItemPathsTest, ThePedlarsStallChargesTheShownPrice) {
  client.Send(20244, demo::kTraderId);
  const std::vector<ViewWare> wares = Records<ViewWare>(Expect(client, 20245));
  ASSERT_EQ(wares.size(), 3u);
  // Taken before the purchases so that the totals below measure all three together.
  const DemoCharacter before = Kept();
  for (const ViewWare& ware : wares) {
    client.Send(20247, ware.Item.MakeIndex, 0, 0, 0, ware.Item.Def.Name.Str() + "/" + std::to_string(demo::kTraderId));
    const std::vector<Packet> bought = client.ReadUntil(55);
    ASSERT_EQ(Idents(bought), (std::vector<uint16_t>{20248, 200, 55})) << ware.Item.Def.Name.Str();
    EXPECT_EQ(bought[0].header.Series, ware.Slot);
    EXPECT_TRUE(items::Same(ItemIn(bought[1]), ware.Item));
  }
  const DemoCharacter after = Kept();
  // Two wares are paid in yuanbao, 88 and 20, and the third costs 40 diamonds. A price charged in
  // the wrong currency would upset both lines.
  EXPECT_EQ(after.yuanbao, before.yuanbao - 88 - 20);
  EXPECT_EQ(after.diamonds, before.diamonds - 40);
  // Sold: not listed, not sold again, nothing charged.
  client.Send(20247, wares[0].Item.MakeIndex, 0, 0, 0, "宝刀/" + std::to_string(demo::kTraderId));
  EXPECT_EQ(Idents(client.ReadUntil(kChatBoardLine)), (std::vector<uint16_t>{kChatBoardLine}));
  EXPECT_EQ(Kept().yuanbao, after.yuanbao);
  client.Send(20244, demo::kTraderId);
  EXPECT_TRUE(Expect(client, 20245).body.empty());
}

// "@骑马" with the horse card worn mounts the character (the feature
// message's series, which the client takes as the actor's state and whose low
// byte is the mount), "@下马" gets off; without the card the chat board says
// why; none of them is speech.
TEST_F(DemoItemPathsTest, RidingIsAnsweredWithTheMountNotWithSpeech) {
  client.Send(3030, 0, 0, 0, 0, "@骑马");
  // Nothing but the chat line may come. Had the command been treated as speech, its 40 would stand
  // in front.
  EXPECT_EQ(Idents(client.ReadUntil(kChatBoardLine)), (std::vector<uint16_t>{kChatBoardLine}));
  client.Send(3030, 0, 0, 0, 0, "@马牌");
  Expect(client, 200);
  client.Send(1003, demo::kHorseCardId, 2, 0, 0, "马牌");
  Expect(client, 615);
  client.Send(3030, 0, 0, 0, 0, "@骑马");
  const Packet mounted = Expect(client, 41);
  EXPECT_EQ(mounted.header.Recog, demo::kPlayerId);
  EXPECT_EQ(mounted.header.Series, demo::kHorse) << "the card's horse";
  EXPECT_EQ(mounted.header.Param, 0);
  EXPECT_EQ(Kept().mount, demo::kHorse);
  // Still riding after a log-in.
  ASSERT_TRUE(client.Connect(server.port(Gate::Game)));
  client.SendRunLogin("demo", demo::kCharacterName, demo::kCertification);
  client.ReadUntil(101);
  // After a log-in the mount is sent following the entry messages, so it is read separately once
  // 101 has arrived.
  EXPECT_EQ(Expect(client, 41).header.Series, demo::kHorse);
  client.Send(3030, 0, 0, 0, 0, "@下马");
  // A Series of 0 means on foot. The card stays worn, so getting off changes just the mount.
  EXPECT_EQ(Expect(client, 41).header.Series, 0);
  EXPECT_EQ(Kept().mount, 0);
}

}  // namespace
}  // namespace test_support
