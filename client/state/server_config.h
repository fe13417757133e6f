#pragma once

#include <cstddef>
#include <cstdint>

// The options the server sends after login: pacing of hits and casts, the
// actor animation speed and which optional buttons and features are shown.

#pragma pack(push, 1)

// The 46-byte option record of the server's settings message.
struct TServerConfig {
  uint8_t FeatureFlags[4];  // kept for the state windows
  uint8_t Reserved4[2];
  uint16_t MagicInterval;  // cast pacing base, at least 100 once applied
  uint16_t HitInterval;    // hit pacing base
  uint8_t Reserved10;
  uint8_t SpeedPercent;
  uint8_t ActorSpeed;  // 0 leaves the actor tick interval as it is
  uint8_t Reserved13[6];
  uint8_t HumanDrawOption;  // the aura of marked humans is drawn
  uint8_t SelectOption;  // kept for the dispatcher and the character selection
  uint8_t ShowBooth;
  uint8_t StallOptions[2];
  uint8_t Supplement;
  uint8_t ShowActivity10;
  uint8_t ShowActivities[9];  // activity-bar buttons 1..9
  uint8_t Reserved35[6];
  uint8_t ShowCallHero1;
  uint8_t ShowGuaji;
  uint8_t Reserved43;
  uint8_t ShowAuction;
  uint8_t WindowOption;  // kept for the state windows
};

#pragma pack(pop)

static_assert(sizeof(TServerConfig) == 46);
static_assert(offsetof(TServerConfig, MagicInterval) == 6 && offsetof(TServerConfig, HitInterval) == 8);
static_assert(offsetof(TServerConfig, SpeedPercent) == 11 && offsetof(TServerConfig, ActorSpeed) == 12);
static_assert(offsetof(TServerConfig, HumanDrawOption) == 19 && offsetof(TServerConfig, ShowBooth) == 21);
static_assert(offsetof(TServerConfig, StallOptions) == 22 && offsetof(TServerConfig, Supplement) == 24);
static_assert(offsetof(TServerConfig, ShowActivity10) == 25 && offsetof(TServerConfig, ShowActivities) == 26);
static_assert(offsetof(TServerConfig, ShowCallHero1) == 41 && offsetof(TServerConfig, ShowGuaji) == 42);
static_assert(offsetof(TServerConfig, ShowAuction) == 44 && offsetof(TServerConfig, WindowOption) == 45);

// The last settings record received (all zero before).
extern TServerConfig ServerConfig;
// Pacing of the player's actions.
extern int32_t HitIntervalBase;    // starts at 1400
extern int32_t MagicIntervalBase;  // starts at 500
extern uint8_t SpeedPercent;       // 0 before the settings arrive
// The assistant's supplement option is offered.
extern bool SupplementEnabled;
// Options from the settings message's header: the play scene's drawing
// option (at most 8) and two options of automatic play.
extern uint8_t SceneDrawOption;
extern uint8_t AutoPlayOption1;
extern uint8_t AutoPlayOption2;

// Keeps a received settings record and sets the options read from it (the
// pacing, the energy-stone slot and the stall's sale options).
void StoreServerConfig(const TServerConfig& Config);
// Puts the options back to their start values.
void ResetServerConfig();
