#pragma once

// Tick arithmetic on the 32-bit wrapping millisecond tick of plat::clock.
// Spans are unsigned differences, so they stay right across the wrap;
// "after t ms" means strictly more than t.

#include <cstdint>

#include "platform/clock/clock.h"

// Milliseconds from `since` to the current tick.
inline uint32_t TicksElapsed(uint32_t since) { return plat::clock::TicksSince(plat::clock::GetTickCount(), since); }

// True when strictly more than ms have passed from since to now.
constexpr bool MoreThanElapsed(uint32_t now, uint32_t since, uint32_t ms) { return plat::clock::TicksSince(now, since) > ms; }
// True when strictly more than ms have passed since `since`.
inline bool MoreThanElapsed(uint32_t since, uint32_t ms) { return TicksElapsed(since) > ms; }

// True when ms or more have passed from since to now.
constexpr bool AtLeastElapsed(uint32_t now, uint32_t since, uint32_t ms) { return plat::clock::TicksSince(now, since) >= ms; }
// True when ms or more have passed since `since`.
inline bool AtLeastElapsed(uint32_t since, uint32_t ms) { return TicksElapsed(since) >= ms; }

// True once now lies after `until` (a stamp of tick + delay), across the wrap (spans below 2^31 ms).
constexpr bool TickPassed(uint32_t now, uint32_t until) { return static_cast<int32_t>(now - until) > 0; }
// True once the current tick lies after `until`.
inline bool TickPassed(uint32_t until) { return TickPassed(plat::clock::GetTickCount(), until); }

// True while a guard stamped `until` (a tick set at most `span` ms ahead of
// its own time) still holds: the current tick is not after it. Compared
// across the wrap; a guard never set (0) or set long ago does not hold.
constexpr bool GuardHolds(uint32_t now, uint32_t until, uint32_t span) { return until - now <= span; }
