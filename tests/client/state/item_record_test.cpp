/*
 * Pins the byte layout of the item, skill and character records and the functions that convert
 * them from and to raw bytes. Decoding copies bytes straight into the structs, so sizes, offsets
 * and padding are part of the format, and counted strings have their length byte limited to the
 * field. The last tests cover the small rules built on decoded records: emptiness, identity,
 * stackable kinds and inner force codes.
 */
#include "client/state/item_record.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "client/state/char_stats.h"
#include "client/state/record_bytes.h"
#include "client/state/skill_entry.h"

namespace {

// Bytes 0, 1, 2, ... so every field and padding byte is distinct.
std::string Ramp(std::size_t n, int start = 1) {
  std::string s(n, '\0');
  for (std::size_t i = 0; i < n; ++i) s[i] = static_cast<char>((start + i) & 0xFF);
  return s;
}

}  // namespace

// The odd size of 153 only holds while the struct is packed; default alignment would round it up
// and shift each later field. The bag is 52 * 172 = 8944 bytes.
TEST(ItemRecord, SizesMatchTheWireRecords) {
  EXPECT_EQ(sizeof(TItemDef), 153u);
  EXPECT_EQ(sizeof(TGameItem), 172u);
  EXPECT_EQ(sizeof(TSkillEntry), 76u);
  EXPECT_EQ(sizeof(TCharStats), 86u);
  TGameItem bag[52];
  EXPECT_EQ(sizeof bag, 8944u);  // the bag cache: records without gaps
}

// Numbers are little-endian: 0x10, 0x27 reads as 0x2710, which is 10000. Def ends at byte 153 and
// MakeIndex starts at 156, leaving three padding bytes between them.
TEST(ItemRecord, FieldsSitAtTheirByteOffsets) {
  std::string bytes(172, '\0');
  bytes[0] = 4;
  std::memcpy(&bytes[1], "Ring", 4);
  bytes[15] = 22;                                   // Kind
  bytes[24] = 0x34, bytes[25] = 0x12;               // Look
  bytes[118] = 7;                                   // Sockets
  bytes[156] = 0x78, bytes[157] = 0x56, bytes[158] = 0x34, bytes[159] = 0x12;  // MakeIndex
  bytes[160] = 0x10, bytes[161] = 0x27;             // Dura 10000
  bytes[168] = 0x05;                                // SoulValue
  TGameItem item;
  ASSERT_TRUE(GameItemFromBytes(bytes, item));
  EXPECT_EQ(ItemName(item), "Ring");
  EXPECT_EQ(item.Def.Kind, 22);
  EXPECT_EQ(item.Def.Look, 0x1234);
  EXPECT_EQ(item.Def.Sockets, 7);
  EXPECT_EQ(item.MakeIndex, 0x12345678);
  EXPECT_EQ(item.Dura, 10000);
  EXPECT_EQ(item.SoulValue, 5);
}

TEST(ItemRecord, BytesRoundTripKeepPaddingAndReservedBytes) {
  std::string bytes = Ramp(172);
  bytes[0] = 14;  // a valid name length; every other byte is arbitrary
  TGameItem item;
  ASSERT_TRUE(GameItemFromBytes(bytes, item));
  EXPECT_EQ(RecordBytes(item), bytes);

  std::string skill = Ramp(76, 3);
  // Bytes 10 and 69 are the lengths of MagicName and ClassText. The ramp would put 3 + 69 = 72 at
  // the second, which decoding cuts to 6, and the bytes would no longer compare equal.
  skill[10] = 15;
  skill[69] = 6;
  TSkillEntry entry;
  ASSERT_TRUE(SkillEntryFromBytes(skill, entry));
  EXPECT_EQ(RecordBytes(entry), skill);

  const std::string stats = Ramp(86, 9);
  TCharStats cs;
  ASSERT_TRUE(CopyRecordFromBytes(cs, stats.data(), stats.size()));
  EXPECT_EQ(RecordBytes(cs), stats);
  // The ramp starts at 9, so the first two bytes make 9 + 10 * 256 = 2569. MaxHandWeight occupies
  // bytes 84 and 85, the last of the record.
  EXPECT_EQ(cs.Level, 9 | 10 << 8);
  EXPECT_EQ(cs.MaxHandWeight, (9 + 84) | (9 + 85) << 8);
}

