#pragma once

// The server's messages that open, fill and close the feature form's
// windows: the craft windows, the pet and the auction.

#include <span>

#include "client/main/server_dispatch.h"

std::span<const THandlerBinding> FeatureMessageBindings();
