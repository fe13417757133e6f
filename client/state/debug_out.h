#pragma once

#include <string>

// Where every guarded step passes the name of a step that failed. It writes
// nothing anywhere.
void DebugOut(const std::string& Text);
