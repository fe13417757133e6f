#pragma once

// Records of the character windows received from the server: the zodiac
// box's totals and another character's state. Packed, little-endian; read
// from bytes with their sizes checked and every counted string clamped.

#include <cstddef>
#include <cstdint>
#include <string>

#include "client/state/item_record.h"
#include "client/state/short_string.h"

#pragma pack(push, 1)

// The zodiac box's attribute totals (60 bytes).
struct TZodiacBoxStats {
  uint16_t BoxLevel;
  int32_t BaseHp;
  int32_t ExtraHp;
  uint16_t RefineLevel;
  int32_t ParalysisEvasion;
  int32_t SkillResist;
  int32_t DamageReduction;
  int32_t DamageAbsorb;
  int32_t CriticalAbsorb;
  int32_t ComboAbsorb;
  uint16_t AnimalLevels[12];  // 鼠 牛 虎 兔 龙 蛇 马 羊 猴 鸡 狗 猪
};

// Another character's state as SC_VIEWED_PLAYER carries it (8408 bytes).
// Bytes the client does not read are kept as they came.
struct TUserStateRecord {
  uint16_t SexBits;  // bit 0: Sex
  uint8_t Unread2[4];
  uint8_t Hair;
  uint8_t Job;
  uint8_t Unread8;
  TShortString<22> Name;
  int32_t NameColor;  // a colour once the handler has converted the palette index
  TShortString<20> GuildName;
  TShortString<18> GuildRankName;
  TGameItem Equip[15];
  TGameItem Fashion[14];
  TGameItem Zodiac[12];
  TZodiacBoxStats ZodiacBox;
  TGameItem Jewelry[6];
  uint8_t Unread8220[2];
  int32_t Ac, AcMax, Mac, MacMax, Dc, DcMax, Mc, McMax, Sc, ScMax, Cc, CcMax;
  uint8_t Unread8270[36];
  uint16_t Critical, CriticalMastery, HpRecovery, MpRecovery;
  uint8_t Accuracy, Agility, PoisonResist;
  int8_t PoisonRecovery;
  uint16_t Evasion, SkillDamage, SkillResist, CriticalAbsorb, ComboAttack, ComboAbsorb, BodyShield, ShieldMastery;
  uint8_t PkDropRate, MonsterDropRate, MagicHit, MagicEvasion;
  uint16_t DamageBonus, DamageReduction, DamageAbsorb, RageRecovery, ExtraCritRate;
  uint8_t ParalysisReduction;
  uint8_t Unread8349;
  uint16_t FireResist;
  uint8_t ParalysisEvasion;
  uint8_t Unread8353[3];
  int32_t DragonStarDamage;
  uint16_t AntiEvasion, Reflect;
  int32_t LifeSteal, Luck;
  int8_t AttackSpeed;
  uint8_t PetType;
  uint16_t PetLevel;
  uint32_t PetExp, PetExpMax;
  uint32_t PetAc, PetMac, PetDc, PetMc, PetSc, PetCc;  // low value | high value << 16

  uint8_t Sex() const { return SexBits & 1; }
};

#pragma pack(pop)

static_assert(sizeof(TZodiacBoxStats) == 60);
static_assert(offsetof(TZodiacBoxStats, RefineLevel) == 10 && offsetof(TZodiacBoxStats, AnimalLevels) == 36);
static_assert(sizeof(TUserStateRecord) == 8408);
static_assert(offsetof(TUserStateRecord, Name) == 9 && offsetof(TUserStateRecord, NameColor) == 32);
static_assert(offsetof(TUserStateRecord, GuildName) == 36 && offsetof(TUserStateRecord, GuildRankName) == 57);
static_assert(offsetof(TUserStateRecord, Equip) == 76 && offsetof(TUserStateRecord, Fashion) == 2656);
static_assert(offsetof(TUserStateRecord, Zodiac) == 5064 && offsetof(TUserStateRecord, ZodiacBox) == 7128);
static_assert(offsetof(TUserStateRecord, Jewelry) == 7188 && offsetof(TUserStateRecord, Ac) == 8222);
static_assert(offsetof(TUserStateRecord, Critical) == 8306 && offsetof(TUserStateRecord, Evasion) == 8318);
static_assert(offsetof(TUserStateRecord, PkDropRate) == 8334 && offsetof(TUserStateRecord, FireResist) == 8350);
static_assert(offsetof(TUserStateRecord, DragonStarDamage) == 8356 && offsetof(TUserStateRecord, Luck) == 8368);
static_assert(offsetof(TUserStateRecord, AttackSpeed) == 8372 && offsetof(TUserStateRecord, PetAc) == 8384);

// The record from Size bytes: zeros past them, every counted string (the
// names and each item's name) clamped to its field. True when the bytes held
// the whole record.
bool UserStateFromBytes(const void* Data, std::size_t Size, TUserStateRecord& Out);

// The zodiac-box totals from a 60-byte block.
TZodiacBoxStats ZodiacBoxOf(const uint8_t (&Block)[60]);

// The record the viewed-player window shows, kept until the next one.
extern TUserStateRecord ViewedPlayer;
