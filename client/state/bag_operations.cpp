/*
 * Finds, adds, updates, deletes and tidies item records in the fixed arrays of the player's and
 * hero's bags, and returns items from the trade, consignment and stall windows to the bag. A slot
 * is free when ItemIsEmpty says so, so removal zeroes the record in place and does not shift its
 * neighbours. Adding outside the belt and deleting both end in Arrange, which removes duplicates
 * and refills free slots from the overflow. Lists of pending items and look changes are kept
 * alongside, and item kinds are mapped to equipment slot codes.
 */
#include "client/state/bag_operations.h"

#include "client/state/text_lines.h"

#include <algorithm>
#include <cstring>

#include "client/engine/debug_out.h"

std::vector<std::unique_ptr<TGameItem>> PendingItems;
std::vector<int32_t> PendingFaceIds;

namespace {

bool HoldsItem(const TGameItem& slot, const TGameItem& item) {
  return !ItemIsEmpty(slot) && SameItem(slot, item);
}

// Slot from `last` down to 0 holding the same item, -1 when none.
int FindFromTop(const TGameItem (&bag)[kBagSlots], const TGameItem& item) {
  for (int i = kBagSlots - 1; i >= 0; --i) {
    if (HoldsItem(bag[i], item)) return i;
  }
  return -1;
}

bool UpdateFromTop(TGameItem (&bag)[kBagSlots], const TGameItem& item) {
  const int slot = FindFromTop(bag, item);
  if (slot < 0) return false;
  bag[slot] = item;
  return true;
}

bool UpdateByIdFromTop(TGameItem (&bag)[kBagSlots], const TGameItem& item) {
  for (int i = kBagSlots - 1; i >= 0; --i) {
    // Matches on MakeIndex alone, so the record is replaced even when the new one carries another
    // name, which UpdateFromTop would not find.
    if (!ItemIsEmpty(bag[i]) && bag[i].MakeIndex == item.MakeIndex) {
      bag[i] = item;
      return true;
    }
  }
  return false;
}

bool DeleteFromTop(TGameItem (&bag)[kBagSlots], const std::string& name, int32_t make_index) {
  for (int i = kBagSlots - 1; i >= 0; --i) {
    if (!ItemIsEmpty(bag[i]) && bag[i].MakeIndex == make_index && bag[i].Def.Name.Equals(name)) {
      ZeroItem(bag[i]);
      return true;
    }
  }
  return false;
}

// Empties later duplicates, drops the held copy of a bag item and moves the
// overflow slots into the first free of the slots first_free..last_free.
void Arrange(TGameItem (&bag)[kBagSlots], TGameItem& held, int32_t& held_source, int first_free,
             int last_free) {
  // The lowest slot wins: with the same item in slots 8 and 30, slot 30 is zeroed. This pass comes
  // before the overflow pass, so slots freed here can take overflow items.
  for (int i = 0; i < kBagSlots; ++i) {
    if (ItemIsEmpty(bag[i])) continue;
    for (int j = i + 1; j < kBagSlots; ++j) {
      if (HoldsItem(bag[j], bag[i])) ZeroItem(bag[j]);
    }
    if (HoldsItem(held, bag[i])) {
      held_source = 0;
      EmptyItem(held);
    }
  }
  // Going upward keeps the overflow items in order, and one that finds no free slot stays where it
  // is. For a hero bag with no shown slots last_free is -1, so nothing moves.
  for (int i = kBagOverflowFirst; i < kBagSlots; ++i) {
    if (ItemIsEmpty(bag[i])) continue;
    for (int g = first_free; g <= last_free; ++g) {
      if (ItemIsEmpty(bag[g])) {
        bag[g] = bag[i];
        ZeroItem(bag[i]);
        break;
      }
    }
  }
}

int CountByName(const TGameItem* bag, int slots, const std::string& name) {
  int count = 0;
  for (int i = 0; i < slots; ++i) {
    if (ItemIsEmpty(bag[i]) || !SameText(ItemName(bag[i]), name)) continue;
    // Dura is the piece count for a stackable kind: stacks of 5 and 3 give 8, while another item
    // counts 1 whatever its Dura.
    count += IsStackableKind(bag[i].Def.Kind) ? bag[i].Dura : 1;
  }
  return count;
}

// Into the first empty slot; false when all are used.
template <std::size_t N>
bool AddToFirstEmpty(TGameItem (&slots)[N], const TGameItem& item) {
  for (TGameItem& slot : slots) {
    if (ItemIsEmpty(slot)) {
      slot = item;
      return true;
    }
  }
  return false;
}

template <std::size_t N>
void ReturnAllToBag(TGameItem (&slots)[N]) {
  for (const TGameItem& slot : slots) {
    if (!ItemIsEmpty(slot)) AddBagItem(slot, false);
  }
  for (TGameItem& slot : slots) ZeroItem(slot);
}

}  // namespace

