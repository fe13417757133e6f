#include "client/state/library_table.h"
#include "client/widgets/d_edit.h"
#include "tests/client/windows/npc_social/social_fixture.h"

namespace {

class FriendWindowTest : public SocialTest {
 protected:
  TFriendWindow& win() { return *SocialWindows.Friend; }
  void Open() {
    win().ToggleFriendWindow();
    Paint();
  }
  // A release on the list at a point of the window's space.
  void ReleaseOnList(int x, int y) {
    const TDWindow& w = *win().DFriendDlg;
    form->DBackground.MouseDown(plat::app::mbLeft, plat::app::ssLeft, w.GLeft + x, w.GTop + y);
    form->DBackground.MouseUp(plat::app::mbLeft, 0, w.GLeft + x, w.GTop + y);
  }
};

TEST_F(FriendWindowTest, PagesOfTenAndAddingJumpsToTheLastPage) {
  Open();
  for (int i = 0; i < 10; ++i) FriendList.push_back("友" + std::to_string(i));
  Click(*win().DNextFriendDlg);  // one page: the down arrow does nothing
  EXPECT_EQ(win().FriendPage, 0);
  Answer({"新朋友"});
  Click(*win().DAddFriend);
  EXPECT_EQ(boxes, (std::vector<std::string>{"添加新的好友"}));
  EXPECT_EQ(FriendList.back(), "新朋友");
  EXPECT_EQ(win().FriendPage, 1);
  const auto texts = win().PageTexts(0, 0);
  ASSERT_EQ(texts.size(), 1u);  // the second page shows one name
  EXPECT_EQ(texts[0], (TSocialText{0, 0, "新朋友", 0xFFFFFF}));
  Click(*win().DPrevFriendDlg);
  EXPECT_EQ(win().FriendPage, 0);
  Click(*win().DNextFriendDlg);
  EXPECT_EQ(win().FriendPage, 1);
}

TEST_F(FriendWindowTest, NamesOfFifteenBytesOrMoreAreRefused) {
  Open();
  Click(*win().DHeiMingDan);
  Answer({"一二三四五六七", "一二三四五六七a", ""});
  Click(*win().DAddFriend);
  Click(*win().DAddFriend);
  Click(*win().DAddFriend);
  EXPECT_EQ(boxes, (std::vector<std::string>{"添加新的黑名单", "添加新的黑名单", "人物名必须小于15位", "添加新的黑名单"}));
  EXPECT_EQ(BlackList, (std::vector<std::string>{"一二三四五六七"}));
  EXPECT_TRUE(FriendList.empty());
}

TEST_F(FriendWindowTest, SelectWhisperAndDelete) {
  Open();
  FriendList = {"甲", "乙", "丙"};
  ReleaseOnList(38 + 5, 50 + 17 + 3);
  EXPECT_EQ(win().FriendSel, 1);
  EXPECT_EQ(win().PageTexts(0, 0)[1].Color, 0x0000FFu);
  ReleaseOnList(38 + 5, 50 + 17 * 5);  // below the last name: nothing
  EXPECT_EQ(win().FriendSel, 1);
  FocusedControl = nullptr;
  win().DFriendListDblClick();
  auto* say = dynamic_cast<TDEdit*>(form->FindControl("DEditsay"));
  ASSERT_NE(say, nullptr);
  EXPECT_EQ(say->GetText(), "/乙 ");
  EXPECT_EQ(FocusedControl, say);

  Answer({"\x1b", ""});
  Click(*win().DDelFriend);  // cancelled
  Click(*win().DDelFriend);
  EXPECT_EQ(boxes, (std::vector<std::string>{"你确认删除 [ 乙 ] 吗？", "你确认删除 [ 乙 ] 吗？"}));
  EXPECT_EQ(FriendList, (std::vector<std::string>{"甲", "丙"}));
  win().FriendSel = 5;  // left past the end: an empty name, nothing deleted
  Answer({""});
  Click(*win().DDelFriend);
  ASSERT_FALSE(boxes.empty());
  EXPECT_EQ(boxes.back(), "你确认删除 [  ] 吗？");
  EXPECT_EQ(FriendList.size(), 2u);
}

TEST_F(FriendWindowTest, ListsAreKeptOnDiskPerCharacterAndAFriendIsWhisperedTo) {
  Open();
  Answer({"小明", "小红"});
  Click(*win().DAddFriend);
  Click(*win().DAddFriend);
  Click(*win().DHeiMingDan);
  Answer({"坏人"});
  Click(*win().DAddFriend);
  SaveFriendList("演示服务器", "勇士");
  SaveHeiMingDanList("演示服务器", "勇士");
  ClearFriendLists();
  LoadFriendList("演示服务器", "小法师");
  LoadHeiMingDanList("演示服务器", "小法师");
  EXPECT_TRUE(FriendList.empty());
  EXPECT_TRUE(BlackList.empty());
  LoadFriendList("演示服务器", "勇士");
  LoadHeiMingDanList("演示服务器", "勇士");
  EXPECT_EQ(FriendList, (std::vector<std::string>{"小明", "小红"}));
  EXPECT_EQ(BlackList, (std::vector<std::string>{"坏人"}));

  Click(*win().DFriendDlgFrd);
  ReleaseOnList(38 + 5, 50 + 3);
  FocusedControl = nullptr;
  win().DFriendListDblClick();
  auto* say = dynamic_cast<TDEdit*>(form->FindControl("DEditsay"));
  ASSERT_NE(say, nullptr);
  EXPECT_TRUE(say->Visible);
  EXPECT_EQ(say->GetText(), "/小明 ");
  EXPECT_EQ(FocusedControl, say);
}

TEST_F(FriendWindowTest, TheMasterTabShowsOnlyItsPicture) {
  Open();
  FriendList = {"甲"};
  Click(*win().DFriendDlgMasterOrder);
  for (TDButton* b : {win().DFriendList, win().DAddFriend, win().DDelFriend, win().DPrevFriendDlg, win().DNextFriendDlg})
    EXPECT_FALSE(b->Visible) << b->Name;
  EXPECT_TRUE(win().PageTexts(0, 0).empty());
  Quads();
  Paint();
  const TDWindow& w = *win().DFriendDlg;
  const auto picture = QuadsOf(Quads(), LibraryId::Prguse3_16, 478);
  ASSERT_EQ(picture.size(), 1u);
  EXPECT_EQ(picture[0].x, w.GLeft + 23);
  EXPECT_EQ(picture[0].y, w.GTop + 38);
}

}  // namespace
