#pragma once

// Client-wide values of the bottom bar, the chat panel, the belt and the hero
// panel. The windows read and change them; the main window's message
// handlers write the ones the server sends. Booleans start false and ticks
// and numbers 0 unless stated; ResetBarState puts every one back.
//
// Shared guards kept in client/state (client_globals.h) are used under their
// names there: QueryCmdTick (the 3-second guard of the map, trade and guild
// buttons), GroupCmdTick (the 5-second guard of the group permission),
// GroupButtonLit (the group button's mark), UiClickTick (the last item
// operation: the shop button's 1-second and the stack merge's 500 ms guard),
// ChatVisibleLines and ChatThumbMaxTop.

#include <cstdint>
#include <string>

#include "client/state/world_values.h"

// Bottom bar.
extern bool PublicChatRefused;
extern bool ShoutToggleState;      // starts true
extern bool WhisperToggleState;    // starts true
extern bool GuildChatToggleState;  // starts true
extern bool AutoShoutOn;
extern std::string AutoShoutText;
extern uint32_t AutoShoutStartTick;
extern bool AllowGroupOption;
extern uint32_t SendGuardTick;  // 10 ms guard of the hero-call, pet and automatic-play buttons
extern uint32_t HelpGuardTick;  // 500 ms guard of the help button
// The server confirmed a mini map: the same flag as MiniMapAvailable.
extern bool& MiniMapShown;
extern int32_t MiniMapSize;  // 0 hidden, 1 small, 2 large
extern uint8_t MiniMapView;
// Written by the dispatcher, shown by the bar.
extern int32_t MakeResultCode;
extern std::string AttackModeText;
extern int32_t Magic81Max;
extern int32_t Magic81Points;
extern int32_t QuestTab;
extern bool QuestRequestPending;

// Chat panel.
extern bool ChatDragging;
extern bool ChatSentFlag;
extern uint8_t CommandHoverRow;  // 1-based row of the quick-command list under the mouse

// Belt (shared with the bag window).
extern bool ItemOpReady;  // starts true: no item operation awaits the server
extern uint32_t ItemQueryTick;
extern int32_t SplitCount;
extern int32_t EatFromBeltSlot;

// Hero panel (set by the dispatcher). The world values hold the rest:
// HeroReady and ReadyHeroLevel/Sex/Job (the fused hero), HeroAttackMode (the
// fusion's cool-down in seconds), HeroRageState and HeroRage (the rage and
// its maximum), HeroRebirthExp and HeroRebirthNextExp, HeroTribeName;
// MapTitle and AllowGroup.
extern bool HeroFusionAllowed;  // the server's switch that offers hero fusion
extern int32_t HeroLoyalty;       // hundredths of a percent

void ResetBarState();
