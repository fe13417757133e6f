#pragma once

// The server's messages that fill and close the character windows.

#include <span>

#include "client/main/server_dispatch.h"

std::span<const THandlerBinding> CharacterMessageBindings();
