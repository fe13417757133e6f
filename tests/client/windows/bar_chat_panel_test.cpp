#include <gtest/gtest.h>

#include "client/windows/chat_board_view.h"
#include "client/state/data_loaders.h"
#include "client/state/palette.h"
#include "client/widgets/d_window.h"
#include "client/windows/bar_windows.h"
#include "client/windows/chat_panel.h"
#include "tests/client/windows/bar_fixture.h"
#include "tests/client/windows/glyph_font.h"

namespace {

// A chat board of plain lists.
struct FakeChatBoard final : IChatBoardView {
  struct Line {
    std::string text;
    uint32_t color = 0, back = 0xFFFFFF;
  };
  struct Notice {
    std::string text;
    uint32_t tick = 0;
  };
  std::vector<Line> lines;
  std::vector<Notice> notices;
  int32_t top = 0;
  int32_t LineCount() override { return static_cast<int32_t>(lines.size()); }
  std::string LineText(int32_t i) override { return At(lines, i, "line").text; }
  uint32_t LineColor(int32_t i) override { return At(lines, i, "line").color; }
  uint32_t LineBackColor(int32_t i) override { return At(lines, i, "line").back; }
  int32_t TopLine() override { return top; }
  void SetTopLine(int32_t t) override { top = t; }
  int32_t NoticeCount() override { return static_cast<int32_t>(notices.size()); }
  std::string NoticeText(int32_t i) override { return At(notices, i, "notice").text; }
  uint32_t NoticeTick(int32_t i) override { return At(notices, i, "notice").tick; }
  void DeleteFirstNotice() override {
    if (notices.empty()) {
      ADD_FAILURE() << "the first notice deleted from an empty list";
      return;
    }
    notices.erase(notices.begin());
  }

  // The entry at i; an index past the list fails the test, not the program.
  template <class T>
  static T At(const std::vector<T>& list, int32_t i, const char* what) {
    if (i < 0 || static_cast<size_t>(i) >= list.size()) {
      ADD_FAILURE() << what << " " << i << " read from a list of " << list.size();
      return T{};
    }
    return list[static_cast<size_t>(i)];
  }
};

class ChatPanelTest : public BarTest {
 protected:
  void SetUp() override {
    BarTest::SetUp();
    OpenAll();
    ChatBoardHost = &board_;
    bottom_.GTop = 349;
    bottom_.GHeight = 251;
    bottom_.GWidth = 800;
    panel_.Create(&bottom_);
    panel_.DBottomStrs->GLeft = 200;
    panel_.DBottomStrs->GTop = 101;
    panel_.DBottomStrs->GWidth = 400;
    panel_.DBottomStrs->GHeight = 215;
    for (size_t i = 0; i < 6; ++i) panel_.BeltButtons[i] = &belt_[i];
    ChatVisibleLines = 9;
    ChatThumbMaxTop = 102;
  }
  void TearDown() override {
    ChatBoardHost = nullptr;
    CommandItems.clear();
    BarTest::TearDown();
  }
  // An untextured draw: its first vertex's colour and its bounds.
  struct Fill {
    uint32_t color;
    float l, t, r, b;
    bool operator==(const Fill&) const = default;
  };
  // The untextured draws recorded since the last scene was opened.
  std::vector<Fill> Fills() {
    std::vector<Fill> out;
    for (const plat::gfx::RecordedDraw& d : gfx_->Draws()) {
      if (d.texture || d.vertices.empty()) continue;
      Fill f{d.vertices[0].color, 1e9f, 1e9f, -1e9f, -1e9f};
      for (const plat::gfx::Vertex& v : d.vertices) {
        f.l = std::min(f.l, v.x), f.t = std::min(f.t, v.y), f.r = std::max(f.r, v.x), f.b = std::max(f.b, v.y);
      }
      out.push_back(f);
    }
    return out;
  }
  void AddLines(const std::vector<std::string>& lines) {
    for (const std::string& l : lines) board_.lines.push_back({l});
  }
  void Paint() { panel_.DBottomStrsDirectPaint(panel_.DBottomStrs.get(), Screen()); }
  // A press on row `row` of the lines at x (bar coordinates).
  void Press(int x, int row, TShiftState shift = 0) {
    panel_.DBottomStrsMouseDown(plat::app::mbLeft, shift, x, 101 + 17 + 12 * row + 2);
  }

