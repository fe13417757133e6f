/*
 * Defines the shared display and fade state with its start values, and derives the layout origin
 * and size class from the game size.
 */
#include "client/state/screen_globals.h"

uint16_t GameScreenWidth = 1024;
uint16_t GameScreenHeight = 768;
int32_t ScreenCenterX = 1024 / 2 - 400;
int32_t ScreenCenterY = 768 / 2 - 300;
uint8_t ScreenSizeClass = 2;
uint16_t PlayViewWidth = 1024;
uint16_t PlayViewHeight = 768 - 150;
int32_t UiFontSize = 9;

int32_t ScreenFadeValue = 0;
bool FadeOutActive = false;
bool FadeInActive = false;
bool DarknessOn = false;
uint32_t SceneTint = 0xFF000000;
uint8_t StartAnimCounter = 0;
uint8_t StartAnimMode = 0;

// Call after changing the game size: 1024 x 768 gives (112, 84), and a width below 800 gives a
// negative X.
void UpdateScreenCenter() {
  ScreenCenterX = GameScreenWidth / 2 - 400;
  ScreenCenterY = GameScreenHeight / 2 - 300;
}

uint8_t ScreenSizeClassFor(int Width) {
  if (Width >= 1024) return 2;
  if (Width >= 960) return 1;
  return 0;
}
