#pragma once

// The server's answers about the player's and the hero's items: equip and
// take-off answers that settle the waiting records, moves between bag and
// hero bag, item lists and single items, durabilities, item states, the
// skill lists and the items shown around an actor.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "client/main/server_dispatch.h"

// The bag and the hero bag as the bag messages fill them.
void ClientGetBagItems(IDispatchHost& host, std::string_view Body, int32_t Tag);
void ClientGetHeroBagItems(std::string_view Body);
// 621 and 5032: the equipment set Param names, emptied, then filled from the slot list.
void ClientGetEquipments(const TMessageHeader& Msg, std::string_view Body, bool Hero);

std::span<const THandlerBinding> ItemMessageBindings();
