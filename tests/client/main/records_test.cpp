/*
 * Checks how the server's text-encoded record bodies become the client's structs and tables.
 * Bodies are built byte by byte with Bytes, turned into text by EncodeBuffer and fed to a decoder,
 * so a value written at a known offset must come out in a known field. Some tests then pass the
 * decoded record to the function that copies it into the client's own arrays. The tests share no
 * state; several fill the target with junk first, so that a field the decoder skipped would show.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "client/main/message_records.h"
#include "client/state/client_globals.h"
#include "client/state/server_config.h"

namespace {

// A record's bytes built by hand: values written little-endian at offsets.
class Bytes {
 public:
  explicit Bytes(size_t n) : b_(n, 0) {}
  // Low byte first, so Put(0, 300, 2) writes 44 and then 1; bytes of the value beyond the width
  // are dropped. An offset past the end throws from at() and fails the test rather than writing
  // outside the buffer.
  Bytes& Put(size_t off, uint64_t v, size_t width) {
    for (size_t i = 0; i < width; ++i) b_.at(off + i) = static_cast<uint8_t>(v >> (8 * i));
    return *this;
  }
  std::string Encoded() const { return EncodeBuffer(b_.data(), static_cast<int32_t>(b_.size())); }

 private:
  std::vector<uint8_t> b_;
};

TEST(RecordsTest, DescriptorAndNameTail) {
  // Bytes 13 to 15 lie behind the one-byte Extra and are filled with 0xEE, so reading Extra any
  // wider than one byte would not give 7.
  const std::string body = Bytes(16)
                               .Put(0, 0x80001234u, 4)
                               .Put(4, 0x01020304, 4)
                               .Put(8, 0x0A0B0C0D, 4)
                               .Put(12, 7, 1)
                               .Put(13, 0xEEEEEE, 3)
                               .Encoded();
  // A character carries six bits: 16 bytes are 128 bits, which take 22 characters.
  ASSERT_EQ(body.size(), kDescriptorChars);

  TActorDescriptor d;
  std::memset(&d, 0xFF, sizeof(d));
  // Characters after the 22nd never change the descriptor.
  EXPECT_TRUE(DecodeDescriptor(body + EncodeString("xyz"), d, "test"));
  EXPECT_EQ(+d.Status, 0x80001234u);
  EXPECT_EQ(+d.Feature.Look, 0x01020304);
  EXPECT_EQ(+d.Feature.Kind, 0x0A0B0C0D);
  EXPECT_EQ(+d.Feature.Extra, 7);

  TNameTail tail;
  EXPECT_TRUE(DecodeDescriptorWithName(body, d, tail, "test"));
  EXPECT_FALSE(tail.Present);
  EXPECT_TRUE(DecodeDescriptorWithName(body + EncodeString("守卫\\城门/249"), d, tail, "test"));
  EXPECT_TRUE(tail.Present);
  EXPECT_EQ(tail.Name, "守卫\\城门");
  EXPECT_EQ(tail.Color, "249");
  EXPECT_EQ(+d.Feature.Extra, 7);
  // A descriptor cut short is refused.
  EXPECT_FALSE(DecodeDescriptor(body.substr(0, kDescriptorChars - 1), d, "test"));
  EXPECT_FALSE(DecodeDescriptorWithName(body.substr(0, 10), d, tail, "test"));
}

TEST(RecordsTest, ShortBodyLeavesZerosNotStaleBytes) {
  const std::string full = Bytes(28).Put(0, 0x11111111, 4).Put(4, 0x22222222, 4).Put(8, 0x33333333, 4).Encoded();
  ASSERT_EQ(full.size(), 38u);
  TActorRecord28 r;
  std::memset(&r, 0xAB, sizeof(r));
  // False means the body was short, not that the record was left alone: the six bytes fill Value1
  // and the low half of Status, and the rest is zeroed over the 0xAB junk.
  EXPECT_FALSE(DecodeRecordBody(std::string_view(full).substr(0, 8), r));  // 8 characters: 6 bytes
  EXPECT_EQ(+r.Value1, 0x11111111);
  EXPECT_EQ(+r.Status & 0xFFFF, 0x2222u);
  EXPECT_EQ(+r.Status >> 16, 0u);
  EXPECT_EQ(+r.Value2, 0);
  EXPECT_EQ(+r.Feature.Extra, 0);
  EXPECT_TRUE(DecodeRecordBody(full, r));
  EXPECT_EQ(+r.Value2, 0x33333333);
  // An invalid body (a character below 60) leaves an all-zero record.
  EXPECT_FALSE(DecodeRecordBody("!!!!", r));
  // The full record's values stood here a moment ago, so the zero shows that a refused body wipes
  // the record.
  EXPECT_EQ(+r.Value1, 0);
}

TEST(RecordsTest, ActorRecordValuesAndHealthAtTheirOffsets) {
  TActorRecord28 r{};
  EXPECT_TRUE(DecodeRecordBody(Bytes(28)
                                   .Put(0, 0xFFFFFFFF, 4)
                                   .Put(4, 5, 4)
                                   .Put(8, 0x101, 4)
                                   .Put(12, 9, 4)
                                   .Put(16, 42, 4)
                                   .Put(20, 43, 4)
                                   .Put(24, 1, 1)
                                   .Encoded(),
                               r));
  EXPECT_EQ(+r.Value1, -1);
  EXPECT_EQ(+r.Status, 5u);
  EXPECT_EQ(+r.Value2 & 0xFF, 1);
  EXPECT_EQ(+r.Value3, 9);
  EXPECT_EQ(+r.Feature.Look, 42);
  EXPECT_EQ(+r.Feature.Kind, 43);
  EXPECT_EQ(+r.Feature.Extra, 1);

  TActorValues8 v{};
  // Value2 is unsigned and two bytes wide, Value3 signed and four: 65535 stays 65535, while
  // 0xFFFFFFFE reads as -2.
  EXPECT_TRUE(DecodeRecordBody(Bytes(8).Put(0, 300, 2).Put(2, 65535, 2).Put(4, 0xFFFFFFFE, 4).Encoded(), v));
  EXPECT_EQ(+v.Value1, 300);
  EXPECT_EQ(+v.Value2, 65535);
  EXPECT_EQ(+v.Value3, -2);

  // Health travels HP, MaxHP, MP, MaxMP and is stored by name; no clamping.
  TStruckRecord s{};
  EXPECT_TRUE(
      DecodeRecordBody(Bytes(36).Put(0, 90, 4).Put(4, 50, 4).Put(8, 7, 4).Put(12, 8, 4).Put(16, 99, 4).Encoded(), s));
  TCharStats stats{};
  ApplyHealthRecord(s.Health, stats);
  EXPECT_EQ(+stats.HP, 90);
  EXPECT_EQ(+stats.MaxHP, 50);
  EXPECT_EQ(+stats.MP, 7);
  EXPECT_EQ(+stats.MaxMP, 8);
}

TEST(RecordsTest, ExtraStatsGoToTheirIndexes) {
  Bytes b(92);
  // Bytes 0 and 1 trade places on the way: 10 lands at index 1 and 11 at index 0. Bytes 2 and 3
  // both hold 255, but the first is read unsigned and the second signed, giving 255 and -1.
  b.Put(0, 10, 1).Put(1, 11, 1).Put(2, 255, 1).Put(3, 255, 1);
  for (int i = 0; i < 8; ++i) b.Put(4 + 2 * i, 1000 + i, 2);
  b.Put(20, 20, 1).Put(21, 21, 1).Put(22, 22, 1).Put(23, 23, 1);
  for (int i = 0; i < 5; ++i) b.Put(24 + 2 * i, 2400 + i, 2);
  b.Put(34, 34, 1).Put(35, 99, 1).Put(36, 3600, 2).Put(38, 38, 1).Put(39, 99, 1);
  b.Put(40, 0xFFFFFFF0, 4).Put(44, 4400, 2).Put(46, 4600, 2).Put(48, 4800, 4).Put(52, 5200, 4);
  b.Put(56, 56, 1).Put(57, 99, 1).Put(58, 5800, 2);
  for (int i = 0; i < 8; ++i) b.Put(60 + 4 * i, 6000 + i, 4);
  TExtraStatsRecord rec{};
  ASSERT_TRUE(DecodeRecordBody(b.Encoded(), rec));
  const TMessageHeader msg = MakeMessageHeader(752, -3, 4, 5, 6);

  int32_t player[kExtraStatsCount] = {};
  // Index 6 is filled from neither the record nor the header, so the 66 must survive the call.
  player[6] = 66;
  StoreExtraStats(msg, rec, player);
  int32_t hero[kHeroExtraStatsCount] = {};
  StoreHeroExtraStats(msg, rec, hero);

  // {player index, hero index (-1: not read), value}
  struct Row {
    int p, h;
    int32_t v;
  };
  // Indexes 0 to 5 are the same for both; from player index 8 to 34 the hero's is two lower, as
  // the player's 6 and 7 are not kept for the hero. Runs of equal fields are checked at their two
  // ends.
  const Row rows[] = {
      {1, 1, 10},     {0, 0, 11},     {2, 2, 255},    {3, 3, -1},     {10, 8, 1000},  {17, 15, 1007},
      {19, 17, 20},   {18, 16, 21},   {20, 18, 22},   {21, 19, 23},   {22, 20, 2400}, {26, 24, 2404},
      {27, 25, 34},   {28, 26, 3600}, {29, 27, 38},   {30, 28, -16},  {31, 29, 4400}, {32, 30, 4600},
      {33, 31, 4800}, {34, 32, 5200}, {35, -1, 56},   {36, -1, 5800}, {37, -1, 6000}, {44, -1, 6007},
      {8, 6, -3},     {9, 7, 4},      {4, 4, 5},      {5, 5, 6},      {6, -1, 66},    {7, -1, 0},
  };
  for (const Row& r : rows) {
    EXPECT_EQ(player[r.p], r.v) << "player " << r.p;
    if (r.h >= 0) {
      EXPECT_EQ(hero[r.h], r.v) << "hero " << r.h;
    }
  }
}

TEST(RecordsTest, PulseRecord) {
  Bytes b(748);
  // The points take 9 x 9 x 9 = 729 bytes, so bytes 0 and 728 are the first and the last of them.
  // Bytes 729 to 731 are filler before the value at 732.
  b.Put(0, 1, 1).Put(728, 1, 1).Put(100, 1, 1).Put(729, 9, 3);
  b.Put(732, 0x7FFFFFFF, 4).Put(736, 65535, 2).Put(738, 0xFFFF, 2).Put(740, 5, 4).Put(744, 6, 4);
  TPulseRecord rec{};
  ASSERT_TRUE(DecodeRecordBody(b.Encoded(), rec));
  uint8_t points[9][9][9] = {};
  TPulseValues values;
  StorePulseRecord(rec, points, values);
  EXPECT_EQ(points[0][0][0], 1);
  EXPECT_EQ(points[8][8][8], 1);
  EXPECT_EQ(points[1][2][1], 1);  // byte 100 = page 1, pulse 2, point 1
  EXPECT_EQ(points[1][2][2], 0);
  EXPECT_EQ(+values.Value1, 0x7FFFFFFF);
  EXPECT_EQ(+values.Value2, 65535);
  EXPECT_EQ(+values.Value3, 5);
  EXPECT_EQ(+values.Value4, 6);
}

TEST(RecordsTest, ServerConfigOffsets) {
  TServerConfig cfg{};
  Bytes b(46);
  b.Put(0, 1, 1).Put(6, 50, 2).Put(8, 900, 2).Put(11, 10, 1).Put(12, 41, 1).Put(19, 3, 1).Put(21, 1, 1);
  b.Put(24, 1, 1).Put(25, 1, 1).Put(34, 1, 1).Put(41, 1, 1).Put(42, 1, 1).Put(44, 1, 1).Put(45, 9, 1);
  ASSERT_TRUE(DecodeRecordBody(b.Encoded(), cfg));
  EXPECT_EQ(+cfg.FeatureFlags[0], 1);
  EXPECT_EQ(+cfg.MagicInterval, 50);
  EXPECT_EQ(+cfg.HitInterval, 900);
  EXPECT_EQ(+cfg.SpeedPercent, 10);
  EXPECT_EQ(+cfg.ActorSpeed, 41);
  EXPECT_EQ(+cfg.HumanDrawOption, 3);
  EXPECT_EQ(+cfg.ShowBooth, 1);
  EXPECT_EQ(+cfg.Supplement, 1);
  EXPECT_EQ(+cfg.ShowActivity10, 1);
  // Byte 34 is element 8, so the array starts at byte 26, right behind ShowActivity10 at 25.
  EXPECT_EQ(+cfg.ShowActivities[8], 1);
  EXPECT_EQ(+cfg.ShowActivities[0], 0);
  EXPECT_EQ(+cfg.ShowCallHero1, 1);
  EXPECT_EQ(+cfg.ShowGuaji, 1);
  EXPECT_EQ(+cfg.ShowAuction, 1);
  EXPECT_EQ(+cfg.WindowOption, 9);
}

TEST(RecordsTest, CountedStringsAreClampedToTheirFields) {
  TGameItem item;
  std::memset(&item, 0x55, sizeof(item));
  Bytes b(172);
  b.Put(0, 200, 1).Put(1, 'A', 1).Put(156, 4242, 4);
  ASSERT_TRUE(DecodeItemBody(b.Encoded(), item));
  // The length byte said 200. It is cut to the field's 14, as text read by the longer length would
  // run on into the fields behind.
  EXPECT_EQ(item.Def.Name.Length, 14);
  EXPECT_EQ(+item.MakeIndex, 4242);
  // A short body: zeros after the bytes it held, the name still clamped.
  EXPECT_FALSE(DecodeItemBody(b.Encoded().substr(0, 4), item));
  EXPECT_EQ(item.Def.Name.Length, 14);
  EXPECT_EQ(+item.MakeIndex, 0);

  TSkillEntry skill;
  Bytes s(76);
  s.Put(10, 99, 1).Put(69, 99, 1).Put(8, 31, 2);
  ASSERT_TRUE(DecodeSkillBody(s.Encoded(), skill));
  EXPECT_EQ(skill.MagicName.Length, 15);
  EXPECT_EQ(skill.ClassText.Length, 6);
  EXPECT_EQ(+skill.MagicId, 31);
}

TEST(RecordsTest, TableIndexesFromTheServerAreChecked) {
  TSkillEntry e{};
  for (int i = 0; i < 4; ++i) e.MaxTrain[i] = 100 * (i + 1);
  // MaxTrain has four entries, for levels 0 to 3. Level 4 is the first past the end and gives 0
  // instead of a read behind the table.
  const std::pair<uint8_t, int32_t> levels[] = {{0, 100}, {3, 400}, {4, 0}, {255, 0}};
  for (auto [level, want] : levels) {
    e.Level = level;
    EXPECT_EQ(MaxTrainAtLevel(e), want) << int(level);
  }
  // Negative sizes become 0 and 52 is the most allowed, so 53 is the first size that is cut.
  const std::pair<int32_t, int32_t> sizes[] = {{-5, 0}, {0, 0}, {40, 40}, {52, 52}, {53, 52}, {1 << 30, 52}};
  for (auto [in, want] : sizes) EXPECT_EQ(ClampHeroBagSize(in), want) << in;
}

}  // namespace
