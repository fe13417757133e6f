/*
 * Checks that a player's own arrangement of the bag survives leaving and coming back, through a
 * cache file named after two strings. The usual path is to arrange BagItems and save, refill the
 * global bag in another order, apply the cache and see which order won. The file decides only the
 * order; the records stay those the bag held. BagCacheLoaded ties the calls together: a leave
 * writes only while it is set, and applying sets it.
 */
#include "client/state/bag_cache.h"

#include "client/state/bag_operations.h"
#include "client/state/record_bytes.h"
#include "tests/client/state/game_folder_fixture.h"
#include "tests/client/state/state_fixture.h"

namespace {

class BagCacheTest : public GameFolderTest {
 protected:
  void SetUp() override {
    GameFolderTest::SetUp();
    ResetClientState();
    BagCacheLoaded = false;
    ASSERT_TRUE(plat::fs::ForceDirectories("Config"));
  }
  void TearDown() override {
    ResetClientState();
    GameFolderTest::TearDown();
  }
  static std::string Path() { return BagCachePath("一区", "战神").value(); }
  // The player's arrangement: A in slot 20, B on the belt, C in slot 7.
  static void ArrangeAndLeave() {
    BagItems[20] = MakeItem("A", 1);
    BagItems[2] = MakeItem("B", 2, 1, 3);
    BagItems[7] = MakeItem("C", 3);
    BagCacheLoaded = true;
    SaveBagCacheOnLeave("一区", "战神");
  }
  // The server sends the same items in its own order.
  static void ServerSends(uint16_t duraOfA = 1000) {
    // The old slots must go first, or A would still sit in slot 20 as well. The default count of
    // 1000 is what MakeItem gives A in ArrangeAndLeave, so only another value makes the bags
    // differ.
    ClearBag();
    BagItems[6] = MakeItem("C", 3);
    BagItems[7] = MakeItem("A", 1, 5, duraOfA);
    BagItems[0] = MakeItem("B", 2, 1, 3);
    BagItems[7].Value = 99;  // a field the cache does not compare
  }
};

TEST_F(BagCacheTest, PathStaysInsideConfig) {
  EXPECT_EQ(Path(), "Config\\7Q一区.战神.itm");
  EXPECT_FALSE(BagCachePath("a/..", "b").has_value());
  EXPECT_FALSE(BagCachePath("..\\..", "x").has_value());
  EXPECT_FALSE(BagCachePath("s", "").has_value());  // "7Qs..itm"
}

TEST_F(BagCacheTest, LeavingWritesTheWholeBagOnceLoaded) {
  SaveBagCacheOnLeave("一区", "战神");
  EXPECT_FALSE(plat::fs::FileExists(Path()));  // not loaded: nothing written
  ArrangeAndLeave();
  EXPECT_FALSE(BagCacheLoaded);
  const std::string data = Get(Path());
  ASSERT_EQ(data.size(), kBagCacheSize);
  EXPECT_EQ(data.substr(20 * sizeof(TGameItem), sizeof(TGameItem)), RecordBytes(BagItems[20]));
}

TEST_F(BagCacheTest, TheCachedOrderComesBackWithTheServersRecords) {
  ArrangeAndLeave();
  ServerSends();
  ApplyBagCache("一区", "战神");
  EXPECT_TRUE(BagCacheLoaded);
  EXPECT_EQ(ItemName(BagItems[20]), "A");
  EXPECT_EQ(BagItems[20].Value, 99u);
  EXPECT_EQ(ItemName(BagItems[2]), "B");
  EXPECT_EQ(ItemName(BagItems[7]), "C");
  EXPECT_TRUE(ItemIsEmpty(BagItems[0]));
  EXPECT_TRUE(ItemIsEmpty(BagItems[6]));
}

TEST_F(BagCacheTest, AChangedCountOrAnExtraItemKeepsTheServersOrder) {
  ArrangeAndLeave();
  // One count of 999 against the cached 1000 rejects the whole arrangement, so A stays in slot 7
  // instead of moving to 20.
  ServerSends(999);
  ApplyBagCache("一区", "战神");
  EXPECT_EQ(ItemName(BagItems[7]), "A");
  EXPECT_TRUE(BagCacheLoaded);

  ServerSends();
  BagItems[30] = MakeItem("D", 4);
  ApplyBagCache("一区", "战神");
  EXPECT_EQ(ItemName(BagItems[7]), "A");
  EXPECT_EQ(ItemName(BagItems[30]), "D");
}

TEST_F(BagCacheTest, AShortFileReadsAsEmptySlots) {
  TGameItem a = MakeItem("A", 1);
  TGameItem b = MakeItem("B", 2);
  // Six empty records, A for slot 6, B for slot 7 and two stray bytes of a ninth record, which do
  // not count as an item.
  Put(Path(), std::string(6 * sizeof(TGameItem), '\0') + RecordBytes(a) + RecordBytes(b) + std::string("\0\5", 2));
  BagItems[10] = b;
  BagItems[11] = a;
  ApplyBagCache("一区", "战神");
  EXPECT_EQ(ItemName(BagItems[6]), "A");
  EXPECT_EQ(ItemName(BagItems[7]), "B");
  EXPECT_TRUE(ItemIsEmpty(BagItems[10]));

  BagItems[12] = MakeItem("E", 5);  // not in the short cache
  ApplyBagCache("一区", "战神");
  EXPECT_EQ(ItemName(BagItems[12]), "E");
}

TEST_F(BagCacheTest, AMissingCacheChangesNothing) {
  ServerSends();
  // No file bears this name. The flag is still set, so the next leave can write a first cache.
  ApplyBagCache("二区", "战神");
  EXPECT_EQ(ItemName(BagItems[7]), "A");
  EXPECT_TRUE(BagCacheLoaded);
}

}  // namespace
