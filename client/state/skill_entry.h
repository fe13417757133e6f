#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "client/state/short_string.h"

#pragma pack(push, 1)

// One skill of the player or the hero, 76 bytes as the server sends it.
struct TSkillEntry {
  char HotKey;  // '1'..'8' F1..F8, 'E'..'L' Ctrl+F1..Ctrl+F8
  uint8_t Level;
  uint8_t Reserved2[2];
  int32_t TrainPoints;
  uint16_t MagicId;  // 60001 and above: a custom skill
  TShortString<15> MagicName;
  uint8_t Effect;  // with the next byte the 16-bit code of an inner-force skill
  uint8_t Reserved27[5];
  uint16_t NeedLevel[4];
  int32_t MaxTrain[4];
  uint8_t Reserved56[13];
  TShortString<6> ClassText;  // "内功" marks an inner-force skill
};

#pragma pack(pop)

static_assert(sizeof(TSkillEntry) == 76);
static_assert(offsetof(TSkillEntry, TrainPoints) == 4);
static_assert(offsetof(TSkillEntry, MagicId) == 8);
static_assert(offsetof(TSkillEntry, MagicName) == 10);
static_assert(offsetof(TSkillEntry, Effect) == 26);
static_assert(offsetof(TSkillEntry, NeedLevel) == 32);
static_assert(offsetof(TSkillEntry, MaxTrain) == 40);
static_assert(offsetof(TSkillEntry, ClassText) == 69);

// The class text that sorts a skill into the inner-force list.
extern const char* const kInnerForceClassText;

// Reads a record from wire bytes: zero-filled first, both length bytes
// clamped. True when `size` covered the whole record.
[[nodiscard]] bool SkillEntryFromBytes(const void* data, std::size_t size, TSkillEntry& out);
[[nodiscard]] bool SkillEntryFromBytes(const std::string& bytes, TSkillEntry& out);

// The 16-bit code of an inner-force entry (bytes 26 and 27).
uint16_t InnerForceCode(const TSkillEntry& entry);
// True when the entry's class text is the inner-force text.
bool IsInnerForceSkill(const TSkillEntry& entry);
