#pragma once

// Walking the player to a chosen cell along a found path, and what waits for
// the arrival.

#include <cstdint>
#include <string>

// What an NPC click remembers for the dialog it opens; cleared before every
// NPC click.
struct TPendingNpcClick {
  std::string Text;
  int32_t Index = -1;
  int32_t Values[3] = {};
};
extern TPendingNpcClick PendingNpcClick;
void ClearPendingNpcClick();

// A menu command to send and the name of an NPC to click on arrival.
extern std::string PendingNpcCommand;
extern std::string PendingNpcName;
// The ground item to pick up on arrival (-1 none).
extern int32_t PickupItemIndex;
// The last time the path timer handed a step over.
extern uint32_t PathTickLast;