// An oversized length is not a failure: 200 becomes 14, 255 becomes 15 and 7 becomes 6, and
// decoding still returns true.
TEST(ItemRecord, CountedStringLengthsAreClampedToTheirFields) {
  std::string bytes(172, 'x');
  bytes[0] = static_cast<char>(200);
  TGameItem item;
  EXPECT_TRUE(GameItemFromBytes(bytes, item));
  EXPECT_EQ(item.Def.Name.Length, 14);
  EXPECT_EQ(ItemName(item), std::string(14, 'x'));

  std::string skill(76, 'y');
  skill[10] = static_cast<char>(255);
  skill[69] = 7;
  TSkillEntry entry;
  EXPECT_TRUE(SkillEntryFromBytes(skill, entry));
  EXPECT_EQ(entry.MagicName.Str(), std::string(15, 'y'));
  EXPECT_EQ(entry.ClassText.Str(), std::string(6, 'y'));

  // Even a length byte written after decoding never reads past the field.
  entry.ClassText.Length = 90;
  EXPECT_EQ(entry.ClassText.Size(), 6u);
}

TEST(ItemRecord, ShortSourceLeavesZerosAndLongSourceIsCut) {
  TGameItem item;
  // Filled with junk first, so the zeros checked below must come from the decoder clearing what a
  // short source does not cover.
  std::memset(static_cast<void*>(&item), 0xAB, sizeof item);
  // The literal is split because A is a hex digit and would otherwise be read as part of the \x
  // escape.
  EXPECT_FALSE(GameItemFromBytes(std::string("\x03" "Axe", 4), item));
  EXPECT_EQ(ItemName(item), "Axe");
  EXPECT_EQ(item.MakeIndex, 0);
  EXPECT_EQ(item.Dura, 0);
  EXPECT_TRUE(GameItemFromBytes(std::string(300, '\x01'), item));
  EXPECT_EQ(item.Def.Name.Length, 1);
}

TEST(ItemRecord, EmptyByNameLengthOnlyAndSameByNameAndId) {
  TGameItem a;
  // Every byte but the name length is junk, which shows that emptiness looks at nothing else.
  std::memset(static_cast<void*>(&a), 0x55, sizeof a);
  a.Def.Name.Length = 0;
  EXPECT_TRUE(ItemIsEmpty(a));

  TGameItem b, c;
  ZeroItem(b);
  b.Def.Name.Assign("Sword");
  b.MakeIndex = 7;
  c = b;
  c.Dura = 99;  // other fields do not matter
  EXPECT_TRUE(SameItem(b, c));
  c.MakeIndex = 8;
  EXPECT_FALSE(SameItem(b, c));
  c = b;
  c.Def.Name.Assign("sword");
  EXPECT_FALSE(SameItem(b, c));
}

TEST(ItemRecord, StackableKinds) {
  for (int kind = 0; kind < 256; ++kind) {
    const bool expected = kind == 0 || kind == 1 || kind == 3 || kind == 17 || kind == 31 ||
                          kind == 45;
    EXPECT_EQ(IsStackableKind(kind), expected) << kind;
  }
}

TEST(SkillEntry, InnerForceClassAndCode) {
  TSkillEntry e;
  std::memset(static_cast<void*>(&e), 0, sizeof e);
  e.ClassText.Assign("内功");
  e.Effect = 0x34;
  // The code takes its high byte from Reserved27[0] and its low byte from Effect: 0x01 and 0x34
  // give 0x0134.
  e.Reserved27[0] = 0x01;
  EXPECT_TRUE(IsInnerForceSkill(e));
  EXPECT_EQ(InnerForceCode(e), 0x0134);
  e.ClassText.Assign("内");
  EXPECT_FALSE(IsInnerForceSkill(e));
}
