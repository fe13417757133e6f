#pragma once

#include <cstdint>

// The size of the game's drawing surface and what follows from it. The main
// window owns and sets them (at creation and after a window resize); every
// drawing part reads them.

// Size of the drawing surface (1024 x 768 unless the hand-over settings or a
// window resize change it).
extern uint16_t GameScreenWidth;
extern uint16_t GameScreenHeight;
// GameScreenWidth / 2 - 400 and GameScreenHeight / 2 - 300: the origin of
// layouts designed for 800 x 600.
extern int32_t ScreenCenterX;
extern int32_t ScreenCenterY;
// 2 when the width is 1024 or more, 1 for 960..1023, 0 below; set once at
// creation.
extern uint8_t ScreenSizeClass;
// The size the play scene makes its render targets in.
extern uint16_t PlayViewWidth;
extern uint16_t PlayViewHeight;
// Point size of the window and canvas font: 9, 7 above 119 dpi, 6 above 143.
extern int32_t UiFontSize;

// The frame loop's shared values: the fade counter (1..29 while a fade runs)
// and its two directions, the dark-map flag and the start screen's
// animation counter.
extern int32_t ScreenFadeValue;
extern bool FadeOutActive;
extern bool FadeInActive;
extern bool DarknessOn;
// The colour the light layer is filled with before the lights (the daylight message sets it).
extern uint32_t SceneTint;
extern uint8_t StartAnimCounter;
// The start screen's animation mode: 100 animating, 0 off.
extern uint8_t StartAnimMode;

// ScreenCenterX/Y from the current game size.
void UpdateScreenCenter();
// ScreenSizeClass for a game width.
uint8_t ScreenSizeClassFor(int Width);
