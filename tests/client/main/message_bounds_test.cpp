#include <gtest/gtest.h>

#include "client/state/held_item.h"
#include "tests/client/main/worldmsg_fixture.h"

// The first and last slot of each array a message writes, the first one past
// it, and both halves of each value a message packs into two fields.

namespace {

using MessageBoundsTest = WorldMsgTest;

TGameItem Item(const std::string& name, int32_t makeIndex) {
  TGameItem item{};
  item.Def.Name.Assign(name);
  item.Def.Kind = 10;
  item.MakeIndex = makeIndex;
  item.Dura = 5;
  item.DuraMax = 9;
  return item;
}

struct Slots {
  TGameItem* items;
  int count;
};

TEST_F(MessageBoundsTest, EquipAnswersReachTheFirstAndLastSlotOfEachArray) {
  struct Case {
    uint16_t ident;
    int32_t source;
    TGameItem* lands;  // nullptr: nowhere
  } cases[] = {
      {SC_EQUIP_OK, 0, &EquipItems[0]},
      {SC_EQUIP_OK, 14, &EquipItems[14]},
      {SC_EQUIP_EXTRA_OK, 101, &ZodiacItems[0]},
      {SC_EQUIP_EXTRA_OK, 112, &ZodiacItems[11]},
      {SC_EQUIP_EXTRA_OK, 113, nullptr},
      {SC_EQUIP_EXTRA_OK, 120, nullptr},
      {SC_EQUIP_EXTRA_OK, 121, &JewelryItems[0]},
      {SC_EQUIP_EXTRA_OK, 126, &JewelryItems[5]},
      {SC_EQUIP_SET2_OK, 130, &FashionItems[0]},
      {SC_EQUIP_SET2_OK, 144, &FashionItems[14]},
      {SC_EQUIP_SET2_OK, 129, nullptr},
      {SC_UNEQUIP_FAIL, -1, &EquipItems[0]},
      {SC_UNEQUIP_FAIL, -15, &EquipItems[14]},
      {SC_UNEQUIP_FAIL_EXTRA, -101, &ZodiacItems[0]},
      {SC_UNEQUIP_FAIL_EXTRA, -112, &ZodiacItems[11]},
      {SC_UNEQUIP_FAIL_JEWEL, -126, &JewelryItems[5]},
      {SC_UNEQUIP_FAIL_JEWEL, -120, nullptr},
      {SC_UNEQUIP_FAIL_SET2, -131, &FashionItems[0]},
      {SC_UNEQUIP_FAIL_SET2, -145, &FashionItems[14]},
  };
  const Slots arrays[] = {{EquipItems, 15}, {FashionItems, 15}, {ZodiacItems, 12}, {JewelryItems, 6}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.ident) + " source " + std::to_string(c.source));
    ResetClientState();
    PlayerActor = scene().FindActor(kPlayer);
    WaitingItem.Source = c.source;
    WaitingItem.Item = Item("剑", 77);
    Send(c.ident, 0, 0, 0, 0, EncodeString(EncodeBuffer(&PlayerActor->Feature, 9)));
    for (const Slots& a : arrays)
      for (int i = 0; i < a.count; ++i)
        EXPECT_EQ(a.items[i].MakeIndex, &a.items[i] == c.lands ? 77 : 0) << i;
  }
}

// Durability: the slot's Dura is the low word of Recog, its maximum Tag; the
// last slot of each array takes it, one past changes nothing.
TEST_F(MessageBoundsTest, DurabilityReachesTheLastSlotWithBothValues) {
  struct Case {
    uint16_t ident;
    Slots array;
  } cases[] = {
      {SC_EQUIP_DURABILITY, {EquipItems, 15}},        {SC_SET2_DURABILITY, {FashionItems, 15}},
      {SC_ZODIAC_DURABILITY, {ZodiacItems, 12}},      {SC_JEWELRY_DURABILITY, {JewelryItems, 6}},
      {SC_HERO_EQUIP_DURABILITY, {HeroEquipItems, 15}}, {SC_HERO_SET2_DURABILITY, {HeroFashionItems, 15}},
      {SC_HERO_ZODIAC_DURABILITY, {HeroZodiacItems, 12}}, {SC_HERO_JEWELRY_DURABILITY, {HeroJewelryItems, 6}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.ident);
    TGameItem* a = c.array.items;
    const int last = c.array.count - 1;
    a[0] = a[last] = Item("甲", 5);
    Send(c.ident, 0x00030007, static_cast<uint16_t>(last), 40);
    EXPECT_EQ(a[last].Dura, 7);
    EXPECT_EQ(a[last].DuraMax, 40);
    EXPECT_EQ(a[0].Dura, 5);
    Send(c.ident, 8, 0, 41);
    EXPECT_EQ(a[0].Dura, 8);
    EXPECT_EQ(a[0].DuraMax, 41);
    EXPECT_EQ(a[last].Dura, 7);
    Send(c.ident, 9, static_cast<uint16_t>(last + 1), 42);  // past the array
    EXPECT_EQ(a[last].Dura, 7);
    EXPECT_EQ(a[last].DuraMax, 40);
    a[0] = a[last] = TGameItem{};
  }
}

// SC_ITEM_STATE reaches the bag's slot 46 and no further.
TEST_F(MessageBoundsTest, ItemStateReachesBagSlot46) {
  BagItems[0] = Item("a", 9);
  BagItems[46] = Item("b", 9);
  BagItems[47] = Item("c", 9);
  Send(SC_ITEM_STATE, 9, 0, 0x0103);
  EXPECT_EQ(BagItems[0].Def.NeedKind, 3);
  EXPECT_EQ(BagItems[46].Def.NeedKind, 3);
  EXPECT_EQ(BagItems[47].Def.NeedKind, 0);
}

TEST_F(MessageBoundsTest, PackedValuesTakeBothHalves) {
  Send(SC_GOLD_UPDATE, 100, 0x0003, 0x0004);
  EXPECT_EQ(PlayerActor->SecondMoney, 0x00040003);
  Send(SC_WEIGHT_VALUES, 0x00090005, 6, 7);
  EXPECT_EQ(uint16_t{PlayerActor->Stats.Weight}, 5);
  EXPECT_EQ(uint16_t{PlayerActor->Stats.WearWeight}, 6);
  EXPECT_EQ(uint16_t{PlayerActor->Stats.HandWeight}, 7);
  log().clear();
  Send(SC_REBIRTH_EXP, 0, 0x0001, 0x0002);
  Send(SC_HERO_REBIRTH_EXP, 0, 0x0005, 0x0001);
  EXPECT_EQ(log(), (std::vector<std::string>{"left 转生经验 +131073", "left [英雄]转生经验 +65541"}));

  EquipItems[2] = Item("灯", 3);
  Send(SC_LAMP_DURA, 0x00020011, 0, 0);  // a Tag of 0 keeps the maximum
  EXPECT_EQ(EquipItems[2].Dura, 0x11);
  EXPECT_EQ(EquipItems[2].DuraMax, 9);
  Send(SC_LAMP_DURA, 0x00020012, 0, 30);
  EXPECT_EQ(EquipItems[2].Dura, 0x12);
  EXPECT_EQ(EquipItems[2].DuraMax, 30);
}

}  // namespace
