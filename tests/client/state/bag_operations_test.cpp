/*
 * Exercises the operations on the client's global item arrays: the bag, the hero's bag, pending
 * items, and the deal, sell-off and stall slots. A test fills slots directly, calls an operation
 * and reads the same arrays back. In the player's bag slots 0 to 5 are the belt, 6 to 45 the grid
 * and 46 to 51 an overflow that tidying tries to empty into the grid; the hero's bag shows only
 * its first HeroBagSize slots.
 */
#include "client/state/bag_operations.h"

#include <gtest/gtest.h>

#include <cstring>

#include "state_fixture.h"

namespace {

class BagTest : public ClientStateTest {
 protected:
  // Fills the given slots with distinct items.
  static void Fill(TGameItem* slots, int from, int to, int id_base) {
    // Both ends are included. The id is id_base plus the slot, so Fill(BagItems, 1, 5, 100) gives
    // ids 101 to 105; with one shared id the fillers would be duplicates, which a tidy removes.
    for (int i = from; i <= to; ++i) slots[i] = MakeItem("Filler", id_base + i);
  }
};

}  // namespace

TEST_F(BagTest, BeltKindsGoToTheBeltFirstOthersToTheGrid) {
  EXPECT_TRUE(AddBagItem(MakeItem("Potion", 1, 0), false));
  EXPECT_EQ(FindBagItem(MakeItem("Potion", 1, 0)), 0);
  EXPECT_TRUE(AddBagItem(MakeItem("Sword", 2, 5), false));
  EXPECT_EQ(FindBagItem(MakeItem("Sword", 2)), 6);

  TGameItem book = MakeItem("Book", 3, 2);
  book.Def.NeedKind = 1;  // kind 2 with need kind 1 never goes to the belt
  EXPECT_TRUE(AddBagItem(book, false));
  EXPECT_EQ(FindBagItem(book), 7);

  Fill(BagItems, 1, 5, 100);  // belt full: the grid takes the next one
  EXPECT_TRUE(AddBagItem(MakeItem("Potion", 4, 3), false));
  EXPECT_EQ(FindBagItem(MakeItem("Potion", 4)), 8);
}

TEST_F(BagTest, AddRefusesDuplicatesAndNamelessItemsWithoutTidying) {
  BagItems[10] = MakeItem("Ring", 5);
  BagItems[48] = MakeItem("Cape", 6);  // would move on a tidy
  EXPECT_FALSE(AddBagItem(MakeItem("Ring", 5), false));
  EXPECT_FALSE(AddBagItem(MakeItem("", 7), false));
  EXPECT_FALSE(ItemIsEmpty(BagItems[48]));
  EXPECT_EQ(CountBagItems(), 2);
}

// Adding tidies when it finds no slot but does not try again: slot 50 becomes free, yet the Sword
// is still refused. The belt is empty all along and is not used for it either.
TEST_F(BagTest, FullBagRefusesButStillTidies) {
  Fill(BagItems, 6, 51, 100);
  BagItems[50] = BagItems[7];  // a duplicate the tidy removes
  EXPECT_FALSE(AddBagItem(MakeItem("Sword", 1), false));
  EXPECT_TRUE(ItemIsEmpty(BagItems[50]));
  EXPECT_EQ(FindBagItem(MakeItem("Sword", 1)), -1);
}

TEST_F(BagTest, TakeOneStoresOneLess) {
  EXPECT_TRUE(AddBagItem(MakeItem("Arrow", 1, 3, 20), true));
  EXPECT_EQ(BagItems[0].Dura, 19);
  EXPECT_TRUE(AddBagItem(MakeItem("Arrow", 2, 3, 0), true));
  EXPECT_EQ(BagItems[1].Dura, 0);  // never wraps below zero
}

