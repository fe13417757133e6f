/*
 * Defines the drawing host pointer and the name options' starting values.
 */
#include "client/world/scene_draw_host.h"

ISceneDrawHost* SceneDrawHost = nullptr;

bool ShowName = true;
bool ShowMonName = true;
bool SShowName = false;
bool BoCheckVyrLifeShowSimple = true;
