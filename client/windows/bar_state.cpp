/*
 * Defines the values shared by the bar, chat, belt and hero windows, along with the host pointers
 * they call through. ResetBarState restores the starting values but leaves the hosts installed. A
 * new variable needs its starting value both at its definition and in the reset.
 */
#include "client/windows/bar_state.h"

#include "client/windows/bar_overlay.h"
#include "client/windows/bar_requests.h"
#include "client/windows/chat_board_view.h"

IBarRequests* BarRequestsHost = nullptr;
IBarOverlay* BarOverlayHost = nullptr;
IChatBoardView* ChatBoardHost = nullptr;

bool PublicChatRefused = false;
bool ShoutToggleState = true;
bool WhisperToggleState = true;
bool GuildChatToggleState = true;
bool AutoShoutOn = false;
std::string AutoShoutText;
uint32_t AutoShoutStartTick = 0;
bool AllowGroupOption = false;
uint32_t SendGuardTick = 0;
uint32_t HelpGuardTick = 0;
// A reference, not a second flag: writing either name changes both, so the reset below clears
// MiniMapAvailable too.
bool& MiniMapShown = MiniMapAvailable;
int32_t MiniMapSize = 0;
uint8_t MiniMapView = 0;
int32_t MakeResultCode = 0;
std::string AttackModeText;
int32_t Magic81Max = 0;
int32_t Magic81Points = 0;
int32_t QuestTab = 0;
bool QuestRequestPending = false;

bool ChatDragging = false;
bool ChatSentFlag = false;
uint8_t CommandHoverRow = 0;

bool ItemOpReady = true;
uint32_t ItemQueryTick = 0;
int32_t SplitCount = 0;
int32_t EatFromBeltSlot = 0;

bool HeroFusionAllowed = false;
int32_t HeroLoyalty = 0;

void ResetBarState() {
  PublicChatRefused = false;
  ShoutToggleState = WhisperToggleState = GuildChatToggleState = true;
  AutoShoutOn = false;
  AutoShoutText.clear();
  AutoShoutStartTick = 0;
  AllowGroupOption = false;
  SendGuardTick = HelpGuardTick = 0;
  MiniMapShown = false;
  MiniMapSize = 0;
  MiniMapView = 0;
  MakeResultCode = 0;
  AttackModeText.clear();
  Magic81Max = Magic81Points = 0;
  QuestTab = 0;
  QuestRequestPending = false;
  ChatDragging = ChatSentFlag = false;
  CommandHoverRow = 0;
  // Back to true, since a merge still pending would otherwise keep the belt from starting another.
  ItemOpReady = true;
  ItemQueryTick = 0;
  SplitCount = EatFromBeltSlot = 0;
  HeroFusionAllowed = false;
  HeroLoyalty = 0;
}