TEST_F(BagTest, ArrangeKeepsTheLowerDuplicateMovesOverflowAndDropsTheHeldCopy) {
  BagItems[9] = MakeItem("Ring", 1);
  BagItems[12] = MakeItem("Ring", 1);
  BagItems[48] = MakeItem("Cape", 2);
  HoldingItem = true;
  HeldItemSource = -3;
  // The held Ring is also in the bag, so tidying drops the copy in the hand: HeldItem is emptied
  // and its source goes from -3 to 0.
  HeldItem = MakeItem("Ring", 1);
  ArrangeBag();
  EXPECT_FALSE(ItemIsEmpty(BagItems[9]));
  EXPECT_EQ(FindBagItem(MakeItem("Cape", 2)), 6);
  EXPECT_TRUE(ItemIsEmpty(BagItems[48]));
  EXPECT_EQ(FindBagItem(MakeItem("Ring", 1)), 9);
  EXPECT_TRUE(ItemIsEmpty(HeldItem));
  EXPECT_EQ(HeldItemSource, 0);
  EXPECT_TRUE(HoldingItem);  // left as it was
}

TEST_F(BagTest, OverflowStaysWhenTheGridIsFull) {
  // Slots 6 to 45 are all taken and the belt is free, yet the Cape is neither dropped nor put on
  // the belt.
  Fill(BagItems, 6, 45, 100);
  BagItems[48] = MakeItem("Cape", 2);
  ArrangeBag();
  EXPECT_EQ(FindBagItem(MakeItem("Cape", 2)), 48);
}

TEST_F(BagTest, HeroOverflowMovesOnlyIntoShownSlots) {
  HeroBagSize = 10;
  // Slots 0 to 8 are taken, so of the ten shown slots only 9 is free. The Cape from slot 46 gets
  // it and the Hood stays in 47.
  Fill(HeroBagItems, 0, 8, 100);
  HeroBagItems[46] = MakeItem("Cape", 1);
  HeroBagItems[47] = MakeItem("Hood", 2);
  ArrangeHeroBag();
  EXPECT_EQ(FindHeroBagItem(MakeItem("Cape", 1)), 9);
  EXPECT_EQ(HeroBagItems[47].MakeIndex, 2);  // no shown slot left: it stays
  for (int i = 10; i <= 45; ++i) EXPECT_TRUE(ItemIsEmpty(HeroBagItems[i])) << i;
}

TEST_F(BagTest, UpdateAndDeleteFindTheSameItem) {
  BagItems[7] = MakeItem("Ring", 1);
  TGameItem changed = MakeItem("Ring", 1, 5, 77);
  EXPECT_TRUE(UpdateBagItem(changed));
  EXPECT_EQ(BagItems[7].Dura, 77);
  EXPECT_FALSE(UpdateBagItem(MakeItem("Ring", 2)));

  // UpdateBagItemById goes by MakeIndex alone, which is how a record can change its name in place.
  TGameItem renamed = MakeItem("Ring+1", 1, 5, 5);
  EXPECT_TRUE(UpdateBagItemById(renamed));
  EXPECT_EQ(ItemName(BagItems[7]), "Ring+1");
  EXPECT_FALSE(UpdateBagItemById(MakeItem("X", 99)));

  BagItems[48] = MakeItem("Cape", 2);
  EXPECT_FALSE(DeleteBagItem("ring+1", 1));  // names are case-sensitive here
  EXPECT_EQ(FindBagItem(MakeItem("Cape", 2)), 6);  // arranged anyway
  EXPECT_TRUE(DeleteBagItem("Ring+1", 1));
  EXPECT_EQ(CountBagItems(), 1);
}

