#include <gtest/gtest.h>

#include <cstring>
#include <memory>

#include "client/main/item_use.h"
#include "client/state/held_item.h"
#include "tests/client/main/worldmsg_fixture.h"

namespace {

TGameItem Item(const std::string& name, int32_t makeIndex, uint16_t dura = 5) {
  TGameItem item{};
  item.Def.Name.Assign(name);
  item.Def.Kind = 10;
  item.MakeIndex = makeIndex;
  item.Dura = dura;
  item.DuraMax = 9;
  return item;
}

std::string ItemBody(const TGameItem& item) { return EncodeBuffer(&item, sizeof item); }

// The slots of every player and hero array that hold an item, as "array:index".
std::vector<std::string> Filled() {
  std::vector<std::string> out;
  auto scan = [&](const char* name, const TGameItem* a, int n) {
    for (int i = 0; i < n; ++i)
      if (!ItemIsEmpty(a[i])) out.push_back(std::string(name) + ":" + std::to_string(i));
  };
  scan("equip", EquipItems, 15);
  scan("fashion", FashionItems, 15);
  scan("zodiac", ZodiacItems, 12);
  scan("jewelry", JewelryItems, 6);
  scan("bag", BagItems, kBagSlots);
  scan("heroequip", HeroEquipItems, 15);
  scan("herofashion", HeroFashionItems, 15);
  scan("herozodiac", HeroZodiacItems, 12);
  scan("herojewelry", HeroJewelryItems, 6);
  scan("herobag", HeroBagItems, kBagSlots);
  return out;
}

using ItemMsgTest = WorldMsgTest;

struct WaitCase {
  uint16_t ident;
  int32_t source;
  const char* lands;  // the array slot that receives the waiting item; "" for none
};

TEST_F(ItemMsgTest, EquipAnswersPutTheWaitingItemOnlyInsideItsArray) {
  const WaitCase cases[] = {
      {SC_EQUIP_OK, 3, "equip:3"},
      {SC_EQUIP_OK, 0, "equip:0"},
      {SC_EQUIP_OK, 14, "equip:14"},
      {SC_EQUIP_OK, 15, ""},
      {SC_EQUIP_OK, 101, ""},  // a zodiac code never writes the equipment
      {SC_EQUIP_OK, -1, ""},
      {SC_EQUIP_EXTRA_OK, 105, "zodiac:4"},
      {SC_EQUIP_EXTRA_OK, 101, "zodiac:0"},
      {SC_EQUIP_EXTRA_OK, 112, "zodiac:11"},
      {SC_EQUIP_EXTRA_OK, 113, ""},
      {SC_EQUIP_EXTRA_OK, 120, ""},
      {SC_EQUIP_EXTRA_OK, 122, "jewelry:1"},
      {SC_EQUIP_EXTRA_OK, 121, "jewelry:0"},
      {SC_EQUIP_EXTRA_OK, 126, "jewelry:5"},
      {SC_EQUIP_EXTRA_OK, 127, ""},
      {SC_EQUIP_SET2_OK, 131, "fashion:1"},
      {SC_EQUIP_SET2_OK, 130, "fashion:0"},
      {SC_EQUIP_SET2_OK, 144, "fashion:14"},
      {SC_EQUIP_SET2_OK, 129, ""},
      {SC_EQUIP_SET2_OK, 145, ""},
      {SC_EQUIP_SET2_OK, 105, ""},
      {SC_UNEQUIP_FAIL, -3, "equip:2"},
      {SC_UNEQUIP_FAIL, -1, "equip:0"},
      {SC_UNEQUIP_FAIL, -15, "equip:14"},
      {SC_UNEQUIP_FAIL, -16, ""},
      {SC_UNEQUIP_FAIL, -2147483647 - 1, ""},
      {SC_UNEQUIP_FAIL, 4, ""},
      {SC_UNEQUIP_FAIL_EXTRA, -105, "zodiac:4"},
      {SC_UNEQUIP_FAIL_EXTRA, -101, "zodiac:0"},
      {SC_UNEQUIP_FAIL_EXTRA, -112, "zodiac:11"},
      {SC_UNEQUIP_FAIL_EXTRA, -113, ""},
      {SC_UNEQUIP_FAIL_EXTRA, -100, ""},
      {SC_UNEQUIP_FAIL_JEWEL, -121, "jewelry:0"},
      {SC_UNEQUIP_FAIL_JEWEL, -126, "jewelry:5"},
      {SC_UNEQUIP_FAIL_JEWEL, -120, ""},
      {SC_UNEQUIP_FAIL_JEWEL, -127, ""},
      {SC_UNEQUIP_FAIL_SET2, -131, "fashion:0"},
      {SC_UNEQUIP_FAIL_SET2, -145, "fashion:14"},
      {SC_UNEQUIP_FAIL_SET2, -146, ""},
      // Whichever refusal answers a take-off, the item goes back to its own slot.
      {SC_UNEQUIP_FAIL_SET2, -1, "equip:0"},
      {SC_UNEQUIP_FAIL, -101, "zodiac:0"},
      {SC_UNEQUIP_FAIL, -112, "zodiac:11"},
      {SC_UNEQUIP_FAIL, -121, "jewelry:0"},
      {SC_UNEQUIP_FAIL, -126, "jewelry:5"},
      {SC_UNEQUIP_FAIL_JEWEL, -131, "fashion:0"},
      {SC_UNEQUIP_FAIL_EXTRA, -8, "equip:7"},
      {SC_UNEQUIP_OK, -121, "bag:6"},
      {SC_UNEQUIP_OK, 3, ""},
      {SC_EQUIP_FAIL, 3, "bag:6"},
      {SC_PENDING_BACK2, 3, "bag:6"},
      {SC_PENDING_CLEAR, 3, ""},
  };
  for (const WaitCase& c : cases) {
    SCOPED_TRACE(std::to_string(c.ident) + " source " + std::to_string(c.source));
    ResetClientState();
    PlayerActor = scene().FindActor(kPlayer);
    WaitingItem.Source = c.source;
    WaitingItem.Item = Item("剑", 77);
    Send(c.ident, 0, 0, 0, 0, EncodeString(EncodeBuffer(&PlayerActor->Feature, 9)));
    const std::vector<std::string> filled = Filled();
    if (*c.lands) {
      EXPECT_EQ(filled, std::vector<std::string>{c.lands});
    } else {
      EXPECT_TRUE(filled.empty());
    }
    EXPECT_TRUE(ItemIsEmpty(WaitingItem.Item));
  }
}

// A take-off refused after the server filled the slot meanwhile: the item
// goes into the bag, not over the other one.
TEST_F(ItemMsgTest, ARefusedTakeOffIntoAFilledSlotGoesToTheBag) {
  JewelryItems[2] = Item("玉佩", 90);
  WaitingItem = TWaitingItem{-123, Item("金镯", 91)};
  Send(SC_UNEQUIP_FAIL);
  EXPECT_EQ(JewelryItems[2].MakeIndex, 90);
  EXPECT_GE(FindBagItem(Item("金镯", 91)), 0);
}

// The answers about the items on the cursors and the waiting records: each
// touches only its own side, and an item it hands back shows once, in the
// bag of its own side.
TEST_F(ItemMsgTest, HandAndPendingAnswersSettleOnlyTheirOwnSide) {
  const TGameItem held = Item("剑", 1), heroHeld = Item("盾", 2), waiting = Item("甲", 3), heroWaiting = Item("盔", 4);
  const struct {
    uint16_t ident;
    std::vector<std::string> filled;
    bool holding, heroHolding, waits, heroWaits;  // afterwards
    bool heroBagShowsIt = false;                  // the hero bag shows the hero's held item before
  } cases[] = {
      {SC_HAND_CLEAR, {}, false, true, false, true},
      {SC_HERO_HAND_CLEAR, {}, true, false, true, true},
      {SC_HERO_HAND_BACK, {"herobag:0"}, true, false, true, true},
      {SC_HERO_HAND_BACK, {"herobag:4"}, true, false, true, true, true},
      {SC_PENDING_CLEAR, {}, true, true, false, true},
      {SC_PENDING_CLEAR2, {}, true, true, false, true},
      {SC_HERO_PENDING_CLEAR, {}, true, true, true, false},
      {SC_PENDING_BACK, {"bag:6"}, true, true, false, true},
      {SC_PENDING_BACK2, {"bag:6"}, true, true, false, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.ident) + (c.heroBagShowsIt ? " shown" : ""));
    ResetClientState();
    PlayerActor = scene().FindActor(kPlayer);
    HeroBagSize = 10;
    HoldingItem = HeroHoldingItem = true;
    HeldItem = held;
    HeroHeldItem = heroHeld;
    WaitingItem = TWaitingItem{5, waiting};
    HeroWaitingItem = TWaitingItem{6, heroWaiting};
    if (c.heroBagShowsIt) HeroBagItems[4] = heroHeld;
    Send(c.ident);
    EXPECT_EQ(Filled(), c.filled);
    EXPECT_EQ(HoldingItem, c.holding);
    EXPECT_EQ(!ItemIsEmpty(HeldItem), c.holding);
    EXPECT_EQ(HeroHoldingItem, c.heroHolding);
    EXPECT_EQ(!ItemIsEmpty(HeroHeldItem), c.heroHolding);
    EXPECT_EQ(!ItemIsEmpty(WaitingItem.Item), c.waits);
    EXPECT_EQ(!ItemIsEmpty(HeroWaitingItem.Item), c.heroWaits);
    if (!c.filled.empty()) {
      const bool hero = c.filled[0].rfind("hero", 0) == 0;
      const TGameItem& back = hero ? HeroBagItems[std::stoi(c.filled[0].substr(8))] : BagItems[6];
      EXPECT_EQ(back.MakeIndex, hero ? 2 : 3);
    }
  }
}

