#pragma once

// Fixed-size records carried in server message bodies, and the decoding
// forms the handlers share. All records are packed and little-endian. A body
// shorter than its record leaves zeros after the bytes it held (never stale
// bytes of an earlier message); characters beyond the record are ignored.
// Every decoder says whether the body held the whole record, and its callers
// must look: a record cut short is dropped (with a debug line), never used.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "client/state/char_stats.h"
#include "client/state/item_record.h"
#include "client/state/skill_entry.h"
#include "client/world/actor.h"  // TFeature
#include "shared/message_codec.h"

#pragma pack(push, 1)

// Body form D: state flags and appearance of the actor a message is about.
struct TActorDescriptor {
  uint32_t Status;
  TFeature Feature;
  uint8_t Reserved13[3];
};

// The 28-byte actor record of the show, action and enter-game messages.
struct TActorRecord28 {
  int32_t Value1;
  uint32_t Status;
  int32_t Value2;
  int32_t Value3;
  TFeature Feature;
  uint8_t Reserved25[3];
};

// The eight-byte record of the actor-values message: its first three message values.
struct TActorValues8 {
  uint16_t Value1;
  uint16_t Value2;
  int32_t Value3;
};

// Health values in wire order (TCharStats keeps MP before MaxHP).
struct THealthRecord {
  int32_t HP;
  int32_t MaxHP;
  int32_t MP;
  int32_t MaxMP;
};

// The struck record: health first, then bytes the client does not read.
struct TStruckRecord {
  THealthRecord Health;
  uint8_t Unread[20];
};

// Secondary ability values of the player (all 92 bytes) or the hero (first 56).
struct TExtraStatsRecord {
  uint8_t B0, B1, B2;
  int8_t B3;
  uint16_t W4[8];  // bytes 4..19
  uint8_t B20, B21, B22, B23;
  uint16_t W24[5];  // bytes 24..33
  uint8_t B34, B35;
  uint16_t W36;
  uint8_t B38, B39;
  int32_t I40;
  uint16_t W44, W46;
  int32_t I48, I52;
  uint8_t B56, B57;
  uint16_t W58;
  int32_t I60[8];  // bytes 60..91
};

// Opened pulse points (9 pages x 9 pulses x 9 points, page-major) and four values.
struct TPulseRecord {
  uint8_t Points[9][9][9];
  uint8_t Reserved729[3];
  int32_t Value1;
  uint16_t Value2;
  uint8_t Reserved738[2];
  int32_t Value3;
  int32_t Value4;
};

#pragma pack(pop)

static_assert(sizeof(TActorDescriptor) == 16 && offsetof(TActorDescriptor, Feature) == 4);
static_assert(sizeof(TActorRecord28) == 28);
static_assert(offsetof(TActorRecord28, Status) == 4 && offsetof(TActorRecord28, Value2) == 8);
static_assert(offsetof(TActorRecord28, Value3) == 12 && offsetof(TActorRecord28, Feature) == 16);
static_assert(sizeof(TActorValues8) == 8 && offsetof(TActorValues8, Value3) == 4);
static_assert(sizeof(THealthRecord) == 16 && offsetof(THealthRecord, MaxHP) == 4 && offsetof(THealthRecord, MaxMP) == 12);
static_assert(sizeof(TStruckRecord) == 36);
static_assert(sizeof(TExtraStatsRecord) == 92);
static_assert(offsetof(TExtraStatsRecord, W4) == 4 && offsetof(TExtraStatsRecord, B20) == 20);
static_assert(offsetof(TExtraStatsRecord, W24) == 24 && offsetof(TExtraStatsRecord, B34) == 34);
static_assert(offsetof(TExtraStatsRecord, W36) == 36 && offsetof(TExtraStatsRecord, B38) == 38);
static_assert(offsetof(TExtraStatsRecord, I40) == 40 && offsetof(TExtraStatsRecord, W44) == 44);
static_assert(offsetof(TExtraStatsRecord, I48) == 48 && offsetof(TExtraStatsRecord, B56) == 56);
static_assert(offsetof(TExtraStatsRecord, W58) == 58 && offsetof(TExtraStatsRecord, I60) == 60);
static_assert(sizeof(TPulseRecord) == 748);
static_assert(offsetof(TPulseRecord, Value1) == 732 && offsetof(TPulseRecord, Value2) == 736);
static_assert(offsetof(TPulseRecord, Value3) == 740 && offsetof(TPulseRecord, Value4) == 744);

