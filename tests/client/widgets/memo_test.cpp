#include <algorithm>
#include <string>
#include <vector>

#include "client/widgets/d_memo.h"
#include "platform/app/application.h"
#include "widget_fixture.h"

using namespace plat::app;

namespace {

class Memo : public WidgetTest {
 protected:
  Memo() {
    Place(memo, &root, 0, 0, 300, 42);
    memo.TakeFocus();
  }
  void Type(std::string_view bytes) {
    for (char c : bytes) {
      char k = c;
      memo.KeyPress(k);
    }
  }
  void Key(uint16_t code) { memo.KeyDown(code, 0); }
  using Lines = std::vector<std::string>;

  TDControl root;
  TDMemo memo;
};

TEST_F(Memo, EnterSplitsAndBackspaceJoinsOverWholeCharacters) {
  memo.SetLines({"ab"});
  Key(VK_RIGHT);
  Type("\xC4\xE3\r");  // 你, then a new line before "b"
  EXPECT_EQ(memo.GetLines(), (Lines{"a\xC4\xE3", "b"}));
  EXPECT_EQ(memo.CaretLine(), 1);
  Type("\b");
  EXPECT_EQ(memo.GetLines(), (Lines{"a\xC4\xE3" "b"}));
  EXPECT_EQ(memo.CaretColumn(), 3);
  Type("\b");  // the whole two-byte character goes
  EXPECT_EQ(memo.GetLines(), (Lines{"ab"}));
  EXPECT_EQ(memo.CaretColumn(), 1);
}

TEST_F(Memo, TheCaretStepsOverTwoByteCharactersAndBetweenLines) {
  memo.SetLines({"\xC4\xE3" "x", "\xBA\xC3"});
  Key(VK_RIGHT);
  EXPECT_EQ(memo.CaretColumn(), 2);
  Key(VK_DOWN);  // column 2 of the next line
  EXPECT_EQ(memo.CaretLine(), 1);
  EXPECT_EQ(memo.CaretColumn(), 2);
  Key(VK_UP);
  Key(VK_END);
  Key(VK_RIGHT);  // past the end: the start of the next line
  EXPECT_EQ(memo.CaretLine(), 1);
  EXPECT_EQ(memo.CaretColumn(), 0);
  Key(VK_LEFT);
  EXPECT_EQ(memo.CaretColumn(), 3);
  Key(VK_DELETE);  // at the end: the lines join
  EXPECT_EQ(memo.GetLines(), (Lines{"\xC4\xE3" "x\xBA\xC3"}));
  Key(VK_DELETE);
  EXPECT_EQ(memo.GetLines(), (Lines{"\xC4\xE3" "x"}));
}

TEST_F(Memo, AClickPlacesTheCaretWhereTypingGoesAndTheCaretIsDrawnThere) {
  memo.SetLines({"abc", "\xC4\xE3" "de"});  // 6 px a byte, text from x 2, rows of 14 from y 2
  root.TakeFocus();
  ASSERT_TRUE(memo.MouseDown(mbLeft, ssLeft, 2 + 15, 2 + 14 + 5));  // over "d": before it
  memo.MouseUp(mbLeft, 0, 2 + 15, 2 + 14 + 5);
  EXPECT_EQ(FocusedControl, &memo);
  EXPECT_EQ(memo.CaretLine(), 1);
  EXPECT_EQ(memo.CaretColumn(), 2);
  Type("x");
  EXPECT_EQ(memo.GetLines(), (Lines{"abc", "\xC4\xE3" "xde"}));
  memo.MouseDown(mbLeft, ssLeft, 2 + 7, 4);  // second character of the first row
  Type("y");
  EXPECT_EQ(memo.GetLines(), (Lines{"aybc", "\xC4\xE3" "xde"}));
  memo.MouseDown(mbLeft, ssLeft, 250, 30);  // past the last row's end
  EXPECT_EQ(memo.CaretLine(), 1);
  EXPECT_EQ(memo.CaretColumn(), 5);
  host.drawn.clear();
  memo.DirectPaint(nullptr);
  EXPECT_NE(std::find(host.drawn.begin(), host.drawn.end(), "fill 32,16 2x12"), host.drawn.end());
}

TEST_F(Memo, KeysGoOnlyToTheFocusedMemo) {
  memo.SetLines({""});
  root.TakeFocus();
  Type("a");
  EXPECT_EQ(memo.GetLines(), (Lines{""}));
}

}  // namespace
