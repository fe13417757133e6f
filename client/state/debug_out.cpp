/*
 * Discards the given text, so reporting a failure has no effect.
 */
#include "client/state/debug_out.h"

void DebugOut(const std::string& /*Text*/) {}
