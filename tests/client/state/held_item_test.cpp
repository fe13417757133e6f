/*
 * Tests what happens to an item on the cursor when it is put back or dropped, for the player and
 * for the hero. The held item, its source code and the flag that something is held are globals, as
 * are the bags and cells it returns to. A return tries the cell named by the source code, falls
 * back to a free bag slot if that cell was refilled, and keeps the item on the cursor if there is
 * no room. A drop goes through a registered request interface and leaves a copy in the pending
 * list.
 */
#include "client/state/held_item.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "client/state/bag_operations.h"
#include "client/engine/debug_out.h"
#include "state_fixture.h"

namespace {

struct RecordingRequests : IHeldItemRequests {
  std::vector<std::string> sent;
  void SendDropItem(const std::string& name, int32_t id) override {
    sent.push_back("drop " + name + " " + std::to_string(id));
  }
  void SendHeroDropItem(const std::string& name, int32_t id) override {
    sent.push_back("hero drop " + name + " " + std::to_string(id));
  }
};

// Buttons must arrive in index order from 0, checked against the number already recorded, so lefts
// has to be emptied before each new layout.
struct RecordingButtons : IMosaicSocketButtons {
  std::vector<int> lefts;
  void PlaceSocketButton(int index, int left, int top, int width, int height) override {
    EXPECT_EQ(index, static_cast<int>(lefts.size()));
    EXPECT_EQ(top, 99);
    EXPECT_EQ(width, 34);
    EXPECT_EQ(height, 31);
    lefts.push_back(left);
  }
};

class HeldItemTest : public ClientStateTest {
 protected:
  void SetUp() override {
    ClientStateTest::SetUp();
    SetHeldItemRequests(&requests);
    SetMosaicSocketButtons(&buttons);
  }
  void TearDown() override {
    // The registered pointers lead to members of this fixture, so they are taken back before the
    // fixture is destroyed.
    SetHeldItemRequests(nullptr);
    SetMosaicSocketButtons(nullptr);
    ClientStateTest::TearDown();
  }
  // Sets the cursor state directly without emptying a cell, so a test can choose any source code
  // and any contents for the cell behind it.
  void Hold(int32_t source, const TGameItem& item) {
    HoldingItem = true;
    HeldItemSource = source;
    HeldItem = item;
  }
  RecordingRequests requests;
  RecordingButtons buttons;
};

}  // namespace

TEST_F(HeldItemTest, EachSourceCodeReturnsToItsPlace) {
  // Codes 0 to 45 are bag slots. Negative codes count down from the start of each range: -1 is
  // EquipItems[0] and -15 is EquipItems[14], -20 is DealItems[0], -101 is ZodiacItems[0]. Code
  // -111 falls inside the zodiac range but means the energy stone, so ZodiacItems[10] must stay
  // empty while -112 is ZodiacItems[11]. Codes in the gaps between ranges have no cell, yet the
  // cursor is still cleared.
  struct Case {
    int32_t code;
    TGameItem* target;  // nil: not put back
  } cases[] = {
      {0, &BagItems[0]},           {6, &BagItems[6]},           {45, &BagItems[45]},         {-1, &EquipItems[0]},
      {-15, &EquipItems[14]},      {-20, &DealItems[0]},        {-29, &DealItems[9]},
      {-30, &SellOffItems[0]},     {-38, &SellOffItems[8]},     {-44, nullptr},
      {-45, &DrinkItems[0]},       {-46, &DrinkItems[1]},       {-48, &MosaicItems[1]},
      {-52, &MosaicItems[5]},      {-54, &MosaicItems[7]},      {-61, &RefineItems[0]},      {-66, &RefineItems[5]},
      {-67, &MergeItems[0]},       {-69, &MergeItems[2]},       {-70, &StallItems[0]},
      {-89, &StallItems[19]},      {-97, nullptr},              {-98, nullptr},
      {-99, nullptr},              {-101, &ZodiacItems[0]},     {-110, &ZodiacItems[9]},
      {-111, &EnergyStone},        {-112, &ZodiacItems[11]},    {-121, &JewelryItems[0]},
      {-126, &JewelryItems[5]},    {-131, &FashionItems[0]},    {-145, &FashionItems[14]},
      {-248, &DialogSpotItems[0]}, {-254, &DialogSpotItems[6]}, {-255, &AuctionSellItem},
      {-100, nullptr},             {-256, nullptr},             {46, nullptr},
      // One past each end of every range.
      {-16, nullptr},              {-19, nullptr},              {-39, nullptr},              {-47, &MosaicItems[0]},
      {-55, nullptr},              {-60, nullptr},              {-90, nullptr},              {-96, nullptr},
      {-113, nullptr},             {-120, nullptr},             {-127, nullptr},             {-130, nullptr},
      {-146, nullptr},             {-247, nullptr},
  };
  for (const Case& c : cases) {
    ResetClientState();
    const TGameItem item = MakeItem("Thing", 42);
    Hold(c.code, item);
    ReturnHeldItem();
    EXPECT_FALSE(HoldingItem) << c.code;
    EXPECT_TRUE(ItemIsEmpty(HeldItem)) << c.code;
    if (c.target) {
      EXPECT_TRUE(SameItem(*c.target, item)) << c.code;
    }
    const bool in_bag = FindBagItem(item) >= 0;
    // Only bag codes may put the item in the bag; a return to another cell, or a code without one,
    // must not leave a copy there.
    EXPECT_EQ(in_bag, c.code >= 0 && c.code <= 45) << c.code;
    EXPECT_TRUE(ItemIsEmpty(ZodiacItems[10])) << c.code;  // never the energy stone's code
  }
}