int HeroBagShownSlots() { return std::clamp<int32_t>(HeroBagSize, 0, kHeroBagMaxShown); }

void ClearBag() {
  for (TGameItem& slot : BagItems) EmptyItem(slot);
}

int CountBagItems() {
  return static_cast<int>(std::count_if(std::begin(BagItems), std::end(BagItems),
                                        [](const TGameItem& s) { return !ItemIsEmpty(s); }));
}

int FindBagItem(const TGameItem& Item) { return FindFromTop(BagItems, Item); }

int FindHeroBagItem(const TGameItem& Item) {
  for (int i = 0; i < HeroBagShownSlots(); ++i) {
    if (HoldsItem(HeroBagItems[i], Item)) return i;
  }
  return -1;
}

bool AddBagItem(const TGameItem& Item, bool TakeOne) {
  if (FindBagItem(Item) >= 0) return false;
  if (ItemIsEmpty(Item)) return false;
  TGameItem stored = Item;
  if (TakeOne && stored.Dura > 0) --stored.Dura;
  // Kind 2 with NeedKind 0 may take a belt slot; with NeedKind 1 it goes straight to the grid. A
  // full belt falls through to the grid search as well.
  const bool belt_kind = Item.Def.Kind <= 3 && !(Item.Def.Kind == 2 && Item.Def.NeedKind == 1);
  if (belt_kind) {
    for (int i = 0; i < kBeltSlots; ++i) {
      if (ItemIsEmpty(BagItems[i])) {
        BagItems[i] = stored;
        // This return skips ArrangeBag, so storing into the belt leaves HeldItem and the overflow
        // slots alone.
        return true;
      }
    }
  }
  bool stored_ok = false;
  for (int i = kBagGridFirst; i < kBagSlots; ++i) {
    if (ItemIsEmpty(BagItems[i])) {
      BagItems[i] = stored;
      stored_ok = true;
      break;
    }
  }
  // Also empties HeldItem when it is the item just stored, since the bag now holds it.
  ArrangeBag();
  return stored_ok;
}

bool AddHeroBagItem(const TGameItem& Item) {
  if (FindHeroBagItem(Item) >= 0) return false;
  if (ItemIsEmpty(Item)) return false;
  bool stored_ok = false;
  for (int i = 0; i < HeroBagShownSlots(); ++i) {
    if (ItemIsEmpty(HeroBagItems[i])) {
      HeroBagItems[i] = Item;
      stored_ok = true;
      break;
    }
  }
  ArrangeHeroBag();
  return stored_ok;
}

bool UpdateBagItem(const TGameItem& Item) { return UpdateFromTop(BagItems, Item); }
bool UpdateHeroBagItem(const TGameItem& Item) { return UpdateFromTop(HeroBagItems, Item); }
bool UpdateBagItemById(const TGameItem& Item) { return UpdateByIdFromTop(BagItems, Item); }
bool UpdateHeroBagItemById(const TGameItem& Item) {
  return UpdateByIdFromTop(HeroBagItems, Item);
}

bool DeleteBagItem(const std::string& Name, int32_t MakeIndex) {
  const bool found = DeleteFromTop(BagItems, Name, MakeIndex);
  // Runs even when nothing was deleted; after a deletion in the grid an overflow item can move
  // into the gap.
  ArrangeBag();
  return found;
}

bool DeleteHeroBagItem(const std::string& Name, int32_t MakeIndex) {
  const bool found = DeleteFromTop(HeroBagItems, Name, MakeIndex);
  ArrangeHeroBag();
  return found;
}

void ArrangeBag() { Arrange(BagItems, HeldItem, HeldItemSource, kBagGridFirst, kBagGridLast); }

// The hero bag window shows its first HeroBagSize slots: overflow items move
// only into those.
void ArrangeHeroBag() {
  // A HeroBagSize of 10 gives free slots 0..9; 60 is cut to 40 and gives 0..39.
  Arrange(HeroBagItems, HeroHeldItem, HeroHeldItemSource, 0, HeroBagShownSlots() - 1);
}

int CountBagItemByName(const std::string& Name) { return CountByName(BagItems, kBagSlots, Name); }
int CountHeroBagItemByName(const std::string& Name) {
  // The limit here is 52 slots, not the 40 shown: with HeroBagSize 45, slots 40..44 are counted
  // too.
  return CountByName(HeroBagItems, std::clamp<int32_t>(HeroBagSize, 0, kBagSlots), Name);
}

