/*
 * Holds what the two bag windows keep between events: double-click arming, its tick and each
 * slot's animation frame, with one common reset.
 */
#include "client/windows/character/bag_state.h"

bool BagAutoEquipArmed = false;
bool HeroBagAutoEquipArmed = false;
uint32_t AutoEquipTick = 0;
std::array<TSlotAnim, kBagSlots> BagSlotAnim{};
std::array<TSlotAnim, kBagSlots> HeroBagSlotAnim{};

void ResetBagState() {
  BagAutoEquipArmed = HeroBagAutoEquipArmed = false;
  AutoEquipTick = 0;
  BagSlotAnim = {};
  HeroBagSlotAnim = {};
}