  FakeChatBoard board_;
  TDWindow bottom_;
  TDButton belt_[6];
  IBarWindows windows_;
  TChatPanel panel_{requests_, overlay_, windows_};
};

TEST_F(ChatPanelTest, LinkAreasFollowTheShownLinesAndAClickQueriesTheLink) {
  AddLines({"abc{x=cmd}def", "two", "three"});
  Paint();
  ASSERT_EQ(panel_.ChatLinkAreas.size(), 1u);
  const TClickPoint link = panel_.ChatLinkAreas[0];
  EXPECT_EQ(link.Top, 0);
  EXPECT_EQ(link.Command, "cmd");
  Paint();
  EXPECT_EQ(panel_.ChatLinkAreas.size(), 1u);  // painting again adds nothing
  Press(link.Left + 1, 0);
  EXPECT_EQ(requests_.sent, std::vector<std::string>{"chatclick cmd " + std::to_string(link.Left) + " 0"});
  // Scrolled away, the link's line is no longer shown: the same place now
  // belongs to line 1 and prepares a whisper instead.
  panel_.DBottomUpClick(panel_.DBottomNext.get());
  Paint();
  EXPECT_TRUE(panel_.ChatLinkAreas.empty());
  Press(link.Left + 1, 0);
  EXPECT_EQ(requests_.sent.size(), 1u);
  EXPECT_EQ(panel_.DEditsay->GetText(), "/two ");
}

TEST_F(ChatPanelTest, ClicksOnLinesPrepareWhispersOrCopyTheLine) {
  AddLines({"Bob: hello", "[sys] note"});
  Paint();
  Press(300, 0);
  EXPECT_EQ(panel_.DEditsay->GetText(), "/Bob ");
  EXPECT_TRUE(panel_.DEditsay->Visible);
  Press(300, 0, plat::app::ssCtrl);
  EXPECT_EQ(panel_.DEditsay->GetText(), "Bob: hello");
  Press(300, 1);
  EXPECT_EQ(panel_.DEditsay->GetText(), "/ ");
  Press(300, 5);  // below the last line
  EXPECT_EQ(panel_.DEditsay->GetText(), "");
  Press(100, 0);  // left of the text area
  EXPECT_EQ(panel_.DEditsay->GetText(), "");
  EXPECT_TRUE(requests_.sent.empty());
}

TEST_F(ChatPanelTest, TheFramesInteriorIsNotCoveredByAFill) {
  AddLines({"a", "b", "c", "d"});
  Quads();
  Paint();
  // No untextured draw spans the frame's interior, (248, 492) - (576, 552).
  for (const auto& [color, l, t, r, b] : Fills())
    EXPECT_FALSE(l <= 260 && r >= 560 && t <= 500 && b >= 540) << "untextured fill " << l << "," << t << " - " << r << "," << b;
}

TEST_F(ChatPanelTest, SpeakerOfALine) {
  const std::pair<const char*, const char*> cases[] = {
      {"Bob: hi", "Bob"}, {"(Bob)=x", "Bob"}, {"!Ann said", "Ann"}, {"[GM] hi", ""}, {"", ""}};
  for (const auto& [line, head] : cases) EXPECT_EQ(TChatPanel::ChatLineHead(line), head) << line;
}

TEST_F(ChatPanelTest, NoticeBandLinksAndTheFourthRow) {
  for (const char* n : {"one", "two", "three", "aa{C}bb{/C}cc{x=y}"}) {
    board_.notices.push_back({n, clock_.Now()});
  }
  AddLines({"line"});
  Paint();
  ASSERT_EQ(panel_.NoticeLinkAreas.size(), 1u);
  EXPECT_EQ(panel_.NoticeLinkAreas[0].Top, 3);
  Press(panel_.NoticeLinkAreas[0].Left, 3);
  ASSERT_FALSE(requests_.sent.empty());
  EXPECT_EQ(requests_.sent.back(), "chatclick y " + std::to_string(panel_.NoticeLinkAreas[0].Left) + " 3");
  Press(300, 1, plat::app::ssCtrl);
  EXPECT_EQ(panel_.DEditsay->GetText(), "two");
  clock_.Advance(15000);
  Paint();
  EXPECT_EQ(board_.notices.size(), 3u);
}

TEST_F(ChatPanelTest, ScrollButtonsStopAtTheEnds) {
  AddLines({"a", "b", "c"});
  panel_.DBottomUpClick(panel_.DBottomUp.get());
  EXPECT_EQ(board_.top, 0);
  panel_.DBottomUpClick(panel_.DBottomNext.get());
  panel_.DBottomUpClick(panel_.DBottomNext.get());
  const int thumb = panel_.DBottomPull->GTop;
  panel_.DBottomUpClick(panel_.DBottomNext.get());
  EXPECT_EQ(board_.top, 2);
  EXPECT_EQ(panel_.DBottomPull->GTop, thumb);
  EXPECT_EQ(thumb, ChatThumbMaxTop);
}

TEST_F(ChatPanelTest, DraggingTheTopEdgeToItsHighestPlace) {
  panel_.DBottomStrsMouseDown(plat::app::mbLeft, 0, 300, 105);
  EXPECT_TRUE(ChatDragging);
  panel_.DBottomStrsMouseMove(-1000);
  EXPECT_EQ(panel_.DBottomStrs->GTop, -310);
  EXPECT_EQ(panel_.DBottomStrs->GHeight, 626);
  EXPECT_EQ(ChatVisibleLines, 43);
  EXPECT_EQ(ChatThumbMaxTop, 513);
  EXPECT_EQ(belt_[0].GTop, -352);
  panel_.DBottomStrsMouseUp();
  EXPECT_FALSE(ChatDragging);
}

TEST_F(ChatPanelTest, EnterSendsTheChatLineAndEscapeDropsIt) {
  panel_.DEditsay->SetVisible(true);
  panel_.DEditsay->SetText("hello");
  uint16_t key = plat::app::VK_RETURN;
  panel_.DEditsayKeyDown(key);
  EXPECT_EQ(requests_.sent, std::vector<std::string>{"say hello"});
  EXPECT_TRUE(ChatSentFlag);
  EXPECT_FALSE(panel_.DEditsay->Visible);
  panel_.DEditsay->SetText("x");
  key = plat::app::VK_ESCAPE;
  panel_.DEditsayKeyDown(key);
  EXPECT_EQ(panel_.DEditsay->GetText(), "");
  EXPECT_EQ(requests_.sent.size(), 1u);
}

TEST_F(ChatPanelTest, QuickCommandsFillTheEditAndSeparatorsDoNothing) {
  panel_.RelationSystemClick();
  EXPECT_TRUE(panel_.DPainting->Visible);
  Quads();
  panel_.DPaintingDirectPaint(panel_.DPainting.get(), Screen());  // an empty list: its background only
  panel_.RelationSystemClick();
  CommandItems = {"Trade=@trade", "-", "Home\t@home"};
  panel_.RelationSystemClick();
  EXPECT_EQ(panel_.DPainting->GTop, 118 - 54);
  panel_.DPaintingMouseMove(panel_.DPainting->GTop + 18 + 3);
  panel_.DPaintingClick();
  EXPECT_TRUE(panel_.DPainting->Visible);
  panel_.DPaintingMouseMove(panel_.DPainting->GTop + 36 + 3);
  panel_.DPaintingClick();
  EXPECT_FALSE(panel_.DPainting->Visible);
  EXPECT_EQ(panel_.DEditsay->GetText(), "@home");
  EXPECT_TRUE(requests_.sent.empty());
}

// A press counts inside 208..W-218 and from the first row's top to the row
// under the last shown one; the notice band takes the rows of its lines down
// to its bottom edge, the lines below it take the rest. Ctrl copies the line
// pressed into the chat edit.
TEST_F(ChatPanelTest, PressesCountInsideEachEdgeOfTheLinesAndTheBand) {
  for (int i = 0; i < 20; ++i) board_.lines.push_back({"L" + std::to_string(i)});
  constexpr int kRows = 101 + 17;  // the first row's top, in the bar's space
  const struct {
    int notices, top, x, dy;
    const char* edit;  // nil: the edit is left as it was
  } cases[] = {{0, 0, 208, 2, "L0"},    {0, 0, 207, 2, nullptr}, {0, 0, 582, 2, "L0"},    {0, 0, 583, 2, nullptr},
               {0, 0, 300, 0, "L0"},    {0, 0, 300, -1, nullptr}, {0, 0, 300, 11, "L0"},  {0, 0, 300, 12, "L1"},
               {0, 0, 300, 108, "L9"},  {0, 0, 300, 109, nullptr}, {0, 5, 300, 0, "L5"},  {0, 15, 300, 48, "L19"},
               {0, 15, 300, 60, ""},    {2, 0, 300, 0, "N0"},    {2, 0, 300, 23, "N1"},   {2, 0, 300, 24, "N1"},
               {2, 0, 300, 25, "L2"},   {4, 0, 300, 47, "N3"},   {4, 0, 300, 49, "L4"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.notices << " notices, top " << c.top << ", at " << c.x << "," << c.dy);
    board_.notices.clear();
    for (int j = 0; j < c.notices; ++j) board_.notices.push_back({"N" + std::to_string(j), clock_.Now()});
    board_.top = c.top;
    panel_.DEditsay->SetText("kept");
    panel_.DBottomStrsMouseDown(plat::app::mbLeft, plat::app::ssCtrl, c.x, kRows + c.dy);
    EXPECT_EQ(panel_.DEditsay->GetText(), c.edit ? c.edit : "kept");
    ChatDragging = false;
  }
  EXPECT_TRUE(requests_.sent.empty());
}

// The first notice stays through its fifteenth second and goes on the
// tick after it; the next one is then the first.
TEST_F(ChatPanelTest, TheFirstNoticeGoesOnTheTickAfterFifteenSeconds) {
  board_.notices = {{"N0", clock_.Now()}, {"N1", clock_.Now() + 1}};
  clock_.Advance(14999);
  Paint();
  ASSERT_EQ(board_.notices.size(), 2u);
  clock_.Advance(1);
  Paint();
  ASSERT_EQ(board_.notices.size(), 1u);
  EXPECT_EQ(board_.notices[0].text, "N1");
  Paint();
  EXPECT_EQ(board_.notices.size(), 1u);
  clock_.Advance(1);
  Paint();
  EXPECT_TRUE(board_.notices.empty());
}

// The top edge is dragged between -310 and 101: the panel, its lines, its
// bottom arrow, the thumb's range and the belt follow; both ends, one inside
// each and past each.
TEST_F(ChatPanelTest, DraggingTheTopEdgeStopsAtBothEnds) {
  const struct {
    int y, top, height, lines, thumbMax, belt, next;
  } cases[] = {{1000, 101, 215, 9, 102, 59, 116},      {109, 101, 215, 9, 102, 59, 116},
               {108, 100, 216, 9, 103, 58, 117},       {-301, -309, 625, 43, 512, -351, 526},
               {-302, -310, 626, 43, 513, -352, 527},  {-1000, -310, 626, 43, 513, -352, 527}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.y);
    ChatDragging = true;
    panel_.DBottomStrsMouseMove(c.y);
    EXPECT_EQ(panel_.DBottomStrs->GTop, c.top);
    EXPECT_EQ(panel_.DBottomStrs->GHeight, c.height);
    EXPECT_EQ(ChatVisibleLines, c.lines);
    EXPECT_EQ(ChatThumbMaxTop, c.thumbMax);
    EXPECT_EQ(belt_[5].GTop, c.belt);
    EXPECT_EQ(panel_.DBottomNext->GTop, c.next);
  }
  ChatDragging = false;
}