TEST_F(ItemMsgTest, HeroAnswersRefuseBadIndexesAndWaitForTheHero) {
  HeroBagSize = 10;
  HeroWaitingItem.Source = 3;
  HeroWaitingItem.Item = Item("盾", 5);
  Send(SC_HERO_EQUIP_OK);  // no hero yet: nothing, not even the clearing
  EXPECT_FALSE(ItemIsEmpty(HeroWaitingItem.Item));
  Send(SC_HERO_EQUIP_FAIL);  // back to the hero bag even without the hero
  EXPECT_EQ(Filled(), std::vector<std::string>{"herobag:0"});
  for (int32_t source : {-16, -200, 7}) {
    HeroWaitingItem.Source = source;
    for (uint16_t ident : {SC_HERO_UNEQUIP_FAIL, SC_HERO_UNEQUIP_FAIL_EXTRA, SC_HERO_UNEQUIP_FAIL_JEWEL,
                           SC_HERO_UNEQUIP_FAIL_SET2}) {
      HeroWaitingItem.Item = Item("盔", 6);
      Send(ident);
      EXPECT_TRUE(ItemIsEmpty(HeroWaitingItem.Item));
    }
    EXPECT_EQ(Filled(), std::vector<std::string>{"herobag:0"});
  }
}

TEST_F(ItemMsgTest, FeatureAnswersChangeTheLook) {
  TFeature f = FeatureOf(0, 0x00050003);
  WaitingItem.Source = 20;
  Send(SC_EQUIP_OK, 0, 0, 0, 0, EncodeString(EncodeBuffer(&f, 9)));
  EXPECT_EQ(int32_t{PlayerActor->Feature.Look}, 0x00050003);
  EXPECT_TRUE(Filled().empty());
  // An answer without a whole feature keeps the look; the item still lands.
  for (const std::string& body : {std::string(), EncodeString(EncodeBuffer(&f, 4))}) {
    WaitingItem.Source = 3;
    WaitingItem.Item = Item("剑", 77);
    Send(SC_EQUIP_OK, 0, 0, 0, 0, body);
    EXPECT_EQ(int32_t{PlayerActor->Feature.Look}, 0x00050003);
    EXPECT_EQ(EquipItems[3].MakeIndex, 77);
    EquipItems[3] = {};
  }
}

