#include <gtest/gtest.h>

#include "client/windows/chat_board_view.h"
#include "client/state/data_loaders.h"
#include "client/widgets/d_window.h"
#include "client/windows/bar_windows.h"
#include "client/windows/chat_panel.h"
#include "tests/client/windows/bar_fixture.h"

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
  std::string LineText(int32_t i) override { return lines[static_cast<size_t>(i)].text; }
  uint32_t LineColor(int32_t i) override { return lines[static_cast<size_t>(i)].color; }
  uint32_t LineBackColor(int32_t i) override { return lines[static_cast<size_t>(i)].back; }
  int32_t TopLine() override { return top; }
  void SetTopLine(int32_t t) override { top = t; }
  int32_t NoticeCount() override { return static_cast<int32_t>(notices.size()); }
  std::string NoticeText(int32_t i) override { return notices[static_cast<size_t>(i)].text; }
  uint32_t NoticeTick(int32_t i) override { return notices[static_cast<size_t>(i)].tick; }
  void DeleteFirstNotice() override { notices.erase(notices.begin()); }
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
  for (const plat::gfx::RecordedDraw& d : gfx_->Draws()) {
    if (d.texture || d.vertices.empty()) continue;
    float l = 1e9f, t = 1e9f, r = -1e9f, b = -1e9f;
    for (const plat::gfx::Vertex& v : d.vertices) {
      l = std::min(l, v.x), t = std::min(t, v.y), r = std::max(r, v.x), b = std::max(b, v.y);
    }
    EXPECT_FALSE(l <= 260 && r >= 560 && t <= 500 && b >= 540) << "untextured fill " << l << "," << t << " - " << r << "," << b;
  }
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

}  // namespace
