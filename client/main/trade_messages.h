#pragma once

// The server's trade, stall, consignment and shop messages: they open, fill
// and close those windows and settle the item each of them kept aside.

#include <span>

#include "client/main/server_dispatch.h"

std::span<const THandlerBinding> TradeMessageBindings();
