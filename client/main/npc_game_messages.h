#pragma once

// The server's messages of the quest log and guide, the treasure box, the
// notes and the drinking windows, and of the message box's dice.

#include <span>
#include <string_view>

#include "client/main/server_dispatch.h"

std::span<const THandlerBinding> NpcGameMessageBindings();
// SC_DICE_GAME: the dice (at most ten) rolled in the message box, then the
// NPC's command (the rest of the body) sent for the NPC of Recog.
void ClientGetDiceGame(const TMessageHeader& Msg, std::string_view Body);