TEST_F(BagTest, CountByNameIgnoresAsciiCaseAndCountsStacks) {
  // Kind 0 is a stack, counted by its Dura: 20 + 5 = 25. Kind 5 counts one per slot, so the two
  // swords give 2 whatever their 9000.
  BagItems[0] = MakeItem("Potion", 1, 0, 20);
  BagItems[1] = MakeItem("POTION", 2, 0, 5);
  BagItems[6] = MakeItem("Sword", 3, 5, 9000);
  BagItems[7] = MakeItem("sword", 4, 5, 9000);
  EXPECT_EQ(CountBagItemByName("potion"), 25);
  EXPECT_EQ(CountBagItemByName("Sword"), 2);
  EXPECT_EQ(CountBagItemByName("Shield"), 0);
  // The second byte of a double-byte character is not case-folded.
  BagItems[8] = MakeItem("\x81\x41", 5, 5);
  // By itself byte 0x41 is an A and 0x61 an a, so a plain byte-wise fold would equate these two
  // different characters.
  EXPECT_EQ(CountBagItemByName("\x81\x61"), 0);
  EXPECT_EQ(CountBagItemByName("\x81\x41"), 1);
}

TEST_F(BagTest, HeroBagKeepsToItsShownSlots) {
  for (int size : {10, 20, 30, 35, 40}) {
    ResetClientState();
    HeroBagSize = size;
    // Filling 0 to size - 2 leaves one shown slot: for size 10 the Stone lands in 9, and a second
    // one is refused though the array goes on.
    Fill(HeroBagItems, 0, size - 2, 100);
    EXPECT_TRUE(AddHeroBagItem(MakeItem("Stone", 1))) << size;
    EXPECT_EQ(FindHeroBagItem(MakeItem("Stone", 1)), size - 1);
    EXPECT_FALSE(AddHeroBagItem(MakeItem("Stone", 2))) << size;  // no shown slot left
    for (int i = size; i < kBagSlots; ++i) EXPECT_TRUE(ItemIsEmpty(HeroBagItems[i])) << i;
  }
  ResetClientState();
  HeroBagSize = 10;
  HeroBagItems[20] = MakeItem("Hidden", 1);  // beyond the shown slots
  EXPECT_EQ(FindHeroBagItem(MakeItem("Hidden", 1)), -1);
  EXPECT_EQ(CountHeroBagItemByName("hidden"), 0);
  // The copy in slot 20 is out of sight, so the same item can be added again.
  EXPECT_TRUE(AddHeroBagItem(MakeItem("Hidden", 1)));
  EXPECT_FALSE(AddHeroBagItem(MakeItem("", 2)));
  EXPECT_TRUE(DeleteHeroBagItem("Hidden", 1));
  HeroBagSize = 0;
  EXPECT_FALSE(AddHeroBagItem(MakeItem("Any", 3)));
}

TEST_F(BagTest, PendingItems) {
  AddPendingItem(MakeItem("A", 1));
  AddPendingItem(MakeItem("B", 2));
  AddPendingItem(MakeItem("A", 1, 5, 3));
  ASSERT_NE(FindPendingItem("A", 1), nullptr);
  EXPECT_EQ(FindPendingItem("A", 1)->Dura, 1000);
  EXPECT_EQ(FindPendingItem("a", 1), nullptr);
  RemovePendingItem("A", 1);
  EXPECT_EQ(FindPendingItem("A", 1)->Dura, 3);  // the first copy went
  ClearPendingItems();
  EXPECT_TRUE(PendingItems.empty());
}

TEST_F(BagTest, TradeStallAndConsignmentArrays) {
  // Ids 0 to 10 keep the items distinct, since the bag refuses duplicates. Ten fit, and id 0
  // counts as a real item, so ten come back.
  for (int i = 0; i < 11; ++i) AddDealItem(MakeItem("Deal", i));
  EXPECT_EQ(DealItems[9].MakeIndex, 9);  // the eleventh is dropped
  ReturnDealItems();
  EXPECT_EQ(CountBagItems(), 10);
  for (const TGameItem& s : DealItems) EXPECT_TRUE(ItemIsEmpty(s));

  AddDealRemoteItem(MakeItem("R", 1));
  AddDealRemoteItem(MakeItem("R", 2));
  DeleteDealRemoteItem(MakeItem("R", 1));
  EXPECT_TRUE(ItemIsEmpty(DealRemoteItems[0]));
  EXPECT_FALSE(ItemIsEmpty(DealRemoteItems[1]));

  AddSellOffItem(MakeItem("S", 50));
  ReturnSellOffItems();
  EXPECT_GE(FindBagItem(MakeItem("S", 50)), 0);

  StallItems[3] = MakeItem("T", 60);
  StallEntries[3].Bytes[2] = 1;
  ReturnStallItems();
  EXPECT_GE(FindBagItem(MakeItem("T", 60)), 0);
  EXPECT_TRUE(ItemIsEmpty(StallItems[3]));
  EXPECT_FALSE(StallEntries[3].InUse());
}