TEST_F(ItemMsgTest, BagContentsReplaceOrAdd) {
  const std::string two = ItemBody(Item("a", 1)) + "/" + ItemBody(Item("b", 2)) + "/";
  Send(SC_BAG_CONTENTS, 0, 0, 0, 0, two);
  EXPECT_EQ(CountBagItems(), 2);
  Send(SC_BAG_CONTENTS, 0, 0, 1, 0, ItemBody(Item("c", 3)) + "/");
  EXPECT_EQ(CountBagItems(), 3);
  Send(SC_BAG_CONTENTS, 0, 0, 0, 0, ItemBody(Item("c", 3)) + "//" + ItemBody(Item("d", 4)));
  EXPECT_EQ(CountBagItems(), 1);  // replaced; the list ends at the empty entry
}

TEST_F(ItemMsgTest, EquipmentListsFillTheirSetWithinItsSlots) {
  ZodiacItems[5] = Item("old", 9);
  const std::string body = "0/" + ItemBody(Item("z0", 1)) + "/1/" + ItemBody(Item("z1", 2)) + "/13/" +
                           ItemBody(Item("z13", 3)) + "/12/" + ItemBody(Item("z12", 4)) + "/x/" +
                           ItemBody(Item("zx", 5)) + "/";
  Send(SC_EQUIPMENT_LIST, 0, 2, 0, 0, body);
  EXPECT_EQ(Filled(), (std::vector<std::string>{"zodiac:0", "zodiac:11"}));
  Send(SC_HERO_EQUIPMENT_LIST, 0, 0, 0, 0, "14/" + ItemBody(Item("h", 1)) + "/15/" + ItemBody(Item("h2", 2)) + "/");
  EXPECT_EQ(Filled(), (std::vector<std::string>{"zodiac:0", "zodiac:11", "heroequip:14"}));
  Send(SC_EQUIPMENT_LIST, 0, 9, 0, 0, body);  // no such set
  EXPECT_EQ(Filled().size(), 3u);
}

