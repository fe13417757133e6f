#pragma once

// DebugOut lives with the engine, the lowest folder that reports through it.
#include "client/engine/debug_out.h"
