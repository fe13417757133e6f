/*
 * Drives an edit box with key, mouse and clipboard input and checks its text, caret, selection and
 * scrolling. The fixture holds one focused edit inside a root control and counts its OnChange
 * calls. Type feeds KeyPress byte by byte, while Key sends key codes to KeyDown. Caret and
 * ViewStart count characters from 1, so the caret after three characters is 4 even if one of them
 * takes two bytes.
 */
#include <string>
#include <vector>

#include "client/widgets/d_edit.h"
#include "platform/app/clipboard.h"
#include "platform/clock/clock.h"
#include "widget_fixture.h"

using namespace plat::app;

namespace {

class Edit : public WidgetTest {
 protected:
  Edit() {
    Place(edit, &root, 0, 0, 200, 16);
    edit.OnChange = [&](TDControl*) { ++changes; };
    edit.SetFocus();
  }
  void Type(std::string_view bytes) {
    for (char c : bytes) {
      char k = c;
      edit.KeyPress(k);
    }
  }
  // KeyDown takes the code by reference and sets it to 0 when consumed; the by-value parameter
  // lets tests pass constants.
  void Key(uint16_t code, TShiftState shift = 0) { edit.KeyDown(code, shift); }

  TDControl root;
  TDEdit edit;
  int changes = 0;
};

TEST_F(Edit, TypesSingleAndDoubleByteCharacters) {
  Type("a\xC4\xE3" "b");  // a 你 b
  EXPECT_EQ(edit.GetText(), "a\xC4\xE3" "b");
  EXPECT_EQ(edit.Text.size(), 3u);
  EXPECT_EQ(edit.Caret, 4);
  // Four bytes but three changes: the lead byte alone raises none.
  EXPECT_EQ(changes, 3);
  Key(VK_LEFT);
  Key(VK_LEFT);
  Type("\xBA\xC3");  // 好 inserted before 你
  EXPECT_EQ(edit.GetText(), "a\xBA\xC3\xC4\xE3" "b");
  EXPECT_EQ(edit.Caret, 3);
  // Control characters and 255 are dropped; a lone lead byte waits.
  Type("\x01\xFF");
  Type("\xC4");
  EXPECT_EQ(edit.GetText(), "a\xBA\xC3\xC4\xE3" "b");
  EXPECT_TRUE(edit.Pending);
}

TEST_F(Edit, MaxLengthCountsBytes) {
  edit.MaxLength = 10;
  Type("123456789");
  Type("\xC4\xE3");  // two bytes would make 11
  EXPECT_EQ(edit.GetText(), "123456789");
  EXPECT_FALSE(edit.Pending);
  // The 0 fills the tenth byte, so the x is refused.
  Type("0x");
  EXPECT_EQ(edit.GetText(), "1234567890");
}

TEST_F(Edit, BackspaceAndDelete) {
  Type("abc");
  char bs = 8;
  edit.KeyPress(bs);
  EXPECT_EQ(edit.GetText(), "ab");
  Key(VK_LEFT);
  Key(VK_LEFT);
  changes = 0;
  // Set again because KeyPress takes the key by reference and may have cleared it.
  bs = 8;
  edit.KeyPress(bs);  // at the start: nothing deleted, OnChange still fires
  EXPECT_EQ(edit.GetText(), "ab");
  EXPECT_EQ(changes, 1);
  Key(VK_DELETE);
  EXPECT_EQ(edit.GetText(), "b");
}

TEST_F(Edit, HomeAndEndMoveTheCaretAndShiftSelectsWithThem) {
  edit.GWidth = 40;  // six characters show
  Type("abcdefghij");
  Key(VK_HOME);
  EXPECT_EQ(edit.Caret, 1);
  EXPECT_EQ(edit.ViewStart, 1);
  Type("x");
  EXPECT_EQ(edit.GetText(), "xabcdefghij");
  Key(VK_END);
  EXPECT_EQ(edit.Caret, 12);
  EXPECT_TRUE(edit.EndAnchored);
  Key(VK_HOME, ssShift);
  EXPECT_EQ(edit.GetSelText(), "xabcdefghij");
  uint16_t end = VK_END;
  EXPECT_TRUE(edit.KeyDown(end, 0));
  EXPECT_EQ(end, 0);  // consumed
  EXPECT_FALSE(edit.HasSelection());
}

TEST_F(Edit, PasswordMaskRefusesSpaceDoubleByteAndClipboard) {
  edit.PasswordChar = '*';
  Type("a b\xC4\xE3" "c");
  EXPECT_EQ(edit.GetText(), "abc");
  EXPECT_EQ(edit.MaskText(edit.GetText()), "***");
  SetClipboardText("clip");
  // With text selected, copy and cut would have something to act on, so the unchanged clipboard
  // and text show that the mask stops them.
  edit.SelectAll();
  ASSERT_TRUE(edit.HasSelection());
  for (uint16_t k : {uint16_t('C'), uint16_t('X'), uint16_t('V')}) Key(k, ssCtrl);
  EXPECT_EQ(GetClipboardText(), "clip");
  EXPECT_EQ(edit.GetText(), "abc");
  // -1 at both ends means no selection.
  edit.SelStart = edit.SelEnd = -1;
  Key('A', ssCtrl);
  EXPECT_FALSE(edit.HasSelection());
}

TEST_F(Edit, ShiftSelectionCopyCutAndPaste) {
  Type("hello");
  Key(VK_LEFT, ssShift);
  Key(VK_LEFT, ssShift);
  EXPECT_EQ(edit.GetSelText(), "lo");
  Key('C', ssCtrl);
  EXPECT_EQ(GetClipboardText(), "lo");
  Key('X', ssCtrl);
  EXPECT_EQ(edit.GetText(), "hel");
  // The line break is dropped on paste, and the rest goes in at the caret.
  SetClipboardText("a\r\nb\xC4\xE3");
  Key('V', ssCtrl);
  EXPECT_EQ(edit.GetText(), "helab\xC4\xE3");
  // Paste stops at the limit.
  edit.MaxLength = 9;
  // The text holds seven bytes, so a limit of 9 leaves room for x and y.
  SetClipboardText("xyz");
  Key('V', ssCtrl);
  EXPECT_EQ(edit.GetText(), "helab\xC4\xE3xy");
}

TEST_F(Edit, SetTextTakesFocusWithCaretAtTheEnd) {
  TDEdit other;
  Place(other, &root, 0, 20, 100, 16);
  other.SetText("abc");
  EXPECT_EQ(FocusedControl, &other);
  EXPECT_EQ(other.Caret, 4);
  EXPECT_FALSE(other.HasSelection());
}

TEST_F(Edit, TwoQuickLeftPressesSelectAll) {
  plat::clock::ManualClock clock(1000);
  Type("abc");
  edit.MouseDown(mbLeft, ssLeft, 5, 5);
  edit.MouseUp(mbLeft, 0, 5, 5);
  EXPECT_FALSE(edit.HasSelection());
  // A second press 300 later counts as a double press; one 1000 later does not, and it drops the
  // selection.
  clock.Advance(300);
  edit.MouseDown(mbLeft, ssLeft, 5, 5);
  edit.MouseUp(mbLeft, 0, 5, 5);
  EXPECT_EQ(edit.GetSelText(), "abc");
  clock.Advance(1000);
  edit.MouseDown(mbLeft, ssLeft, 5, 5);
  EXPECT_FALSE(edit.HasSelection());
}

TEST_F(Edit, ClickPlacesCaretAndDragSelects) {
  Type("abcdef");  // 6 px per byte, text starts at x = 2
  // (13 - 2) / 6 is about 1.8, so the caret goes after the second character, at 3. The drag to 25
  // gives about 3.8 and ends at 5, which selects characters 3 and 4.
  edit.MouseDown(mbLeft, ssLeft, 13, 5);
  EXPECT_EQ(edit.Caret, 3);
  edit.MouseMove(ssLeft, 25, 5);
  edit.MouseUp(mbLeft, 0, 25, 5);
  EXPECT_EQ(edit.GetSelText(), "cd");
}

TEST_F(Edit, LongTextScrollsToKeepTheCaretVisible) {
  edit.GWidth = 40;  // 36 usable pixels: six characters
  Type("abcdefghij");
  EXPECT_TRUE(edit.EndAnchored);
  EXPECT_EQ(edit.ViewStart, 5);  // characters 5..10 fill the box
  // The caret stands at 11 after typing, so ten steps bring it to 1 and pull the view back with
  // it.
  for (int i = 0; i < 10; ++i) Key(VK_LEFT);
  EXPECT_EQ(edit.Caret, 1);
  EXPECT_EQ(edit.ViewStart, 1);
  EXPECT_FALSE(edit.EndAnchored);
}

}  // namespace