// Characters the descriptor takes at the head of a body (16 bytes encoded).
inline constexpr size_t kDescriptorChars = EncodedLength(sizeof(TActorDescriptor));
static_assert(kDescriptorChars == 22);
static_assert(EncodedLength(sizeof(TActorRecord28)) == 38);

// Body form B(n): the record decoded from the body; zeros past the bytes the
// body held. True when the body held the whole record.
template <class T>
[[nodiscard]] bool DecodeRecordBody(std::string_view body, T& out) {
  DecodeBuffer(body, &out, static_cast<int32_t>(sizeof(T)));
  return body.size() >= EncodedLength(sizeof(T));
}

// Body form SB(n): the body is a text whose bytes are the encoded record.
template <class T>
[[nodiscard]] bool DecodeRecordBodyTwice(std::string_view body, T& out) {
  return DecodeRecordBody(DecodeString(body), out);
}

// Body form B(n) of the records that hold counted strings: decoded, then
// every length byte clamped to its field. True when the body held the whole record.
[[nodiscard]] bool DecodeItemBody(std::string_view body, TGameItem& out);
[[nodiscard]] bool DecodeSkillBody(std::string_view body, TSkillEntry& out);

// A debug line saying that `step` dropped a record cut short.
void ReportCutRecord(std::string_view step);

// The decoders above for a handler that drops what is cut short: true when
// the body held the whole record, else the debug line naming `step`.
template <class T>
[[nodiscard]] bool DecodeWholeRecord(std::string_view body, T& out, std::string_view step) {
  if (DecodeRecordBody(body, out)) return true;
  ReportCutRecord(step);
  return false;
}
template <class T>
[[nodiscard]] bool DecodeWholeRecordTwice(std::string_view body, T& out, std::string_view step) {
  if (DecodeRecordBodyTwice(body, out)) return true;
  ReportCutRecord(step);
  return false;
}
[[nodiscard]] bool DecodeWholeItem(std::string_view body, TGameItem& out, std::string_view step);
[[nodiscard]] bool DecodeWholeSkill(std::string_view body, TSkillEntry& out, std::string_view step);

// The name tail of body form D+N: present only when the body is longer than
// the descriptor; split at the first "/" into the name and colour texts.
struct TNameTail {
  bool Present = false;
  std::string Name;
  std::string Color;
};

// Body form D: the descriptor from the first 22 characters; false, with a
// debug line naming `step`, when the body was shorter.
[[nodiscard]] bool DecodeDescriptor(std::string_view body, TActorDescriptor& out, std::string_view step);
// Body form D+N: the descriptor, and the name tail from character 23 on
// (checked as DecodeDescriptor does).
[[nodiscard]] bool DecodeDescriptorWithName(std::string_view body, TActorDescriptor& out, TNameTail& tail,
                                            std::string_view step);

// Copies the health values by name into the character's ability record.
void ApplyHealthRecord(const THealthRecord& rec, TCharStats& stats);

// The player's and the hero's secondary value blocks.
inline constexpr size_t kExtraStatsCount = 45;
inline constexpr size_t kHeroExtraStatsCount = 33;
// The header and the record into the player's block (every field the record carries).
void StoreExtraStats(const TMessageHeader& msg, const TExtraStatsRecord& rec, int32_t (&block)[kExtraStatsCount]);
// The header and the first 56 bytes of the record into the hero's block.
void StoreHeroExtraStats(const TMessageHeader& msg, const TExtraStatsRecord& rec,
                         int32_t (&block)[kHeroExtraStatsCount]);

// The four values of a pulse record.
struct TPulseValues {
  int32_t Value1 = 0;
  int32_t Value2 = 0;
  int32_t Value3 = 0;
  int32_t Value4 = 0;
};
// The opened points copied unchanged and the four values taken.
void StorePulseRecord(const TPulseRecord& rec, uint8_t (&points)[9][9][9], TPulseValues& values);

// Server values that index tables: a value outside the table is refused.
// The training points needed at the entry's level; 0 (no bar) when the
// level the server sent lies outside the four levels.
int32_t MaxTrainAtLevel(const TSkillEntry& entry);
// Usable hero-bag slots as the server sends them, clamped to the bag (0..52).
int32_t ClampHeroBagSize(int32_t value);
