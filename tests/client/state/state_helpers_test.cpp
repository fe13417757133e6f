/*
 * Checks the text, field, rounding and scroll-thumb helpers with literal inputs, and the whisper
 * log through a fixture. One string is reused across calls, so a helper that wrongly kept old text
 * would fail; only CopyFields is expected to append. The thumb test sets the drag-start globals
 * before it calls DragThumbPos. The log tests share the global WhisperLog and WhisperLogTop, which
 * are reset around each test, and pass in their own measuring function, so that line breaks depend
 * on no font.
 */
#include "client/state/state_helpers.h"

#include "client/state/client_globals.h"
#include "shared/delphi/date_time.h"
#include "tests/client/state/state_fixture.h"

namespace {

TEST(StateHelpersTest, TextFormats) {
  std::string s;
  // From 1000 up, the level form puts the thousands before the star and the bare remainder after
  // it: 1005 gives 1星5, and 2000 drops the zero. Negative levels stay plain digits.
  struct {
    int32_t n;
    const char* level;
    const char* thousands;
  } numbers[] = {
      {0, "0", "0"},          {999, "999", "999"},          {1000, "1星", "1,000"},
      {1005, "1星5", "1,005"}, {2000, "2星", "2,000"},        {12345, "12星345", "12,345"},
      {1234567, "1234星567", "1,234,567"}, {-5, "-5", "-5"}, {-123456, "-123456", "-123,456"},
  };
  for (const auto& c : numbers) {
    FormatLevel(c.n, s);
    EXPECT_EQ(s, c.level) << c.n;
    FormatThousands(c.n, s);
    EXPECT_EQ(s, c.thousands) << c.n;
  }

  // Text already past the width still gets one space.
  PadWithSpaces("abcdefghij", 8, s);
  EXPECT_EQ(s, "abcdefghij ");
  PadWithSpaces("ab", 6, s);
  EXPECT_EQ(s, "ab    ");
  BarsToBackslashes("a|b|", s);
  EXPECT_EQ(s, "a\\b\\");
}

TEST(StateHelpersTest, Fields) {
  std::string out = ">";
  CopyFields("a,b,,c,d", ',', 1, 0, out);
  EXPECT_EQ(out, ">b,");
  out.clear();
  // Empty fields are skipped without being numbered, and the second number counts the fields after
  // the first one copied: from a, b, c, d, the pair 1, 2 takes b, c and d.
  CopyFields(",a,b,,c,d", ',', 1, 2, out);
  EXPECT_EQ(out, "b,c,d,");
  out.clear();
  CopyFields("a,b", ',', 1, 5, out);
  EXPECT_EQ(out, "b,");
  struct {
    const char* s;
    int32_t count;
  } counts[] = {{"", 0}, {"a", 1}, {"a/b//c/", 3}, {"//", 0}, {"/a", 1}};
  for (const auto& c : counts) EXPECT_EQ(CountFields(c.s, '/'), c.count) << c.s;
}

TEST(StateHelpersTest, WrapByCharsKeepsGbkCharactersWhole) {
  std::string out;
  WrapByChars(std::string(45, 'x'), 20, out);
  EXPECT_EQ(out, "\\" + std::string(20, 'x') + "\\" + std::string(20, 'x') + "\\" + std::string(5, 'x'));
  // The limit counts characters, not bytes: a甲 and 乙丙 differ in bytes but each fill a line of 2.
  WrapByChars("a甲乙丙b", 2, out);
  EXPECT_EQ(out, "\\a甲\\乙丙\\b");
  WrapByChars("", 5, out);
  EXPECT_EQ(out, "");
  WrapByChars("abc", 0, out);
  EXPECT_EQ(out, "\\abc");
}

TEST(StateHelpersTest, JobNames) {
  std::string name;
  const char* names[] = {"武士", "魔法师", "道士", "刺客"};
  for (int job = 0; job < 4; ++job) {
    GetJobName(job, name);
    EXPECT_EQ(name, names[job]);
  }
  GetJobName(4, name);
  EXPECT_EQ(name, JobNameFallback);
}

TEST(StateHelpersTest, Rounding) {
  struct {
    // -2.7 fixes the method: adding a half gives -2.2, which is cut to -2, where a floor would
    // give -3.
    double x;
    int32_t r;
  } cases[] = {{2.5, 3}, {2.49, 2}, {3.5, 4}, {0.0, 0}, {-2.5, -2}, {-2.7, -2}};
  for (const auto& c : cases) EXPECT_EQ(RoundHalfUp(c.x), c.r) << c.x;
}

TEST(StateHelpersTest, ThumbArithmetic) {
  ThumbDragStartMouse = 100;
  ThumbDragStartPos = 50;
  // The mouse moved by 10, so 50 becomes 60; the next two calls reach -50 and 350 and are held to
  // 40 and 200.
  EXPECT_EQ(DragThumbPos(110, 40, 200), 60);
  EXPECT_EQ(DragThumbPos(0, 40, 200), 40);
  EXPECT_EQ(DragThumbPos(400, 40, 200), 200);

  // Eleven entries over 0..100: steps of 10; halves go to the even neighbour.
  EXPECT_EQ(ThumbPosToIndex(25, 11, 0, 100), 2);
  EXPECT_EQ(ThumbPosToIndex(35, 11, 0, 100), 4);
  EXPECT_EQ(ThumbPosToIndex(110, 11, 10, 110), 10);
  EXPECT_EQ(IndexToThumbPos(3, 11, 0, 100), 30);
  // Count below 2 counts as 2: the step is the whole range.
  EXPECT_EQ(ThumbPosToIndex(60, 1, 0, 100), 1);
  EXPECT_EQ(IndexToThumbPos(1, 0, 0, 100), 100);
  EXPECT_EQ(ThumbPosToIndex(5, 5, 7, 7), 0);  // an empty range
}

TEST(StateHelpersTest, MapViewCenterRow) {
  EXPECT_EQ(GetMapViewCenterY(768), 304);   // Round(9.65625) = 10
  EXPECT_EQ(GetMapViewCenterY(600), 208);   // Round(7.03125) = 7
  EXPECT_EQ(GetMapViewCenterY(1080), 432);  // Round(14.53) * 32 - 16 - 32
}

class WhisperLogTest : public ClientStateTest {
 protected:
  void SetUp() override {
    ClientStateTest::SetUp();
    WhisperLogTop = 0;
  }
  // Ten pixels a byte: a line breaks after its 35th byte.
  static int32_t Width(const std::string& s) { return static_cast<int32_t>(s.size()) * 10; }
};

TEST_F(WhisperLogTest, WideLinesWrapWithAnIndent) {
  ScopedNow now(45000.5);
  const std::string time = FormatDateTime(LongTimeFormat, now.Get()) + " ";
  AddWhisperLog(time + std::string(60, 'a'), Width);
  ASSERT_EQ(WhisperLog.size(), 3u);
  // The 60 letters split into 26, 26 and 8, because nine bytes of time or indent leave 26 of the
  // 35.
  EXPECT_EQ(WhisperLog[0], time + std::string(26, 'a'));
  EXPECT_EQ(WhisperLog[1], std::string(9, ' ') + std::string(26, 'a'));
  EXPECT_EQ(WhisperLog[2], std::string(9, ' ') + std::string(8, 'a'));
  AddWhisperLog("短", Width);
  EXPECT_EQ(WhisperLog.back(), "短");
  AddWhisperLog("", Width);
  EXPECT_EQ(WhisperLog.size(), 4u);
}

TEST_F(WhisperLogTest, TheLogKeeps255LinesAndTheTopFollowsTheEnd) {
  for (int i = 0; i < 12; ++i) AddWhisperLog("line" + std::to_string(i), Width);
  EXPECT_EQ(WhisperLogTop, 3);  // nine lines shown from the top
  for (int i = 12; i < 300; ++i) AddWhisperLog("line" + std::to_string(i), Width);
  ASSERT_EQ(WhisperLog.size(), 255u);
  // 300 lines went in, so the oldest 45, line0 to line44, were dropped.
  EXPECT_EQ(WhisperLog.front(), "line45");
  EXPECT_EQ(WhisperLog.back(), "line299");
  EXPECT_GE(WhisperLogTop, 0);
  EXPECT_LE(WhisperLogTop, 255 - 9);
}

TEST_F(WhisperLogTest, AnIndentWiderThanTheLineStillEnds) {
  ScopedNow now(45000.5);
  // Every text measures too wide here, so each line must still take one character or the wrapping
  // would never finish.
  AddWhisperLog(std::string(10, 'b'), [](const std::string&) { return 1000; });
  ASSERT_EQ(WhisperLog.size(), 10u);
  EXPECT_EQ(WhisperLog[9], std::string(9, ' ') + "b");
}

}  // namespace
