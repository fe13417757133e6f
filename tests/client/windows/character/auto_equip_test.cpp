#include <gtest/gtest.h>

#include "client/windows/bar_state.h"
#include "platform/clock/clock.h"
#include "tests/client/windows/character/character_fixture.h"

namespace {

class AutoEquipTest : public CharacterTest {
 protected:
  ~AutoEquipTest() override { ItemQueryTick = 0; }
  // Puts the item into bag slot 10 and wears it automatically; the request sent.
  std::string Equip(uint8_t Kind, uint16_t Variant = 0, int32_t Who = 1) {
    TGameItem item = MakeItem("物品", Kind, 8100);
    item.Def.Variant = Variant;
    (Who == 1 ? BagItems : HeroBagItems)[10] = item;
    requests.sent.clear();
    ZeroItem(WaitingItem.Item);
    ZeroItem(HeroWaitingItem.Item);
    family->EquipFromBag(Who, 10);
    return requests.sent.empty() ? "" : requests.sent.back();
  }
};

// Every equipment kind goes to its slot with the slot's code, from any page
// of the state window.
TEST_F(AutoEquipTest, EveryKindIsWornThroughItsSlot) {
  struct Case {
    uint8_t kind;
    uint16_t variant;
    std::string sent;  // empty: stays in the bag
  };
  const Case cases[] = {
      {10, 0, "equip 0 8100 物品"},   {5, 0, "equip 1 8100 物品"},    {30, 0, "equip 2 8100 物品"},
      {19, 0, "equip 3 8100 物品"},   {15, 0, "equip 4 8100 物品"},   {16, 0, "equip 13 8100 物品"},
      {24, 0, "equip 6 8100 物品"},   {22, 0, "equip 8 8100 物品"},   {25, 0, "equip 9 8100 物品"},
      {2, 21, "equip 9 8100 物品"},   {2, 3, ""},                      {54, 0, "equip 10 8100 物品"},
      {52, 0, "equip 11 8100 物品"},  {7, 0, "equip 12 8100 物品"},   {18, 0, "equip 14 8100 物品"},
      {110, 0, "equip 130 8100 物品"}, {105, 0, "equip 131 8100 物品"}, {124, 0, "equip 136 8100 物品"},
      {122, 0, "equip 138 8100 物品"}, {116, 0, "equip 143 8100 物品"}, {12, 0, "equip 139 8100 物品"},
      {4, 0, ""},                      {99, 0, ""},
      {61, 0, "equip 101 8100 物品"}, {61, 11, "equip 112 8100 物品"}, {61, 12, ""},
  };
  for (const Case& c : cases) {
    StatePage = 3;  // any page
    EXPECT_EQ(Equip(c.kind, c.variant), c.sent) << int(c.kind) << "/" << c.variant;
    if (c.sent.empty()) {
      EXPECT_EQ(ItemName(BagItems[10]), "物品") << int(c.kind);
    } else {
      EXPECT_TRUE(ItemIsEmpty(BagItems[10])) << int(c.kind);
      EXPECT_EQ(ItemName(WaitingItem.Item), "物品") << int(c.kind);
    }
    EXPECT_FALSE(AutoEquipping);
    EXPECT_FALSE(HoldingItem);
    EXPECT_TRUE(ItemIsEmpty(HeldItem));
  }
}

TEST_F(AutoEquipTest, RingsAndBraceletsFillRightThenLeftThenAlternate) {
  EXPECT_EQ(Equip(22), "equip 8 8100 物品");
  EquipItems[8] = MakeItem("右戒", 22, 1);
  EXPECT_EQ(Equip(22), "equip 7 8100 物品");
  EquipItems[7] = MakeItem("左戒", 22, 2);
  EXPECT_EQ(Equip(22), "equip 8 8100 物品");
  EXPECT_EQ(Equip(22), "equip 7 8100 物品");
  EXPECT_EQ(Equip(22), "equip 8 8100 物品");
  EquipItems[6] = MakeItem("右镯", 24, 3);
  EXPECT_EQ(Equip(24), "equip 5 8100 物品");
}

TEST_F(AutoEquipTest, TheHeroWearsThroughItsOwnSlotsAndSkipsTheBeastSlot) {
  HeroActor = &hero;
  HeroBagSize = 20;
  EXPECT_EQ(Equip(22, 0, 2), "heroequip 8 8100 物品");
  EXPECT_EQ(Equip(2, 3, 2), "heroequip 9 8100 物品") << "the hero's amulet slot takes every code-9 item";
  EXPECT_EQ(Equip(18, 0, 2), "");
  EXPECT_EQ(ItemName(HeroBagItems[10]), "物品");
  EXPECT_EQ(Equip(61, 4, 2), "heroequip 105 8100 物品");
  HeroActor = nullptr;
  EXPECT_EQ(Equip(22, 0, 2), "");
}

TEST_F(AutoEquipTest, SlotsOutsideTheGridAndUnknownKindsStayButTheTickIsSet) {
  plat::clock::ManualClock clock(5000);
  ItemQueryTick = 0;
  BagItems[46] = MakeItem("戒指", 22, 1);
  family->EquipFromBag(1, 46);
  EXPECT_EQ(ItemName(BagItems[46]), "戒指");
  EXPECT_EQ(ItemQueryTick, 5000u);
  clock.Set(6000);
  EXPECT_EQ(Equip(99), "");
  EXPECT_EQ(ItemQueryTick, 6000u);
}

// A slot that refuses the prepared item (another wear request is still out)
// puts it back into its bag slot instead of leaving it in no hand.
TEST_F(AutoEquipTest, ARefusedItemGoesBackToItsBagSlot) {
  WaitingItem = TWaitingItem{8, MakeItem("戒指", 22, 1)};
  BagItems[10] = MakeItem("物品", 24, 8100);
  family->EquipFromBag(1, 10);
  EXPECT_TRUE(requests.sent.empty());
  EXPECT_EQ(ItemName(BagItems[10]), "物品");
  EXPECT_TRUE(ItemIsEmpty(HeldItem));
  EXPECT_FALSE(HoldingItem);
}

// The player's bag gives up items from slot 6 to 45, the hero's from slot 0
// up to its size: each end and the first slot past it.
TEST_F(AutoEquipTest, EachBagGivesUpItemsFromItsFirstToItsLastSlot) {
  HeroActor = &hero;
  HeroBagSize = 20;
  const struct {
    int who, slot;
    const char* sent;  // nil: the item stays
  } cases[] = {{1, 5, nullptr},  {1, 6, "equip 8 8100 戒指"},     {1, 45, "equip 8 8100 戒指"}, {1, 46, nullptr},
               {2, 0, "heroequip 8 8100 戒指"}, {2, 19, "heroequip 8 8100 戒指"}, {2, 20, nullptr}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "who " << c.who << ", slot " << c.slot);
    TGameItem* bag = c.who == 1 ? BagItems : HeroBagItems;
    bag[c.slot] = MakeItem("戒指", 22, 8100);
    requests.sent.clear();
    ZeroItem(WaitingItem.Item);
    ZeroItem(HeroWaitingItem.Item);
    family->EquipFromBag(c.who, c.slot);
    EXPECT_EQ(requests.sent, c.sent ? std::vector<std::string>{c.sent} : std::vector<std::string>{});
    EXPECT_EQ(ItemIsEmpty(bag[c.slot]), c.sent != nullptr);
    ZeroItem(bag[c.slot]);
  }
  HeroActor = nullptr;
}

}  // namespace
