#pragma once

// What the mouse and keyboard handlers keep: the mouse position and the cell
// under it, the right-click pick cycle, digging, and the ticks of the
// automatic steps of the mouse timer.

#include <cstdint>

struct TDropItem;

extern int32_t MouseX;
extern int32_t MouseY;
extern int32_t MouseCellX;
extern int32_t MouseCellY;
// Plain right clicks on overlapping actors step through them.
extern int32_t PickCycle;
// A digging click repeats its stroke on the mouse timer until the next press.
extern bool DigRepeat;
// The ground item under the mouse (its names shown as a hint).
extern TDropItem* GroundItemHint;

// Back to the state of a new main window: the mouse, the pick cycle, digging
// and the mouse timer's ticks and name queries.
void ResetMouseInput();
