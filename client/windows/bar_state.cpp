#include "client/windows/bar_state.h"

bool PublicChatRefused = false;
bool ShoutToggleState = true;
bool WhisperToggleState = true;
bool GuildChatToggleState = true;
bool AutoShoutOn = false;
std::string AutoShoutText;
uint32_t AutoShoutStartTick = 0;
bool AllowGroup = false;
bool AllowGroupOption = false;
uint32_t SendGuardTick = 0;
uint32_t HelpGuardTick = 0;
bool MiniMapShown = false;
int32_t MiniMapSize = 0;
uint8_t MiniMapView = 0;
std::string MapTitle;
int32_t MakeResultCode = 0;
std::string SignIconCommand;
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

bool HeroFused = false;
int32_t FusedHeroLevel = 0;
int32_t FusedHeroSex = 0;
int32_t FusedHeroJob = 0;
int32_t FusionCooldown = 0;
bool HeroFusionAllowed = false;
std::string HeroTribeName = "晨曦门";
int32_t HeroLoyalty = 0;
int32_t HeroRage = 0;
int32_t HeroRageMax = 0;
int32_t HeroRebirthExp = 0;
int32_t HeroRebirthExpMax = 0;

void ResetBarState() {
  PublicChatRefused = false;
  ShoutToggleState = WhisperToggleState = GuildChatToggleState = true;
  AutoShoutOn = false;
  AutoShoutText.clear();
  AutoShoutStartTick = 0;
  AllowGroup = AllowGroupOption = false;
  SendGuardTick = HelpGuardTick = 0;
  MiniMapShown = false;
  MiniMapSize = 0;
  MiniMapView = 0;
  MapTitle.clear();
  MakeResultCode = 0;
  SignIconCommand.clear();
  AttackModeText.clear();
  Magic81Max = Magic81Points = 0;
  QuestTab = 0;
  QuestRequestPending = false;
  ChatDragging = ChatSentFlag = false;
  CommandHoverRow = 0;
  ItemOpReady = true;
  ItemQueryTick = 0;
  SplitCount = EatFromBeltSlot = 0;
  HeroFused = false;
  FusedHeroLevel = FusedHeroSex = FusedHeroJob = FusionCooldown = 0;
  HeroFusionAllowed = false;
  HeroTribeName = "晨曦门";
  HeroLoyalty = HeroRage = HeroRageMax = HeroRebirthExp = HeroRebirthExpMax = 0;
}
