#pragma once

// The server messages the input code of the main window handles: the
// password prompt (the chat edit's masked entry), the bundle refill table and
// the automatic-walk order.

#include <span>

#include "client/main/server_dispatch.h"

std::span<const THandlerBinding> InputBindings();
