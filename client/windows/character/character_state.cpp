/*
 * Defines the values the character windows share and the small lookups that turn skill ids, effect
 * values and stat names into icons, stages and numbers. The windows read and write these globals
 * directly, so the reset must cover each new one added here. The lookups keep no state of their
 * own; those that index a table or block check or clamp the index first.
 */
#include "client/windows/character/character_state.h"

#include <cstring>

#include "client/windows/character/character_requests.h"

ICharacterRequests* CharacterRequestsHost = nullptr;

int32_t StatePage = 0;
int32_t StateFashionView = 0;
int32_t AttrSubPage = 0;
int32_t MagicPage = 0;
int32_t InnerForcePage = 0;
int32_t MagicTopIndex = 0;
int32_t HeroFashionView = 0;
int32_t HeroAttrSubPage = 0;
int32_t HeroMagicPage = 0;
int32_t HeroInnerForcePage = 0;
int32_t HeroMagicTopIndex = 0;
bool AutoEquipping = false;
bool HeroAutoEquipping = false;
TEffectAnim EquipEffectAnims[15] = {};
TEffectAnim HeroEquipEffectAnims[15] = {};
THGImages* KeyDlgIconLib = nullptr;
int32_t KeyDlgIconIndex = 0;
std::string KeyDlgMagicName;
uint8_t KeyDlgKey = 0;
int32_t StrengthenIcon = 0;
std::string StrengthenSkillName;
int32_t StrengthenExpMax = 0;
int32_t StrengthenExp = 0;
uint8_t StrengthenLevel = 0;
int32_t StrengthenMagicId = 0;
TGameItem StrengthenItem{};
std::string StrengthenOwner;
bool StrengthenPending = false;

// The installed request host is left alone, since it belongs to the main window. The strengthen
// item is zeroed here and not moved to any bag slot.
void ResetCharacterState() {
  StatePage = StateFashionView = AttrSubPage = MagicPage = InnerForcePage = MagicTopIndex = 0;
  HeroFashionView = HeroAttrSubPage = HeroMagicPage = HeroInnerForcePage = HeroMagicTopIndex = 0;
  AutoEquipping = HeroAutoEquipping = false;
  RingToggle = BraceletToggle = HeroRingToggle = HeroBraceletToggle = false;
  for (TEffectAnim& a : EquipEffectAnims) a = {};
  for (TEffectAnim& a : HeroEquipEffectAnims) a = {};
  KeyDlgIconLib = nullptr;
  KeyDlgIconIndex = 0;
  KeyDlgMagicName.clear();
  KeyDlgKey = 0;
  StrengthenIcon = StrengthenExpMax = StrengthenExp = StrengthenMagicId = 0;
  StrengthenLevel = 0;
  StrengthenSkillName.clear();
  StrengthenOwner.clear();
  ZeroItem(StrengthenItem);
  StrengthenPending = false;
}

int32_t SkillMaxTrain(const TSkillEntry& Entry, int Level) {
  // Levels are clamped to the four entries: -1 reads entry 0 and 5 reads entry 3.
  if (Level < 0) Level = 0;
  if (Level > 3) Level = 3;
  return Entry.MaxTrain[Level];
}

bool IsTrainableMagic(int Id) {
  switch (Id) {
    case 3: case 6: case 7: case 17: case 22: case 23: case 25: case 26: case 30: case 33: case 58: case 59:
    case 74: case 83: case 85: case 87: case 95:
      return true;
    default:
      return (Id >= 10 && Id <= 15) || (Id >= 110 && Id <= 178);
  }
}
// The run goes 110, 113, 116 up to 173 in steps of three; 175 is a single id added outside it.
bool IsFirstStageMagic(int Id) { return (Id >= 110 && Id <= 173 && (Id - 110) % 3 == 0) || Id == 175; }
bool IsSecondStageMagic(int Id) { return Id >= 111 && Id <= 177 && (Id - 111) % 3 == 0; }
bool IsThirdStageMagic(int Id) { return Id >= 112 && Id <= 178 && (Id - 112) % 3 == 0; }

int32_t StrengthenIconOf(int32_t Effect) {
  // Two effect ranges are shifted: 247 gives 494 + 20 = 514, and 244 gives 488 + 38 = 526. Others
  // are just doubled, so 100 gives 200.
  int32_t icon = 2 * Effect;
  if (Effect >= 246 && Effect <= 249) icon += 20;
  if (Effect >= 243 && Effect <= 245) icon += 38;
  return icon;
}

int32_t TalentIconOf(const TSkillEntry& Talent) {
  // Codes 130 to 149 carry their icon in the third training entry; a code such as 60 gives icon
  // 120.
  const uint16_t v = InnerForceCode(Talent);
  return v >= 130 && v <= 149 ? Talent.MaxTrain[2] : 2 * v;
}

namespace {
// Member n of the blocks: the first four values, then the record's values in
// order (the server's message stores its header at 4..9 of the player's block
// and at 4..7 of the hero's).
template <size_t N>
int32_t ExtraAt(const int32_t (&Block)[N], TExtraStat Stat, int HeaderSlots) {
  const int n = static_cast<int>(Stat);
  // Stat 3 reads member 3 in both blocks, but stat 4 skips the header and reads member 10 for the
  // player and 8 for the hero. An index past the block gives 0.
  const int index = n < 4 ? n : n + HeaderSlots;
  return index < static_cast<int>(N) ? Block[index] : 0;
}
}  // namespace

int32_t PlayerExtraStat(TExtraStat Stat) { return ExtraAt(ExtraStats, Stat, 6); }
int32_t HeroExtraStat(TExtraStat Stat) { return ExtraAt(HeroExtraStats, Stat, 4); }

int32_t PetValue(int Index) {
  if (Index < 0 || Index >= 15) return 0;
  int32_t v = 0;
  // The record is raw bytes, so the value is copied out and not read through a cast pointer, which
  // could be misaligned. Index 14 takes bytes 56 to 59, the last of the record.
  std::memcpy(&v, ExtraStats60 + 4 * Index, 4);
  return v;
}