// Each equipment list takes its first and last slot number and drops the
// one before and the one past them.
TEST_F(ItemMsgTest, EachEquipmentListTakesItsFirstAndLastSlotOnly) {
  const struct {
    uint16_t set;
    std::vector<int> slots;
    std::vector<std::string> filled;
  } cases[] = {
      {0, {-1, 0, 14, 15}, {"equip:0", "equip:14"}},
      {1, {-1, 0, 13, 14}, {"fashion:0", "fashion:13"}},
      {2, {0, 1, 12, 13}, {"zodiac:0", "zodiac:11"}},
      {3, {0, 1, 6, 7}, {"jewelry:0", "jewelry:5"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.set);
    std::string body;
    for (int slot : c.slots) body += std::to_string(slot) + "/" + ItemBody(Item("件", 100 + slot)) + "/";
    Send(SC_EQUIPMENT_LIST, 0, c.set, 0, 0, body);
    EXPECT_EQ(Filled(), c.filled);
    Send(SC_EQUIPMENT_LIST, 0, c.set, 0, 0, "");
    ASSERT_TRUE(Filled().empty());
  }
}

TEST_F(ItemMsgTest, DurabilityChangesFilledSlotsOnly) {
  EquipItems[4] = Item("e", 1);
  ZodiacItems[11] = Item("z", 2);
  Send(SC_EQUIP_DURABILITY, 33, 4, 40, 0);
  Send(SC_EQUIP_DURABILITY, 33, 5, 40, 0);    // empty slot
  Send(SC_EQUIP_DURABILITY, 33, 15, 40, 0);   // past the array
  Send(SC_ZODIAC_DURABILITY, 44, 12, 50, 0);  // past the array
  Send(SC_ZODIAC_DURABILITY, 44, 11, 50, 0);
  EXPECT_EQ(EquipItems[4].Dura, 33);
  EXPECT_EQ(EquipItems[4].DuraMax, 40);
  EXPECT_EQ(ZodiacItems[11].Dura, 44);
  EXPECT_EQ(Filled(), (std::vector<std::string>{"equip:4", "zodiac:11"}));
}

TEST_F(ItemMsgTest, ItemsAddedUpdatedAndRemoved) {
  Send(SC_ITEM_ADDED, 0, 0, 0, 0, ItemBody(Item("药", 7, 1)));
  EXPECT_EQ(log(), std::vector<std::string>{"sys 药 被发现."});
  Send(SC_ITEM_UPDATED, 0, 0, 0, 0, ItemBody(Item("药", 7, 3)));
  EXPECT_EQ(BagItems[FindBagItem(Item("药", 7))].Dura, 3);
  EquipItems[1] = Item("戒", 8);
  Send(SC_ITEM_UPDATED_FOR, 0, 0, 0, 0, ItemBody(Item("新戒", 8, 4)));  // matched by MakeIndex only
  EXPECT_EQ(EquipItems[1].Def.Name.Str(), "新戒");
  ZodiacItems[2] = Item("兽", 9);
  Send(SC_ITEMS_REMOVED, 0, 0, 0, 0, EncodeString("药/7/兽/9/新戒/8/"));
  EXPECT_TRUE(Filled().empty());
}

// A removed item leaves equipment slots 0 to 12, never 13 or 14; a removed
// list also leaves every zodiac and jewelry slot, a single item neither.
TEST_F(ItemMsgTest, RemovedItemsLeaveTheEquipmentFromSlotZeroToTwelve) {
  const std::string single = ItemBody(Item("甲", 1)), list = EncodeString("甲/1/");
  const struct {
    uint16_t ident;
    bool hero;
    const std::string& body;
    std::vector<std::string> kept;
  } cases[] = {
      {SC_ITEM_REMOVED, false, single, {"equip:13", "equip:14", "zodiac:0", "zodiac:11", "jewelry:0", "jewelry:5"}},
      {SC_ITEMS_REMOVED, false, list, {"equip:13", "equip:14"}},
      {SC_HERO_ITEM_REMOVED, true, single,
       {"heroequip:13", "heroequip:14", "herozodiac:0", "herozodiac:11", "herojewelry:0", "herojewelry:5"}},
      {SC_HERO_ITEMS_REMOVED, true, list, {"heroequip:13", "heroequip:14"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.ident);
    TGameItem* equip = c.hero ? HeroEquipItems : EquipItems;
    TGameItem* zodiac = c.hero ? HeroZodiacItems : ZodiacItems;
    TGameItem* jewelry = c.hero ? HeroJewelryItems : JewelryItems;
    for (int i : {0, 12, 13, 14}) equip[i] = Item("甲", 1);
    zodiac[0] = zodiac[11] = jewelry[0] = jewelry[5] = Item("甲", 1);
    Send(c.ident, 0, 0, 0, 0, c.body);
    EXPECT_EQ(Filled(), c.kept);
    for (int i = 0; i < 15; ++i) ZeroItem(equip[i]);
    for (int i = 0; i < 12; ++i) ZeroItem(zodiac[i]);
    for (int i = 0; i < 6; ++i) ZeroItem(jewelry[i]);
  }
}

TEST_F(ItemMsgTest, DropsRefusedComeBackAndMovesSetTheReadyFlag) {
  AddPendingItem(Item("弓", 3));
  Send(SC_DROP_REFUSED, 3, 0, 0, 0, EncodeString("弓"));
  EXPECT_EQ(Filled(), std::vector<std::string>{"bag:6"});
  EXPECT_EQ(FindPendingItem("弓", 3), nullptr);
  HeroBagSize = 10;
  HeroWaitingItem.Item = Item("箭", 4);
  Send(SC_BAG_TO_HERO_OK);
  EXPECT_EQ(BagMoveReady, 1);
  EXPECT_EQ(Filled(), (std::vector<std::string>{"bag:6", "herobag:0"}));
  WaitingItem.Item = Item("石", 5, 1);
  Send(SC_PENDING_SETTLE, 0, 0, 0, 0);  // Recog 0: nowhere
  EXPECT_TRUE(ItemIsEmpty(WaitingItem.Item));
  EXPECT_EQ(Filled().size(), 2u);
}

// Gold given to the hero is answered like an item move, but it is no item:
// neither answer puts its record into a bag.
TEST_F(ItemMsgTest, GoldGivenToTheHeroLandsInNoBag) {
  HeroBagSize = 10;
  for (uint16_t ident : {SC_BAG_TO_HERO_OK, SC_BAG_TO_HERO_OK2, SC_BAG_TO_HERO_FAIL}) {
    SCOPED_TRACE(ident);
    TGameItem gold{};
    gold.Def.Name.Assign(GoldName);
    HeroWaitingItem = TWaitingItem{-98, gold};
    Send(ident);
    EXPECT_TRUE(Filled().empty());
    EXPECT_TRUE(ItemIsEmpty(HeroWaitingItem.Item));
    EXPECT_EQ(BagMoveReady, 1);
  }
  // The record's next item moves as an item.
  HeroWaitingItem.Item = Item("箭", 4);
  Send(SC_BAG_TO_HERO_FAIL);
  EXPECT_EQ(Filled(), std::vector<std::string>{"bag:6"});
}

TEST_F(ItemMsgTest, ItemStateMarksTheBagOrTheHeroBag) {
  BagItems[10] = Item("a", 5);
  HeroBagSize = 200;  // clamped to the bag
  HeroBagItems[3] = Item("b", 6);
  Send(SC_ITEM_STATE, 5, 0, 2, 0);
  Send(SC_ITEM_STATE, 6, 0, 3, 0);
  EXPECT_EQ(BagItems[10].Def.NeedKind, 2);
  EXPECT_EQ(HeroBagItems[3].Def.NeedKind, 3);
}

TEST_F(ItemMsgTest, SkillsGoToTheirListsAndAreTrainedAndRemoved) {
  TSkillEntry fire{}, inner{};
  fire.MagicId = 1;
  inner.MagicId = 2;
  inner.ClassText.Assign("内功");
  Send(SC_SKILL_ADDED);  // empty body: ignored
  Send(SC_SKILL_LIST, 0, 0, 0, 0, RecordBody(fire) + "/" + RecordBody(inner) + "/");
  ASSERT_EQ(MagicList.size(), 1u);
  ASSERT_EQ(InnerForceMagics.size(), 1u);
  Send(SC_SKILL_TRAINING, 2, 3, 0x1234, 1);
  EXPECT_EQ(InnerForceMagics[0]->Level, 3);
  EXPECT_EQ(InnerForceMagics[0]->TrainPoints, 0x11234);
  Send(SC_SKILL_REMOVED, 99);
  EXPECT_EQ(MagicList.size() + InnerForceMagics.size(), 2u);
  Send(SC_SKILL_REMOVED, 1);
  EXPECT_TRUE(MagicList.empty());
  Send(SC_HERO_SKILL_ADDED, 0, 0, 0, 0, RecordBody(inner));
  EXPECT_EQ(HeroInnerForceMagics.size(), 1u);
  EXPECT_TRUE(HeroMagicList.empty());
}

TEST_F(ItemMsgTest, ActorItemsAndUsePrompts) {
  TActor* a = Other(7);
  Send(SC_ACTOR_ITEMS, 7, 0, 0, 0, ItemBody(Item("x", 1)) + "/" + ItemBody(Item("y", 2)) + "/");
  ASSERT_EQ(a->ShownItems.size(), 2u);
  EXPECT_EQ(a->ShownItems[1].X, 999);
  AddBagItem(Item("令", 4), false);
  Send(SC_USE_ITEM_PROMPT, 0, 30, 1, 0, ItemBody(Item("令", 4)));
  ASSERT_EQ(UsePrompts.size(), 1u);
  EXPECT_EQ(UsePrompts[0].Duration, 30000);
  // A hero's offer (owner 1) deletes nothing from the player's bag: the bag
  // list is asked of the server instead.
  EXPECT_EQ(CountBagItems(), 1);
  EXPECT_EQ(host.world.log, (std::vector<std::string>{"bag", "window 8 on"}));
  for (int i = 0; i < 100; ++i) Send(SC_USE_ITEM_PROMPT, 0, 1, 0, 0, ItemBody(Item("令", i)));
  EXPECT_EQ(UsePrompts.size(), kMaxUsePrompts);
}

struct UseCase {
  uint16_t ident;
  uint16_t param;
  uint8_t stackSlot;           // EatStackSlot before the answer
  std::vector<std::string> filled;
  bool itemKept, potionKept;  // EatingItem, EatingPotion still set afterwards
  int twinAt = 20;             // the bag slot of the prepared twin
};

// The item-use records are emptied after each test.
class UseMsgTest : public ItemMsgTest {
 protected:
  void TearDown() override {
    ResetItemUse();
    RefillTable.clear();
    ItemMsgTest::TearDown();
  }
};

// A potion used from belt slot 2 (its twin in bag slot 20 prepared as the
// refill), answered by the server.
TEST_F(UseMsgTest, UseAnswersReturnTheKeptItemOrRefillTheBelt) {
  const UseCase cases[] = {
      {SC_PENDING_USE_BACK, 0, 200, {"bag:0", "bag:20"}, true, false},
      {SC_USE_ACCEPTED, 0, 200, {"bag:20"}, false, false},
      {SC_USE_ACCEPTED, 0, 2, {"bag:2"}, false, false},  // the twin moves into the belt
      {SC_USE_ACCEPTED, 0, 0, {"bag:0"}, false, false},  // the first and the last belt slot
      {SC_USE_ACCEPTED, 0, 5, {"bag:5"}, false, false},
      {SC_USE_ACCEPTED, 0, 6, {"bag:20"}, false, false},  // the first grid slot is no belt slot
      {SC_USE_ACCEPTED, 0, 5, {"bag:5"}, false, false, 6},  // from the grid's first slot to the last belt slot
      {SC_USE_ACCEPTED, 0, 2, {"bag:5"}, false, false, 5},  // a twin on the belt stays there
      {SC_USE_ACCEPTED, 0, 52, {"bag:20"}, false, false},  // outside the bag: refused
      {SC_USE_ACCEPTED, 0, 255, {"bag:20"}, false, false},
      {SC_USE_REFUSED, 1, 2, {"bag:0", "bag:20"}, true, false},
      {SC_USE_REFUSED, 0, 2, {"bag:0", "bag:20"}, false, true},
  };
  for (const UseCase& c : cases) {
    SCOPED_TRACE(std::to_string(c.ident) + " param " + std::to_string(c.param) + " slot " +
                 std::to_string(c.stackSlot));
    ResetClientState();
    ResetItemUse();
    PlayerActor = scene().FindActor(kPlayer);
    TGameItem potion = Item("药", 7, 4);
    potion.Def.Kind = 0;
    TGameItem twin = Item("药", 8, 4);
    twin.Def.Kind = 0;
    BagItems[c.twinAt] = twin;
    EatingItem = EatingPotion = potion;
    EatStackItem = twin;
    EatStackSlot = c.stackSlot;
    Send(c.ident, 0, c.param);
    EXPECT_EQ(Filled(), c.filled);
    EXPECT_EQ(!ItemIsEmpty(EatingItem), c.itemKept);
    EXPECT_EQ(!ItemIsEmpty(EatingPotion), c.potionKept);
    if (c.ident == SC_USE_ACCEPTED && c.stackSlot != 200) {  // the refill record is used up
      EXPECT_EQ(EatStackSlot, 200);
      EXPECT_TRUE(ItemIsEmpty(EatStackItem));
    }
  }
  // The pending copy comes back one less.
  ResetClientState();
  PlayerActor = scene().FindActor(kPlayer);
  EatingPotion = Item("药", 7, 4);
  Send(SC_PENDING_USE_BACK);
  EXPECT_EQ(BagItems[6].Dura, 3);
}

// A refused or handed-back use drops the belt's refill on its own: with the
// refill's belt slot still empty, a later accepted use of another item moves
// no stack into it.
TEST_F(UseMsgTest, AReturnedUseDropsTheBeltRefillForLaterAnswers) {
  const struct {
    uint16_t ident;
    uint16_t param;
  } cases[] = {{SC_USE_REFUSED, 0}, {SC_USE_REFUSED, 1}, {SC_PENDING_USE_BACK, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.ident) + " param " + std::to_string(c.param));
    ResetClientState();
    ResetItemUse();
    PlayerActor = scene().FindActor(kPlayer);
    TGameItem potion = Item("药", 7, 4), twin = Item("药", 8, 4);
    potion.Def.Kind = twin.Def.Kind = 0;
    BagItems[20] = twin;
    EatingItem = EatingPotion = potion;
    EatStackItem = twin;
    EatStackSlot = 2;
    Send(c.ident, 0, c.param);
    EXPECT_EQ(EatStackSlot, 200);
    EXPECT_TRUE(ItemIsEmpty(EatStackItem));
    ASSERT_TRUE(ItemIsEmpty(BagItems[2]));  // the potion came back into the first belt slot
    EatingItem = Item("卷", 9);
    Send(SC_USE_ACCEPTED);
    EXPECT_TRUE(ItemIsEmpty(BagItems[2]));
    EXPECT_EQ(BagItems[20].MakeIndex, 8);
  }
}

TEST_F(UseMsgTest, HeroUseAnswersAndTheRefillTable) {
  HeroBagSize = 10;
  HeroEatingItem = Item("药", 7);
  Send(SC_HERO_MOVING_TO_HERO_BAG);
  EXPECT_EQ(Filled(), std::vector<std::string>{"herobag:0"});
  EXPECT_TRUE(ItemIsEmpty(HeroEatingItem));
  HeroEatingItem = Item("酒", 8);
  HeroBagItems[3] = Item("药", 7);  // a duplicate the tidying empties
  Send(SC_HERO_BAG_ARRANGED);
  EXPECT_TRUE(ItemIsEmpty(HeroEatingItem));
  EXPECT_EQ(Filled(), std::vector<std::string>{"herobag:0"});

  uint8_t record[20] = {150, 0, 0, 0, 6};
  std::memcpy(record + 5, "金创药", 6);
  uint8_t overlong[20] = {1, 0, 0, 0, 200};  // the name length past its 15 bytes
  std::memset(overlong + 5, 'x', 15);
  // (20019 is bound with the main window's input rows; its decoding is this.)
  ClientGetRefillTable(EncodeBuffer(record, 20) + "/" + EncodeBuffer(overlong, 20) + "/");
  ASSERT_EQ(RefillTable.size(), 2u);
  EXPECT_EQ(RefillTable[0].Shape, 150);
  EXPECT_EQ(RefillTable[0].Name, "金创药");
  EXPECT_EQ(RefillTable[1].Name, std::string(15, 'x'));
  ClientGetRefillTable("");  // an empty table replaces it
  EXPECT_TRUE(RefillTable.empty());
}

}  // namespace