// A cell filled while the item was on the cursor keeps what it holds: the
// returned item goes to the bag; and an item the bag already shows is not
// put back a second time.
TEST_F(HeldItemTest, AFilledCellKeepsItsItemAndNothingShowsTwice) {
  const TGameItem item = MakeItem("Thing", 42), other = MakeItem("Other", 43);
  struct Case {
    int32_t code;
    TGameItem* own;
  } cases[] = {
      {-29, &DealItems[9]},     {-70, &StallItems[0]},  {-89, &StallItems[19]}, {-38, &SellOffItems[8]},
      {-66, &RefineItems[5]},   {-69, &MergeItems[2]},  {-46, &DrinkItems[1]},  {-15, &EquipItems[14]},
      {-126, &JewelryItems[5]}, {-255, &AuctionSellItem}, {45, &BagItems[45]},
  };
  // Counts the copies instead of searching for one, since a search would stop at the first and
  // miss a duplicate.
  auto shownInBag = [&] {
    int n = 0;
    for (int i = 0; i <= kBagGridLast; ++i) n += !ItemIsEmpty(BagItems[i]) && SameItem(BagItems[i], item);
    return n;
  };
  for (const Case& c : cases) {
    ResetClientState();
    *c.own = other;
    Hold(c.code, item);
    ReturnHeldItem();
    EXPECT_FALSE(HoldingItem) << c.code;
    EXPECT_TRUE(SameItem(*c.own, other)) << c.code;
    EXPECT_EQ(shownInBag(), 1) << c.code;
    // Held again from its emptied cell while the bag shows it: once, in the bag.
    ZeroItem(*c.own);
    // The first return left the item in the bag, so this second one must clear the cursor without
    // filling the cell that is now empty.
    Hold(c.code, item);
    ReturnHeldItem();
    EXPECT_FALSE(HoldingItem) << c.code;
    EXPECT_EQ(shownInBag(), 1) << c.code;
    // Slot 45 is itself part of the bag, so for it the count above is the whole check.
    if (c.own != &BagItems[45]) {
      EXPECT_TRUE(ItemIsEmpty(*c.own)) << c.code;
    }
  }
}

// An item the bag's first slot already shows is put back nowhere else.
TEST_F(HeldItemTest, AnItemShownInTheFirstBagSlotIsNotPutBackTwice) {
  const TGameItem item = MakeItem("Thing", 42);
  // Slot 0 is a valid find: a check for an index above 0 would overlook it and put a second copy
  // in the deal cell or in bag slot 7.
  for (int32_t code : {-20, 7}) {
    ResetClientState();
    BagItems[0] = item;
    Hold(code, item);
    ReturnHeldItem();
    EXPECT_FALSE(HoldingItem) << code;
    int shown = 0;
    for (int i = 0; i <= kBagGridLast; ++i) shown += !ItemIsEmpty(BagItems[i]) && SameItem(BagItems[i], item);
    EXPECT_EQ(shown, 1) << code;
    EXPECT_TRUE(ItemIsEmpty(DealItems[0])) << code;
  }
}

