/*
 * Holds the server's options with their start values, and copies a received record into the
 * separate variables.
 */
#include "client/state/server_config.h"

#include "client/state/client_globals.h"

TServerConfig ServerConfig{};
int32_t HitIntervalBase = 1400;
int32_t MagicIntervalBase = 500;
uint8_t SpeedPercent = 0;
bool SupplementEnabled = false;
uint8_t SceneDrawOption = 0;
uint8_t AutoPlayOption1 = 0;
uint8_t AutoPlayOption2 = 0;

void StoreServerConfig(const TServerConfig& Config) {
  ServerConfig = Config;
  // A cast interval of 60 becomes 100, while the hit interval below is taken unchanged.
  // SceneDrawOption and the AutoPlay options are not touched here.
  MagicIntervalBase = Config.MagicInterval < 100 ? 100 : Config.MagicInterval;
  HitIntervalBase = Config.HitInterval;
  SpeedPercent = Config.SpeedPercent;
  SupplementEnabled = EnergyStoneSlotOn = Config.Supplement != 0;
  StallAllowYuanbao = Config.StallOptions[0] != 0;
  StallAllowRmb = Config.StallOptions[1] != 0;
}

void ResetServerConfig() {
  ServerConfig = TServerConfig{};
  HitIntervalBase = 1400;
  MagicIntervalBase = 500;
  SpeedPercent = 0;
  SupplementEnabled = false;
  SceneDrawOption = 0;
  AutoPlayOption1 = 0;
  AutoPlayOption2 = 0;
}
