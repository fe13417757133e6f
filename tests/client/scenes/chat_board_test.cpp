#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "client/scenes/draw_screen.h"
#include "client/state/client_globals.h"
#include "client/state/screen_globals.h"
#include "platform/clock/clock.h"
#include "tests/client/scenes/overlay_painter.h"

namespace {

// A 500 px wide surface: the chat line limit is 2 x (250 - 214) - 12 = 60 px,
// ten ASCII bytes or five two-byte characters.
class ChatBoard : public ::testing::Test {
 protected:
  ChatBoard() {
    GameScreenWidth = 500;
    screen.Painter = &painter;
  }
  ~ChatBoard() override {
    GameScreenWidth = 1024;
    ChatVisibleLines = 9;
    ChatThumbMaxTop = 102;
  }
  std::vector<std::string> Lines() const {
    std::vector<std::string> out;
    for (const TChatLine& l : screen.ChatLines) out.push_back(l.Text);
    return out;
  }
  RecordingPainter painter;
  TDrawScreen screen;
};

TEST_F(ChatBoard, MarkupCutsSegmentsAndKeepsIndexesInThePalette) {
  const std::vector<TMarkupRun> runs = ParseMarkup("a{bc|249:7}d{e}f{g|300:-4}{h=12}x}y{z");
  ASSERT_EQ(runs.size(), 8u);
  EXPECT_EQ(runs[0].Text, "a");
  EXPECT_EQ(runs[1].Text, "bc");
  EXPECT_TRUE(runs[1].Colored);
  EXPECT_EQ(runs[1].TextIndex, 249);
  EXPECT_EQ(runs[1].OutlineIndex, 7);
  EXPECT_EQ(runs[3].Text, "e");  // no "|": the caller's colours
  EXPECT_FALSE(runs[3].Colored);
  EXPECT_EQ(runs[5].TextIndex, 255);  // 300 kept in the palette
  EXPECT_EQ(runs[5].OutlineIndex, 0);
  EXPECT_EQ(runs[6].Text, "h=12");
  EXPECT_EQ(runs[7].Text, "x}y{z");  // no segment: shown unchanged
  EXPECT_EQ(screen.MarkupTextWidth("a{bc|249:7}d"), 24);
  EXPECT_EQ(screen.MarkupTextWidthEx("{name|249:0}{name=1234}x"), 54);
  EXPECT_EQ(screen.MultiLineMarkupWidth("ab\\{abcd|1:1}\\c"), 24);
}

TEST_F(ChatBoard, WrapsTextsIntoLinesThatFit) {
  const std::string han = "中";  // two bytes, 12 px
  struct Case {
    std::string text;
    std::vector<std::string> lines;
  };
  const std::vector<Case> cases = {
      {"abcdefghij", {"abcdefghij"}},                  // exactly L
      {"abcdefghijkl", {"abcdefghijk", " l"}},         // the overflowing byte stays on the line
      {han + han + han + han + han + han + han, {han + han + han + han + han + han, " " + han}},
      // A segment that does not fit after the text before it starts the next line.
      {"abcdef{ghijk|249:0}xyz", {"abcdef", " {ghijk|249:0}xyz"}},
      // One that fits ends the line.
      {"abcd{gh|249:0}xyzwvutsr", {"abcd{gh|249:0}", " xyzwvutsr"}},
      // Links count by their name.
      {"abcd{gh=99999}xyzwvutsr", {"abcd{gh=99999}", " xyzwvutsr"}},
  };
  for (const Case& c : cases) {
    screen.ChatLines.clear();
    screen.AddChatLine(c.text, 1, 2);
    EXPECT_EQ(Lines(), c.lines) << c.text;
    for (const TChatLine& l : screen.ChatLines) {
      EXPECT_EQ(l.Color, 1u);
      EXPECT_EQ(l.BackColor, 2u);
    }
  }
}

TEST_F(ChatBoard, HostileTextsAlwaysFinishAndLoseNothing) {
  const std::vector<std::string> texts = {
      "{" + std::string(30, 'a'),                             // "{" without "}"
      "abc{" + std::string(30, 'a'),                          // the same after some text
      "{" + std::string(40, 'x') + "|249:0}tail",             // a segment wider than a line
      "ab{" + std::string(40, 'x') + "=1}" + std::string(20, 'y'),
      std::string(25, '{'),
      std::string(12, 'x') + "\xB5",  // a lone lead byte at the end
  };
  for (const std::string& text : texts) {
    screen.ChatLines.clear();
    screen.AddChatLine(text, 0, 0);
    std::string joined;
    for (size_t i = 0; i < screen.ChatLines.size(); ++i) {
      const std::string& l = screen.ChatLines[i].Text;
      ASSERT_FALSE(l.empty()) << text;
      joined += i == 0 ? l : l.substr(1);  // continuations begin with one blank
    }
    EXPECT_EQ(joined, text);
    EXPECT_LT(screen.ChatLines.size(), text.size()) << text;
  }
  // A surface too narrow for any text still makes progress.
  GameScreenWidth = 100;
  screen.ChatLines.clear();
  screen.AddChatLine(" a b c", 0, 0);
  EXPECT_GE(screen.ChatLines.size(), 1u);
}

TEST_F(ChatBoard, KeepsTwoHundredLinesAndTheViewAtTheBottom) {
  for (int i = 0; i < 201; ++i) screen.AddChatLine(std::to_string(i), 0, 0);
  ASSERT_EQ(screen.ChatLines.size(), 200u);
  EXPECT_EQ(screen.ChatLines.front().Text, "1");
  EXPECT_EQ(screen.ChatTopLine, 200 - ChatVisibleLines);
  EXPECT_EQ(screen.ChatThumbTop, 99);  // Round(191 x 76 / 199) + 26

  TDrawScreen small;
  small.Painter = &painter;
  int thumb = 0;
  small.OnChatThumb = [&](int top) { thumb = top; };
  for (int i = 0; i < 10; ++i) small.AddChatLine("x", 0, 0);
  EXPECT_EQ(small.ChatTopLine, 1);
  EXPECT_EQ(thumb, 34);  // Round(1 x 76 / 9) + 26
}

TEST_F(ChatBoard, NoticeLinesAreShortenedAndKeepTheNewestFour) {
  plat::clock::ManualClock clock;
  screen.AddChatNoticeLine(std::string(20, 'n'));  // limit 72 px: cut after the 13th byte
  EXPECT_EQ(screen.ChatNoticeLines.back().Text, std::string(13, 'n'));
  for (const char* t : {"b", "c", "d", "e"}) screen.AddChatNoticeLine(t);
  ASSERT_EQ(screen.ChatNoticeLines.size(), 4u);
  EXPECT_EQ(screen.ChatNoticeLines.front().Text, "b");
  screen.AddChatNoticeLine("");  // adds nothing, still drops the oldest
  ASSERT_EQ(screen.ChatNoticeLines.size(), 3u);
  EXPECT_EQ(screen.ChatNoticeLines.front().Text, "c");
  bool cleared = false;
  screen.OnClearLinkAreas = [&] { cleared = true; };
  screen.ChatTopLine = 5;
  screen.ClearAllMessages();
  EXPECT_TRUE(screen.ChatNoticeLines.empty());
  EXPECT_EQ(screen.ChatTopLine, 0);
  EXPECT_TRUE(cleared);
}

}  // namespace