TEST_F(BagTest, StallEntriesNeverOverwriteUsedSlotsOrLeaveTheArrays) {
  TStallEntry entry;
  std::memset(&entry, 0, sizeof entry);
  // Only byte 5 is set, so the used mark must span more than byte 2 itself; otherwise the second
  // call on slot 4 would overwrite the 1 with a 2.
  entry.Bytes[5] = 0x10;  // a non-zero value at byte 2 marks it used
  entry.Bytes[100] = 1;
  SetStallEntry(entry, 4);
  EXPECT_EQ(StallEntries[4].Bytes[100], 1);
  entry.Bytes[100] = 2;
  SetStallEntry(entry, 4);
  EXPECT_EQ(StallEntries[4].Bytes[100], 1);
  SetStallEntry(entry, 19);
  EXPECT_EQ(StallEntries[19].Bytes[100], 2);
  SetStallEntry(entry, 20);  // no slot: ignored
  SetStallEntry(entry, -1);

  TViewStallEntry view;
  std::memset(&view, 0, sizeof view);
  // Byte 0 of the record names its own slot, 0 to 19; 20 and 255 lie outside the array and are
  // ignored.
  view.Bytes[0] = 19;
  view.Bytes[177] = 7;
  SetViewStallEntry(view);
  EXPECT_EQ(ViewStallEntries[19].Bytes[177], 7);
  view.Bytes[0] = 20;
  SetViewStallEntry(view);
  view.Bytes[0] = 255;
  SetViewStallEntry(view);
  for (int i = 0; i < 19; ++i) EXPECT_EQ(ViewStallEntries[i].Bytes[177], 0) << i;
}

TEST_F(BagTest, PendingFaceIds) {
  AddPendingFaceId(5);
  AddPendingFaceId(5);
  EXPECT_TRUE(IsPendingFaceId(5));
  RemovePendingFaceId(5);
  EXPECT_TRUE(IsPendingFaceId(5));  // only the first went
  RemovePendingFaceId(5);
  EXPECT_FALSE(IsPendingFaceId(5));
  RemovePendingFaceId(6);
}

// Several kinds share a slot code, and -1 means the kind has no slot. Kinds are not folded
// together: 25 gives 9 but 125 gives 39.
TEST(EquipSlot, KindsToSlotCodes) {
  struct Case {
    int kind, slot;
  } cases[] = {{10, 0},  {11, 0},  {5, 1},    {6, 1},    {29, 2},   {30, 2},   {19, 3},
               {21, 3},  {15, 4},  {24, 6},   {26, 6},   {22, 7},   {23, 7},   {2, 9},
               {25, 9},  {56, 9},  {54, 10},  {64, 10},  {52, 11},  {62, 11},  {7, 12},
               {53, 12}, {55, 12}, {63, 12},  {16, 13},  {18, 14},  {3, 20},   {4, 20},
               {17, 20}, {41, 20}, {42, 20},  {110, 30}, {105, 31}, {129, 32}, {121, 33},
               {115, 34}, {124, 36}, {123, 37}, {12, 39}, {125, 39}, {156, 39}, {164, 40},
               {152, 41}, {107, 42}, {163, 42}, {116, 43}, {0, -1},  {1, -1},   {8, -1},
               {25 + 100, 39}, {255, -1}, {-1, -1}};
  for (const Case& c : cases) EXPECT_EQ(EquipSlotOfKind(c.kind), c.slot) << c.kind;
}
