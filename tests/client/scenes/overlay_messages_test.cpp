/*
 * Puts messages on the overlay, steps a manual clock and reads from a recording painter where, in
 * which colour and how opaque each text was drawn. Messages enter through the Add, Set, Start and
 * Show calls, then age and are drawn as frames run, and leave once their time is over. Because the
 * painter measures 6 pixels a byte, expected positions can be worked out by hand. Several limits
 * are tested to the millisecond, with a message still alive at exactly its lifetime and gone one
 * later.
 */
#include <gtest/gtest.h>

#include <string>

#include "client/engine/dx_texture.h"
#include "client/scenes/draw_screen.h"
#include "client/state/palette.h"
#include "tests/client/scenes/overlay_painter.h"
#include "tests/client/world/world_fixture.h"

namespace {

// Turns a palette index into the colour value the painter records.
uint32_t Pal(int i) { return static_cast<uint32_t>(PaletteColor(static_cast<uint8_t>(i), 0)); }

// The overlay over the play scene with a player, on a 1024 x 768 surface.
class OverlayMessages : public WorldTest {
 protected:
  void SetUp() override {
    WorldTest::SetUp();
    EnterPlayer(1, 50, 50);
    screen.Painter = &painter;
    screen.CurrentScene = PlayScene.get();
  }
  void TearDown() override {
    screen.CurrentScene = nullptr;
    WorldTest::TearDown();
  }
  // One frame of messages after ms milliseconds.
  void Frame(uint32_t ms = 0) {
    clock.Advance(ms);
    // Cleared so that Find sees this frame only. A pointer it returned earlier is invalid from
    // here on.
    painter.texts.clear();
    painter.fills.clear();
    screen.DrawTopMessages(nullptr);
    screen.DrawScene(nullptr);
  }
  RecordingPainter painter;
  TDrawScreen screen;
};

// The eleventh message pushes out the oldest, "0", so "1" is now in front.
TEST_F(OverlayMessages, QueuesKeepTheNewestTenAndTopLettersHaveNoLimit) {
  for (int i = 0; i < 11; ++i) {
    const std::string t = std::to_string(i);
    screen.AddSystemMessage(t);
    screen.AddLeftMessage(t, 1, 2, 5);
    screen.AddRightMessage(1, 2, 5, t);
    screen.AddMarqueeMessage(t, 1, 2, 0);
    screen.AddTopLetter(1, 2, 0, t);
  }
  ASSERT_EQ(screen.SystemLines.size(), 10u);
  EXPECT_EQ(screen.SystemLines.front().first, "1");
  EXPECT_EQ(screen.LeftLines.size(), 10u);
  ASSERT_FALSE(screen.RightLines.empty());
  EXPECT_EQ(screen.RightLines.front().Text, "1");
  EXPECT_EQ(screen.MarqueeLines.size(), 10u);
  EXPECT_EQ(screen.TopLetters.size(), 11u);
}

// Left lines are 16 pixels apart, the newest at 528 and the one before at 512. "right" measures 5
// x 6 = 30 pixels and ends 18 short of the screen edge, at x = 976.
TEST_F(OverlayMessages, LinesArePlacedAndExpireByTheirLifetimes) {
  screen.AddSystemMessage("sys");
  screen.AddLeftMessage("old", 249, 0, 1);
  screen.AddLeftMessage("new", 250, 0, 3);
  screen.AddRightMessage(249, 0, 2, "right");
  Frame();
  ASSERT_NE(painter.Find("sys"), nullptr);
  EXPECT_EQ(painter.Find("sys")->x, 30);
  EXPECT_EQ(painter.Find("sys")->y, 40);
  EXPECT_EQ(painter.Find("sys")->color, 0x008000u);
  EXPECT_EQ(painter.Find("new")->y, 768 - 240);  // newest lowest
  EXPECT_EQ(painter.Find("old")->y, 768 - 256);
  EXPECT_EQ(painter.Find("new")->color, Pal(250));
  EXPECT_EQ(painter.Find("right")->x, 1024 - 30 - 18);
  EXPECT_EQ(painter.Find("right")->y, 768 - 258);

  Frame(1000);  // the 1 s line has lived exactly its lifetime: kept
  EXPECT_EQ(screen.LeftLines.size(), 2u);
  Frame(1);
  EXPECT_EQ(screen.LeftLines.size(), 1u);
  // The clock has now moved 3000 ms. "new" has lived exactly its 3 seconds and stays, while the
  // right line with its 2 seconds is gone.
  Frame(1999);  // the system line is dropped once more than 2999 ms passed
  EXPECT_TRUE(screen.SystemLines.empty());
  EXPECT_TRUE(screen.RightLines.empty());

  screen.CurrentScene = nullptr;  // outside the play scene nothing is drawn or aged
  Frame(10000);
  EXPECT_TRUE(painter.texts.empty());
  // One more drawn frame would have dropped this line; without the play scene it is kept.
  EXPECT_EQ(screen.LeftLines.size(), 1u);
}

TEST_F(OverlayMessages, CentreMessageFadesInAndOutAndZeroSecondsEndsAtOnce) {
  screen.SetCenterMessage(249, 0, 1, "{ab|250:0}cd\\x");
  Frame(100);
  const RecordingPainter::TextCall* ab = painter.Find("ab");
  ASSERT_NE(ab, nullptr);
  EXPECT_EQ(ab->alpha, 100);
  EXPECT_EQ(ab->color, Pal(250));
  EXPECT_EQ(ab->fontDelta, 9);
  EXPECT_TRUE(ab->bold);
  EXPECT_EQ(ab->x, 512 - 12);
  EXPECT_EQ(ab->y, 40);
  EXPECT_EQ(painter.Find("cd")->x, 512 - 12 + 12);
  EXPECT_EQ(painter.Find("cd")->color, Pal(249));
  EXPECT_EQ(painter.Find("x")->y, 65);
  Frame(800);  // 900 ms: 100 ms left
  EXPECT_EQ(painter.Find("ab")->alpha, 100);
  Frame(100);  // its last moment
  EXPECT_TRUE(screen.CenterShown);
  Frame(1);
  EXPECT_FALSE(screen.CenterShown);
  // The frame that ends the message still draws it, at an alpha of 10 and not 0. A message of zero
  // seconds likewise gets one frame.
  EXPECT_EQ(painter.Find("ab")->alpha, 10);

  screen.SetCenterMessage(1, 0, 0, "zero");
  Frame(1);
  EXPECT_NE(painter.Find("zero"), nullptr);
  EXPECT_FALSE(screen.CenterShown);
}

TEST_F(OverlayMessages, MarqueeScrollsThroughTheBandBeforeTheNextStarts) {
  screen.AddMarqueeMessage("abc", 1, 2, 20);  // texture 6 x 3 + 2 = 20 px wide
  screen.AddMarqueeMessage("next", 1, 2, 20);
  ASSERT_EQ(screen.MarqueeLines.size(), 2u);
  ASSERT_TRUE(screen.MarqueeLines.front().Texture);
  const int width = screen.MarqueeLines.front().Texture->Width;
  EXPECT_EQ(width, 20);
  Frame();
  ASSERT_EQ(painter.fills.size(), 1u);
  EXPECT_EQ(painter.fills[0], (std::vector<int>{ScreenCenterX + 162, 30, ScreenCenterX + 634, 56, 0x232323, 100}));
  // Each frame of 11 ms scrolls one pixel: 484 frames bring the scroll to 20 + 464, where the
  // message is still queued. The next frame removes it and starts the scroll at 0 again.
  for (int s = 1; s <= 464 + width; ++s) Frame(11);
  EXPECT_EQ(screen.MarqueeLines.size(), 2u);  // scroll = texture width + 464
  Frame(11);
  EXPECT_EQ(screen.MarqueeLines.size(), 1u);
  EXPECT_EQ(screen.MarqueeScroll, 0);
  screen.AddMarqueeMessage("", 1, 2, 0);  // an empty text has no texture
  ASSERT_FALSE(screen.MarqueeLines.empty());
  EXPECT_FALSE(screen.MarqueeLines.back().Texture);
}

// Rises for ten steps of 121 ms to 30 pixels above the base row, holds, then fades. The second
// letter waits until the first is well into its fade.
TEST_F(OverlayMessages, TopLetterRisesHoldsAndFadesOut) {
  screen.AddTopLetter(1, 2, 5, "hi");
  screen.AddTopLetter(1, 2, 0, "two");
  Frame(121);  // step 1, row 1
  EXPECT_EQ(painter.Find("hi")->y, 66 + 5);
  for (int i = 0; i < 9; ++i) Frame(121);
  EXPECT_EQ(screen.TopLetters.front().Step, 10);
  Frame(121);
  EXPECT_EQ(painter.Find("hi")->alpha, 250);
  EXPECT_EQ(painter.Find("hi")->y, 66 - 30 + 5);
  EXPECT_EQ(screen.TopLetters.front().Step, 10);  // holds about a second
  Frame(1000);
  EXPECT_EQ(screen.TopLetters.front().Step, 11);
  // Four frames on from step 11 make step 15, at which "two" is still held back.
  for (int i = 0; i < 4; ++i) Frame(121);
  EXPECT_EQ(painter.Find("two"), nullptr);
  Frame(121);  // past step 15 the second letter shows
  EXPECT_NE(painter.Find("two"), nullptr);
  for (int i = 0; i < 6; ++i) Frame(121);
  // The letter is first marked inactive and leaves the queue on the following frame.
  EXPECT_FALSE(screen.TopLetters.front().Active);
  Frame(1);
  EXPECT_EQ(screen.TopLetters.size(), 1u);
  EXPECT_NE(painter.Find("two"), nullptr);
}

// Only %s is replaced, by 75 seconds written as 1 minute 15; "%d%" comes out as it stands.
TEST_F(OverlayMessages, CountdownFormatsItsTimeAndShortNoticeEndsAfterTwoSeconds) {
  screen.StartCountdown(249, 75, "%d% left %s");
  screen.SetShortNotice(250, "notice");
  Frame();
  EXPECT_NE(painter.Find("%d% left 1分15秒"), nullptr);  // the server text is never a format
  const RecordingPainter::TextCall* notice = painter.Find("notice");
  ASSERT_NE(notice, nullptr);
  EXPECT_EQ(notice->y, 12);
  EXPECT_EQ(notice->fontDelta, 6);
  EXPECT_TRUE(notice->gdi);
  screen.Countdown.Seconds = 9;
  screen.ClearAllMessages();  // keeps the countdown and the centre message
  Frame(2000);
  EXPECT_NE(painter.Find("%d% left 9秒"), nullptr);
  // The notice also outlives the clear and is still shown at exactly 2000 ms.
  EXPECT_TRUE(screen.ShortNoticeShown);
  Frame(1);
  EXPECT_FALSE(screen.ShortNoticeShown);
}

// Below 60 only seconds are written; from there on minutes come first, even with 0 seconds. There
// is no hour part, so 3600 gives 60 minutes.
TEST_F(OverlayMessages, CountdownShowsMinutesFromSixtySeconds) {
  screen.StartCountdown(249, 1, "%s");
  const std::pair<int32_t, const char*> cases[] = {{59, "59秒"}, {60, "1分0秒"}, {61, "1分1秒"}, {3600, "60分0秒"}};
  for (const auto& [seconds, text] : cases) {
    screen.Countdown.Seconds = seconds;
    Frame();
    EXPECT_NE(painter.Find(text), nullptr) << seconds;
  }
}

// The low byte of param is the text colour (249), the high byte the outline (7). The 4 means
// different things by series: the band's height position for 0, seconds for 1 and 2, and 4000 ms
// for the left line of series 5.
TEST_F(OverlayMessages, SystemMessageSeriesPickTheQueue) {
  const uint16_t param = 249 | 7 << 8;
  for (uint16_t series = 0; series <= 8; ++series) screen.ShowSystemMessage(param, 4, series, "s" + std::to_string(series));
  EXPECT_EQ(screen.MarqueeLines.back().BandY, 4);
  EXPECT_EQ(screen.CenterText, "s1");
  EXPECT_EQ(screen.CenterSeconds, 4);
  EXPECT_EQ(screen.CenterOutlineIndex, 7);
  EXPECT_EQ(screen.Countdown.Format, "s2");
  EXPECT_EQ(screen.Countdown.Seconds, 4);
  EXPECT_EQ(screen.ShortNoticeText, "s3");
  EXPECT_EQ(screen.ChatNoticeLines.back().Text, "s4");
  EXPECT_EQ(screen.LeftLines.back().LifeMs, 4000);
  EXPECT_EQ(screen.TopLetters.back().Text, "s6");
  EXPECT_EQ(screen.RightLines.back().TextIndex, 249);
  EXPECT_EQ(screen.SystemLines.size(), 0u);  // series 8 changes nothing
}

}  // namespace
