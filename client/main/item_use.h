#pragma once

// Using items of the bag, the belt, the hero bag and the cursor: what waits
// for the server's answer, the belt refill and the bundles that refill
// potions.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "client/state/item_record.h"

// The item last used by the player (EatTick: when) and the potion-like one
// (kinds 0, 1, 3) that blocks the next until answered or 5 s old.
extern TGameItem EatingItem;
extern uint32_t EatTick;
extern TGameItem EatingPotion;
extern uint32_t EatingPotionTick;
// The same for the hero.
extern TGameItem HeroEatingItem;
extern uint32_t HeroEatTick;
// The belt slot (0..5) of an item taken from the belt onto the cursor; 50
// when it came from the bag grid.
extern uint8_t HeldItemBeltSlot;
// A bag item prepared to refill belt slot EatStackSlot (200: none) when the
// use is accepted.
extern uint8_t EatStackSlot;
extern TGameItem EatStackItem;

// Which bundle (by its item name) refills which potion shape.
struct TRefillEntry {
  int32_t Shape = 0;
  std::string Name;  // at most 15 bytes
};
extern std::vector<TRefillEntry> RefillTable;
// Replaces the table with the "/"-separated encoded 20-byte records of Body.
void ClientGetRefillTable(std::string_view Body);

// Empties every record above (leaving the game).
void ResetItemUse();
