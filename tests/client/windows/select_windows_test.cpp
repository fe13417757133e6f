/*
 * Drives the character selection, creation and recovery windows through their handlers and checks
 * the scene state, the widget state and the requests that result. Both fixtures build the two
 * global scenes, point them at one recording double and then create the form, so a click ends up
 * as a line of text in requests.calls. The first fixture runs on a hand-moved clock; the second
 * draws onto a recording canvas and reads the texts back. Globals such as AssassinEnabled and
 * DeletedCharacters outlive a test, so the fixtures reset them on the way out.
 */
#include "client/windows/select_chr_windows.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "client/scenes/login_scene.h"
#include "client/scenes/select_chr_scene.h"
#include "client/state/client_globals.h"
#include "client/state/deleted_characters.h"
#include "client/state/screen_globals.h"
#include "client/windows/frm_dlg.h"
#include "platform/app/keys.h"
#include "platform/clock/clock.h"
#include "tests/client/scenes/login_requests_double.h"
#include "tests/client/windows/bar_fixture.h"
#include "tests/client/windows/glyph_font.h"

namespace {

// Starts with characters in slots 0 and 1 and none in slot 2, which leaves a free slot for the
// creation tests.
class SelectWindowsTest : public ::testing::Test {
 protected:
  SelectWindowsTest() {
    GameScreenWidth = 800;
    GameScreenHeight = 600;
    LoginScene = std::make_unique<TLoginScene>();
    SelectChrScene = std::make_unique<TSelectChrScene>();
    LoginScene->Requests = SelectChrScene->Requests = &requests;
    form.FormCreate();
    SelectChrScene->ClearSlots();
    SelectChrScene->SetCharSlot("a", 0, 0, 1, 0);
    SelectChrScene->SetCharSlot("b", 1, 0, 1, 1);
  }
  // The focus is dropped first, because it may point at a widget of the form about to be
  // destroyed. The form is taken down while both scenes still exist.
  ~SelectWindowsTest() override {
    FocusedControl = nullptr;
    AssassinEnabled = false;
    SelectStartLock = 0;
    DeletedCharacters.clear();
    form.FormDestroy();
    SelectChrScene.reset();
    LoginScene.reset();
    GameScreenWidth = 1024;
    GameScreenHeight = 768;
  }
  TSelectChrWindows& W() { return *form.SelectChrWindows; }
  // Runs the handler directly, so the button's position and visibility play no part in whether the
  // click arrives.
  void Click(TDButton& B) { B.OnClick(&B, 0, 0); }

