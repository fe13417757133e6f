/*
 * Checks the DES routines against known results, and the layout file, which is a header followed
 * by records of fixed size. Data passes through two globals, the record list and the check value:
 * WriteUicFile saves them into a temporary game folder and LoadLayoutOverlay fills them from
 * there. The round trip clears both in between, so that what it finds afterwards can only come
 * from the file. Malformed files are put together from raw structs instead, to reach states that
 * the writer is not asked to produce.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>

#include "tests/support/temp_folder.h"
#include "client/widgets/des_cipher.h"
#include "client/widgets/uic_file.h"
#include "platform/fs/fs.h"

namespace {

TEST(DesCipher, MatchesPublishedVectors) {
  struct Case {
    uint64_t key, plain, cipher;
  };
  for (Case c : {Case{0x133457799BBCDFF1, 0x0123456789ABCDEF, 0x85E813540F0AB405},
                 Case{0x0123456789ABCDEF, 0x4E6F772069732074, 0x3FA40E8A984D4815},
                 Case{0x0101010101010101, 0x95F8A5E5DD31D900, 0x8000000000000000}}) {
    std::array<uint8_t, 8> key{}, block{};
    for (int i = 0; i < 8; ++i) {
      // Most significant byte first: i = 0 shifts by 56, so 0x0123456789ABCDEF begins with 0x01.
      // The loop over the result below rebuilds the number in the same order.
      key[i] = static_cast<uint8_t>(c.key >> (56 - 8 * i));
      block[i] = static_cast<uint8_t>(c.plain >> (56 - 8 * i));
    }
    std::array<uint8_t, 8> out = DesEncryptBlock(key, block);
    uint64_t got = 0;
    for (uint8_t b : out) got = (got << 8) | b;
    EXPECT_EQ(got, c.cipher) << std::hex << c.key;
  }
}

TEST(DesCipher, HexWrapperPadsTextAndKey) {
  // "Now is t" under key 0123456789ABCDEF, as lower-case hex.
  EXPECT_EQ(DesEncryptHex("Now is t", "\x01\x23\x45\x67\x89\xAB\xCD\xEF"), "3fa40e8a984d4815");
  // Empty text gives no block at all, not a block of padding.
  EXPECT_EQ(DesEncryptHex("", "key"), "");
  // Ten bytes are padded to 16, and each byte becomes two hex digits.
  EXPECT_EQ(DesEncryptHex("Now is the", "k").size(), 32u);  // two blocks
  // A short key counts as filled up with zero bytes to eight. The explicit length keeps those
  // zeros in the string, as it keeps the final zero in the text refused below.
  EXPECT_EQ(DesEncryptHex("R8TK4", "abc"), DesEncryptHex("R8TK4", std::string("abc\0\0\0\0\0", 8)));
  EXPECT_THROW(DesEncryptHex(std::string("ab\0", 3), "k"), std::invalid_argument);
}

TEST(DesCipher, CheckValueUsesFirstEightPasswordBytes) {
  // Both passwords begin with the eight bytes "password", and the ninth is ignored. The next pair
  // differs in the eighth byte, which still counts.
  EXPECT_EQ(UicPasswordCheckValue("password1"), UicPasswordCheckValue("password2"));
  EXPECT_NE(UicPasswordCheckValue("passwor1"), UicPasswordCheckValue("passwor2"));
  EXPECT_EQ(UicPasswordCheckValue("pw").size(), 16u);
}

class UicFile : public ::testing::Test {
 protected:
  // The record list and check value are global, so they are emptied on both sides of a test to
  // keep one from seeing another's layout.
  UicFile() {
    plat::fs::SetRoot(dir.path());
    UicRecordList.Clear();
    UicCheckValue.clear();
  }
  ~UicFile() override {
    plat::fs::SetRoot({});
    UicRecordList.Clear();
    UicCheckValue.clear();
  }

  static TUicRecord Record(const std::string& key, int left) {
    TUicRecord r{};
    SetUicText(r.KeyLength, r.Key, key);
    r.GLeft = left;
    r.Visible = 1;
    return r;
  }
  void WriteRaw(const std::string& bytes) {
    std::ofstream(dir.path() / "DefInition.Uic", std::ios::binary) << bytes;
  }
  // The title has no terminator, and exactly 16 bytes are copied, so `title` must be at least that
  // long.
  static std::string Header(int count, const char* title = "7Qorvu Uic files") {
    TUicHeader h{};
    h.TitleLength = 16;
    std::memcpy(h.Title, title, 16);
    h.Count = count;
    std::memcpy(h.CheckValue, "0123456789abcdef", 16);
    return std::string(reinterpret_cast<char*>(&h), sizeof h);
  }
  static std::string Bytes(const TUicRecord& r) { return std::string(reinterpret_cast<const char*>(&r), sizeof r); }

  TempFolder dir;
};

TEST_F(UicFile, RoundTripKeepsRecordsOrderAndCheckValue) {
  TUicRecord a = Record("OK(DButton1)", 10);
  SetUicText(a.HintLength, a.Hint, "提示");
  SetUicText(a.LibraryNameLength, a.LibraryName, "Prguse");
  a.ColCount = 7;
  UicRecordList.Add("OK(DButton1)", a);
  UicRecordList.Add("(DGrid)", Record("(DGrid)", 20));
  UicCheckValue = UicPasswordCheckValue("secret");
  ASSERT_TRUE(WriteUicFile("DefInition.Uic"));
  // 44 bytes of header and 276 for each record, 596 in all. A change to the size of either struct
  // would alter the file format and fail here.
  EXPECT_EQ(plat::fs::FileSize("DefInition.Uic"), 44 + 2 * 276);

  std::string check = UicCheckValue;
  UicRecordList.Clear();
  UicCheckValue.clear();
  LoadLayoutOverlay();
  ASSERT_EQ(UicRecordList.Count(), 2);
  EXPECT_EQ(UicCheckValue, check);
  EXPECT_EQ(UicRecordList.Entries()[0].first, "OK(DButton1)");
  EXPECT_EQ(UicRecordList.Entries()[1].first, "(DGrid)");
  const TUicRecord* r = UicRecordList.Find("ok(dbutton1)");  // lookup ignores case
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(int32_t{r->GLeft}, 10);
  EXPECT_EQ(int32_t{r->ColCount}, 7);
  EXPECT_EQ(UicText(r->HintLength, r->Hint), "提示");
  EXPECT_EQ(UicText(r->LibraryNameLength, r->LibraryName), "Prguse");
}

TEST_F(UicFile, RejectedHeadersLoadNothing) {
  // In turn: a title that differs only in case, a header one byte short of 44, and a title length
  // of 15 instead of 16. The first and last carry a whole record, so only the header can be the
  // reason to refuse them.
  for (const std::string& bytes : {Header(1, "7QORVU Uic files") + Bytes(Record("A(B)", 1)), Header(1).substr(0, 43),
                                   std::string("\x0F") + Header(1).substr(1) + Bytes(Record("A(B)", 1))}) {
    WriteRaw(bytes);
    LoadLayoutOverlay();
    EXPECT_TRUE(UicRecordList.Empty());
    EXPECT_TRUE(UicCheckValue.empty());
  }
}

TEST_F(UicFile, CountIsBoundedByTheRecordsPresent) {
  // Claims 1000 records, holds two and a half.
  WriteRaw(Header(1000) + Bytes(Record("A(a)", 1)) + Bytes(Record("B(b)", 2)) + std::string(100, 'x'));
  LoadLayoutOverlay();
  EXPECT_EQ(UicRecordList.Count(), 2);
  WriteRaw(Header(-5) + Bytes(Record("A(a)", 1)));
  // Drops the two records of the first load, so the check sees only what the negative count let
  // in.
  UicRecordList.Clear();
  LoadLayoutOverlay();
  EXPECT_TRUE(UicRecordList.Empty());
}

TEST_F(UicFile, LengthBytesAreClampedToTheirFields) {
  TUicRecord r = Record(std::string(60, 'k'), 3);
  // These lengths claim more than the fields hold: 60 bytes for the key and the hint, 20 for the
  // library name. Loading must cut them to that, or later reads would run into the neighbouring
  // fields.
  r.KeyLength = 255;
  r.HintLength = 200;
  r.LibraryNameLength = 99;
  WriteRaw(Header(1) + Bytes(r));
  LoadLayoutOverlay();
  ASSERT_EQ(UicRecordList.Count(), 1);
  const auto& [key, stored] = UicRecordList.Entries()[0];
  EXPECT_EQ(key, std::string(60, 'k'));
  EXPECT_EQ(stored.KeyLength, 60);
  EXPECT_EQ(stored.HintLength, 60);
  EXPECT_EQ(stored.LibraryNameLength, 20);
}

TEST_F(UicFile, LongTextsAreCutOnCharacterBoundaries) {
  TUicRecord r{};
  // The field has room for 20 bytes, which would split the last two-byte character, so it is
  // dropped whole and 19 remain.
  SetUicText(r.LibraryNameLength, r.LibraryName, std::string(19, 'a') + "提");  // 21 bytes
  EXPECT_EQ(UicText(r.LibraryNameLength, r.LibraryName), std::string(19, 'a'));
}

}  // namespace
