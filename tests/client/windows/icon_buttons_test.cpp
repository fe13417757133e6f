/*
 * Checks the icon buttons made from server records: where they land, what they draw, what a click
 * sends and how timed ones count down. A record goes in through ClientGetIconButtons or
 * ClientGetIconButtons2, which adds a button to the global IconButtons list or, if its caption
 * (name, dash, number) is already there, updates that button. The tests find buttons by caption
 * and drive them through OnClick, OnMouseMove and DirectPaint. A countdown is stepped by advancing
 * the clock and painting again.
 */
#include <gtest/gtest.h>

#include "client/state/icon_buttons.h"
#include "client/widgets/d_window.h"
#include "client/windows/server_icon_buttons.h"
#include "tests/client/windows/bar_fixture.h"

namespace {

TIconButtonRecord Plain(const std::string& lib, const std::string& name, int32_t number, int32_t style,
                        const std::string& hint = "h") {
  TIconButtonRecord r{};
  r.LibName.Assign(lib);
  r.CaptionText.Assign(name);
  r.Hint.Assign(hint);
  // The "ui" library below has 8 pictures, so the pressed pictures 2 to 4 exist as well.
  r.ImageIndex = 2;
  r.Number = number;
  r.PaintStyle = style;
  return r;
}

TIconButtonRecord2 Timed(const std::string& name, int32_t total, int32_t overlay, int32_t expiry,
                         const std::string& hint = "h") {
  TIconButtonRecord2 r{};
  r.LibName.Assign("ui");
  r.CaptionText.Assign(name);
  r.Hint.Assign(hint);
  r.ImageIndex = 2;
  r.TotalSeconds = total;
  r.OverlayStyle = overlay;
  r.ExpiryAction = expiry;
  r.Anchor = 0;
  // The number is fixed at 1, so the captions of timed buttons end in "-1" unless a test changes
  // it.
  r.Number = 1;
  return r;
}

class IconButtonsTest : public BarTest {
 protected:
  void SetUp() override {
    BarTest::SetUp();
    // The button list is global, so each test starts by emptying it.
    FreeIconButtons();
    WriteLibrary("ui", 8, 40, 30, 0, 0);
    OpenAll();
    // Buttons placed from the right or the bottom are measured against this 800 by 600.
    background_.GWidth = 800;
    background_.GHeight = 600;
    buttons_.Background = &background_;
    bottom_.SetDParent(&background_);
    bottom_.GTop = 400;
    // Code 6 leads to bottom_ and any other code to null; with code 0 the tests find the button on
    // Background.
    buttons_.ParentByCode = [this](int32_t code) { return code == 6 ? static_cast<TDControl*>(&bottom_) : nullptr; };
  }
  void TearDown() override {
    // The buttons' parents are members of the fixture, so the buttons are freed while those still
    // exist.
    FreeIconButtons();
    BarTest::TearDown();
  }
  void Paint(TDButton* b) { b->DirectPaint(Screen()); }

  TDWindow background_;
  TDWindow bottom_;
  TServerIconButtons buttons_{requests_, overlay_};
};

TEST_F(IconButtonsTest, CaptionIsNameAndNumberAndAClickSendsIt) {
  // "UI" finds the library written as "ui": the case of the name doesn't matter.
  ASSERT_TRUE(buttons_.ClientGetIconButtons(Plain("UI", "A", 2, 2), 10, 20, 0));
  ASSERT_EQ(IconButtons.size(), 1u);
  TDButton* b = IconButtons[0].get();
  EXPECT_EQ(b->Caption, "A-2");
  EXPECT_EQ(b->DParent, &background_);
  EXPECT_EQ(b->Tag, 2);
  EXPECT_TRUE(b->Visible);
  b->OnClick(b, 0, 0);
  EXPECT_EQ(requests_.sent, std::vector<std::string>{"menu 0 @A-2"});

  // The same name and number move the same button; another number makes another.
  ASSERT_TRUE(buttons_.ClientGetIconButtons(Plain("ui", "A", 2, 3), 30, 40, 6));
  ASSERT_TRUE(buttons_.ClientGetIconButtons(Plain("ui", "A", 4, 3), 30, 40, 6));
  ASSERT_EQ(IconButtons.size(), 2u);
  // Number 2 counts from the right: 800 - 30 = 770. The width is that of background_, even though
  // the button now sits on bottom_.
  EXPECT_EQ(b->GLeft, 800 - 30);
  EXPECT_EQ(b->DParent, &bottom_);
  EXPECT_EQ(IconButtons[1]->Caption, "A-4");
}

// The number also picks the edges to measure from. For 10, 100: number 1 counts the top from the
// bottom edge (500), number 2 counts the left from the right edge (790), and number 5 takes both
// as they are.
TEST_F(IconButtonsTest, PlacementByNumber) {
  struct Case {
    int32_t number, left, top;
  };
  for (const Case& c : {Case{1, 10, 600 - 100}, Case{2, 800 - 10, 100}, Case{5, 10, 100}}) {
    ASSERT_TRUE(buttons_.ClientGetIconButtons(Plain("ui", "P", c.number, 0), 10, 100, 0));
    TDButton* b = FindIconButton("P-" + std::to_string(c.number));
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->GLeft, c.left) << c.number;
    EXPECT_EQ(b->GTop, c.top) << c.number;
  }
}