// A left press on the panel's top 18 rows starts the drag; below them, or
// with the right button, it does not.
TEST_F(ChatPanelTest, TheDragStartsOnTheTopEdgeOnly) {
  const struct {
    int dy;
    TMouseButton button;
    bool drags;
  } cases[] = {{0, plat::app::mbLeft, true},
               {17, plat::app::mbLeft, true},
               {18, plat::app::mbLeft, false},
               {-1, plat::app::mbLeft, false},
               {5, plat::app::mbRight, false}};
  for (const auto& c : cases) {
    ChatDragging = false;
    panel_.DBottomStrsMouseDown(c.button, 0, 100, 101 + c.dy);
    EXPECT_EQ(ChatDragging, c.drags) << c.dy;
  }
  ChatDragging = false;
}

// The quick-command list's rows are 18 high: its last row is hovered and a
// move one row past it keeps the row hovered before; opening the list
// forgets the hovered row, so a click then fills nothing.
TEST_F(ChatPanelTest, TheQuickListHoversItsRowsUpToTheLast) {
  CommandItems = {"A=@a", "B=@b", "C=@c"};
  panel_.RelationSystemClick();
  ASSERT_TRUE(panel_.DPainting->Visible);
  const int top = panel_.DPainting->GTop;
  const struct {
    int dy;
    int row;
  } moves[] = {{0, 1}, {17, 1}, {18, 2}, {53, 3}, {54, 3}, {20, 2}, {54, 2}, {90, 2}};
  for (const auto& m : moves) {
    panel_.DPaintingMouseMove(top + m.dy);
    EXPECT_EQ(CommandHoverRow, m.row) << m.dy;
  }
  panel_.RelationSystemClick();
  panel_.RelationSystemClick();
  ASSERT_TRUE(panel_.DPainting->Visible);
  EXPECT_EQ(CommandHoverRow, 0);
  panel_.DPaintingClick();
  EXPECT_TRUE(panel_.DPainting->Visible);
  EXPECT_FALSE(panel_.DEditsay->Visible);
}

