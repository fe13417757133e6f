#pragma once

#include <cstdint>

#include "client/state/held_item_services.h"
#include "client/state/item_record.h"

// HeldItemSource codes: where the held item was picked up.
//   0..45        bag slot (belt 0..5, grid 6..45)
//   -1..-15      EquipItems[-code - 1]
//   -20..-29     DealItems[-code - 20]
//   -30..-38     SellOffItems[-code - 30]
//   -44          drink window, no spot (not put back)
//   -45, -46     DrinkItems[-code - 45]
//   -47..-54     MosaicItems[-code - 47]; -47 also lays out the socket buttons
//   -61..-66     RefineItems[-code - 61]
//   -67..-69     MergeItems[-code - 67]
//   -70..-89     StallItems[-code - 70]
//   -97, -98     gold (nothing to put back)
//   -99          sell spot or strengthening slot (not put back)
//   -101..-112   ZodiacItems[-code - 101]
//   -111         the skill window's special slot: EnergyStone
//   -121..-126   JewelryItems[-code - 121]
//   -131..-145   FashionItems[-code - 131]
//   -248..-254   DialogSpotItems[-code - 248]
//   -255         AuctionSellItem
// The hero's codes use the same numbers for its bag, equipment, fashion,
// zodiac, jewelry and special slot.
constexpr int32_t kSourceEnergyStone = -111;

// The worn slot (equipment, fashion, zodiac or jewelry; the player's or the
// hero's) that a take-off source code names; nil for any other code.
TGameItem* WornSlotOfSource(int32_t Code, bool Hero);
// Gold taken from the bag or out of a trade: never an item.
inline bool IsGoldSource(int32_t Code) { return Code == -97 || Code == -98; }

// Puts the held item back into the cell it came from and always tidies the
// bag. When that cell has been filled meanwhile the item goes to the bag; one
// that finds no room there stays on the cursor.
void ReturnHeldItem();
void ReturnHeroHeldItem();
// Clears the holding flag, sends the drop request for a held item and keeps
// a pending copy until the server answers. Without registered requests
// (held_item_services.h) nothing changes.
void DropHeldItem();
void DropHeroHeldItem();