// Each paint style 1..7 draws the button's picture moved on by its own
// step while pressed: 0, 1, 2, 1, 0, 1, 2.
TEST_F(IconButtonsTest, EachPaintStyleDrawsItsPressedPicture) {
  const int32_t pressedAdd[] = {0, 1, 2, 1, 0, 1, 2};
  for (int32_t style = 1; style <= 7; ++style) {
    SCOPED_TRACE(style);
    const std::string name = "S" + std::to_string(style);
    ASSERT_TRUE(buttons_.ClientGetIconButtons(Plain("ui", name, 0, style), 10, 100, 0));
    TDButton* b = FindIconButton(name + "-0");
    ASSERT_NE(b, nullptr);
    // The step is added only while the button is pressed, so the flag is set by hand here and
    // taken back after the paint.
    b->Pressed = true;
    Quads();
    Paint(b);
    const std::vector<DrawnQuad> quads = Quads();
    // All three candidates are counted, so a style that draws a second picture besides the right
    // one fails too. Style 3, for example, must draw picture 4 once and pictures 2 and 3 not at
    // all.
    for (int32_t add = 0; add <= 2; ++add)
      EXPECT_EQ(QuadsOf(quads, LibraryId::ui, 2 + add).size(), add == pressedAdd[style - 1] ? 1u : 0u) << add;
    b->Pressed = false;
  }
}

// The part after "|" is the caption of the parent button, and the new button's own caption leaves
// it out: "In|Box-0" with number 1 becomes "In-1". Its top still counts from the 600 of the
// background, not from the height of its parent.
TEST_F(IconButtonsTest, ParentButtonNamedAfterTheBar) {
  ASSERT_TRUE(buttons_.ClientGetIconButtons(Plain("ui", "Box", 0, 0), 0, 0, 0));
  ASSERT_TRUE(buttons_.ClientGetIconButtons(Plain("ui", "In|Box-0", 1, 0), 5, 100, 0));
  TDButton* in = FindIconButton("In-1");
  ASSERT_NE(in, nullptr);
  EXPECT_EQ(in->DParent, FindIconButton("Box-0"));
  EXPECT_EQ(in->GTop, 600 - 100);
}

// B-0 hangs under A-0, so putting A-0 under itself or under B-0 would close a ring in the widget
// tree. A refused record must change nothing: A-0 keeps its parent and its left of 1, and no
// button is added.
TEST_F(IconButtonsTest, HostileRecordsAreRefusedAndLeaveButtonsAlone) {
  ASSERT_TRUE(buttons_.ClientGetIconButtons(Plain("ui", "A", 0, 0), 1, 2, 0));
  ASSERT_TRUE(buttons_.ClientGetIconButtons(Plain("ui", "B|A-0", 0, 0), 3, 4, 0));
  TDButton* a = FindIconButton("A-0");
  TDButton* b = FindIconButton("B-0");
  // Its own parent, its own child as parent, and an unknown library.
  EXPECT_FALSE(buttons_.ClientGetIconButtons(Plain("ui", "A|A-0", 0, 0), 9, 9, 0));
  EXPECT_FALSE(buttons_.ClientGetIconButtons(Plain("ui", "A|B-0", 0, 0), 9, 9, 0));
  EXPECT_FALSE(buttons_.ClientGetIconButtons(Plain("NoSuchLib", "A", 0, 0), 9, 9, 0));
  TIconButtonRecord2 timed = Timed("A|B-0", 5, 0, 0);
  // With number 0 the timed record names the existing A-0, so the ring check is tried through the
  // second entry point too.
  timed.Number = 0;
  EXPECT_FALSE(buttons_.ClientGetIconButtons2(timed, 9, 9, 0));
  EXPECT_EQ(a->DParent, &background_);
  EXPECT_EQ(b->DParent, a);
  EXPECT_EQ(a->GLeft, 1);
  EXPECT_EQ(IconButtons.size(), 2u);
  background_.DirectPaint(Screen());  // no endless walk up or down the tree
}