void AddPendingItem(const TGameItem& Item) {
  PendingItems.push_back(std::make_unique<TGameItem>(Item));
}

// The record stays owned by PendingItems, and the pointer dies with RemovePendingItem or
// ClearPendingItems. Adding further items does not move it, as each record has its own allocation.
PGameItem FindPendingItem(const std::string& Name, int32_t MakeIndex) {
  for (const auto& p : PendingItems) {
    if (p->MakeIndex == MakeIndex && p->Def.Name.Equals(Name)) return p.get();
  }
  return nullptr;
}

void RemovePendingItem(const std::string& Name, int32_t MakeIndex) {
  for (auto it = PendingItems.begin(); it != PendingItems.end(); ++it) {
    if ((*it)->MakeIndex == MakeIndex && (*it)->Def.Name.Equals(Name)) {
      // erase invalidates the iterator, so the loop must end here; a second equal entry stays
      // pending.
      PendingItems.erase(it);
      return;
    }
  }
}

void ClearPendingItems() { PendingItems.clear(); }

void AddDealItem(const TGameItem& Item) { AddToFirstEmpty(DealItems, Item); }
void ReturnDealItems() { ReturnAllToBag(DealItems); }
void AddDealRemoteItem(const TGameItem& Item) { AddToFirstEmpty(DealRemoteItems, Item); }

void DeleteDealRemoteItem(const TGameItem& Item) {
  for (TGameItem& slot : DealRemoteItems) {
    if (HoldsItem(slot, Item)) {
      ZeroItem(slot);
      return;
    }
  }
}

void AddSellOffItem(const TGameItem& Item) { AddToFirstEmpty(SellOffItems, Item); }
void ReturnSellOffItems() { ReturnAllToBag(SellOffItems); }

void ReturnStallItems() {
  ReturnAllToBag(StallItems);
  // SetStallEntry leaves a slot in use alone, so the old entries are wiped here to make room for
  // new ones.
  std::memset(static_cast<void*>(StallEntries), 0, sizeof StallEntries);
}

void SetStallEntry(const TStallEntry& Entry, int Index) {
  if (Index < 0 || Index >= 20) {
    DebugOut("SetStallEntry");
    return;
  }
  if (StallEntries[Index].InUse()) return;
  StallEntries[Index] = Entry;
}

void SetViewStallEntry(const TViewStallEntry& Entry) {
  const int index = Entry.OwnIndex();
  if (index >= 20) {
    DebugOut("SetViewStallEntry");
    return;
  }
  // Overwrites what the slot held, unlike SetStallEntry, so the latest entry for an index wins.
  ViewStallEntries[index] = Entry;
}

void AddPendingFaceId(int32_t Id) { PendingFaceIds.push_back(Id); }

void RemovePendingFaceId(int32_t Id) {
  const auto it = std::find(PendingFaceIds.begin(), PendingFaceIds.end(), Id);
  // Removes one occurrence: an id added twice is still pending after one removal.
  if (it != PendingFaceIds.end()) PendingFaceIds.erase(it);
}

bool IsPendingFaceId(int32_t Id) {
  return std::find(PendingFaceIds.begin(), PendingFaceIds.end(), Id) != PendingFaceIds.end();
}

// Codes from 30 up mirror those from 0, mostly at kind + 100: kind 15 gives 4 and 115 gives 34.
// Kind 12, not 102, is the counterpart of kind 2 and gives 39. Codes reach 43, so they cannot
// index the 15-slot EquipItems directly.
int EquipSlotOfKind(int Kind) {
  switch (Kind) {
    case 10: case 11: return 0;
    case 5: case 6: return 1;
    case 29: case 30: return 2;
    case 19: case 20: case 21: return 3;
    case 15: return 4;
    case 24: case 26: return 6;
    case 22: case 23: return 7;
    case 2: case 25: case 56: return 9;
    case 54: case 64: return 10;
    case 52: case 62: return 11;
    case 7: case 53: case 55: case 63: return 12;
    case 16: return 13;
    case 18: return 14;
    case 3: case 4: case 17: case 41: case 42: return 20;
    case 110: case 111: return 30;
    case 105: case 106: return 31;
    case 129: case 130: return 32;
    case 119: case 120: case 121: return 33;
    case 115: return 34;
    case 124: case 126: return 36;
    case 122: case 123: return 37;
    case 12: case 125: case 156: return 39;
    case 154: case 164: return 40;
    case 152: case 162: return 41;
    case 107: case 153: case 155: case 163: return 42;
    case 116: return 43;
    default: return -1;
  }
}
