#pragma once

// The held-item protocol of the feature windows' item slots, and the ids
// text of a craft request.

#include <cstdint>
#include <string>

#include "client/state/item_record.h"

// A source code that no item slot of these windows takes: the sell spot,
// the gold spots, and every other negative code outside [Low, High].
bool SlotRefusesSource(int32_t Source, int32_t Low, int32_t High);

// A click on an item slot whose items the hand takes with source code Code
// and that accepts held items of codes Low..High (and every bag slot):
// nothing held takes the slot's item, an item held goes into an empty slot
// or swaps with the slot's item. False when nothing moved.
bool ClickItemSlot(TGameItem& Slot, int32_t Code, int32_t Low, int32_t High);

// Each slot that holds an item gives it back to the bag (not taking one) and
// is emptied; with a full bag it stays in its slot.
void ReturnSlotsToBag(TGameItem* Slots, int Count);

// The decimal make-indexes of Items joined by "/"; with Trailing each one is
// followed by "/".
std::string JoinMakeIndexes(const TGameItem* Items, int Count, bool Trailing = false);

// True when any of Items holds an item.
bool AnyItem(const TGameItem* Items, int Count);

// The copies a craft request sends: each slot's item, an all-zero record
// (make-index 0) for an empty slot.
void CopySentItems(const TGameItem* Slots, TGameItem* Sent, int Count);
