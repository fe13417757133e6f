#pragma once

// The assistant window's options that the main window's input and automatic
// steps read. The assistant window sets them from its check boxes and edits
// and from the character's saved settings.

#include <cstdint>
#include <string>

// Hits and buffs.
extern bool DCheckVyrLongHit;      // long hit by skill next to a target
extern bool DCheckVyrPosLongHit;   // long hit from two cells
extern bool DCheckVyrAutoWideHit;
extern bool DCheckVyrAuto83Hit;
extern bool DCheckVyrAuto85Hit;
extern bool DCheckVyrAuto87Hit;
extern bool DCheckVyrAutoFireHit;
extern bool DCheckVyrZhuri;
extern bool DCheckVyrAutoShield;
extern bool DCheckVyrAutoHide;
extern bool DCheckVyrAvoidShift;     // players attacked without Shift
extern bool DCheckVyrAutoPickItems;  // every item picked up, filter or not
extern bool DCheckVyrDuraWarning;
extern bool DBtnVyrRepairCost;  // a repair potion used on a warning (player)
extern bool DBtnYXRepairCost;   // (hero)
extern bool DCheckSupplement;
// Display and hero switches that the server's messages read: experience
// gains of 2000 or less hidden; the hero's shield and half-moon blade asked
// for again whenever the hero is summoned.
extern bool DCheckVyrExpFiltrate;
extern bool DCheckVyrHeroShield;
extern bool DHalfamonth;
// The mini map: group members in their own colour; labels always shown.
extern bool OptShowGroupMembers;
extern bool OptMapLogo;
// Screen shake when hit, system texts hidden, stackable items stacked,
// the fire wall drawn simply, the hero's target kept during automatic play.
extern bool OptScreenShake;
extern bool OptHideSystemText;
extern bool OptAutoStack;
extern bool OptSimpleFireWall;
extern bool OptHeroFollowLock;
// Automatic practice: on, the skill (1-based index into MagicList, 0 none)
// and its interval in seconds.
extern bool DCheckVyrAutoMagic;
extern int32_t AutoMagicSkill;
extern double AutoMagicInterval;

// One automatic potion: on, the HP or MP percentage below which it is used
// and the seconds between tries.
struct TPotionOption {
  bool On = false;
  int32_t Percent = 0;
  double Interval = 0;
};
extern TPotionOption PlayerHpPotion;
extern TPotionOption PlayerMpPotion;
extern TPotionOption PlayerSpecialHp;
extern TPotionOption PlayerSpecialMp;
extern TPotionOption PlayerReturnScroll;
extern TPotionOption HeroHpPotion;
extern TPotionOption HeroMpPotion;
extern TPotionOption HeroSpecialHp;
extern TPotionOption HeroSpecialMp;

// Which return scroll the low-HP option uses (1..7) and its item name.
extern uint8_t ReturnScrollKind;
extern std::string ReturnScrollName;

// Every option back to off.
void ResetAssistantOptions();