TEST_F(HeldItemTest, HeroCodesReturnToTheHeroArrays) {
  struct Case {
    int32_t code;
    TGameItem* target;
  } cases[] = {
      {3, &HeroBagItems[3]},        {-1, &HeroEquipItems[0]},       {-15, &HeroEquipItems[14]},
      {-101, &HeroZodiacItems[0]},  {-111, &HeroEnergyStone},       {-121, &HeroJewelryItems[0]},
      {-131, &HeroFashionItems[0]}, {-20, nullptr},                 {-47, nullptr},
      {-255, nullptr},
  };
  for (const Case& c : cases) {
    ResetClientState();
    HeroBagSize = 10;
    const TGameItem item = MakeItem("Thing", 42);
    HeroHoldingItem = true;
    HeroHeldItemSource = c.code;
    HeroHeldItem = item;
    // The hero has no deal, mosaic or auction cells. Codes such as -20 and -47 just clear the
    // hero's cursor and must not reach the player's arrays, which the checks below confirm.
    ReturnHeroHeldItem();
    EXPECT_FALSE(HeroHoldingItem) << c.code;
    EXPECT_TRUE(ItemIsEmpty(HeroHeldItem)) << c.code;
    if (c.target) {
      EXPECT_TRUE(SameItem(*c.target, item)) << c.code;
    }
    EXPECT_TRUE(ItemIsEmpty(HeroZodiacItems[10])) << c.code;
    EXPECT_TRUE(ItemIsEmpty(DealItems[0])) << c.code;
    EXPECT_TRUE(ItemIsEmpty(MosaicItems[0])) << c.code;
  }

  // From the first hidden slot (source = the shown count) the item goes to a
  // free shown slot, not back into the hidden one.
  ResetClientState();
  HeroBagSize = 10;
  const TGameItem item = MakeItem("Thing", 42);
  HeroHoldingItem = true;
  HeroHeldItemSource = HeroBagShownSlots();
  HeroHeldItem = item;
  ReturnHeroHeldItem();
  EXPECT_FALSE(HeroHoldingItem);
  const int at = FindHeroBagItem(item);
  EXPECT_GE(at, 0);
  EXPECT_LT(at, HeroBagShownSlots());
}

TEST_F(HeldItemTest, NotHoldingStillArrangesTheBag) {
  // Even with an empty cursor the call moves items out of the slots past 45. Cape goes to 6, the
  // first slot after the belt; the hero's bag has no belt, so there the item goes to 0.
  BagItems[48] = MakeItem("Cape", 1);
  ReturnHeldItem();
  EXPECT_EQ(FindBagItem(MakeItem("Cape", 1)), 6);
  HeroBagSize = 10;
  HeroBagItems[47] = MakeItem("Cape", 2);
  ReturnHeroHeldItem();
  EXPECT_EQ(FindHeroBagItem(MakeItem("Cape", 2)), 0);
}

TEST_F(HeldItemTest, TakenBagSlotSendsTheItemToAFreeSlot) {
  BagItems[2] = MakeItem("Other", 1, 0);
  Hold(2, MakeItem("Potion", 2, 0));
  ReturnHeldItem();
  // An item of kind 0 may use the belt, so it takes slot 0 although slot 2 was its source. The
  // sword below is made without that kind, skips the belt and lands in 6.
  EXPECT_EQ(FindBagItem(MakeItem("Potion", 2)), 0);  // first free belt slot
  BagItems[9] = MakeItem("Other", 3);
  Hold(9, MakeItem("Sword", 4));
  ReturnHeldItem();
  EXPECT_EQ(FindBagItem(MakeItem("Sword", 4)), 6);
}

TEST_F(HeldItemTest, FullBagKeepsTheItemOnTheCursor) {
  for (int i = 0; i < kBagSlots; ++i) BagItems[i] = MakeItem("Filler", 100 + i);
  Hold(7, MakeItem("Sword", 1));
  ReturnHeldItem();
  EXPECT_TRUE(HoldingItem);
  EXPECT_TRUE(SameItem(HeldItem, MakeItem("Sword", 1)));
  EXPECT_EQ(HeldItemSource, 7);

  // The same for the hero bag, and for a stone whose slot was refilled.
  HeroBagSize = 10;
  // Only the ten shown slots are filled. Slot 12 is free and is the item's own source, but an item
  // there would be out of sight, so it stays held.
  for (int i = 0; i < 10; ++i) HeroBagItems[i] = MakeItem("Filler", 200 + i);
  HeroHoldingItem = true;
  HeroHeldItemSource = 12;  // beyond the shown slots: into a free one or kept
  HeroHeldItem = MakeItem("Axe", 2);
  ReturnHeroHeldItem();
  EXPECT_TRUE(HeroHoldingItem);
  EXPECT_TRUE(ItemIsEmpty(HeroBagItems[12]));
  EXPECT_TRUE(SameItem(HeroHeldItem, MakeItem("Axe", 2)));

  // The player's bag is still full from the start of the test, so a stone whose slot holds another
  // has nowhere to go.
  EnergyStone = MakeItem("Swapped", 3, 66);
  Hold(kSourceEnergyStone, MakeItem("Stone", 4, 66));
  ReturnHeldItem();
  EXPECT_TRUE(HoldingItem);
  EXPECT_EQ(EnergyStone.MakeIndex, 3);
}

