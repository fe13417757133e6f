#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "client/state/short_string.h"

#pragma pack(push, 1)

// The 153-byte item definition: kind, looks and stats of an item.
struct TItemDef {
  TShortString<14> Name;  // length 0 marks an empty slot
  uint8_t Kind;
  uint16_t Shape;
  uint8_t Weight;
  uint16_t Variant;
  int8_t Strength;
  uint16_t Refine;
  uint16_t Look;
  uint16_t StackMax;
  uint32_t Ac;  // low word / high word pairs unless the kind says otherwise
  uint32_t Mac;
  uint32_t Dc;
  uint32_t Mc;
  uint32_t Sc;
  uint32_t Cc;
  uint32_t HpMp;
  uint8_t SkillDamage;
  uint8_t SkillResist;
  uint8_t Critical;
  uint8_t CriticalMastery;
  uint8_t CriticalAbsorb;
  uint8_t ComboAttack;
  uint8_t ComboAbsorb;
  uint8_t BodyShield;
  uint8_t ShieldMastery;
  uint8_t PkDropRate;
  uint8_t MonsterDropRate;
  uint8_t MagicAccuracy;
  uint8_t MagicEvasion;
  uint8_t DamageIncrease;
  uint8_t DamageReduction;
  uint8_t DamageAbsorb;
  uint8_t HpRecovery;
  uint8_t MpRecovery;
  uint8_t RageRecovery;
  uint8_t NeedKind;
  int32_t NeedValue;
  uint16_t NeedRebirth;
  uint8_t Reserved82[4];
  uint8_t SoulLevel;
  int32_t SoulExpMax;
  uint8_t Reserved91;
  uint8_t SkillBonus1Kind;
  uint16_t SkillBonus1Value;
  uint8_t SkillBonus2Kind;
  uint16_t SkillBonus2Value;
  uint16_t SoulMax;
  uint8_t Reserved100[3];
  uint16_t Gems[7];  // low byte stone kind (0 = empty), high byte stone level
  uint8_t Quality;
  uint8_t Sockets;
  uint16_t AcBonus;
  uint16_t MacBonus;
  uint16_t DcBonus;
  uint16_t McBonus;
  uint16_t ScBonus;
  uint16_t CcBonus;
  uint16_t Suit;
  uint16_t GlowKind;  // slot glow of the item windows; carried unchanged otherwise
  uint16_t Bound;
  uint8_t ExtraAttrKind[2];
  uint16_t ExtraAttrValue[2];
  uint8_t Reserved143;
  uint8_t LockState;  // 0 none, 1 protected, 2 timed
  double LockUntil;   // days since 1899-12-30, local time
};

// The 172-byte item record of every item array, the held item and the bag
// cache; the same bytes the server sends.
struct TGameItem {
  TItemDef Def;
  uint8_t Padding153[3];
  int32_t MakeIndex;
  uint16_t Dura;  // durability, or the count of a stackable kind
  uint16_t DuraMax;
  uint32_t Value;
  uint16_t SoulValue;
  uint8_t Padding170[2];
};

#pragma pack(pop)

static_assert(sizeof(TItemDef) == 153);
static_assert(offsetof(TItemDef, Kind) == 15);
static_assert(offsetof(TItemDef, Shape) == 16);
static_assert(offsetof(TItemDef, Variant) == 19);
static_assert(offsetof(TItemDef, Strength) == 21);
static_assert(offsetof(TItemDef, Look) == 24);
static_assert(offsetof(TItemDef, StackMax) == 26);
static_assert(offsetof(TItemDef, Ac) == 28);
static_assert(offsetof(TItemDef, HpMp) == 52);
static_assert(offsetof(TItemDef, SkillDamage) == 56);
static_assert(offsetof(TItemDef, RageRecovery) == 74);
static_assert(offsetof(TItemDef, NeedKind) == 75);
static_assert(offsetof(TItemDef, NeedValue) == 76);
static_assert(offsetof(TItemDef, NeedRebirth) == 80);
static_assert(offsetof(TItemDef, SoulLevel) == 86);
static_assert(offsetof(TItemDef, SoulExpMax) == 87);
static_assert(offsetof(TItemDef, SkillBonus1Kind) == 92);
static_assert(offsetof(TItemDef, SkillBonus2Value) == 96);
static_assert(offsetof(TItemDef, SoulMax) == 98);
static_assert(offsetof(TItemDef, Gems) == 103);
static_assert(offsetof(TItemDef, Quality) == 117);
static_assert(offsetof(TItemDef, Sockets) == 118);
static_assert(offsetof(TItemDef, AcBonus) == 119);
static_assert(offsetof(TItemDef, CcBonus) == 129);
static_assert(offsetof(TItemDef, Suit) == 131);
static_assert(offsetof(TItemDef, GlowKind) == 133);
static_assert(offsetof(TItemDef, Bound) == 135);
static_assert(offsetof(TItemDef, ExtraAttrKind) == 137);
static_assert(offsetof(TItemDef, ExtraAttrValue) == 139);
static_assert(offsetof(TItemDef, LockState) == 144);
static_assert(offsetof(TItemDef, LockUntil) == 145);
static_assert(sizeof(TGameItem) == 172);
static_assert(offsetof(TGameItem, MakeIndex) == 156);
static_assert(offsetof(TGameItem, Dura) == 160);
static_assert(offsetof(TGameItem, DuraMax) == 162);
static_assert(offsetof(TGameItem, Value) == 164);
static_assert(offsetof(TGameItem, SoulValue) == 168);

// An empty slot: its name has length 0, whatever the other bytes hold.
inline bool ItemIsEmpty(const TGameItem& item) { return item.Def.Name.Length == 0; }
// Empties a slot by its name length only.
inline void EmptyItem(TGameItem& item) { item.Def.Name.Length = 0; }
// Zero-fills the whole record.
void ZeroItem(TGameItem& item);
// The item's name, clamped to its field.
inline std::string ItemName(const TGameItem& item) { return item.Def.Name.Str(); }

// Two records hold the same item: equal names (case-sensitive) and ids.
bool SameItem(const TGameItem& a, const TGameItem& b);

// Kinds whose `Dura` is a count: 0, 1, 3, 17, 31 and 45.
bool IsStackableKind(int kind);

// Reads a record from wire or file bytes: zero-filled first, the name's
// length byte clamped. True when `size` covered the whole record.
[[nodiscard]] bool GameItemFromBytes(const void* data, std::size_t size, TGameItem& out);
[[nodiscard]] bool GameItemFromBytes(const std::string& bytes, TGameItem& out);
