#include <gtest/gtest.h>

#include "client/state/held_item.h"
#include "client/state/server_config.h"
#include "tests/client/main/worldmsg_fixture.h"

// The first and last slot of each array a message writes, the first one past
// it, and both halves of each value a message packs into two fields.

namespace {

using MessageBoundsTest = WorldMsgTest;

TGameItem BoundsItem(const std::string& name, int32_t makeIndex) {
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
    a[0] = a[last] = BoundsItem("甲", 5);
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
  BagItems[0] = BoundsItem("a", 9);
  BagItems[46] = BoundsItem("b", 9);
  BagItems[47] = BoundsItem("c", 9);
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

  EquipItems[2] = BoundsItem("灯", 3);
  Send(SC_LAMP_DURA, 0x00020011, 0, 0);  // a Tag of 0 keeps the maximum
  EXPECT_EQ(EquipItems[2].Dura, 0x11);
  EXPECT_EQ(EquipItems[2].DuraMax, 9);
  Send(SC_LAMP_DURA, 0x00020012, 0, 30);
  EXPECT_EQ(EquipItems[2].Dura, 0x12);
  EXPECT_EQ(EquipItems[2].DuraMax, 30);
}

// The settings message: the scene option's low byte up to 8, the spell
// pause from 100 up.
TEST_F(MessageBoundsTest, ServerSettingsAtTheEndsOfTheirRanges) {
  struct Case {
    uint16_t param;
    uint8_t scene;
    uint16_t magic;
    int32_t magicBase;
  } cases[] = {{0x0008, 8, 100, 100}, {0x0009, 8, 99, 100}, {0x0107, 7, 101, 101}, {0x0000, 0, 0, 100}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.param);
    TServerConfig cfg{};
    cfg.MagicInterval = c.magic;
    Send(SC_SERVER_CONFIG, 0, c.param, 0x0203, 0x0405, EncodeString(EncodeBuffer(&cfg, sizeof cfg)));
    EXPECT_EQ(SceneDrawOption, c.scene);
    EXPECT_EQ(MagicIntervalBase, c.magicBase);
    EXPECT_EQ(AutoPlayOption1, 3);
    EXPECT_EQ(AutoPlayOption2, 5);
  }
  ResetServerConfig();
}

// The hero's rage shows its gauge from a state of 1 on.
TEST_F(MessageBoundsTest, TheHerosGaugeShowsFromRageStateOne) {
  const std::string window = "window " + std::to_string(static_cast<int>(TWorldWindow::DHeroSpleen));
  for (auto [state, shown] : {std::pair{1, true}, {0, false}, {2, true}}) {
    log().clear();
    Send(SC_HERO_RAGE, state, 40);
    EXPECT_EQ(log(), std::vector<std::string>{window + (shown ? " on" : " off")}) << state;
    EXPECT_EQ(HeroRage, 40);
    EXPECT_EQ(HeroRageState, state);
  }
}

}  // namespace
