#pragma once

// Health values and hits of actors, the screen shake, and the buttons the
// server defines on the game's windows.

#include <cstdint>
#include <span>

#include "client/main/health_messages_host.h"
#include "client/main/server_dispatch.h"


std::span<const THandlerBinding> HealthMessageBindings();
