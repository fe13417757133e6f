/*
 * Moves items between a window's slots, the player's hand and the bag, and prepares what a craft
 * request sends. The hand is the shared state HoldingItem, HeldItem and HeldItemSource, which
 * ClickItemSlot changes together with the slot.
 */
#include "client/windows/features/item_slots.h"

#include <utility>

#include "client/engine/sound_list.h"
#include "client/state/bag_operations.h"
#include "client/state/client_globals.h"

bool SlotRefusesSource(int32_t Source, int32_t Low, int32_t High) {
  // These three codes are refused even when Low and High would include them; codes of 0 and above
  // pass.
  if (Source == -97 || Source == -98 || Source == -99) return true;
  return Source < 0 && (Source < Low || Source > High);
}

bool ClickItemSlot(TGameItem& Slot, int32_t Code, int32_t Low, int32_t High) {
  if (!HoldingItem) {
    if (ItemIsEmpty(Slot)) return false;
    ItemClickSound(Slot.Def);
    // HeldItem can still be filled while HoldingItem is false, and taking the slot's item would
    // then overwrite it.
    if (!ItemIsEmpty(HeldItem)) return false;
    HoldingItem = true;
    HeldItemSource = Code;
    HeldItem = Slot;
    EmptyItem(Slot);
    return true;
  }
  if (SlotRefusesSource(HeldItemSource, Low, High)) return false;
  ItemClickSound(HeldItem.Def);
  if (ItemIsEmpty(Slot)) {
    Slot = HeldItem;
    EmptyItem(HeldItem);
    HoldingItem = false;
  } else {
    std::swap(Slot, HeldItem);
    // The hand now holds this slot's old item, so its source becomes this slot.
    HeldItemSource = Code;
  }
  return true;
}

void ReturnSlotsToBag(TGameItem* Slots, int Count) {
  for (int i = 0; i < Count; ++i) {
    if (ItemIsEmpty(Slots[i])) continue;
    // A full bag keeps the item in its slot.
    if (AddBagItem(Slots[i], false) || FindBagItem(Slots[i]) >= 0) EmptyItem(Slots[i]);
  }
}

std::string JoinMakeIndexes(const TGameItem* Items, int Count, bool Trailing) {
  std::string text;
  for (int i = 0; i < Count; ++i) {
    if (i > 0 && !Trailing) text += "/";
    text += std::to_string(Items[i].MakeIndex);
    if (Trailing) text += "/";
  }
  return text;
}

bool AnyItem(const TGameItem* Items, int Count) {
  for (int i = 0; i < Count; ++i)
    if (!ItemIsEmpty(Items[i])) return true;
  return false;
}

void CopySentItems(const TGameItem* Slots, TGameItem* Sent, int Count) {
  for (int i = 0; i < Count; ++i) {
    if (ItemIsEmpty(Slots[i])) {
      // A zeroed record keeps the positions fixed, so empty slots still count in the id text.
      ZeroItem(Sent[i]);
    } else {
      Sent[i] = Slots[i];
    }
  }
}
