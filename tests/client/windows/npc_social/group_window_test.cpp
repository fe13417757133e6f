/*
 * Clicks the group window's buttons with scripted name prompts and compares the requests that
 * result. Create and the allow switch are both held by GroupCmdTick: sending a create request sets
 * it five seconds ahead, and a press acts once the clock has passed it. Tests therefore advance
 * the clock or write the tick before the next press. Member texts and drawn quads are checked
 * separately from the requests.
 */
#include "client/state/client_globals.h"
#include "client/state/library_table.h"
#include "client/state/world_values.h"
#include "tests/client/windows/npc_social/social_fixture.h"

namespace {

class GroupWindowTest : public SocialTest {
 protected:
  TGroupWindow& win() { return *SocialWindows.Group; }
  void Open() {
    win().ToggleGroupWindow();
    Paint();
  }
};

TEST_F(GroupWindowTest, CreateAsksForATrimmedNameAndBlocksTheNextRequestUntilAReply) {
  Open();
  // Each prompt uses up one answer and a refused press uses none, so 李四 is still waiting for the
  // last press.
  Answer({"   ", "  张三 ", "李四"});
  Click(*win().DGrpCreate);  // blanks: nothing sent, no block
  Click(*win().DGrpCreate);
  EXPECT_EQ(boxes, (std::vector<std::string>{"输入想加入编组人物名称.", "输入想加入编组人物名称."}));
  EXPECT_EQ(requests.sent, (std::vector<std::string>{"create 张三"}));
  EXPECT_EQ(GroupCmdTick, plat::clock::GetTickCount() + 5000);

  Click(*win().DGrpCreate);  // within 5 s: refused without a prompt
  EXPECT_EQ(boxes.size(), 2u);
  GroupCmdTick = plat::clock::GetTickCount();  // a group reply lifts the block
  // The tick the guard ends at still blocks, so the clock must go one millisecond past it.
  clock_.Advance(1);
  Click(*win().DGrpCreate);
  ASSERT_FALSE(requests.sent.empty());
  EXPECT_EQ(requests.sent.back(), "create 李四");
}

TEST_F(GroupWindowTest, AddAndRemoveNeedMembersAndCreateNeedsNone) {
  Open();
  Answer({"王五", "赵六", "x"});
  Click(*win().DGrpAddMem);
  Click(*win().DGrpDelMem);
  EXPECT_TRUE(boxes.empty());
  // With a member present Create shows no prompt, which leaves 王五 as the answer for Add.
  GroupMembers = {"我"};
  Click(*win().DGrpCreate);
  EXPECT_TRUE(boxes.empty());
  Click(*win().DGrpAddMem);
  clock_.Advance(5001);
  Click(*win().DGrpDelMem);
  EXPECT_EQ(boxes, (std::vector<std::string>{"输入想加入编组人物名称.", "输入想退出编组人物名称."}));
  EXPECT_EQ(requests.sent, (std::vector<std::string>{"add 王五", "remove 赵六"}));
}

TEST_F(GroupWindowTest, TwoAllowClicksWithinFiveSecondsFlipOnce) {
  Open();
  AllowGroup = false;
  GroupButtonLit = true;  // toggled on its own, not copied
  Click(*win().DGrpAllowGroup);
  clock_.Advance(4000);
  Click(*win().DGrpAllowGroup);
  EXPECT_EQ(requests.sent, (std::vector<std::string>{"allow 1"}));
  EXPECT_TRUE(AllowGroup);
  EXPECT_FALSE(GroupButtonLit);
  // 4000 + 1001 is 5001 ms after the first press, the first tick past its guard.
  clock_.Advance(1001);
  Click(*win().DGrpAllowGroup);
  ASSERT_FALSE(requests.sent.empty());
  EXPECT_EQ(requests.sent.back(), "allow 0");
}

TEST_F(GroupWindowTest, TheGuardHoldsFiveSecondsAtAnyTickAndAcrossTheWrap) {
  Open();
  struct Case {
    uint32_t now, guard;
    // The guard 0xFFFFFF00 + 5000 wraps to 0x1288, so 0x1000 is still before it and 0x1300 is past
    // it. With a guard of 0, a signed difference would turn negative from 0x80000000 on and refuse
    // the press, yet these rows must act.
    bool acts;
  } cases[] = {
      {0x80000064u, 0, true},                     // never set, after 24.8 days of one run
      {0xF0000000u, 0, true},                     // never set, later still
      {0x00001000u, 0xFFFFFF00u + 5000, false},   // set just before the wrap, 4 s ago
      {0x00001300u, 0xFFFFFF00u + 5000, true},    // and 5 s ago
      {100000, 100000, false},                    // the tick the guard ends at
      {100001, 100000, true},
  };
  for (const Case& c : cases) {
    clock_.Set(c.now);
    GroupCmdTick = c.guard;
    requests.sent.clear();
    Click(*win().DGrpAllowGroup);
    EXPECT_EQ(requests.sent.size(), c.acts ? 1u : 0u) << std::hex << c.now << " " << c.guard;
  }
}

TEST_F(GroupWindowTest, MembersTheLeaderAloneThenTwoColumns) {
  GroupMembers = {"甲", "乙", "丙", "丁"};
  const auto texts = TGroupWindow::MemberTexts(100, 50);
  // The first member stands alone 80 below the top. Member i after that sits at 96 + 16 * ((i - 1)
  // / 2), in the left column for odd i and 100 further right for even i.
  const std::vector<TSocialText> want = {{128, 130, "甲", 0xC0C0C0},
                                     {128, 146, "乙", 0xC0C0C0},
                                     {228, 146, "丙", 0xC0C0C0},
                                     {128, 162, "丁", 0xC0C0C0}};
  EXPECT_EQ(texts, want);
  // A list longer than the window allows is cut to the maximum, not drawn past it.
  GroupMembers.assign(500, "x");
  EXPECT_EQ(TGroupWindow::MemberTexts(0, 0).size(), kMaxGroupMembers);
}

TEST_F(GroupWindowTest, FaceAndAllowMarkAreDrawnAtTheWindow) {
  AllowGroup = true;
  Open();
  const TDWindow& w = *win().DGroupDlg;
  EXPECT_EQ(w.GLeft, 800 / 2 - 138);
  // Discards the quads Open has already painted, so the counts below belong to a single paint.
  Quads();
  Paint();
  const auto quads = Quads();
  const auto face = QuadsOf(quads, LibraryId::Prguse_16, 120);
  ASSERT_EQ(face.size(), 1u);
  EXPECT_EQ(face[0].x, w.GLeft);
  EXPECT_EQ(face[0].y, w.GTop);
  const auto mark = QuadsOf(quads, LibraryId::Prguse_16, 122);
  ASSERT_EQ(mark.size(), 1u);
  EXPECT_EQ(mark[0].x, w.GLeft + 20);
  AllowGroup = false;
  Quads();
  Paint();
  EXPECT_TRUE(QuadsOf(Quads(), LibraryId::Prguse_16, 122).empty());
}

// No member, no name; the leader alone is shown in his own place.
TEST_F(GroupWindowTest, TheLeaderAloneIsShown) {
  GroupMembers.clear();
  EXPECT_TRUE(TGroupWindow::MemberTexts(100, 50).empty());
  GroupMembers = {"甲"};
  EXPECT_EQ(TGroupWindow::MemberTexts(100, 50), (std::vector<TSocialText>{{128, 130, "甲", 0xC0C0C0}}));
}

}  // namespace
