#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "client/state/client_globals.h"
#include "client/state/item_record.h"
#include "client/state/stall_entry.h"

// Changes to the item arrays of the client state. An item is identified by
// its name together with its MakeIndex.

using PGameItem = TGameItem*;

// Copies of items given away whose confirmation or refusal has not arrived.
extern std::vector<std::unique_ptr<TGameItem>> PendingItems;
// Actors about to be replaced after a change of look.
extern std::vector<int32_t> PendingFaceIds;

// Bag.
void ClearBag();
int CountBagItems();
// Slot 51 down to 0 holding the same item; -1 when none.
int FindBagItem(const TGameItem& Item);
// First of the shown hero-bag slots holding the same item; -1 when none.
int FindHeroBagItem(const TGameItem& Item);
// Stores the item: kinds up to 3 (not kind 2 with NeedKind 1) in the first
// free belt slot, else the first free slot 6..51, then tidies the bag. False
// when the item is already there, has no name or finds no free slot. With
// TakeOne the stored copy's count is one less.
bool AddBagItem(const TGameItem& Item, bool TakeOne);
// Stores the item in the first free shown hero-bag slot, then tidies the
// hero bag; false when already there, nameless or no shown slot is free.
bool AddHeroBagItem(const TGameItem& Item);
bool UpdateBagItem(const TGameItem& Item);
bool UpdateHeroBagItem(const TGameItem& Item);
bool UpdateBagItemById(const TGameItem& Item);
bool UpdateHeroBagItemById(const TGameItem& Item);
bool DeleteBagItem(const std::string& Name, int32_t MakeIndex);
bool DeleteHeroBagItem(const std::string& Name, int32_t MakeIndex);
// Empties later duplicates, drops the held item when the bag holds it, and
// moves overflow items 46..51 into free grid slots 6..45 (the hero's: into
// its free shown slots); the order is kept.
void ArrangeBag();
void ArrangeHeroBag();
// Items of that name (ASCII case ignored): a stackable kind counts its Dura.
int CountBagItemByName(const std::string& Name);
int CountHeroBagItemByName(const std::string& Name);

// Pending items.
void AddPendingItem(const TGameItem& Item);
PGameItem FindPendingItem(const std::string& Name, int32_t MakeIndex);
void RemovePendingItem(const std::string& Name, int32_t MakeIndex);
void ClearPendingItems();

// Trade, stall and consignment.
void AddDealItem(const TGameItem& Item);
void ReturnDealItems();
void AddDealRemoteItem(const TGameItem& Item);
void DeleteDealRemoteItem(const TGameItem& Item);
void AddSellOffItem(const TGameItem& Item);
// Puts a window's item back into Cell when that cell is free, else into the
// first free one, else into the bag.
template <std::size_t N>
void PutIntoCell(TGameItem (&Cells)[N], int32_t Cell, const TGameItem& Item) {
  if (Cell >= 0 && static_cast<std::size_t>(Cell) < N && ItemIsEmpty(Cells[Cell])) {
    Cells[Cell] = Item;
    return;
  }
  for (TGameItem& c : Cells) {
    if (ItemIsEmpty(c)) {
      c = Item;
      return;
    }
  }
  AddBagItem(Item, false);
}
void ReturnSellOffItems();
void ReturnStallItems();
// Stores the entry at Index unless that slot is in use; an index outside the
// 20 slots is ignored.
void SetStallEntry(const TStallEntry& Entry, int Index);
// Stores the entry at the slot its byte 0 names; outside the 20 slots it is
// ignored.
void SetViewStallEntry(const TViewStallEntry& Entry);

// Pending look changes.
void AddPendingFaceId(int32_t Id);
void RemovePendingFaceId(int32_t Id);
bool IsPendingFaceId(int32_t Id);

// The hero-bag slots shown: HeroBagSize kept within 0..40.
int HeroBagShownSlots();

// Equipment slot code of an item kind, -1 for kinds that are not worn.
int EquipSlotOfKind(int Kind);
