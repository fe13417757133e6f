#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

// Where every guarded step (a loader, a handler, a drawing step) passes its
// own name when it fails. A line goes to standard error when the environment
// variable ORV_DEBUG_OUT is set (to anything but empty or "0"); otherwise it
// is appended to orv2/debug.log in the user's state folder ($XDG_STATE_HOME,
// else ~/.local/state), which is kept below kDebugLogLimit bytes by moving
// it to debug.log.1 when full. Texts are GBK; lines are written in UTF-8.
void DebugOut(const std::string& text);

inline constexpr std::uintmax_t kDebugLogLimit = 1u << 20;

// The log file DebugOut writes to when standard error is not asked for.
std::filesystem::path DebugLogPath();
