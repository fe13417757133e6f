#pragma once
// The hint texts of an item: title, state and requirements, main stats,
// bonus list and socket list, as coloured line markup for the hint box.

#include <cstdint>
#include <string>
#include <vector>

#include "client/state/char_stats.h"

class TActor;  // client/world

// The job (0 warrior, 1 wizard, 2 taoist, 3 assassin) and ability values of
// the character an item's requirements are checked against.
struct HintCharacter {
  uint8_t Job = 0;
  TCharStats Stats{};
};

// What the builder reads from the windows and the world.
struct ItemHintSources {
  // Fills `out` from PlayerActor or HeroActor; false when it cannot.
  bool (*ReadActor)(const TActor* actor, HintCharacter& out) = nullptr;
  // The lines of the set list, owned by the main window.
  const std::vector<std::string>* EqualSuitDescs = nullptr;
};
void SetItemHintSources(const ItemHintSources& sources);
// What is registered now.
const ItemHintSources& ItemHintSourcesSet();

// Set by the goods menu only while it builds the hint of a detailed entry:
// durability shows as the current value alone.
extern bool GoodsHintShort;

// Builds the description of HintItem (Who 1: for the player; Who 3: another
// character's item shown to the player) or HeroHintItem (Who 2: for the
// hero). Texts are cleared first except Text5, which the caller passes
// empty; any other Who, a missing actor or an empty name leave them empty
// and Usable true.
void BuildItemHint(std::string& Title, std::string& Text2, std::string& Text3, std::string& Text4,
                   std::string& Text5, bool& Usable, int Who);

// Round(Value / 1000) "/" Round(Max / 1000), halves to even; only the first
// while GoodsHintShort is set.
void FormatThousandths(int32_t Value, int32_t Max, std::string& S);
// The same in hundredths.
void FormatHundredths(int32_t Value, int32_t Max, std::string& S);

// The attribute lines of a stone of Kind at Level, Step and Step2 per level.
void GetStoneAttrText(uint8_t Kind, int32_t Level, uint8_t Step, uint8_t Step2, std::string& S);

// The time-left text of a locked or timed item: days "天", hours "时",
// minutes "分" (each when non-zero), then seconds "秒 ".
std::string FormatTimeLeft(int32_t Seconds);
