/*
 * Tests the friend list and the black list, which are kept as text files with one name per line in
 * a folder for each server and character. Loading fills a global list and remembers whose it is;
 * saving writes only for that same character. Clearing forgets the owner, so the lists are cleared
 * before and after each test.
 */
#include "client/state/friend_lists.h"

#include "tests/client/state/game_folder_fixture.h"

namespace {

class FriendListsTest : public GameFolderTest {
 protected:
  void SetUp() override {
    GameFolderTest::SetUp();
    ClearFriendLists();
  }
  void TearDown() override {
    ClearFriendLists();
    GameFolderTest::TearDown();
  }
  static constexpr const char* kFriends = "Config\\Zy一区_战神\\Friend.txt";
  static constexpr const char* kBlacks = "Config\\Zy一区_战神\\HeiMingDan.txt";
};

TEST_F(FriendListsTest, LoadTrimsLinesAndKeepsBlankOnes) {
  Put(kFriends, "  小明 \r\n\r\nBob\r\n");
  LoadFriendList("一区", "战神");
  LoadHeiMingDanList("一区", "战神");
  EXPECT_EQ(FriendList, (std::vector<std::string>{"小明", "", "Bob"}));
  EXPECT_TRUE(BlackList.empty());
}

TEST_F(FriendListsTest, SaveAndLoadRoundTrip) {
  LoadFriendList("一区", "战神");  // makes the folders
  EXPECT_TRUE(plat::fs::DirectoryExists("Config\\Zy一区_战神"));
  FriendList = {"甲", "Bob"};
  BlackList = {"坏人"};
  SaveFriendList("一区", "战神");
  SaveHeiMingDanList("一区", "战神");
  // Emptying the globals first makes sure that the names checked below came from the files.
  ClearFriendLists();
  LoadFriendList("一区", "战神");
  LoadHeiMingDanList("一区", "战神");
  EXPECT_EQ(FriendList, (std::vector<std::string>{"甲", "Bob"}));
  EXPECT_EQ(BlackList, std::vector<std::string>{"坏人"});
}

TEST_F(FriendListsTest, RemovingTheLastNameSticks) {
  Put(kFriends, "甲\r\n");
  Put(kBlacks, "乙\r\n");
  LoadFriendList("一区", "战神");
  LoadHeiMingDanList("一区", "战神");
  // An empty list that was loaded and then emptied is a real change, so the save must write an
  // empty file.
  FriendList.clear();
  BlackList.clear();
  SaveFriendList("一区", "战神");
  SaveHeiMingDanList("一区", "战神");
  EXPECT_EQ(Get(kFriends), "");
  EXPECT_EQ(Get(kBlacks), "");
}

TEST_F(FriendListsTest, EmptyListsAfterLeavingNeverWipeAFile) {
  Put(kFriends, "甲\r\n");
  LoadFriendList("一区", "战神");
  ClearFriendLists();  // the player left the game world
  // The clear also dropped the record of the load, so this save is refused and the file keeps its
  // name.
  SaveFriendList("一区", "战神");
  EXPECT_EQ(Get(kFriends), "甲\r\n");
  LoadFriendList("二区", "战神");  // another character's load does not count
  SaveFriendList("一区", "战神");
  EXPECT_EQ(Get(kFriends), "甲\r\n");
}

TEST_F(FriendListsTest, UnsafeOrMissingNamesTouchNothing) {
  FriendList = {"x"};
  // Parent folders, both kinds of slash and a colon are refused before a path is made, and the
  // list in memory stays as it was.
  for (const char* server : {"..", "a\\..\\..", "a/b", "c:"}) {
    LoadFriendList(server, "战神");
    SaveFriendList(server, "战神");
  }
  SaveFriendList("一区", "");
  EXPECT_FALSE(plat::fs::DirectoryExists("Config"));
  EXPECT_EQ(FriendList, std::vector<std::string>{"x"});
}

TEST_F(FriendListsTest, BlackListIgnoresLatinCase) {
  BlackList = {"BadGuy", "坏人"};
  EXPECT_TRUE(IsBlackListed("badguy"));
  EXPECT_TRUE(IsBlackListed("坏人"));
  EXPECT_FALSE(IsBlackListed("BadGuy2"));
  EXPECT_FALSE(IsBlackListed(""));
}

}  // namespace
