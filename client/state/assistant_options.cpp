/*
 * Holds the assistant's switches, practice settings and automatic potion options as plain globals,
 * and puts them back in one call. Other code reads and writes the variables directly, so nothing
 * here checks a value or reports a change. ResetAssistantOptions names the variables by hand in
 * two pointer lists, which a new switch or potion must join or it keeps its value across a reset.
 */
#include "client/state/assistant_options.h"

bool DCheckVyrLongHit = false;
bool DCheckVyrPosLongHit = false;
bool DCheckVyrAutoWideHit = false;
bool DCheckVyrAuto83Hit = false;
bool DCheckVyrAuto85Hit = false;
bool DCheckVyrAuto87Hit = false;
bool DCheckVyrAutoFireHit = false;
bool DCheckVyrZhuri = false;
bool DCheckVyrAutoShield = false;
bool DCheckVyrAutoHide = false;
bool DCheckVyrAvoidShift = false;
bool DCheckVyrAutoPickItems = false;
bool DCheckVyrDuraWarning = false;
bool DBtnVyrRepairCost = false;
bool DBtnYXRepairCost = false;
bool DCheckSupplement = false;
bool DCheckVyrExpFiltrate = false;
bool DCheckVyrHeroShield = false;
bool DHalfamonth = false;
bool OptShowGroupMembers = false;
bool OptMapLogo = false;
bool OptScreenShake = false;
bool OptHideSystemText = false;
// Starts on, as does OptHeroFollowLock, but ResetAssistantOptions switches both off, so the state
// after a reset differs from the one at program start.
bool OptAutoStack = true;
bool OptSimpleFireWall = false;
bool OptHeroFollowLock = true;
bool DCheckVyrAutoMagic = false;
int32_t AutoMagicSkill = 0;
// In seconds; the reset repeats this 2 as a literal, so both places change together.
double AutoMagicInterval = 2;
TPotionOption PlayerHpPotion;
TPotionOption PlayerMpPotion;
TPotionOption PlayerSpecialHp;
TPotionOption PlayerSpecialMp;
TPotionOption PlayerReturnScroll;
TPotionOption HeroHpPotion;
TPotionOption HeroMpPotion;
TPotionOption HeroSpecialHp;
TPotionOption HeroSpecialMp;
uint8_t ReturnScrollKind = 0;
std::string ReturnScrollName;

void ResetAssistantOptions() {
  for (bool* b : {&DCheckVyrLongHit, &DCheckVyrPosLongHit, &DCheckVyrAutoWideHit, &DCheckVyrAuto83Hit,
                  &DCheckVyrAuto85Hit, &DCheckVyrAuto87Hit, &DCheckVyrAutoFireHit, &DCheckVyrZhuri,
                  &DCheckVyrAutoShield, &DCheckVyrAutoHide, &DCheckVyrAvoidShift, &DCheckVyrAutoPickItems,
                  &DCheckVyrDuraWarning, &DBtnVyrRepairCost, &DBtnYXRepairCost, &DCheckSupplement, &DCheckVyrAutoMagic,
                  &DCheckVyrExpFiltrate, &DCheckVyrHeroShield, &DHalfamonth, &OptShowGroupMembers, &OptMapLogo,
                  &OptScreenShake, &OptHideSystemText, &OptAutoStack, &OptSimpleFireWall, &OptHeroFollowLock})
    *b = false;
  AutoMagicSkill = 0;
  AutoMagicInterval = 2;
  // A default TPotionOption is off with Percent and Interval 0, the same as the start values.
  for (TPotionOption* o : {&PlayerHpPotion, &PlayerMpPotion, &PlayerSpecialHp, &PlayerSpecialMp, &PlayerReturnScroll,
                           &HeroHpPotion, &HeroMpPotion, &HeroSpecialHp, &HeroSpecialMp})
    *o = TPotionOption{};
  ReturnScrollKind = 0;
  ReturnScrollName.clear();
}
