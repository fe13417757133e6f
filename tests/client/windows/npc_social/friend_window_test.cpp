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
  // The name moved up is not selected: a second press names nobody.
  for (const TSocialText& t : win().PageTexts(0, 0)) EXPECT_NE(t.Color, 0x0000FFu) << t.Text;
  Answer({""});
  Click(*win().DDelFriend);
  ASSERT_FALSE(boxes.empty());
  EXPECT_EQ(boxes.back(), "你确认删除 [  ] 吗？");
  EXPECT_EQ(FriendList.size(), 2u);
  win().FriendSel = 5;  // left past the end: an empty name, nothing deleted
  Answer({""});
  Click(*win().DDelFriend);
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

// A release on the list picks a row only inside 0..width by 0..330 of the
// list's own space, and only a row that holds a name up to index 255: each
// edge's first and last point inside and the first one past it.
TEST_F(FriendWindowTest, AReleasePicksARowOnlyInsideTheListsEdges) {
  Open();
  const int32_t left = win().DFriendList->GLeft;
  const int32_t top = win().DFriendList->GTop;
  ASSERT_EQ(win().DFriendList->GWidth, 120);
  const struct {
    int names, page, x, y;
    int selected;  // -1: nothing picked
  } cases[] = {{25, 0, 0, 0, 0},       {25, 0, -1, 0, -1},     {25, 0, 120, 0, 0},    {25, 0, 121, 0, -1},
               {25, 0, 60, -1, -1},    {25, 0, 60, 16, 0},     {25, 0, 60, 17, 1},    {25, 0, 60, 330, 19},
               {25, 0, 60, 331, -1},   {25, 2, 60, 68, 24},    {25, 2, 60, 85, -1},   {300, 25, 60, 85, 255},
               {300, 25, 60, 102, -1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.names << " names, page " << c.page << " at " << c.x << "," << c.y);
    FriendList.clear();
    for (int i = 0; i < c.names; ++i) FriendList.push_back("友" + std::to_string(i));
    win().FriendPage = static_cast<uint8_t>(c.page);
    win().FriendSel = 200;
    win().DFriendListMouseUp(left + c.x, top + c.y);
    EXPECT_EQ(win().FriendSel, c.selected < 0 ? 200 : c.selected);
    EXPECT_EQ(win().FriendMouseX, left + c.x);
    EXPECT_EQ(win().FriendMouseY, top + c.y);
  }
}

// Each arrow stops at its end: the up arrow at page 0, the down arrow at the
// list's last page and at page 255; the master tab pages nothing.
TEST_F(FriendWindowTest, TheArrowsStopAtTheFirstTheLastAndPage255) {
  Open();
  const struct {
    int tab, names, page;
    bool down;
    int after;
  } cases[] = {{1, 10, 0, true, 0},    {1, 11, 0, true, 1},    {1, 11, 1, true, 1},     {1, 11, 0, false, 0},
               {1, 11, 1, false, 0},   {3, 21, 1, true, 2},    {3, 21, 2, true, 2},     {2, 21, 1, true, 1},
               {1, 2570, 254, true, 255}, {1, 2570, 255, true, 255}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "tab " << c.tab << ", " << c.names << " names, page " << c.page
                                    << (c.down ? ", down" : ", up"));
    std::vector<std::string> names;
    for (int i = 0; i < c.names; ++i) names.push_back("友" + std::to_string(i));
    FriendList = c.tab == 1 ? names : std::vector<std::string>{};
    BlackList = c.tab == 3 ? names : std::vector<std::string>{};
    win().FriendTab = static_cast<uint8_t>(c.tab);
    win().FriendPage = static_cast<uint8_t>(c.page);
    win().DPrevFriendDlgClick(c.down ? win().DNextFriendDlg : win().DPrevFriendDlg);
    EXPECT_EQ(win().FriendPage, c.after);
  }
}

// A full page draws its first and last name on their rows, the selected one
// in red; the page's first name is the tenth times the page.
TEST_F(FriendWindowTest, AFullPageDrawsItsFirstAndLastNameOnTheirRows) {
  for (int i = 0; i < 25; ++i) FriendList.push_back("友" + std::to_string(i));
  win().FriendPage = 1;
  win().FriendSel = 19;
  const auto texts = win().PageTexts(7, 30);
  ASSERT_EQ(texts.size(), 10u);
  EXPECT_EQ(texts[0], (TSocialText{7, 30, "友10", 0xFFFFFF}));
  EXPECT_EQ(texts[8], (TSocialText{7, 30 + 8 * 17, "友18", 0xFFFFFF}));
  EXPECT_EQ(texts[9], (TSocialText{7, 30 + 9 * 17, "友19", 0x0000FF}));
  win().FriendTab = 3;
  BlackList = {"坏人"};
  win().FriendSel = 0;
  win().FriendPage = 0;
  EXPECT_EQ(win().PageTexts(7, 30), (std::vector<TSocialText>{{7, 30, "坏人", 0x0000FF}}));
}

}  // namespace
