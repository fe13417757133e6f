#pragma once

// State of the character windows: the pages of both state windows, the
// automatic-equipping flags, the overlays of the worn items, the magic
// hot-key dialog and the strengthen window. All of it lives on the window
// thread and is put back by ResetCharacterState.

#include <cstdint>
#include <string>

#include "client/state/client_globals.h"
#include "client/state/effect_item_list.h"
#include "client/state/item_record.h"
#include "client/state/world_values.h"

class THGImages;

// The server's flags under the names these windows use.
inline bool& RebirthActive = RebirthPageFlag;
inline bool& HeroRebirthActive = HeroRebirthPageFlag;
inline bool& SkillFButtonsOn = StatePageRefresh;
inline bool& HeroSkillFButtonsOn = HeroStatePageRefresh;
inline std::string& MyGuildName = GuildName;
inline std::string& MyGuildRankName = GuildRankName;

// Player state window: page 0 equipment .. 5 spirit beast; HeroStatePage
// (world_values.h) is the hero's.
extern int32_t StatePage;
extern int32_t StateFashionView;  // 0 worn equipment, 1 fashion items
extern int32_t AttrSubPage;
extern int32_t MagicPage;
extern int32_t InnerForcePage;
extern int32_t MagicTopIndex;
extern int32_t HeroFashionView;
extern int32_t HeroAttrSubPage;
extern int32_t HeroMagicPage;
extern int32_t HeroInnerForcePage;
extern int32_t HeroMagicTopIndex;

// Set by automatic equipping around the slot clicks it makes.
extern bool AutoEquipping;
extern bool HeroAutoEquipping;
// Which of two worn rings or bracelets the next automatic equipping replaces.
extern bool RingToggle;
extern bool BraceletToggle;
extern bool HeroRingToggle;
extern bool HeroBraceletToggle;

// Overlay animations of the worn items, by equipment index.
extern TEffectAnim EquipEffectAnims[15];
extern TEffectAnim HeroEquipEffectAnims[15];

// The magic hot-key dialog.
extern THGImages* KeyDlgIconLib;
extern int32_t KeyDlgIconIndex;
extern std::string KeyDlgMagicName;
extern uint8_t KeyDlgKey;

// The strengthen window.
extern int32_t StrengthenIcon;
extern std::string StrengthenSkillName;
extern int32_t StrengthenExpMax;
extern int32_t StrengthenExp;
extern uint8_t StrengthenLevel;
extern int32_t StrengthenMagicId;
extern TGameItem StrengthenItem;
extern std::string StrengthenOwner;
// A training request is out: the slot's item is the server's until it answers.
extern bool StrengthenPending;

// Everything above back to its start value.
void ResetCharacterState();

// The training threshold of a level: MaxTrain[Level], the last entry for a
// level past the table.
int32_t SkillMaxTrain(const TSkillEntry& Entry, int Level);
// Magic-id sets of the skill rows.
bool IsTrainableMagic(int MagicId);
bool IsFirstStageMagic(int MagicId);
bool IsSecondStageMagic(int MagicId);
bool IsThirdStageMagic(int MagicId);
// The strengthen window's icon of a skill's 16-bit effect value.
int32_t StrengthenIconOf(int32_t Effect);
// The talent page's icon of a talent, in MagIcon-16.
int32_t TalentIconOf(const TSkillEntry& Talent);

// Named values of the player's and the hero's extra-stat blocks.
enum class TExtraStat : uint8_t {
  Agility, Accuracy, PoisonResist, PoisonRecovery, HpRecovery, MpRecovery, Critical, CriticalMastery, Evasion,
  SkillDamage, SkillResist, CriticalAbsorb, ComboAttack, ComboAbsorb, BodyShield, ShieldMastery, MonsterDropRate,
  PkDropRate, MagicHit, MagicEvasion, DamageBonus, DamageReduction, DamageAbsorb, RageRecovery, ExtraCritRate,
  ParalysisReduction, FireResist, ParalysisEvasion, DragonStarDamage, AntiEvasion, Reflect, LifeSteal, Luck,
};
int32_t PlayerExtraStat(TExtraStat Stat);
int32_t HeroExtraStat(TExtraStat Stat);
// The spirit beast's values (0 type, 1 level, 2 exp, 3 exp max, 4..9 the six
// low/high pairs), from the player's 60-byte record.
int32_t PetValue(int Index);
