/*
 * Fills the shared GuildState, opens the guild window and checks its scrolling, page texts, leader
 * prompts and outgoing requests. Page requests wait on QueryCmdTick. The notice and rank editor
 * runs inside the click that opens it, so a pump handler registered beforehand has to type into it
 * and close it. The last test calls the two text builders directly, without a window, to check
 * their byte limits.
 */
#include "client/state/client_globals.h"
#include "client/state/palette.h"
#include "client/widgets/d_win_manager.h"
#include "tests/client/windows/npc_social/social_fixture.h"

namespace {

class GuildWindowTest : public SocialTest {
 protected:
  TGuildWindow& win() { return *SocialWindows.Guild; }
  // Opening the window puts GuildTopLine back to 0, so a test that starts from another top must
  // set it after this call.
  void Show(const std::string& rank, int lines) {
    GuildState.GuildName = "龙门";
    GuildState.GuildRank = rank;
    GuildState.GuildLines.clear();
    for (int i = 0; i < lines; ++i) GuildState.GuildLines.push_back({"行" + std::to_string(i), 0});
    win().ShowGuildWindow();
    Paint();
  }
  // While the editor runs: its memo gets Lines, then OK (or the close button).
  void EditWith(std::vector<std::string> Lines, bool Ok) {
    // The click that opens the editor returns only after the editor has closed, so the answer must
    // come from the pump. Lines and Ok are captured by value because EditWith has returned by the
    // time the handler runs.
    editorPump = app.AddPumpHandler([this, Lines, Ok] {
      if (!win().DGuildEditNotice->Visible) return;
      // The memo, focus and timer are recorded before SetLines replaces the text, since the test
      // can look at them only after the editor is gone.
      editorSawLines = win().HostMemo.GetLines();
      editorFocused = FocusedControl == &win().HostMemo;
      timerOff = !dialogHost.timerOn;
      win().HostMemo.SetLines(Lines);
      if (Ok) {
        win().DGEOkClick();
      } else {
        win().DGECloseClick();
      }
    });
  }
  void TearDown() override {
    // The handler holds a pointer to this fixture, so it must be gone before the fixture is.
    if (editorPump) app.RemovePumpHandler(editorPump);
    SocialTest::TearDown();
  }
  // 0 means no handler is registered. Tests that add their own handler store its token here too,
  // so that TearDown removes it.
  plat::app::Application::Token editorPump = 0;
  std::vector<std::string> editorSawLines;
  bool editorFocused = false;
  bool timerOff = false;
};

TEST_F(GuildWindowTest, LeaderButtonsFollowTheRank) {
  for (const auto& [rank, shown] : {std::pair<std::string, bool>{"1", true}, {"2", true}, {"3", false}, {"", false}}) {
    // A top other than 0 shows that opening the window resets it.
    GuildState.GuildTopLine = 6;
    Show(rank, 3);
    EXPECT_EQ(win().DGuildDlg->GLeft, 0);
    EXPECT_EQ(win().DGuildDlg->GTop, -3);
    EXPECT_EQ(GuildState.GuildTopLine, 0);
    ASSERT_EQ(win().LeaderButtons.size(), 8u);
    for (TDButton* b : win().LeaderButtons) EXPECT_EQ(b->Visible, shown) << rank << " " << b->Name;
  }
}

TEST_F(GuildWindowTest, ScrollingAndTheRowsShown) {
  Show("3", 13);
  Click(*win().DGDDown);
  EXPECT_EQ(GuildState.GuildTopLine, 3);
  Click(*win().DGDDown);
  EXPECT_EQ(GuildState.GuildTopLine, 3);
  GuildState.GuildTopLine = 1;
  Click(*win().DGDUp);
  EXPECT_EQ(GuildState.GuildTopLine, 0);

  Show("3", 40);
  // A line of color 0 is drawn in the default 0xC0C0C0, while a line with its own color keeps it.
  GuildState.GuildLines[1].Color = 0xFFFFFF;
  const auto texts = win().PageTexts(0, 0);
  ASSERT_EQ(texts.size(), 2u + 26u);  // the header, then rows 0 to 25
  EXPECT_EQ(texts[2], (TSocialText{24, 41, "行0", 0xC0C0C0}));
  EXPECT_EQ(texts[3].Color, 0xFFFFFFu);
  EXPECT_EQ(texts.back(), (TSocialText{24, 41 + 14 * 25, "行25", 0xC0C0C0}));
  EXPECT_EQ(texts[0].Text, "行会人数:0/0");
  EXPECT_EQ(texts[1].Text, "龙门");
}

// Down moves three lines while the top plus 12 is below the line count (a
// list of exactly 12 does not move); Up moves three back and stops at 0.
TEST_F(GuildWindowTest, EachScrollPressAtBothEndsOfTheLines) {
  const struct {
    int lines, top;
    bool down;
    int after;
  } steps[] = {{12, 0, true, 0},  {13, 0, true, 3},  {15, 3, true, 3},  {16, 3, true, 6},  {16, 0, false, 0},
               {16, 1, false, 0}, {16, 2, false, 0}, {16, 3, false, 0}, {16, 4, false, 1}};
  for (const auto& s : steps) {
    Show("3", s.lines);
    // Set after Show, which would otherwise put it back to 0.
    GuildState.GuildTopLine = s.top;
    Click(s.down ? *win().DGDDown : *win().DGDUp);
    EXPECT_EQ(GuildState.GuildTopLine, s.after) << s.lines << " lines from " << s.top << (s.down ? " down" : " up");
  }
}

TEST_F(GuildWindowTest, ChatHistoryIsShownAndKeptBounded) {
  Show("3", 2);
  AppendGuildChat("你好");
  // Chat mode swaps the chat history into GuildLines, and lines appended meanwhile show up there
  // too. The second press brings back the two rows from Show.
  Click(*win().DGDChat);
  EXPECT_TRUE(GuildState.GuildChatMode);
  ASSERT_EQ(GuildState.GuildLines.size(), 1u);
  EXPECT_EQ(win().PageTexts(0, 0)[2].Color, static_cast<uint32_t>(PaletteColor(2, 8)));
  AppendGuildChat("再见");
  EXPECT_EQ(GuildState.GuildLines.size(), 2u);
  Click(*win().DGDChat);
  ASSERT_EQ(GuildState.GuildLines.size(), 2u);
  EXPECT_EQ(GuildState.GuildLines[0].Text, "行0");

  GuildState.GuildChatLines.assign(499, "x");
  AppendGuildChat("y");
  EXPECT_EQ(GuildState.GuildChatLines.size(), 500u);
  // The 501st line trims the history to 400 in one go, dropping 101 lines, and the new line stays
  // last.
  AppendGuildChat("z");
  ASSERT_EQ(GuildState.GuildChatLines.size(), 400u);
  EXPECT_EQ(GuildState.GuildChatLines.back(), "z");
}

TEST_F(GuildWindowTest, PageRequestsWaitThreeSecondsOrAReply) {
  Show("3", 0);
  // Asking for the home page must also leave chat mode.
  GuildState.GuildChatMode = true;
  Click(*win().DGDHome);
  EXPECT_FALSE(GuildState.GuildChatMode);
  Click(*win().DGDList);  // refused
  clock_.Advance(3001);
  Click(*win().DGDList);
  Click(*win().DGDHome);  // refused
  // Setting the guard to the present tick stands for the reply: Home goes through a millisecond
  // later instead of waiting out the three seconds.
  QueryCmdTick = plat::clock::GetTickCount();  // the reply
  clock_.Advance(1);
  Click(*win().DGDHome);
  EXPECT_EQ(requests.sent, (std::vector<std::string>{"home", "members", "home"}));
}

TEST_F(GuildWindowTest, LeaderPromptsSendTheirRequests) {
  Show("1", 0);
  // "\x1b" cancels a prompt. An empty text confirmed with OK still sends the alliance request,
  // while a cancelled prompt sends nothing.
  Answer({"新人", "", "叛徒", "", "\x1b", "敌盟"});
  Click(*win().LeaderButtons[0]);  // add
  Click(*win().LeaderButtons[0]);  // empty input: nothing
  Click(*win().LeaderButtons[1]);  // expel
  Click(*win().LeaderButtons[4]);  // ally: OK
  Click(*win().LeaderButtons[4]);  // ally: cancelled
  Click(*win().LeaderButtons[6]);  // war: no action
  Click(*win().LeaderButtons[5]);  // end alliance
  // Seven presses give six prompts, because the war button opens none.
  ASSERT_EQ(boxes.size(), 6u);
  EXPECT_EQ(boxes[0], "请输入想加入龙门的人物名称：");
  EXPECT_EQ(boxes[2], "请输入想要开除的人物名称：");
  EXPECT_EQ(boxes[5], "请输入您想取消结盟的行会的名字.");
  EXPECT_EQ(requests.sent,
            (std::vector<std::string>{"guildadd 新人", "expel 叛徒", "say @Alliance", "say @CancelAlliance 敌盟"}));
}

TEST_F(GuildWindowTest, NoticeEditorSendsItsLinesOnOkOnly) {
  Show("1", 0);
  GuildState.GuildNoticeLines = {"旧公告"};
  EditWith({"第一行", "", "第三行"}, true);
  Click(*win().LeaderButtons[2]);
  EXPECT_EQ(GuildState.GuildEditTitle, "[修改行会通告内容]");
  EXPECT_EQ(editorSawLines, (std::vector<std::string>{"旧公告"}));
  EXPECT_TRUE(editorFocused);
  EXPECT_TRUE(timerOff);
  EXPECT_TRUE(dialogHost.timerOn);
  EXPECT_FALSE(win().DGuildEditNotice->Visible);
  // Each line ends in "\r", and an empty notice line is sent as a single space.
  EXPECT_EQ(requests.sent, (std::vector<std::string>{"notice 第一行\r \r第三行\r"}));

  // Left in place, the first handler would also run in the next editor and press OK there.
  app.RemovePumpHandler(editorPump);
  EditWith({"不发"}, false);
  Click(*win().LeaderButtons[2]);
  EXPECT_EQ(requests.sent.size(), 1u);
  EXPECT_TRUE(dialogHost.timerOn);
  EXPECT_EQ(ModalWindow, nullptr);
}

TEST_F(GuildWindowTest, KeysTypedWhileTheEditorRunsReachItsMemo) {
  TDWinManager manager("none.uic");
  Show("1", 0);
  GuildState.GuildNoticeLines = {"x"};
  editorPump = app.AddPumpHandler([&] {
    if (!win().DGuildEditNotice->Visible) return;
    // Key code 35 is End: it moves the caret behind the x, so the typed text is appended.
    uint16_t end = 35;
    manager.KeyDown(end, 0);
    // A Chinese character arrives as two KeyPress calls, one for each byte, and the memo must join
    // them.
    for (char c : std::string("新\r")) manager.KeyPress(c);
    win().DGEOkClick();
  });
  Click(*win().LeaderButtons[2]);
  // The typed "\r" opens a second, empty line, which goes out as a space like any empty notice
  // line.
  EXPECT_EQ(requests.sent, (std::vector<std::string>{"notice x新\r \r"}));
}

TEST_F(GuildWindowTest, ClicksInTheEditorPlaceTheMemosCaretAndKeepItsFocus) {
  TDWinManager manager("none.uic");
  Show("1", 0);
  GuildState.GuildNoticeLines = {"x", "y"};
  editorPump = app.AddPumpHandler([&] {
    if (!win().DGuildEditNotice->Visible) return;
    const TDWindow& e = *win().DGuildEditNotice;
    auto click = [&](int X, int Y) {
      manager.MouseDown(plat::app::mbLeft, plat::app::ssLeft, e.GLeft + X, e.GTop + Y);
      manager.MouseUp(plat::app::mbLeft, 0, e.GLeft + X, e.GTop + Y);
    };
    // A click beyond the end of the row puts the caret behind its last character, so 新 lands after
    // the x and not on the second row.
    click(300, 40);  // the first row, right of its text
    // This click misses the memo, yet the keys that follow must still reach it.
    click(5, 310);   // the window beside the memo
    for (char c : std::string("新")) manager.KeyPress(c);
    win().DGEOkClick();
  });
  Click(*win().LeaderButtons[2]);
  EXPECT_EQ(requests.sent, (std::vector<std::string>{"notice x新\ry\r"}));
}

TEST_F(GuildWindowTest, RankEditorNeedsAMemberListAndLongTextsAreCutWhole) {
  Show("1", 0);
  Answer({""});
  Click(*win().LeaderButtons[3]);
  EXPECT_EQ(boxes, (std::vector<std::string>{"请先打开成员列表。"}));
  EXPECT_FALSE(win().DGuildEditNotice->Visible);

  // Once rank lines are loaded the same button opens the editor instead of the message.
  GuildState.GuildRankLines = {"#1 <会长>", "甲"};
  EditWith({"#1 <会长>", "", "甲"}, true);
  Click(*win().LeaderButtons[3]);
  // Unlike in the notice, an empty rank line stays empty, giving two "\r" in a row.
  EXPECT_EQ(requests.sent, (std::vector<std::string>{"ranks #1 <会长>\r\r甲\r"}));

  // The limit falls inside a character: it goes whole.
  bool cut = false;
  std::string chinese;
  for (int i = 0; i < 2600; ++i) chinese += "中";
  // The leading "a" shifts the two-byte characters to odd offsets, so byte 4000 is the first half
  // of one. That character is dropped whole: 1 + 2 * 1999 = 3999.
  const std::string notice = GuildNoticeText({"a" + chinese.substr(0, 4000)}, cut);
  EXPECT_TRUE(cut);
  EXPECT_EQ(notice.size(), 3999u);
  GuildNoticeText({std::string(3999, 'x')}, cut);
  EXPECT_FALSE(cut);
  // The same shift at the limit of 5000 leaves 1 + 2 * 2499 = 4999 bytes, and the text still ends
  // in a complete character.
  const std::string ranks = GuildRanksText({"a" + chinese}, cut);
  EXPECT_TRUE(cut);
  EXPECT_EQ(ranks.size(), 4999u);
  EXPECT_EQ(ranks.substr(ranks.size() - 2), "中");
}

// The notice and the rank texts are cut only past their limits (4000 and
// 5000 bytes with the line ends): the text exactly at the limit stays whole.
TEST(GuildTextTest, NoticeAndRankTextsAreCutOnlyPastTheirLimits) {
  // A notice line of 3999 bytes and its "\r" make exactly 4000 and fit; one of 4000 makes 4001 and
  // loses a byte.
  const struct {
    bool ranks;
    std::size_t line;  // one line of this many bytes, plus its "\r"
    bool cut;
    std::size_t size;
  } cases[] = {{false, 3998, false, 3999}, {false, 3999, false, 4000}, {false, 4000, true, 4000},
               {true, 4998, false, 4999},  {true, 4999, false, 5000},  {true, 5000, true, 5000}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.ranks ? "ranks " : "notice ") + std::to_string(c.line));
    // Starts as the opposite of the expected value, so the builder has to write the flag in both
    // outcomes.
    bool cut = !c.cut;
    const std::vector<std::string> lines{std::string(c.line, 'x')};
    const std::string text = c.ranks ? GuildRanksText(lines, cut) : GuildNoticeText(lines, cut);
    EXPECT_EQ(cut, c.cut);
    EXPECT_EQ(text.size(), c.size);
  }
}

}  // namespace