class ChatPanelTextTest : public WithGlyphFont<ChatPanelTest> {};

// The rows shown run from the top line down ChatVisibleLines rows, or to the
// last line: each line's text on its row in its own colour.
TEST_F(ChatPanelTextTest, TheShownRowsRunFromTheTopLineToTheLastRowOrLine) {
  for (int i = 0; i < 20; ++i) board_.lines.push_back({"L" + std::to_string(i), 0x00FF00});
  const struct {
    int top, first, last;
  } cases[] = {{0, 0, 8}, {5, 5, 13}, {11, 11, 19}, {15, 15, 19}, {19, 19, 19}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.top);
    board_.top = c.top;
    Quads();
    Paint();
    std::vector<GlyphText> want;
    for (int i = c.first; i <= c.last; ++i)
      want.push_back({216, static_cast<float>(349 + 101 + 19 + 12 * (i - c.top)), "L" + std::to_string(i)});
    EXPECT_EQ(Texts(Quads(), 0x00FF00), want);
  }
}

// A segment's colour spec "|f:b" (or f TAB b) draws the segment, and every
// later segment without a spec, in palette colour f; the text around it
// keeps the line's own colour.
TEST_F(ChatPanelTextTest, ASegmentsSpecColoursItAndTheSegmentsAfterIt) {
  board_.lines = {{"a{seg|249:100}b", 0x00FF00}, {"{next}", 0x00FF00}, {"{tab|100\t249}", 0x00FF00}};
  Quads();
  Paint();
  const std::vector<DrawnQuad> quads = Quads();
  auto texts = [&](uint32_t color) {
    std::vector<std::string> out;
    for (const GlyphText& t : Texts(quads, color)) out.push_back(t.text);
    return out;
  };
  const uint32_t f249 = static_cast<uint32_t>(PaletteColor(249, 0)), f100 = static_cast<uint32_t>(PaletteColor(100, 0));
  ASSERT_NE(f249, f100);
  EXPECT_EQ(texts(f249), (std::vector<std::string>{"seg", "next"}));
  EXPECT_EQ(texts(f100), std::vector<std::string>{"tab"});
  EXPECT_EQ(texts(0x00FF00), (std::vector<std::string>{"a", "b"}));
}

// Each notice stands on its own row of the band in the notice colour, over
// the band's fill, which is as tall as the notices are many.
TEST_F(ChatPanelTextTest, EachNoticeStandsOnItsRowOfTheBand) {
  AddLines({"L0"});
  for (int n = 1; n <= 4; ++n) {
    SCOPED_TRACE(n);
    board_.notices.clear();
    std::vector<GlyphText> want;
    for (int j = 0; j < n; ++j) {
      board_.notices.push_back({"N" + std::to_string(j), clock_.Now()});
      want.push_back({206, static_cast<float>(469 + 12 * j), "N" + std::to_string(j)});
    }
    Quads();
    Paint();
    int bands = 0;
    for (const Fill& f : Fills()) bands += f == Fill{0xFF000080u, 206, 469, 800 - 206, 469.0f + 12 * n};
    EXPECT_EQ(bands, 1);
    EXPECT_EQ(Texts(Quads(), 0x93F4F2), want);
  }
}

}  // namespace
