#pragma once

// Values the server's map, player and hero messages set and the windows,
// the overlay and automatic play read.

#include <cstdint>
#include <string>
#include <vector>

#include "client/state/item_record.h"

// The map: its title lines, the mini map, the area state.
extern std::string MapTitle;
extern std::string MapSubTitle;
extern bool MiniMapAvailable;
extern int32_t MiniMapIndex;
extern int32_t AreaState;

// The player's guild and rank.
extern std::string GuildName;
extern std::string GuildRankName;

// Revive count-downs (seconds) and the tick of their last step.
extern int32_t ReviveSeconds;
extern uint32_t ReviveTick;
extern int32_t HeroReviveSeconds;
extern uint32_t HeroReviveTick;

// Whether the player may be invited into a group.
extern bool AllowGroup;

// Secondary values of the player (45) and the hero (33), the 60-byte
// records of each, and the pulse tables with their four values.
extern int32_t ExtraStats[45];
extern int32_t HeroExtraStats[33];
extern uint8_t ExtraStats60[60];
extern uint8_t HeroExtraStats60[60];
extern uint8_t PulsePoints[9][9][9];
extern uint8_t HeroPulsePoints[9][9][9];
extern int32_t PulseValues[4];
extern int32_t HeroPulseValues[4];

// Rebirth: current and next experience; the state pages' rebirth flags.
extern int32_t RebirthExp;
extern int32_t RebirthNextExp;
extern int32_t HeroRebirthExp;
extern int32_t HeroRebirthNextExp;
extern bool RebirthPageFlag;
extern bool HeroRebirthPageFlag;

// The hero.
extern std::string HeroTribeName;  // starts "晨曦门"
extern int32_t HeroSeries;
extern int32_t HeroRage;
extern int32_t HeroRageState;
extern bool HeroReady;
extern int32_t ReadyHeroLevel;
extern int32_t ReadyHeroSex;
extern int32_t ReadyHeroJob;
extern int32_t HeroAttackMode;
extern int32_t HeroStatePage;

// The F1 counts of the player and the hero and their start ticks; the two
// state items of the F1 pages.
extern int32_t StateF1Count;
extern uint32_t StateF1Tick;
extern int32_t HeroF1Count;
extern uint32_t HeroF1Tick;
extern TGameItem StateF1Item;
extern TGameItem HeroF1Item;

// Flags the state windows and the scene read.
extern bool FashionShown;
extern bool HeroFashionShown;
extern bool StatePageRefresh;
extern bool HeroStatePageRefresh;
extern bool ReturnToSelectionFlag;
extern bool NameBarFlag;
extern uint8_t MountSkillStates[3];

// Set by the answers to bag and hero-bag moves; the bag windows send the
// next move only after it.
extern uint8_t BagMoveReady;
// The hero's bag has arrived.
extern bool HeroBagReceived;

#pragma pack(push, 1)
// A prompt to use an item within a time, shown by the prompt button.
struct TUsePrompt {
  uint8_t Kind;
  uint8_t Shown;
  uint8_t Reserved2[2];
  int32_t Duration;  // ms
  uint32_t StartTick;
  TGameItem Item;
};
#pragma pack(pop)
static_assert(sizeof(TUsePrompt) == 184);
// The prompts in arrival order; at most kMaxUsePrompts, the oldest go first.
inline constexpr size_t kMaxUsePrompts = 32;
extern std::vector<TUsePrompt> UsePrompts;

// Tables read on entering the game.
extern std::vector<std::string> ExplainTexts;
extern std::vector<std::string> ChgSkillDescs;
extern std::vector<std::string> EqualSuitDescs;

// Puts every value above back to its start value.
void ResetWorldValues();
