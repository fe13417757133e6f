/*
 * Drives the quest log and the guide window without a server: a test puts markup into one of four
 * text panes, runs the loader an answer would run, paints, and then clicks or moves the mouse.
 * Panes 0 and 1 hold the log's list and detail, 2 and 3 the guide's entries and its right-hand
 * text. Painting is what yields the clickable links, so a window must be visible and painted
 * before its links are read or hit. Results are read from pane state, from recorded quads and
 * hints, and from the request strings in services.sent.
 */
#include "client/state/library_table.h"
#include "client/state/state_helpers.h"
#include "client/windows/bar_state.h"
#include "client/windows/frm_dlg_bar_windows.h"
#include "client/windows/npc_social/social_widgets.h"
#include "tests/client/windows/npc_social/npc_game_fixture.h"

namespace {

using Sent = std::vector<std::string>;

class QuestWindowTest : public NpcGameTest {
 protected:
  // Stands in for a list answer: the raw markup must be in the pane before the loader runs,
  // because the loader takes no argument and works on the stored text.
  void SetList(const std::string& Text) {
    quest().List[0].Text = Text;
    quest().LoadQuestList();
  }
  // The text goes into pane 1, but the loader also fills pane 3 when the guide was the last to
  // ask, so the outcome depends on who sent the previous request.
  void SetDetail(const std::string& Text) {
    quest().List[1].Text = Text;
    quest().LoadQuestDetail();
  }
  void SetGuide(const std::string& Text) {
    quest().List[2].Text = Text;
    quest().LoadGuideText();
  }
  // Link coordinates are relative to the window, while the mouse handlers take screen points. X
  // and Y add the window's current position, so they stay right if it moves.
  TDWindow& log() { return *quest().DBrwuwj; }
  // Screen point of a window point of the quest log.
  int X(int x) { return log().GLeft + x; }
  int Y(int y) { return log().GTop + y; }
};

TEST_F(QuestWindowTest, TheLogSitsAtTheRightEdge) {
  // The left edge is 465, and 465 + 332 = 797, which leaves three pixels free at the right of an
  // 800 pixel wide screen.
  EXPECT_EQ(log().GLeft, 800 - 335);
  EXPECT_EQ(log().GTop, 2);
  EXPECT_EQ(log().GWidth, 332);
  EXPECT_EQ(log().GHeight, 390);
}

TEST_F(QuestWindowTest, EmptyLinesAreNeitherCountedNorShown) {
  struct Case {
    std::string text;
    // A backslash separates lines, and each is doubled here by C++ escaping. The first text thus
    // has two separators in a row, whose empty middle part must vanish; the second has one at each
    // end.
    std::vector<std::string> lines;
  } cases[] = {{"a\\\\b", {"a", "b"}}, {"\\a\\", {"a"}}, {"", {}}, {"a\\b\\c", {"a", "b", "c"}}};
  for (const Case& c : cases) EXPECT_EQ(QuestMarkupLines(c.text), c.lines) << c.text;
  SetList("<一/@a>\\\\<二/@b>");
  EXPECT_EQ(quest().List[0].Lines, 2);
  // Links stays unusable until a visible log has been painted, whereas Lines is already set by the
  // loader.
  log().SetVisible(true);
  Paint();
  ASSERT_EQ(quest().List[0].Links.size(), 2u);
  EXPECT_EQ(quest().List[0].Links[1].Top, 67 + 16);  // consecutive rows
}

TEST_F(QuestWindowTest, ListsScrollToTheirLastLineAndShortGuidesDoNot) {
  SetList("a\\b\\c");
  // Three lines in a view of one row allow a largest Top of 3 - 1 = 2, so the last two of the four
  // presses must change nothing.
  for (int i = 0; i < 4; ++i) quest().ArrowClick(0, 1);
  EXPECT_EQ(quest().List[0].Top, 2);
  EXPECT_GE(quest().DBrwuajT1->GTop, 79);
  EXPECT_LE(quest().DBrwuajT1->GTop, 145);
  quest().ArrowClick(0, -1);
  EXPECT_EQ(quest().List[0].Top, 1);

  SetGuide("<1/a>\\<2/b>\\<3/c>\\<4/d>\\<5/e>\\<6/f>");
  quest().ArrowClick(2, 1);
  EXPECT_EQ(quest().List[2].Top, 0);
  EXPECT_EQ(quest().DTaskframePull->GTop, 69);
  // Seven lines in a view of six leave one step, 7 - 6 = 1, and that single step takes the thumb
  // the whole way from 69 to 321.
  SetGuide("<1/a>\\<2/b>\\<3/c>\\<4/d>\\<5/e>\\<6/f>\\<7/g>");
  quest().ArrowClick(2, 1);
  EXPECT_EQ(quest().List[2].Top, 1);
  EXPECT_EQ(quest().DTaskframePull->GTop, 321);
}

// A thumb drags only while its pane holds more lines than it shows: the
// list's one row and the guide's six, exactly full and one line more.
TEST_F(QuestWindowTest, AThumbDragsOnlyWhenThePaneHoldsMoreLinesThanItShows) {
  const struct {
    int pane;
    std::string text;
    bool drags;
  } cases[] = {{0, "a", false},
               {0, "a\\b", true},
               {2, "<1/a>\\<2/b>\\<3/c>\\<4/d>\\<5/e>\\<6/f>", false},
               {2, "<1/a>\\<2/b>\\<3/c>\\<4/d>\\<5/e>\\<6/f>\\<7/g>", true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    if (c.pane == 0) {
      SetList(c.text);
    } else {
      SetGuide(c.text);
    }
    TDButton* thumb = c.pane == 0 ? quest().DBrwuajT1 : quest().DTaskframePull;
    const int top = c.pane == 0 ? 79 : 69, bottom = c.pane == 0 ? 145 : 321;
    thumb->GTop = top;
    // The drag covers 600 - 100 = 500 pixels, more than either track (145 - 79 = 66 and 321 - 69 =
    // 252), so a thumb that moves at all must be stopped at its bottom.
    quest().ThumbMouseDown(c.pane, plat::app::mbLeft, 100);
    quest().ThumbMouseMove(c.pane, 600);  // past the bottom
    EXPECT_EQ(thumb->GTop, c.drags ? bottom : top);
    EXPECT_EQ(quest().List[c.pane].Top, c.drags ? 1 : 0);
    // Ends the drag so that the next case does not start with a thumb still held.
    quest().ThumbMouseUp();
  }
}

TEST_F(QuestWindowTest, ColourNumbersMakeTextThatIsNotALink) {
  struct Case {
    std::string command;
    // Only a nonzero number after the equals sign turns the tag into coloured text. Zero counts as
    // no colour, and "=x" holds no number, so both remain links.
    bool link;
  } cases[] = {{"@go", true}, {"@go=5", false}, {"@go=0", true}, {"=x", true}};
  for (const Case& c : cases) {
    SetDetail("<任务/" + c.command + ">");
    log().SetVisible(true);
    Paint();
    EXPECT_EQ(quest().List[1].Links.size(), c.link ? 1u : 0u) << c.command;
  }
}

TEST_F(QuestWindowTest, PictureTagsShowTheirPressedAndHoverPictures) {
  // After the library name come the normal, pressed and hover picture numbers, in that order: 100
  // at rest, 101 while pressed, 102 under the mouse.
  SetList("<{Prguse_16,100,101,102}/@pic>");
  log().SetVisible(true);
  Paint();
  ASSERT_EQ(quest().List[0].Links.size(), 1u);
  // Copied rather than referenced, so the point stays usable whatever the later paints and SetList
  // do to the Links vector.
  const TClickPoint link = quest().List[0].Links[0];
  EXPECT_EQ(link.Right - link.Left, 20);  // the picture's width
  // Discards the quads of the earlier paint; otherwise they would be counted together with those
  // of the first shown() call.
  Quads();
  auto shown = [&](int index) {
    Paint();
    return QuadsOf(Quads(), LibraryId::Prguse_16, index).size();
  };
  EXPECT_EQ(shown(100), 1u);
  quest().DBrwuwjMouseMove(X(link.Left + 2), Y(link.Top + 2));
  EXPECT_EQ(shown(102), 1u);
  // The mouse is still over the link, so this also shows that the pressed picture wins over the
  // hover one.
  quest().DBrwuwjMouseDown(X(link.Left + 2), Y(link.Top + 2));
  EXPECT_EQ(shown(101), 1u);
  // A missing picture falls back to its text, braces included.
  SetList("<{Nolib,1}/@x>");
  Paint();
  ASSERT_EQ(quest().List[0].Links.size(), 1u);
  EXPECT_EQ(quest().List[0].Links[0].Right - quest().List[0].Links[0].Left, SocialTextWidth("{Nolib,1}"));
}

TEST_F(QuestWindowTest, PlainTextBeforeEachLinkMovesThePen) {
  SetDetail("甲<一/@a>乙乙<二/@b>丙");
  log().SetVisible(true);
  Paint();
  const auto& links = quest().List[1].Links;
  ASSERT_EQ(links.size(), 2u);
  // The expected positions are built from measured widths, not fixed pixels, so they hold for
  // whatever font the measuring uses. The pen starts at 28 and advances by plain text and link
  // captions alike.
  const int a = SocialTextWidth("甲"), one = SocialTextWidth("一"), b = SocialTextWidth("乙乙");
  EXPECT_EQ(links[0].Left, 28 + a);
  EXPECT_EQ(links[0].Right, 28 + a + one);
  EXPECT_EQ(links[1].Left, 28 + a + one + b);
  EXPECT_EQ(links[1].Top, 215);
  EXPECT_EQ(links[1].Bottom, 215 + 14);
}

TEST_F(QuestWindowTest, AHintOfTwoLinesShowsAtTheTagsRightEdge) {
  // Bars split the caption from its hint lines. Only the caption takes up width in the row, and
  // the hint lines are joined again with a backslash when shown.
  SetList("<杀鸡|第一行|第二行/@chicken>");
  log().SetVisible(true);
  Paint();
  const TClickPoint link = quest().List[0].Links.at(0);
  EXPECT_EQ(link.Right - link.Left, SocialTextWidth("杀鸡"));
  quest().DBrwuwjMouseMove(X(link.Left + 1), Y(link.Top + 1));
  EXPECT_EQ(quest().List[0].Hover, "@chicken");
  Paint();
  ASSERT_EQ(services.hints.size(), 1u);
  EXPECT_EQ(services.hints[0].text, "第一行\\第二行");
  EXPECT_EQ(services.hints[0].x, X(link.Right));
  EXPECT_EQ(services.hints[0].y, Y(link.Top));
  EXPECT_EQ(services.hints[0].kind, 0);
}

TEST_F(QuestWindowTest, AQuestClickedAsksForItsDetailFromTheTopAndATabEmptiesTheDetail) {
  SetList("<杀鸡/@chicken>\\<打狼/@wolf>");
  SetDetail("1\\2\\3\\4\\5");
  // Scrolls the detail away from the top first; without this the later check for Top 0 would pass
  // even if the click reset nothing.
  quest().ArrowClick(1, 1);
  ASSERT_EQ(quest().List[1].Top, 1);
  log().SetVisible(true);
  Paint();
  const TClickPoint wolf = quest().List[0].Links.at(1);
  ClickAt(X(wolf.Left + 1), Y(wolf.Top + 1));
  EXPECT_EQ(services.sent, (Sent{"detail 0 @wolf"}));
  EXPECT_EQ(quest().List[1].Top, 0);
  EXPECT_EQ(quest().DBrwuajT2->GTop, 226);
  EXPECT_EQ(quest().List[0].Down, "@wolf");  // stays selected after the mouse-up

  services.sent.clear();
  // The tab buttons count from 0 but the tabs from 1, so button 2 asks for list 3.
  Click(*quest().DBrwu[2]);
  EXPECT_EQ(services.sent, (Sent{"list 3"}));
  EXPECT_EQ(QuestTab, 3);
  EXPECT_TRUE(quest().List[1].Text.empty());
  SetList("<采药/@herb>");
  EXPECT_TRUE(quest().List[0].Down.empty());
}

TEST_F(QuestWindowTest, TheGrowthTabHidesInMode2) {
  // Hiding the first button moves the others left by one pitch of 58 pixels: button 1 goes from 83
  // to 25, and button 3 lands at 25 + 2 * 58 = 141.
  quest().QuestTabSet(2);
  SetList("a");
  EXPECT_FALSE(quest().DBrwu[0]->Visible);
  EXPECT_EQ(quest().DBrwu[1]->GLeft, 25);
  EXPECT_EQ(quest().DBrwu[3]->GLeft, 141);
  quest().QuestTabSet(0x0101);
  SetList("a");
  EXPECT_TRUE(quest().DBrwu[0]->Visible);
  EXPECT_EQ(quest().DBrwu[1]->GLeft, 83);
  EXPECT_EQ(QuestTab, 1);
}

TEST_F(QuestWindowTest, TheFirstGuidePaintSelectsTheFirstEntryOnce) {
  // The class digit is appended to the entry's command in the request only: "@guide1" with class 2
  // is sent as "@guide12", while GuideSelected keeps the bare command. The second paint must not
  // send it again.
  quest().GuideClass = 2;
  SetGuide("<新手~指引/@guide1>\\<升级/@guide2>");
  quest().DTaskWJ->SetVisible(true);
  Paint();
  Paint();
  EXPECT_EQ(quest().GuideSelected, "@guide1");
  EXPECT_EQ(services.sent, (Sent{"detail 0 @guide12"}));
  // A class button sends the selected entry with its class.
  services.sent.clear();
  Click(*quest().DTaskframe[2]);
  EXPECT_EQ(quest().GuideClass, 3);
  EXPECT_EQ(services.sent, (Sent{"detail 0 @guide13"}));
}

TEST_F(QuestWindowTest, AGuideEntryIsHitIn69By31PixelsWhateverItsTitle) {
  SetGuide("<短/@a>\\<长一点的标题/@b>");
  TDWindow& g = *quest().DTaskWJ;
  g.SetVisible(true);
  Paint();
  // The first paint has already selected and requested an entry, so its request is dropped here
  // and the selection is emptied before each case to tell a miss from a leftover.
  services.sent.clear();
  const int x0 = g.GLeft + 28, y0 = g.GTop + 60;
  struct Case {
    int dx, dy;
    bool hit;
  } cases[] = {{-3, -2, true}, {65, 28, true}, {-4, 0, false}, {66, 0, false}, {0, -3, false}, {0, 29, false}};
  for (const Case& c : cases) {
    quest().GuideSelected.clear();
    quest().DTaskWJClick(x0 + c.dx, y0 + c.dy);
    EXPECT_EQ(quest().GuideSelected, c.hit ? "@a" : "") << c.dx << "," << c.dy;
  }
}

TEST_F(QuestWindowTest, ATagWithoutACommandIsNeitherPressedHoveredNorSelected) {
  SetGuide("<空/>\\<升级/@b>");
  TDWindow& g = *quest().DTaskWJ;
  g.SetVisible(true);
  quest().GuideSelected = "@b";
  // Entries are 53 pixels apart, and each background starts 5 pixels above its entry's row.
  const int empty = g.GTop + 60 - 5, other = g.GTop + 60 + 53 - 5;  // the entries' backgrounds
  // Paints afresh and returns the y of each background drawn with the given picture, so one call
  // tells both how many entries are in that state and which ones.
  auto backgrounds = [&](int index) {
    Paint();
    std::vector<int> ys;
    for (const auto& q : QuadsOf(Quads(), LibraryId::ui, index)) ys.push_back(q.y);
    return ys;
  };
  Paint();
  Quads();
  struct Case {
    int downY;  // where the mouse went down, 0 for nowhere
    std::vector<int> pressed, lit, idle;
  } cases[] = {{0, {}, {other}, {empty}}, {empty + 5, {}, {other}, {empty}}, {other + 5, {other}, {}, {empty}}};
  for (const Case& c : cases) {
    if (c.downY) quest().DTaskWJMouseDown(g.GLeft + 28, c.downY);
    EXPECT_EQ(backgrounds(1262), c.pressed) << c.downY;
    EXPECT_EQ(backgrounds(1264), c.lit) << c.downY;
    EXPECT_EQ(backgrounds(1263), c.idle) << c.downY;
  }
  // A picture tag without a command in the quest list shows its normal picture.
  SetList("<{Prguse_16,100,101,102}/>");
  log().SetVisible(true);
  Paint();
  EXPECT_EQ(QuadsOf(Quads(), LibraryId::Prguse_16, 100).size(), 1u);
}

TEST_F(QuestWindowTest, TheGuidesRightPaneShowsTheDetailTheGuideAskedFor) {
  TDWindow& g = *quest().DTaskWJ;
  g.SetVisible(true);
  quest().GuideClass = 1;
  SetGuide("<新手/@guide1>");
  Paint();  // asks for its first entry
  std::string text = "<前往/@go>";
  // Nineteen lines follow the link, 20 in all, so a view of 16 can scroll to 20 - 16 = 4 and the
  // last two of the six presses below have no effect.
  for (int i = 1; i < 20; ++i) text += "\\第" + std::to_string(i) + "行";
  SetDetail(text);
  EXPECT_EQ(quest().List[3].Lines, 20);
  Paint();
  ASSERT_EQ(quest().List[3].Links.size(), 1u);
  EXPECT_EQ(quest().List[3].Links[0].Left, 125);
  EXPECT_EQ(quest().List[3].Links[0].Top, 92);
  services.sent.clear();
  quest().DTaskWJClick(g.GLeft + 130, g.GTop + 95);
  // A link inside the text goes out as written, without the class digit that the guide's entries
  // get.
  EXPECT_EQ(services.sent, (Sent{"detail 0 @go"}));
  // It scrolls a view of 16 lines down to its last.
  for (int i = 0; i < 6; ++i) Click(*quest().Arrows[7]);
  EXPECT_EQ(quest().List[3].Top, 4);
  EXPECT_EQ(quest().DTaskshowPull->GTop, 321);
  Click(*quest().DTaskframe[1]);  // a class button: back at the top
  EXPECT_EQ(quest().List[3].Top, 0);
  EXPECT_EQ(quest().DTaskshowPull->GTop, 105);
  // The quest log's own answers leave the pane alone.
  SetList("<杀鸡/@quest_chicken>");
  log().SetVisible(true);
  Paint();
  // Clicking a quest makes the log the one that asked last, so the next detail must stay in pane
  // 1.
  quest().DBrwuwjClick(X(30), Y(68));
  SetDetail("村长：去杀鸡。");
  EXPECT_EQ(quest().List[1].Text, "村长：去杀鸡。");
  EXPECT_EQ(quest().List[3].Text, text);
  quest().ClearQuestLog();  // leaving the game
  EXPECT_TRUE(quest().List[3].Text.empty());
}

TEST_F(QuestWindowTest, TheBarButtonsOpenTheWindowsAndAskForTheirLists) {
  // The handler must be bound, or the button clicks below would have nothing to call.
  ASSERT_TRUE(form->BarWindows->QuestToggle);
  form->BarWindows->QuestButtonClick();
  EXPECT_TRUE(log().Visible);
  EXPECT_EQ(QuestTab, 1);
  Paint();
  Click(*quest().DBrwugb1);  // the window's own close button sends nothing
  EXPECT_FALSE(log().Visible);
  form->BarWindows->QuestButtonClick();
  form->BarWindows->QuestButtonClick();  // hidden, asked for all the same
  EXPECT_FALSE(log().Visible);
  // One request for each of the three bar button presses, whether the press showed or hid the
  // window.
  EXPECT_EQ(services.sent, (Sent{"list 1", "list 1", "list 1"}));

  services.sent.clear();
  // Set beforehand so that the check below proves that opening the guide clears it.
  QuestRequestPending = true;
  form->BarWindows->TaskButtonClick();
  EXPECT_TRUE(quest().DTaskWJ->Visible);
  EXPECT_FALSE(QuestRequestPending);
  EXPECT_EQ(quest().GuideClass, 1);
  EXPECT_EQ(services.sent, (Sent{"list 88"}));
}

TEST_F(QuestWindowTest, TheServersOpenAndRequestMessages) {
  // The low byte of 0x0102 picks the tab, here 2. The list is asked for before the detail, and the
  // detail carries 1 where a player's click sends 0.
  quest().QuestOpen(0x0102, "@wolf");
  EXPECT_EQ(services.sent, (Sent{"list 2", "detail 1 @wolf"}));
  EXPECT_TRUE(log().Visible);
  EXPECT_EQ(quest().List[0].Down, "@wolf");
  services.sent.clear();
  // The class, 3, is appended to the command in the request but kept out of GuideSelected.
  quest().QuestRequest(3, "@guide");
  EXPECT_EQ(services.sent, (Sent{"list 88", "detail 1 @guide3"}));
  EXPECT_EQ(quest().GuideSelected, "@guide");
  EXPECT_TRUE(QuestRequestPending);  // the guide button blinks
}

}  // namespace