TEST_F(HeldItemTest, RefilledStoneSlotSendsTheStoneToTheBag) {
  EnergyStone = MakeItem("Swapped", 3, 66);
  Hold(kSourceEnergyStone, MakeItem("Stone", 4, 66));
  ReturnHeldItem();
  EXPECT_FALSE(HoldingItem);
  EXPECT_EQ(FindBagItem(MakeItem("Stone", 4)), 6);
  EXPECT_EQ(EnergyStone.MakeIndex, 3);
}

TEST_F(HeldItemTest, GemInlayItemLaysOutItsSocketButtons) {
  // Buttons are 40 apart and centred as a row, so the first left is 134 - 20 * (sockets - 1): 14
  // for seven sockets and 114 for two. Counts of 0 and 9 get a single button at 134.
  struct Case {
    int sockets;
    std::vector<int> lefts;
  } cases[] = {
      {7, {14, 54, 94, 134, 174, 214, 254}},
      {2, {114, 154}},
      {0, {134}},
      {9, {134}},
  };
  for (const Case& c : cases) {
    ResetClientState();
    buttons.lefts.clear();
    TGameItem item = MakeItem("Blade", 1);
    item.Def.Sockets = static_cast<uint8_t>(c.sockets);
    Hold(-47, item);
    ReturnHeldItem();
    EXPECT_EQ(buttons.lefts, c.lefts) << c.sockets;
    EXPECT_TRUE(SameItem(MosaicItems[0], item));
  }
  buttons.lefts.clear();
  // Only the first mosaic cell, code -47, lays out buttons; the second must leave them alone.
  Hold(-48, MakeItem("Blade", 2));
  ReturnHeldItem();
  EXPECT_TRUE(buttons.lefts.empty());
}

TEST_F(HeldItemTest, DropSendsTheRequestAndKeepsAPendingCopy) {
  Hold(8, MakeItem("Sword", 77));
  DropHeldItem();
  EXPECT_FALSE(HoldingItem);
  EXPECT_TRUE(ItemIsEmpty(HeldItem));
  EXPECT_EQ(requests.sent, std::vector<std::string>{"drop Sword 77"});
  // The pending copy is found by name and id, the same pair the request carries. The hero's drop
  // below uses its own request but the same pending list.
  ASSERT_NE(FindPendingItem("Sword", 77), nullptr);

  HeroHoldingItem = true;
  HeroHeldItem = MakeItem("Axe", 5);
  DropHeroHeldItem();
  ASSERT_FALSE(requests.sent.empty());
  EXPECT_FALSE(HeroHoldingItem);
  EXPECT_EQ(requests.sent.back(), "hero drop Axe 5");
  EXPECT_NE(FindPendingItem("Axe", 5), nullptr);
}

TEST_F(HeldItemTest, DropWithNothingToDrop) {
  // An item without a name counts as nothing: the cursor is cleared, but no request or pending
  // copy is made.
  Hold(8, MakeItem("", 1));
  DropHeldItem();
  EXPECT_FALSE(HoldingItem);
  EXPECT_TRUE(requests.sent.empty());
  EXPECT_TRUE(PendingItems.empty());

  HoldingItem = false;
  // The flag decides, not the contents: an item left in HeldItem is ignored while HoldingItem is
  // false.
  HeldItem = MakeItem("Sword", 2);
  DropHeldItem();  // not holding: nothing happens
  EXPECT_TRUE(requests.sent.empty());

  SetHeldItemRequests(nullptr);
  SetMosaicSocketButtons(nullptr);
  Hold(8, MakeItem("Sword", 3));
  // Clearing the cursor here would lose the item, since no request could go out for it.
  DropHeldItem();  // no one to send it: it stays held
  EXPECT_TRUE(HoldingItem);
  EXPECT_TRUE(PendingItems.empty());
}

TEST(DebugOut, AcceptsAnyTextAndWritesNothing) {
  testing::internal::CaptureStdout();
  testing::internal::CaptureStderr();
  DebugOut("TfrmMain.LoadFriendList");
  // The length of 6 keeps the leading zero byte in the string. The %s and %n would be taken as
  // format directives if the text were ever used as a format string.
  DebugOut(std::string("\0\xff%s%n", 6));
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}
