/*
 * Drives the equipment slots of the player's and the hero's state windows and checks the requests
 * that come out. A test puts an item in the hand or in a slot, calls a mouse handler, then
 * compares the recorded request strings and the hand, waiting and equipment state. A wear that is
 * sent moves the item from the hand into the waiting item, and while that is filled the player's
 * slots refuse to wear or take off. Tests that send several requests in a row therefore empty the
 * waiting item between them, in place of a server answer.
 */
#include <gtest/gtest.h>

#include <functional>

#include "client/state/bag_operations.h"
#include "tests/client/windows/character/character_fixture.h"

namespace {

using EquipmentSlotsTest = CharacterTest;

// Which slot code each slot sends for a held item, in both views.
TEST_F(EquipmentSlotsTest, AHeldItemIsWornOnlyThroughItsSlotsWithTheirCodes) {
  struct Case {
    const char* what;
    uint8_t kind;
    uint16_t variant;
    int slot;  // equipment index of the clicked button
    // 0 is the equipment view, 1 the fashion view.
    int view;
    int code;  // -1: nothing sent, the item stays in the hand
  };
  // The code sent is usually the slot index, with exceptions: a hat clicked on the helmet slot 4
  // goes out as 13, and a charm on slot 12 as 14. The fashion view adds 130 to the equipment code,
  // so the left bracelet gives 130 + 5 = 135 and the fashion hat on the helmet gives 130 + 13 =
  // 143. For kind 2 the variant decides as well: variant 21 fits the amulet slot 9, variant 3 only
  // the bracelet.
  const Case cases[] = {
      {"ring on the right ring", 22, 0, 8, 0, 8},
      {"ring on the left ring", 22, 0, 7, 0, 7},
      {"ring on the belt", 22, 0, 10, 0, -1},
      {"bracelet on the left", 24, 0, 5, 0, 5},
      {"bracelet on the right", 24, 0, 6, 0, 6},
      {"amulet kind 25 on the amulet slot", 25, 0, 9, 0, 9},
      {"amulet kind 25 on the left bracelet", 25, 0, 5, 0, 5},
      {"kind 2 not 21 on the amulet slot", 2, 3, 9, 0, -1},
      {"kind 2 not 21 on the left bracelet", 2, 3, 5, 0, 5},
      {"kind 2 of 21 on the amulet slot", 2, 21, 9, 0, 9},
      {"hat on the helmet", 16, 0, 4, 0, 13},
      {"hat on the hat slot", 16, 0, 13, 0, -1},
      {"charm (code 14) on the charm slot", 18, 0, 12, 0, 14},
      {"weapon", 5, 0, 1, 0, 1},
      {"dress", 10, 0, 0, 0, 0},
      {"fashion dress on the dress in the equipment view", 110, 0, 0, 0, -1},
      {"fashion dress in the fashion view", 110, 0, 0, 1, 130},
      {"fashion bracelet on the left", 124, 0, 5, 1, 135},
      {"fashion bracelet on the right", 124, 0, 6, 1, 136},
      {"fashion ring on the right", 122, 0, 8, 1, 138},
      {"fashion hat on the helmet", 116, 0, 4, 1, 143},
      {"equipment ring in the fashion view", 22, 0, 8, 1, -1},
  };
  for (const Case& c : cases) {
    requests.sent.clear();
    // An accepted case leaves its item waiting, which would make the next case refuse for the
    // wrong reason. A refused case leaves its item in the hand, where the next Hold replaces it.
    ZeroItem(WaitingItem.Item);
    StateFashionView = c.view;
    TGameItem item = MakeItem("物品", c.kind, 7001);
    item.Def.Variant = c.variant;
    Hold(item);
    family->State.SlotClick(family->State.Slots[c.slot]);
    if (c.code < 0) {
      EXPECT_TRUE(requests.sent.empty()) << c.what;
      EXPECT_TRUE(HoldingItem) << c.what;
      EXPECT_EQ(ItemName(HeldItem), "物品") << c.what;
    } else {
      EXPECT_EQ(requests.sent, (std::vector<std::string>{"equip " + std::to_string(c.code) + " 7001 物品"})) << c.what;
      EXPECT_FALSE(HoldingItem) << c.what;
      EXPECT_TRUE(ItemIsEmpty(HeldItem)) << c.what;
      // The waiting item remembers the code that was sent, not the slot clicked: for the hat on
      // the helmet this is 13, not 4.
      EXPECT_EQ(WaitingItem.Source, c.code) << c.what;
      EXPECT_EQ(ItemName(WaitingItem.Item), "物品") << c.what;
    }
  }
}

TEST_F(EquipmentSlotsTest, ATakenItemGoesBackToItsOwnSlotAndNothingMovesWhileARequestIsOut) {
  EquipItems[13] = MakeItem("帽子", 16, 7002);
  family->State.SlotClick(family->State.Slots[13]);  // the hat into the hand
  ASSERT_TRUE(HoldingItem);
  // A worn slot is stored as -(slot + 1), so slot 13 gives -14. The extra 1 keeps slot 0 negative
  // and apart from bag slot 0.
  EXPECT_EQ(HeldItemSource, -14);
  EXPECT_TRUE(ItemIsEmpty(EquipItems[13]));
  // The amulet slot is clicked, but the hat returns to slot 13: the way back follows the source of
  // the held item, and needs no request.
  family->State.SlotClick(family->State.Slots[9]);  // any slot returns it
  EXPECT_FALSE(HoldingItem);
  EXPECT_EQ(ItemName(EquipItems[13]), "帽子");
  EXPECT_TRUE(requests.sent.empty());

  // A wear request out: neither take-off nor wear.
  WaitingItem = TWaitingItem{8, MakeItem("戒指", 22, 7003)};
  family->State.SlotClick(family->State.Slots[13]);
  EXPECT_FALSE(HoldingItem);
  Hold(MakeItem("戒指二", 22, 7004));
  family->State.SlotClick(family->State.Slots[7]);
  EXPECT_TRUE(requests.sent.empty());
  EXPECT_TRUE(HoldingItem);

  // Gold in the hand and a hero holding an item refuse too.
  ZeroItem(WaitingItem.Item);
  // -98 is the source that marks gold. The ring itself is still in the hand and the waiting item
  // is empty, so the source alone must cause the refusal.
  HeldItemSource = -98;
  family->State.SlotClick(family->State.Slots[7]);
  EXPECT_TRUE(requests.sent.empty());
  HoldingItem = false;
  ZeroItem(HeldItem);
  // The player's hand was emptied first, so the hat in slot 13 could be taken off but for the item
  // in the hero's hand.
  HeroHoldingItem = true;
  family->State.SlotClick(family->State.Slots[13]);
  EXPECT_FALSE(HoldingItem);
}

TEST_F(EquipmentSlotsTest, TheFigureWearsAndTakesByItsAreas) {
  TStateWindow& w = family->State;
  // The figure's areas are measured from the window's corner, so the clicks are given as offsets
  // from it.
  const int L = w.Win->GLeft, T = w.Win->GTop;
  Hold(MakeItem("木剑", 5, 7010));
  w.FigureClick(L + 10, T + 10);  // outside every area
  EXPECT_TRUE(requests.sent.empty());
  w.FigureClick(L + 130, T + 200);  // the dress area does not take a weapon
  EXPECT_TRUE(requests.sent.empty());
  w.FigureClick(L + 90, T + 150);  // the weapon area
  EXPECT_EQ(requests.sent, (std::vector<std::string>{"equip 1 7010 木剑"}));
  // Without this the sword would still be waiting and the helmet could not be taken off below.
  ZeroItem(WaitingItem.Item);

  // The head area takes the hat when there is one, else the helmet.
  EquipItems[4] = MakeItem("头盔", 15, 7011);
  w.FigureClick(L + 150, T + 155);
  // The helmet comes from slot 4, hence -(4 + 1) = -5.
  EXPECT_EQ(HeldItemSource, -5);
  EXPECT_EQ(ItemName(HeldItem), "头盔");
  // An equipment item held in the fashion view is not put back there.
  StateFashionView = 1;
  w.FigureClick(L + 150, T + 155);
  EXPECT_TRUE(HoldingItem);
  StateFashionView = 0;
  w.FigureClick(L + 150, T + 155);
  EXPECT_FALSE(HoldingItem);
  EXPECT_EQ(ItemName(EquipItems[4]), "头盔");
}

// Some items held over a worn item are applied to it instead of being worn: they go out as an
// "item" request with an ident of their own, chosen by both the held and the worn item.
TEST_F(EquipmentSlotsTest, SpecialRequestsOfTheWeaponTheAmuletAndTheRings) {
  using namespace character_ident;
  TStateWindow& w = family->State;
  EquipItems[1] = MakeItem("魂剑", 5, 7020);
  EquipItems[1].Def.SoulLevel = 2;
  EquipItems[1].SoulValue = 5;
  TGameItem soul = MakeItem("魂石", 45, 7021);
  soul.Def.SoulMax = 10;
  Hold(soul);
  w.SlotClick(w.Slots[1]);
  // Stops the test here when nothing was sent, since back() on an empty vector is undefined.
  ASSERT_FALSE(requests.sent.empty());
  EXPECT_EQ(requests.sent.back(), "item " + std::to_string(CS_APPLY_ITEM_TO_EQUIP) + " 7021 1 魂石");
  EXPECT_FALSE(HoldingItem);
  EXPECT_EQ(ItemName(WaitingItem.Item), "魂石");

  ZeroItem(WaitingItem.Item);
  EquipItems[9] = MakeItem("护身符", 2, 7022);
  EquipItems[9].Def.Variant = 21;
  EquipItems[9].Def.Strength = 3;
  EquipItems[9].Def.Shape = 40;
  TGameItem refill = MakeItem("符", 40, 7023);
  refill.Def.Shape = 3;
  Hold(refill);
  w.SlotClick(w.Slots[9]);
  ASSERT_FALSE(requests.sent.empty());
  EXPECT_EQ(requests.sent.back(), "item " + std::to_string(CS_REFILL_AMULET) + " 7023 1 符");

  ZeroItem(WaitingItem.Item);
  // A kind 25 amulet takes the charge path with a kind 43 item, whereas the kind 2, variant 21
  // amulet above was refilled with a kind 40 one.
  EquipItems[9] = MakeItem("神符", 25, 7024);
  EquipItems[9].Def.Shape = 10;
  TGameItem charge = MakeItem("能量", 43, 7025);
  charge.Def.Shape = 1;
  Hold(charge);
  w.SlotClick(w.Slots[9]);
  ASSERT_FALSE(requests.sent.empty());
  EXPECT_EQ(requests.sent.back(), "item " + std::to_string(CS_CHARGE_AMULET) + " 7025 0 能量");

  requests.sent.clear();
  // The event's state holds the mouse buttons: a plain right press sends.
  w.WeaponMouseDown(plat::app::mbLeft, plat::app::ssLeft | plat::app::ssShift);  // nothing
  w.WeaponMouseDown(plat::app::mbRight, plat::app::ssRight);
  EquipItems[8] = MakeItem("魔戒", 22, 7026);
  EquipItems[8].Def.SkillBonus1Kind = 1;
  w.RingDblClick(w.Slots[8]);
  w.RingDblClick(w.Slots[7]);  // an empty left ring: nothing
  EquipItems[9] = MakeItem("护身符", 2, 7027);
  EquipItems[9].Def.Variant = 21;
  w.BujukMouseDown(plat::app::mbRight);
  // Five presses must leave exactly these three requests in this order. The comparison can't tell
  // which of the two weapon presses sent the first one; the next test separates them.
  EXPECT_EQ(requests.sent, (std::vector<std::string>{"slot " + std::to_string(CS_SLOT_MOUSE_DOWN) + " 0 1",
                                                     "slot " + std::to_string(CS_RING_DBLCLICK) + " 0 0",
                                                     "slot " + std::to_string(CS_BUJUK_CLICK) + " 1 0"}));
}

// Each press of the weapon, the rings and the amulet checked on its own:
// the weapon asks only with the right button held in the event's state, a
// ring only when the ring clicked has its bonus, the amulet on a right press.
TEST_F(EquipmentSlotsTest, EachSpecialPressIsCheckedOnItsOwn) {
  using namespace character_ident;
  using namespace plat::app;
  TStateWindow& w = family->State;
  EquipItems[1] = MakeItem("魂剑", 5, 7020);
  EquipItems[1].Def.SoulLevel = 2;
  EquipItems[1].SoulValue = 5;
  EquipItems[8] = MakeItem("魔戒", 22, 7026);
  EquipItems[8].Def.SkillBonus1Kind = 1;
  // The left ring is worn but has no bonus, so its silence can't be put down to an empty slot.
  EquipItems[7] = MakeItem("铁戒", 22, 7028);
  EquipItems[9] = MakeItem("护身符", 2, 7027);
  EquipItems[9].Def.Variant = 21;
  const std::string weapon = "slot " + std::to_string(CS_SLOT_MOUSE_DOWN) + " 0 1";
  const std::string ring = "slot " + std::to_string(CS_RING_DBLCLICK) + " 0 0";
  const std::string amulet = "slot " + std::to_string(CS_BUJUK_CLICK) + " 1 0";
  // The presses run in order on the same window. The left press with Shift is repeated after the
  // right one to show that no earlier button state lingers, and a left press with ssRight in the
  // state shows that the state decides, not the button argument.
  const struct {
    const char* what;
    std::function<void()> press;
    std::string sent;  // empty: nothing
  } steps[] = {
      {"weapon, left with Shift", [&] { w.WeaponMouseDown(mbLeft, ssLeft | ssShift); }, ""},
      {"weapon, right", [&] { w.WeaponMouseDown(mbRight, ssRight); }, weapon},
      {"weapon, left with Shift again", [&] { w.WeaponMouseDown(mbLeft, ssLeft | ssShift); }, ""},
      {"weapon, left with the right held", [&] { w.WeaponMouseDown(mbLeft, ssLeft | ssRight); }, weapon},
      {"left ring without a bonus", [&] { w.RingDblClick(w.Slots[7]); }, ""},
      {"right ring", [&] { w.RingDblClick(w.Slots[8]); }, ring},
      {"amulet, left", [&] { w.BujukMouseDown(mbLeft); }, ""},
      {"amulet, right", [&] { w.BujukMouseDown(mbRight); }, amulet},
  };
  for (const auto& s : steps) {
    requests.sent.clear();
    s.press();
    EXPECT_EQ(requests.sent, s.sent.empty() ? std::vector<std::string>{} : std::vector<std::string>{s.sent})
        << s.what;
  }
}

TEST_F(EquipmentSlotsTest, TheHeroWearsThroughItsOwnHandAndKeepsAppliedItems) {
  HeroActor = &hero;
  TStateWindow& w = family->HeroState;
  // The same kind of item is refused on the player's amulet slot, but the hero may wear it there.
  HeroHold(MakeItem("灵符", 2, 7030));  // a kind-2 item not of variant 21
  w.SlotClick(w.Slots[9]);
  EXPECT_EQ(requests.sent, (std::vector<std::string>{"heroequip 9 7030 灵符"}));
  // The hero has a waiting item of its own, separate from the player's.
  EXPECT_EQ(HeroWaitingItem.Source, 9);
  EXPECT_FALSE(HeroHoldingItem);

  ZeroItem(HeroWaitingItem.Item);
  requests.sent.clear();
  HeroHold(MakeItem("护符", 18, 7031));  // code 14 has no hero slot
  w.SlotClick(w.Slots[12]);
  EXPECT_TRUE(requests.sent.empty());
  EXPECT_TRUE(HeroHoldingItem);

  HeroEquipItems[9] = MakeItem("神符", 25, 7032);
  HeroEquipItems[9].Def.Shape = 9;
  HeroHold(MakeItem("药", 4, 7033));
  w.SlotClick(w.Slots[9]);
  EXPECT_EQ(requests.sent, (std::vector<std::string>{"item " + std::to_string(character_ident::CS_HERO_APPLY_ITEM) +
                                                      " 7033 4 药"}));
  EXPECT_TRUE(HeroHoldingItem);  // the item stays in the hero's hand

  // Taking off is refused while the player holds an item.
  HeroHoldingItem = false;
  ZeroItem(HeroHeldItem);
  Hold(MakeItem("剑", 5, 7034));
  w.SlotClick(w.Slots[9]);
  EXPECT_FALSE(HeroHoldingItem);
  EXPECT_EQ(ItemName(HeroEquipItems[9]), "神符");
}

TEST_F(EquipmentSlotsTest, AutomaticEquippingWearsOnAnyPageAndTheBeastSlotTakesCode14) {
  StatePage = 3;
  AutoEquipping = true;
  Hold(MakeItem("戒指", 22, 7040));
  family->State.SlotClick(family->State.Slots[8]);
  EXPECT_EQ(requests.sent, (std::vector<std::string>{"equip 8 7040 戒指"}));
  // The flag serves for one wear and is dropped once the request is sent.
  EXPECT_FALSE(AutoEquipping);

  ZeroItem(WaitingItem.Item);
  StatePage = 5;
  Hold(MakeItem("兽符", 18, 7041));
  family->State.BeastClick();
  ASSERT_FALSE(requests.sent.empty());
  EXPECT_EQ(requests.sent.back(), "equip 14 7041 兽符");
}

TEST_F(EquipmentSlotsTest, TheSlotHintAndItsSetBoxSideFollowHalfTheSurfaceHeight) {
  // The set has two parts with the same ring name, so one worn ring counts as 1/2 and two as 2/2.
  EqualSuitDescs = {"0,2,新手套装,,,,,,,,戒指,戒指,,,2件:防御+1"};
  EquipItems[7] = MakeItem("戒指", 22, 7050);
  TStateWindow& w = family->State;
  // The two values sit on either side of the limit 600 / 2 - 20 = 280. At 279 the hint opens to
  // the right at 279 + 245 = 524 and the set box 154 further right; at 280 it opens to the left at
  // 280 - 135 = 145 and the box 154 further left.
  for (const auto& [left, expectRight] : {std::pair{279, true}, std::pair{280, false}}) {
    w.Win->GLeft = left;  // half of 600 is 300, less 20 for the slots
    overlay.hints.clear();
    w.SlotMouseMove(w.Slots[7]);
    ASSERT_FALSE(overlay.hints.empty()) << left;
    const int x = expectRight ? left + 245 : left - 135;
    EXPECT_EQ(overlay.hints[0].x, x) << left;
    // The set boxes are not cleared between the rounds, so a move has to replace the former box
    // rather than add a second.
    ASSERT_EQ(overlay.second.size(), 1u) << left;
    EXPECT_EQ(overlay.second[0].x, expectRight ? x + 154 : x - 154) << left;
    EXPECT_EQ(overlay.second[0].y, overlay.hints[0].y) << left;
    // rfind with position 0 can match only at the start, which makes this a prefix test.
    EXPECT_EQ(overlay.second[0].text.rfind("新手套装(1/2)", 0), 0u) << overlay.second[0].text;
  }
  EXPECT_TRUE(ItemIsEmpty(HintItem));
  // Neither the figure nor a kind outside the set-hint kinds shows the box.
  EquipItems[8] = MakeItem("戒指", 5, 7051);
  w.SlotMouseMove(w.Slots[8]);
  EXPECT_FALSE(overlay.hints.empty());
  EXPECT_TRUE(overlay.second.empty());
  // This ring has a kind that shows the set box from a slot, so its absence here is due to the
  // figure.
  EquipItems[1] = MakeItem("戒指", 22, 7052);
  w.FigureMouseMove(w.Win->GLeft + 100, w.Win->GTop + 150);
  EXPECT_FALSE(overlay.hints.empty());
  EXPECT_TRUE(overlay.second.empty());
  // The hero's slots count the hero's worn parts, without the player's.
  HeroActor = &hero;
  ZeroItem(EquipItems[7]);
  HeroEquipItems[7] = MakeItem("戒指", 22, 7053);
  HeroEquipItems[8] = MakeItem("戒指", 22, 7054);
  family->HeroState.SlotMouseMove(family->HeroState.Slots[8]);
  ASSERT_EQ(overlay.second.size(), 1u);
  EXPECT_EQ(overlay.second[0].text.rfind("新手套装(2/2)$000BFFFF\\", 0), 0u) << overlay.second[0].text;
  // Removes the set again so that nothing after this test counts rings towards it.
  EqualSuitDescs.clear();
}

}  // namespace
