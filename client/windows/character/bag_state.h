#pragma once

// Values of the bag and hero-bag windows. The bag shares with the belt (bar
// state): ItemOpReady (no transfer between the bags and no stack merge
// awaits the server), ItemQueryTick (the last split, merge, bag refresh or
// automatic-equip step) and SplitCount; UiClickTick lies in the client state.

#include <array>
#include <cstdint>

#include "client/state/client_globals.h"

// One slot's frame of the effect-list animation.
struct TSlotAnim {
  int32_t Frame = 0;
  uint32_t Tick = 0;
};

// Armed by a double click; the next mouse move over the grid equips.
extern bool BagAutoEquipArmed;
extern bool HeroBagAutoEquipArmed;
extern uint32_t AutoEquipTick;
extern std::array<TSlotAnim, kBagSlots> BagSlotAnim;
extern std::array<TSlotAnim, kBagSlots> HeroBagSlotAnim;

void ResetBagState();
