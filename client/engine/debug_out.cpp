#include "client/engine/debug_out.h"

void DebugOut(const std::string&) {}
