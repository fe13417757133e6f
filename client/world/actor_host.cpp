/*
 * Defines the variables that actors share with the scene and main window, all starting as nullptr,
 * zero or false until other code sets them.
 */
#include "client/world/actor_host.h"

IActorScene* ActorScene = nullptr;
IActorWindow* ActorWindow = nullptr;

TActor* FocusActor = nullptr;
TActor* MagicTarget = nullptr;
uint32_t ActionDelayStart = 0;
uint32_t ActionDelay = 0;
uint32_t SpellLaunchTick = 0;
uint32_t SpellWalkPause = 0;
uint8_t LastMagicLevel = 0;
bool PoisonToggle = false;
bool DamageNumbersOn = false;
bool HideOtherHumans = false;
bool ServerAuraOption = false;
bool HumanSimpleDisplay = false;
bool MonsterSimpleDisplay = false;
