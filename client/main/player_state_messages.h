#pragma once

// Entering the game and the player's and hero's own values: abilities,
// money, experience, levels, weights, secondary values, pulse tables,
// rebirth and the hero's presence.

#include <span>

#include "client/main/server_dispatch.h"

// 50: the player's actor made, the play scene shown, the bag asked for.
void ClientEnterGame(IDispatchHost& host, const TServerMessage& Msg);

std::span<const THandlerBinding> PlayerStateBindings();
