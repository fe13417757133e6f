#pragma once

#include <string>

// Where every guarded step (a loader, a handler, a drawing step) passes its
// own name when it fails. Writes nothing anywhere.
void DebugOut(const std::string& text);