namespace {

// Every message that carries items, each with a body cut inside its record
// (the name whole, the values after it gone): nothing is added anywhere.
TEST_F(ItemMsgTest, ItemRecordsCutShortAreDroppedInEveryItemMessage) {
  TActor* a = Other(7);
  const std::string cut = ItemBody(Item("半截剑", 9)).substr(0, 100);
  const std::string listed = cut + "/";
  struct Case {
    uint16_t ident;
    uint16_t param, tag;
    std::string body;
  };
  const Case cases[] = {
      {SC_ITEM_ADDED, 0, 0, cut},
      {SC_HERO_ITEM_ADDED, 0, 0, cut},
      {SC_BAG_CONTENTS, 0, 1, listed},
      {SC_HERO_BAG_CONTENTS, 0, 0, listed},
      {SC_EQUIPMENT_LIST, 0, 0, "3/" + cut + "/"},
      {SC_EQUIPMENT_LIST, 2, 0, "4/" + cut + "/"},
      {SC_HERO_EQUIPMENT_LIST, 3, 0, "2/" + cut + "/"},
      {SC_ACTOR_ITEMS, 0, 0, listed},
      {SC_USE_ITEM_PROMPT, 30, 0, cut},
      {SC_DEAL_REMOTE_ADD, 0, 0, cut},
      {SC_SLOT_ITEM, 2, 0, cut},
      {SC_ITEM_UPDATED, 0, 0, cut},
      {SC_ITEM_UPDATED_FOR, 0, 0, cut},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.ident);
    Send(c.ident, 7, c.param, c.tag, 0, c.body);
    EXPECT_EQ(Filled(), std::vector<std::string>{});
    EXPECT_TRUE(a->ShownItems.empty());
    EXPECT_TRUE(UsePrompts.empty());
    for (const TGameItem& i : DealRemoteItems) EXPECT_TRUE(ItemIsEmpty(i));
    for (const TGameItem& i : NpcSpotItems) EXPECT_TRUE(ItemIsEmpty(i));
  }
  // A whole item beside a cut one in a list: the whole one alone comes.
  Send(SC_BAG_CONTENTS, 0, 0, 1, 0, ItemBody(Item("剑", 3)) + "/" + listed);
  EXPECT_EQ(Filled(), std::vector<std::string>{"bag:6"});
}

}  // namespace