// A total of 10 shows 9 after the first paint, stays there after half a second, and reaches 0
// after nine more steps of 1000 ms. The end comes one step later still: only then does expiry
// action 3 hide the button and send its command.
TEST_F(IconButtonsTest, TimedButtonCountsDownHidesAndSends) {
  ASSERT_TRUE(buttons_.ClientGetIconButtons2(Timed("T", 10, 1, 3), 0, 0, 0));
  TDButton* b = FindIconButton("T-1");
  ASSERT_NE(b, nullptr);
  EXPECT_TRUE(b->ShowHint);
  Paint(b);
  EXPECT_EQ(b->UserData3, 9);  // the first step is due at once
  clock_.Advance(500);
  Paint(b);
  EXPECT_EQ(b->UserData3, 9);
  for (int i = 0; i < 9; ++i) {
    clock_.Advance(1000);
    Paint(b);
  }
  EXPECT_EQ(b->UserData3, 0);
  EXPECT_TRUE(b->Visible);
  EXPECT_TRUE(requests_.sent.empty());
  clock_.Advance(1000);
  Paint(b);
  EXPECT_FALSE(b->Visible);
  EXPECT_FALSE(b->ShowHint);
  EXPECT_EQ(requests_.sent, std::vector<std::string>{"menu 0 @T-1"});
}

// Expiry action 0 doesn't start the countdown on arrival. The first click sends the command and
// starts it, the second is swallowed while it runs, and after the 2 seconds the button is still
// visible and takes clicks again.
TEST_F(IconButtonsTest, TimedButtonOfActionZeroStartsOnClickAndIgnoresClicksWhileRunning) {
  ASSERT_TRUE(buttons_.ClientGetIconButtons2(Timed("Z", 2, 0, 0), 0, 0, 0));
  TDButton* b = FindIconButton("Z-1");
  EXPECT_FALSE(b->ShowHint);
  b->OnClick(b, 0, 0);
  b->OnClick(b, 0, 0);
  EXPECT_EQ(requests_.sent, std::vector<std::string>{"menu 0 @Z-1"});
  for (int i = 0; i < 4; ++i) {
    Paint(b);
    clock_.Advance(1000);
  }
  EXPECT_FALSE(b->ShowHint);
  EXPECT_TRUE(b->Visible);
  b->OnClick(b, 0, 0);
  EXPECT_EQ(requests_.sent.size(), 2u);
}

TEST_F(IconButtonsTest, CountDownOfNoLengthEndsWithoutOverlay) {
  // Both overlay styles are tried, since a total of 0 leaves no share of the time to draw.
  for (int32_t overlay : {1, 2}) {
    const std::string name = "N" + std::to_string(overlay);
    ASSERT_TRUE(buttons_.ClientGetIconButtons2(Timed(name, 0, overlay, 1), 0, 0, 0));
    TDButton* b = FindIconButton(name + "-1");
    Quads();
    Paint(b);
    EXPECT_FALSE(b->ShowHint);
    EXPECT_EQ(Quads().size(), 1u);  // the picture only
  }
}

// 75 seconds read as 1:15. Only %s is filled in; the %d stays as it came, so the server's text
// doesn't work as a general format string. The hint stands at the button's left, just under its
// height.
TEST_F(IconButtonsTest, HintShowsTheTimeLeftBelowTheButton) {
  ASSERT_TRUE(buttons_.ClientGetIconButtons2(Timed("H", 75, 0, 1, "left %s %d"), 12, 30, 0));
  TDButton* b = FindIconButton("H-1");
  b->OnMouseMove(b, 0, 0, 0);
  ASSERT_EQ(overlay_.hints.size(), 1u);
  EXPECT_EQ(overlay_.hints[0].text, "left 1:15 %d");
  EXPECT_EQ(overlay_.hints[0].x, 12);
  EXPECT_EQ(overlay_.hints[0].y, 30 + b->GHeight);
  EXPECT_EQ(overlay_.hints[0].kind, 2);
}

}  // namespace
