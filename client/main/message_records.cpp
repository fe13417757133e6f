/*
 * Turns encoded message bodies into fixed-size records and copies record fields into client state.
 * The item and skill decoders share one template that goes through the record's own reader, and
 * the DecodeWhole forms add the debug line for a record that was cut short. The Store and Apply
 * functions test nothing themselves, so the decoder's result has to be looked at before a record
 * is passed on to them.
 */
#include "client/main/message_records.h"

#include <cstring>

#include "client/engine/debug_out.h"
#include "client/state/client_globals.h"
#include "shared/string_helpers.h"

namespace {

// Decodes the body's bytes, then reads them through the record's own reader.
template <class T>
bool DecodeCheckedBody(std::string_view body, T& out, bool (*reader)(const void*, std::size_t, T&)) {
  uint8_t bytes[sizeof(T)];
  DecodeBuffer(body, bytes, static_cast<int32_t>(sizeof(T)));
  (void)reader(bytes, sizeof(T), out);  // whole by size: the body's length says what it held
  // Counted in encoded characters, not bytes: a 16-byte record needs 22 characters. The reader has
  // already run by then, so out may be written even when this is false.
  return body.size() >= EncodedLength(sizeof(T));
}

}  // namespace

bool DecodeItemBody(std::string_view body, TGameItem& out) {
  return DecodeCheckedBody<TGameItem>(body, out, GameItemFromBytes);
}

bool DecodeSkillBody(std::string_view body, TSkillEntry& out) {
  return DecodeCheckedBody<TSkillEntry>(body, out, SkillEntryFromBytes);
}

void ReportCutRecord(std::string_view step) { DebugOut(std::string(step) + ": record cut short, dropped"); }

bool DecodeWholeItem(std::string_view body, TGameItem& out, std::string_view step) {
  if (DecodeItemBody(body, out)) return true;
  ReportCutRecord(step);
  return false;
}

bool DecodeWholeSkill(std::string_view body, TSkillEntry& out, std::string_view step) {
  if (DecodeSkillBody(body, out)) return true;
  ReportCutRecord(step);
  return false;
}

bool DecodeDescriptor(std::string_view body, TActorDescriptor& out, std::string_view step) {
  return DecodeWholeRecord(body.substr(0, kDescriptorChars), out, step);
}

bool DecodeDescriptorWithName(std::string_view body, TActorDescriptor& out, TNameTail& tail, std::string_view step) {
  // Emptied before decoding, so a failed call does not leave an earlier name behind.
  tail = TNameTail{};
  if (!DecodeDescriptor(body, out, step)) return false;
  if (body.size() <= kDescriptorChars) return true;
  tail.Present = true;
  // The tail is encoded apart from the descriptor, so decoding starts afresh at index 22.
  tail.Color = SplitAtChar(DecodeString(body.substr(kDescriptorChars)), tail.Name, '/');
  return true;
}

void ApplyHealthRecord(const THealthRecord& rec, TCharStats& stats) {
  stats.HP = rec.HP;
  stats.MaxHP = rec.MaxHP;
  stats.MP = rec.MP;
  stats.MaxMP = rec.MaxMP;
}

namespace {

// The fields both blocks take, at their indexes in the player's block; the
// hero's index is the player's minus 2 from index 10 on.
void StoreCommonStats(const TExtraStatsRecord& r, int32_t* block, int shift) {
  // B0 and B1 land crosswise, as B20 and B21 do below, so this is no plain copy in order.
  block[1] = r.B0;
  block[0] = r.B1;
  block[2] = r.B2;
  block[3] = r.B3;
  // Shift 0 fills indexes 10..17, shift 2 fills 8..15.
  for (int i = 0; i < 8; ++i) block[10 - shift + i] = r.W4[i];
  block[19 - shift] = r.B20;
  block[18 - shift] = r.B21;
  block[20 - shift] = r.B22;
  block[21 - shift] = r.B23;
  for (int i = 0; i < 5; ++i) block[22 - shift + i] = r.W24[i];
  block[27 - shift] = r.B34;
  block[28 - shift] = r.W36;
  block[29 - shift] = r.B38;
  block[30 - shift] = r.I40;
  block[31 - shift] = r.W44;
  block[32 - shift] = r.W46;
  block[33 - shift] = r.I48;
  block[34 - shift] = r.I52;
}

}  // namespace

void StoreExtraStats(const TMessageHeader& msg, const TExtraStatsRecord& rec, int32_t (&block)[kExtraStatsCount]) {
  StoreCommonStats(rec, block, 0);
  block[35] = rec.B56;
  block[36] = rec.W58;
  for (int i = 0; i < 8; ++i) block[37 + i] = rec.I60[i];
  // The header fills gaps the common part leaves; indexes 6 and 7 are not written.
  block[8] = msg.Recog;
  block[9] = msg.Param;
  block[4] = msg.Tag;
  block[5] = msg.Series;
}

void StoreHeroExtraStats(const TMessageHeader& msg, const TExtraStatsRecord& rec,
                         int32_t (&block)[kHeroExtraStatsCount]) {
  StoreCommonStats(rec, block, 2);
  block[6] = msg.Recog;
  block[7] = msg.Param;
  block[4] = msg.Tag;
  block[5] = msg.Series;
}

void StorePulseRecord(const TPulseRecord& rec, uint8_t (&points)[9][9][9], TPulseValues& values) {
  static_assert(sizeof(points) == sizeof(rec.Points));
  std::memcpy(points, rec.Points, sizeof(points));
  values.Value1 = rec.Value1;
  values.Value2 = rec.Value2;
  values.Value3 = rec.Value3;
  values.Value4 = rec.Value4;
}

int32_t MaxTrainAtLevel(const TSkillEntry& entry) {
  constexpr size_t kLevels = sizeof(entry.MaxTrain) / sizeof(entry.MaxTrain[0]);
  // With four levels, level 3 reads the last entry and level 4 gives 0.
  return entry.Level < kLevels ? entry.MaxTrain[entry.Level] : 0;
}

int32_t ClampHeroBagSize(int32_t value) {
  if (value < 0) return 0;
  return value > kBagSlots ? kBagSlots : value;
}
