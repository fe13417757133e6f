#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "client/scenes/draw_screen.h"
#include "client/state/screen_globals.h"
#include "client/widgets/d_control.h"
#include "tests/client/scenes/overlay_painter.h"

namespace {

// Text 6 px a byte and 12 px high (TH = 12) on a 1024 x 768 surface.
class HintBox : public ::testing::Test {
 protected:
  HintBox() {
    GameScreenWidth = 1024;
    GameScreenHeight = 768;
    screen.Painter = &painter;
  }
  void Draw() {
    painter.texts.clear();
    painter.fills.clear();
    painter.frames.clear();
    screen.DrawItemHint(nullptr);
  }
  RecordingPainter painter;
  TDrawScreen screen;
};

TEST_F(HintBox, PlainAndItemHintsSplitAndSizeTheirLines) {
  screen.ShowHintText(10, 20, "a#bbb\\cc", 0xABCDEF, false, 0);
  EXPECT_EQ(screen.HintLines, (std::vector<std::string>{"a", "bbb", "cc"}));
  EXPECT_EQ(screen.HintWidth, 18 + 9);
  EXPECT_EQ(screen.HintHeightValue, 13 * 3 + 6);
  Draw();
  ASSERT_NE(painter.Find("bbb"), nullptr);
  EXPECT_EQ(painter.Find("bbb")->x, 14);
  EXPECT_EQ(painter.Find("bbb")->y, 20 + 3 + 13);
  EXPECT_EQ(painter.Find("bbb")->color, 0xABCDEFu);

  screen.ClearHintText();
  screen.ShowHintText(10, 200, "a#b\\\\c~", 0, true, 2);  // the empty piece is dropped
  EXPECT_EQ(screen.HintLines, (std::vector<std::string>{"a#b", "c~"}));
  EXPECT_EQ(screen.HintWidth, 142);
  EXPECT_EQ(screen.HintHeightValue, 7 + 15 * 2 - 5 + 4);
  EXPECT_EQ(screen.HintY, 200 - screen.HintHeightValue);  // drawn upwards
  screen.ShowHintText(10, 200, "more", 0, false, 3);       // appends
  EXPECT_EQ(screen.HintLines.size(), 3u);
  EXPECT_EQ(screen.HintHeightValue, 8 + 15 * 3 - 5);

  EXPECT_EQ(screen.HintHeight("a\\b~\\\\c", 3), 8 + 4 + 15 * 3 + 4);
  EXPECT_EQ(screen.HintHeight("a\\b", 8), 0);
  EXPECT_EQ(screen.HintHeight("a\\b", 0), 0);
}

// A hint belongs to the widget under the mouse when it was shown: it goes
// when another widget takes the mouse, when its widget or a window around it
// is hidden, and with its scene; a press on it (which empties the hovered
// widget) keeps it, a press on another widget does not.
TEST_F(HintBox, AHintGoesWithTheWidgetItDescribes) {
  TDControl window, slot, other;
  slot.SetDParent(&window);
  other.SetDParent(&window);
  window.Visible = slot.Visible = other.Visible = true;
  enum Change { Nothing, Press, PressOnOther, OtherWidget, SlotHidden, WindowHidden, Scene };
  struct Case {
    Change change;
    bool stays;
  };
  for (const Case& c : {Case{Nothing, true}, Case{Press, true}, Case{PressOnOther, false}, Case{OtherWidget, false}, Case{SlotHidden, false},
                        Case{WindowHidden, false}, Case{Scene, false}}) {
    SCOPED_TRACE(c.change);
    window.Visible = slot.Visible = true;
    MouseOverControl = &slot;
    screen.ShowHintText(10, 20, "slot", 0xFFFFFF, false, 0);
    screen.ShowSecondHint(10, 60, "second", 2);
    switch (c.change) {
      case Nothing: break;
      case Press: MouseOverControl = nullptr, MouseCaptureControl = &slot; break;
      case PressOnOther: MouseOverControl = nullptr, MouseCaptureControl = &other; break;
      case OtherWidget: MouseOverControl = &other; break;
      case SlotHidden: slot.Visible = false; break;
      case WindowHidden: window.Visible = false; break;
      case Scene: screen.SwitchScene(255); break;
    }
    Draw();
    EXPECT_EQ(painter.Find("slot") != nullptr, c.stays);
    EXPECT_EQ(screen.SecondHintLines.empty(), !c.stays);
    screen.ClearHintText();
    MouseCaptureControl = nullptr;
  }
  // A hint over the map (no widget under the mouse) is left to the map's moves.
  MouseOverControl = nullptr;
  screen.ShowHintText(10, 20, "ground", 0xFFFFFF, false, 0);
  MouseOverControl = &other;
  Draw();
  EXPECT_NE(painter.Find("ground"), nullptr);
  MouseOverControl = nullptr;
}

TEST_F(HintBox, BoxesStayOnTheScreen) {
  struct Case {
    int x, y, kind;
    std::vector<int> fill;  // left, top, right, bottom of the background
  };
  // "abc": plain 27 x 19; item 142 x (8 + 15 - 5) = 18.
  const std::vector<Case> cases = {
      {100, 100, 0, {100, 98, 127, 121}},
      {1010, 760, 0, {1024 - 27, 768 - 19 - 8 - 2, 1024, 768 - 8 + 2}},
      {-5, -9, 0, {0, -2, 27, 21}},
      {950, 10, 3, {1024 - 142, 8, 1024, 30}},
      {10, 10, 88, {10, 8, 140, 31}},  // at least 130 wide
  };
  for (const Case& c : cases) {
    screen.ClearHintText();
    screen.ShowHintText(c.x, c.y, "abc", 0, false, static_cast<uint8_t>(c.kind));
    Draw();
    ASSERT_EQ(painter.fills.size(), 1u);
    EXPECT_EQ(painter.fills[0], (std::vector<int>{c.fill[0], c.fill[1], c.fill[2], c.fill[3], 0x232323, 220}))
        << c.x << "," << c.y << " kind " << c.kind;
  }
}

TEST_F(HintBox, ItemHintLinesShowColoursValuesProgressAndSeparators) {
  screen.ShowHintText(100, 100, "Title~\\攻击=5-9$0000FF\\武器攻击^30/120\\等级^1/3\\持久~", 0x1515FF, false, 2);
  Draw();
  const RecordingPainter::TextCall* title = painter.Find("Title");
  ASSERT_NE(title, nullptr);
  EXPECT_EQ(title->y, 102);
  EXPECT_EQ(title->color, 0xFAFAFAu);
  EXPECT_TRUE(title->bold);
  EXPECT_EQ(painter.Find("攻击")->color, 0xFFu);
  EXPECT_EQ(painter.Find("5-9")->x, 188);
  EXPECT_EQ(painter.Find("5-9")->color, 0x26FF26u);
  EXPECT_EQ(painter.Find("30/120")->x, 100 + 85 - 18);
  EXPECT_EQ(painter.Find("30/120")->y, 100 + 7 + 16 * 2);
  EXPECT_NE(painter.Find("33.33%"), nullptr);
  EXPECT_EQ(painter.Find("持久")->color, 0x1515FFu);
  // Separators: under the title 14 px lower; the last line after both "~".
  const std::vector<int> first = {104, 100 + 4 + 14 + 1, 134, 0, 0x555555};
  const std::vector<int> last = {104, 100 + 8 + 1 + 15 * 4, 134, 0, 0x555555};
  EXPECT_NE(std::find(painter.frames.begin(), painter.frames.end(), first), painter.frames.end());
  EXPECT_NE(std::find(painter.frames.begin(), painter.frames.end(), last), painter.frames.end());
  EXPECT_NE(std::find(painter.frames.begin(), painter.frames.end(), (std::vector<int>{135, 100 + 7 + 32, 100, 12, 0x050505})),
            painter.frames.end());

  screen.ClearHintText();
  screen.ShowSecondHint(1000, 10, "T\\a~\\b=1", 2);
  Draw();
  ASSERT_EQ(painter.fills.size(), 1u);
  EXPECT_EQ(painter.fills[0][0], 1024 - 142);
  const std::vector<int> second = {1024 - 142 + 4, 10 + 4 + 14 + 3 + 15, 134, 0, 0x555555};
  EXPECT_NE(std::find(painter.frames.begin(), painter.frames.end(), second), painter.frames.end());
  EXPECT_EQ(painter.Find("a")->color, 0xB3B3B3u);
}

TEST_F(HintBox, LineHelpers) {
  EXPECT_EQ(HintLineText("$~name=5^x"), "name");
  EXPECT_EQ(HintLineText("plain"), "plain");
  EXPECT_EQ(TierColorText("none"), "$00C2C2C2");
  EXPECT_EQ(TierColorText("3级"), "$00EFB110");
  EXPECT_EQ(TierColorText("13级"), "$006FF0FF");  // the later test wins over "3级"
  EXPECT_EQ(GemTier("11级"), 6);
  EXPECT_EQ(GemTier("2级"), 2);
  EXPECT_EQ(GemIconIndex("[武器](暴击石)[4级]"), 239 + 4);
  EXPECT_EQ(GemIconIndex("(暴击石)刺*"), 409);  // the last matching row wins
  EXPECT_EQ(GemIconIndex("[衣服]"), 0);
}

}  // namespace