  // Members are built in this order and destroyed in reverse, so the clock and the recorder
  // outlive the form that uses them.
  plat::clock::ManualClock clock{1000};
  RecordingPregameRequests requests;
  TFrmDlg form{nullptr};
};

// A press on an edge changes nothing: 515 is the right edge of slot 1, so the choice made at 286
// stays until the press at 29, 75 moves it to slot 0.
TEST_F(SelectWindowsTest, SlotAreasHaveExclusiveBounds) {
  const struct {
    int x, y, selected;
  } clicks[] = {{28, 75, 0}, {29, 74, 0}, {29, 450, 0}, {286, 200, 1}, {515, 200, 1}, {29, 75, 0}};
  for (const auto& c : clicks) {
    W().DSelectChrClick(c.x, c.y);
    EXPECT_EQ(SelectChrScene->SelectedIndex, c.selected) << c.x << "," << c.y;
  }
  EXPECT_TRUE(SelectChrScene->Slots[0].Selected && !SelectChrScene->Slots[1].Selected);
}

TEST_F(SelectWindowsTest, ClassButtonsAndTheQuestionMarkCycle) {
  // The fourth class button appears only in the second pass, and the question mark then moves 26
  // px right, from 478 to 504. AssassinEnabled stays true for the rest of the test.
  for (bool assassin : {false, true}) {
    AssassinEnabled = assassin;
    Click(W().DscCredits);
    EXPECT_EQ(W().DccReserved.GLeft, assassin ? 504 : 478);
    EXPECT_EQ(W().DccAssa.Visible, assassin);
    EXPECT_EQ(W().DccWarrior.GTop, 150);
  }
  Click(W().DscNewChr);  // slot 2 is created; the click sets the cycle to 1
  EXPECT_TRUE(W().DCreateChr.Visible);
  // The class wraps from 2 back to 0.
  for (int job : {1, 2, 0, 1}) {
    Click(W().DccReserved);
    EXPECT_EQ(SelectChrScene->CreatingSlot().Job, job);
  }
  Click(W().DccFemale);
  EXPECT_EQ(SelectChrScene->CreatingSlot().Sex, 1);
  Click(W().DccClose);
  EXPECT_FALSE(W().DCreateChr.Visible);
  // The two requests come from the two DscCredits clicks; opening, changing and closing the
  // creation window sends nothing.
  EXPECT_EQ(requests.calls, (std::vector<std::string>{"SendQueryDelChr", "SendQueryDelChr"}));
}

TEST_F(SelectWindowsTest, ArrowsStayInsideThePages) {
  // Four clicks give two requests. The last one goes out only because the click to page 2 moved
  // the current page; on page 1 it would be dropped like the first.
  requests.pageCount = 2;
  Click(W().DSelectChrPrev);  // page 1: nothing
  Click(W().DSelectChrNext);
  Click(W().DSelectChrNext);  // page 2 of 2: nothing
  Click(W().DSelectChrPrev);
  EXPECT_EQ(requests.calls, (std::vector<std::string>{"SendQueryChr 2", "SendQueryChr 1"}));
}

TEST_F(SelectWindowsTest, TheStartLockShrinksBeforeTheButtonWorks) {
  SelectStartLock = 100;
  SelectStartLockHeight = 37;
  Click(W().DscStart);
  EXPECT_TRUE(requests.calls.empty());
  // The lock is worked off by the paint handler, not by a timer, and needs no surface for it. Its
  // value does not count down: it is still 100 after 35 paints spaced 181 ms apart and drops to 0
  // on the 36th.
  for (int i = 0; i < 35; ++i) {
    clock.Advance(181);
    W().DHelpDirectPaint(&W().DscStart, nullptr);
  }
  EXPECT_EQ(SelectStartLock, 100);
  clock.Advance(181);
  W().DHelpDirectPaint(&W().DscStart, nullptr);
  EXPECT_EQ(SelectStartLock, 0);
  Click(W().DscStart);
  // One entry shows that the click made under the lock was dropped, not kept for later.
  EXPECT_EQ(requests.calls, std::vector<std::string>{"SendSelChr a"});
}

TEST_F(SelectWindowsTest, RecoverSendsTheChosenRowOnly) {
  DeletedCharacters = {{"老道", 2, 0, 9, 0}};
  W().ShowRecoverChr();
  Click(W().btnRecover);  // nothing chosen
  // The second argument is the row. Only row 0 has a character behind it, so choosing row 4 leaves
  // nothing to recover and the window stays open.
  W().dgrdRecoverNameGridSelect(0, 4);  // an empty row
  Click(W().btnRecover);
  EXPECT_TRUE(requests.calls.empty());
  EXPECT_TRUE(W().dwRecoverChr.Visible);
  W().dgrdRecoverNameGridSelect(0, 0);
  Click(W().btnRecover);
  EXPECT_EQ(requests.calls, std::vector<std::string>{"SendResDelChr 老道"});
  EXPECT_FALSE(W().dwRecoverChr.Visible);
  EXPECT_TRUE(DeletedCharacters.empty());
  EXPECT_EQ(W().dgrdRecoverName.Tag, kNoRecoverRow);
}

// The recovery list has ten rows: the last is chosen and recovered, a row
// past it chooses nothing.
TEST_F(SelectWindowsTest, TheLastOfTheTenRecoverRowsIsChosenAndOnePastIsNot) {
  DeletedCharacters.clear();
  // Eleven entries put a real character behind row 10, so its refusal comes from the ten-row limit
  // and not from an empty row.
  for (int i = 0; i < 11; ++i) DeletedCharacters.push_back({"角色" + std::to_string(i), 2, 0, 9, 0});
  W().ShowRecoverChr();
  W().dgrdRecoverNameGridSelect(0, 9);
  EXPECT_EQ(W().dgrdRecoverName.Tag, 9);
  W().dgrdRecoverNameGridSelect(0, 10);
  EXPECT_EQ(W().dgrdRecoverName.Tag, 9);
  Click(W().btnRecover);
  EXPECT_EQ(requests.calls, std::vector<std::string>{"SendResDelChr 角色9"});
  DeletedCharacters.clear();
}

// The three slots take presses strictly inside 28..260, 285..515 and
// 542..770, between the rows 74 and 450: the first and last pixel inside
// each edge and the edge itself.
TEST_F(SelectWindowsTest, EachSlotTakesPressesStrictlyInsideItsEdges) {
  SelectChrScene->SetCharSlot("c", 2, 0, 1, 0);
  const struct {
    int x, y, slot;
    bool hit;
  } cases[] = {{29, 200, 0, true},   {28, 200, 0, false},  {259, 200, 0, true},  {260, 200, 0, false},
               {286, 200, 1, true},  {285, 200, 1, false}, {514, 200, 1, true},  {515, 200, 1, false},
               {543, 200, 2, true},  {542, 200, 2, false}, {769, 200, 2, true},  {770, 200, 2, false},
               {400, 75, 1, true},   {400, 74, 1, false},  {400, 449, 1, true},  {400, 450, 1, false}};
  for (const auto& c : cases) {
    // Another slot is marked first so that a miss can be told from a hit: for slot 2 this is slot
    // 0, and a press at x = 770 must leave 0 selected.
    const int other = (c.slot + 1) % 3;
    SelectChrScene->MarkSelected(other);
    W().DSelectChrClick(c.x, c.y);
    EXPECT_EQ(SelectChrScene->SelectedIndex, c.hit ? c.slot : other) << c.x << "," << c.y;
  }
}

// In the name field Enter is the creation window's OK and Escape its close
// button; both keys are used up. Other keys stay with the field.
TEST_F(SelectWindowsTest, TheNameFieldsEnterCreatesAndEscapeClosesTheWindow) {
  struct Case {
    uint16_t key;
    bool used;
    bool open;
    std::vector<std::string> calls;
  } cases[] = {
      {plat::app::VK_RETURN, true, false, {"SendNewChr 新人/1/0/0"}},
      {plat::app::VK_ESCAPE, true, false, {}},
      {plat::app::VK_TAB, false, true, {}},
      {'A', false, true, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    Click(W().DscNewChr);
    ASSERT_TRUE(W().DCreateChr.Visible);
    W().DEdChrName.SetText("新人");
    // Opening the window and setting the name come before this, so the record holds only what the
    // key causes.
    requests.calls.clear();
    // The handler takes the key by reference and sets it to 0 when it uses it up, so it gets a
    // copy and c.key stays available for the comparison.
    uint16_t key = c.key;
    W().DEdChrName.OnKeyDown(&W().DEdChrName, key, 0);
    EXPECT_EQ(key, c.used ? 0 : c.key);
    EXPECT_EQ(W().DCreateChr.Visible, c.open);
    EXPECT_EQ(SelectChrScene->Creating(), c.open);
    EXPECT_EQ(requests.calls, c.calls);
    if (c.open) Click(W().DccClose);
  }
}

// The selection windows over a recording canvas with a glyph font.
class SelectTextTest : public WithGlyphFont<BarTest> {
 protected:
  void SetUp() override {
    WithGlyphFont<BarTest>::SetUp();
    LoginScene = std::make_unique<TLoginScene>();
    SelectChrScene = std::make_unique<TSelectChrScene>();
    LoginScene->Requests = SelectChrScene->Requests = &requests;
    form = std::make_unique<TFrmDlg>(nullptr);
    form->FormCreate();
    SelectChrScene->ClearSlots();
    SelectChrScene->SetCharSlot("a", 0, 0, 1, 0);
  }
  // The form is held by pointer so that it can be destroyed here, before the scenes and before the
  // base fixture is torn down.
  void TearDown() override {
    FocusedControl = nullptr;
    AssassinEnabled = false;
    DeletedCharacters.clear();
    form->FormDestroy();
    form.reset();
    SelectChrScene.reset();
    LoginScene.reset();
    WithGlyphFont<BarTest>::TearDown();
    GameScreenWidth = 1024;
    GameScreenHeight = 768;
  }
  TSelectChrWindows& W() { return *form->SelectChrWindows; }
  std::vector<std::string> TextsIn(const std::vector<DrawnQuad>& quads, uint32_t color) {
    std::vector<std::string> out;
    for (const GlyphText& t : Texts(quads, color)) out.push_back(t.text);
    return out;
  }

  RecordingPregameRequests requests;
  std::unique_ptr<TFrmDlg> form;
};

// A row of the restore list shows the name, the sex, the class and the
// level; the chosen row is red with a tick before the name.
TEST_F(SelectTextTest, ARestoreRowShowsNameSexClassAndLevel) {
  // In an entry the first number is the class, the third the level and the last the sex: 2, 0, 12,
  // 1 is shown as 女, 道士, 12级.
  DeletedCharacters = {{"甲", 1, 0, 9, 0}, {"乙", 2, 0, 12, 1}};
  W().dgrdRecoverNameGridSelect(0, 1);
  // The result is dropped on purpose: reading the quads clears the record, so the next read holds
  // only the two rows.
  Quads();
  for (int row : {0, 1}) W().dgrdRecoverNameGridPaint(0, row, TRect{0, 18 * row, 216, 18 * row + 18}, Screen());
  const std::vector<DrawnQuad> quads = Quads();
  EXPECT_EQ(TextsIn(quads, 0xFFFFFF), (std::vector<std::string>{"甲", "男", "魔法师", "9级"}));
  // The pieces are joined, so the check covers their order but not how the row is split into
  // texts.
  std::string red;
  for (const std::string& t : TextsIn(quads, 0x0000FF)) red += t;
  EXPECT_EQ(red, "√乙女道士12级");
}

// The class name of the character being made (the one picture its bold
// text makes) stands left of and above the question-mark button, 428 px
// left with three classes and 456 px with four: near the same place over
// the window either way.
TEST_F(SelectTextTest, TheNewCharactersClassNameStandsAboveTheClassButtons) {
  for (bool assassin : {false, true}) {
    SCOPED_TRACE(assassin);
    AssassinEnabled = assassin;
    W().DscNewChr.OnClick(&W().DscNewChr, 0, 0);
    ASSERT_TRUE(SelectChrScene->Creating());
    Quads();
    W().DccCloseDirectPaint(&W().DccReserved, Screen());
    const std::vector<DrawnQuad> quads = Quads();
    ASSERT_EQ(quads.size(), 1u);
    const TDButton& b = W().DccReserved;
    // With the button at 478 or 504 the name starts at 50 or 48 in the window, two pixels apart.
    EXPECT_NEAR(quads[0].x, b.ParentToScreenX(b.GLeft) - (assassin ? 456 : 428), 1);
    EXPECT_NEAR(quads[0].y, b.ParentToScreenY(b.GTop) - 114, 1);
    // Ends this creation so that the second pass can begin a new one.
    SelectChrScene->CancelCreate();
  }
}

}  // namespace
