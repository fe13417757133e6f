/*
 * Exercises the assistant window by clicking, typing, hovering and scrolling, then compares the
 * results with literal values. The fixture builds a fresh window per test on top of a recording
 * host and a temporary folder. Input goes through the window's handlers, and the effects are read
 * back from global option variables, from control properties such as Visible and Hint, and from
 * what the host recorded. Because much of that state is global and outlives a test, the fixture
 * resets it before building the window and again on teardown. The last groups pin the edges of
 * ranges: pixel columns, list rows, scroll tops and key codes.
 */
#include "client/windows/features/assistant_window.h"

#include <algorithm>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "client/state/assistant_options.h"
#include "client/state/client_globals.h"
#include "client/state/data_loaders.h"
#include "client/state/server_config.h"
#include "client/state/state_helpers.h"
#include "client/state/world_values.h"
#include "client/windows/bar_state.h"
#include "tests/client/windows/bar_fixture.h"
#include "tests/client/windows/dialog_fixture.h"
#include "tests/support/temp_folder.h"

namespace {

// Takes the window's outgoing calls and keeps them as text in one list, so a test can compare
// their content and order in a single check. Answers the window asks for come from plain fields
// that a test changes between clicks.
struct RecordingAssistantHost : IAssistantHost {
  std::string CharName() override { return "勇士"; }
  bool PlayerExists() override { return true; }
  bool KnowsMagic(int32_t MagicId) override { return magics.count(MagicId) != 0; }
  int32_t HeroJob() override { return heroJob; }
  bool HeroButtonShown() override { return true; }
  // The bool is converted as a number, so allowing groups is recorded as "group 1" and refusing as
  // "group 0".
  void SendAllowGroup(bool Allow) override { sent.push_back("group " + std::to_string(Allow)); }
  void SendHeroHalfMoon(int32_t Recog) override { sent.push_back("20284 " + std::to_string(Recog)); }
  void SendHeroAutoDefence(int32_t Recog) override { sent.push_back("20151 " + std::to_string(Recog)); }
  void ToggleAssistant() override { sent.push_back("toggle"); }
  void SoundSwitched() override { sent.push_back("sound"); }
  // at() throws on an index past the last hot key. A negative index becomes a huge size_t in the
  // cast and throws too, so a wrong index ends the test instead of touching other memory.
  uint16_t ActionShortcut(int32_t Index) override { return shortcuts.at(static_cast<std::size_t>(Index)); }
  void SetActionShortcut(int32_t Index, uint16_t Shortcut) override {
    shortcuts.at(static_cast<std::size_t>(Index)) = Shortcut;
  }
  void SetActionsEnabled(bool Enabled) override { enabled = Enabled; }
  std::set<int32_t> magics;
  // -1 is neither of the two jobs the tests set, 0 and 1, so a test that depends on the hero's job
  // has to choose one itself.
  int32_t heroJob = -1;
  std::vector<std::string> sent;
  // The braces zero the array; 0 means that an action has no shortcut, which is also the value a
  // right click puts back.
  std::array<uint16_t, kAssistantHotKeyCount> shortcuts{};
  bool enabled = false;
};

class AssistantWindowTest : public DialogTest {
 protected:
  // Order matters here: the global state is reset and the folder root moved before the window is
  // created, so nothing the window reads while being built or laid out is left over from an
  // earlier test.
  AssistantWindowTest() {
    ResetClientState();
    ResetAssistantOptions();
    ResetBarState();
    BarOverlayHost = &overlay;
    plat::fs::SetRoot(folder.path());
    form->PlaceGameWindows();
    // Ownership of the window goes to the form; win is a plain pointer for the tests and must not
    // be deleted.
    win = &form->AddFamily(std::make_unique<TAssistantWindow>(*form, host));
    win->ApplyLayout();
    win->SetVisible(true);
  }
  // The global overlay pointer refers to a member of this fixture, so it is cleared here, before
  // the members are destroyed. The server settings and the item filter are emptied as well,
  // because some tests fill them and the constructor does not reset them by name.
  ~AssistantWindowTest() override {
    BarOverlayHost = nullptr;
    plat::fs::SetRoot({});
    ResetAssistantOptions();
    ResetBarState();
    ResetClientState();
    ResetServerConfig();
    FilterItems.clear();
    ItemFilterLines.clear();
    ForgetItemFilter();
  }
  // Looks a control up by name. A missing name is recorded as a failure, and the window's own
  // control is returned in its place, so the test can go on without a null reference. ASSERT
  // cannot be used here, because it returns without a value.
  TDControl& W(const std::string& Name) {
    TDControl* c = form->FindControl(Name);
    EXPECT_NE(c, nullptr) << Name;
    return c ? *c : *win->DWNewVyrAssistant;
  }
  // Goes through the tab button's click and not through AssistantTab, so the code that shows and
  // hides controls runs as it does for a player.
  void Tab(int i) { ClickOn(*win->Tabs[static_cast<std::size_t>(i)]); }
  // Clicks an edit and types into it.
  void TypeInto(const std::string& Name, const std::string& Text) {
    win->EditByName(Name)->SetFocus();  // the caret at the end
    Type(Text);
  }
  std::string EditText(const std::string& Name) { return win->EditByName(Name)->GetText(); }

  TempFolder folder;
  RecordingAssistantHost host;
  RecordingBarOverlay overlay;
  TAssistantWindow* win = nullptr;
};

TEST_F(AssistantWindowTest, EachTabShowsOnlyItsOwnControls) {
  struct Case {
    int tab;
    std::vector<const char*> shown;
  };
  const Case cases[] = {
      {0, {"DCheckVyrNameShow", "DCheckContrast", "DCheckBoxYXGJDGGS"}},
      {1, {"DNewVyrItemStr", "DNewVyrItemNamekey", "DCheckVyrAutoPickItems", "DNewVyrItemName"}},
      {2, {"DCheckVyrCommonHp", "DEdtYXSpecialMpTimer", "DEdtVyrRandomHp", "DBtnVyrRandomName"}},
      {3, {"DCheckVyrLongHit", "DHalfamonth", "DEdtVyrAutoMagicTimer", "DAutoMagic"}},
      {4, {"DCheckVyrStartKey", "DBtnVyrCallHeroKey", "DBtnVyrMinMapKey", "DVyrKeyPull"}},
      {5, {"DVyrNotesUp", "DVyrNotesPull"}},
      {6, {"DVyrHelpNext"}},
  };
  // All listed names are gathered first, so every tab is checked for what it must hide as well as
  // for what it must show. On tab 6, for example, DVyrHelpNext must be visible and the other 21
  // names hidden.
  std::set<std::string> all;
  for (const Case& c : cases) all.insert(c.shown.begin(), c.shown.end());
  for (const Case& c : cases) {
    Tab(c.tab);
    EXPECT_EQ(win->AssistantTab, c.tab);
    for (const std::string& name : all) {
      const bool expected = std::find(c.shown.begin(), c.shown.end(), name) != c.shown.end();
      EXPECT_EQ(W(name).Visible, expected) << "tab " << c.tab << " " << name;
    }
  }
  // Rows beyond the seventh, the energy-stone box and the assassin boxes
  // only when they may be shown; a drop-down list never reopens.
  Tab(4);
  EXPECT_FALSE(W("DBtnVyrShieldKey").Visible);
  Tab(2);
  // The list is left open on purpose: after a visit to tab 3 and back it must be closed again.
  ClickOn(*win->DBtnVyrRandomName);
  EXPECT_TRUE(win->DBtnVyrRandomNameStr->Visible);
  Tab(3);
  EXPECT_FALSE(W("DCheckVyrAuto85Hit").Visible);
  // The flag changes while tab 3 is open. The box is looked at after leaving the tab and
  // returning, since switching tabs is what works out its visibility.
  AssassinEnabled = true;
  Tab(2);
  EXPECT_FALSE(win->DBtnVyrRandomNameStr->Visible);
  Tab(3);
  EXPECT_TRUE(W("DCheckVyrAuto85Hit").Visible);
  Tab(0);
  EXPECT_FALSE(W("DCheckSupplement").Visible);
  TServerConfig settings{};
  settings.Supplement = 1;  // byte 24
  StoreServerConfig(settings);
  // Tab 0 is already open; clicking it again makes the window apply the newly stored setting
  // before the box is checked.
  Tab(0);
  EXPECT_TRUE(W("DCheckSupplement").Visible);
}

TEST_F(AssistantWindowTest, BoxesSetTheirOptionsAndSkillsNeedTheirMagic) {
  ClickOn(W("DCheckVyrAvoidShift"));
  EXPECT_TRUE(DCheckVyrAvoidShift);
  ClickOn(W("DCheckBoxFirewallDisplay"));
  EXPECT_TRUE(OptSimpleFireWall);  // read by the ground events
  Tab(1);
  ClickOn(W("DCheckVyrAutoPickItems"));
  EXPECT_TRUE(DCheckVyrAutoPickItems);

  Tab(3);
  ClickOn(W("DCheckVyrLongHit"));
  // The host knows no magic yet, so the click is refused and both the option and the tick must
  // stay off. With 114 in the set, the same click is accepted.
  EXPECT_FALSE(DCheckVyrLongHit);
  EXPECT_FALSE(win->Box("DCheckVyrLongHit")->Checked);
  host.magics = {114};
  ClickOn(W("DCheckVyrLongHit"));
  EXPECT_TRUE(DCheckVyrLongHit);

  host.heroJob = 1;  // a wizard: no half moon
  ClickOn(W("DHalfamonth"));
  EXPECT_FALSE(DHalfamonth);
  host.heroJob = 0;
  ClickOn(W("DHalfamonth"));
  ClickOn(W("DHalfamonth"));
  // The first accepted click sends 1 and the second 2. Comparing the whole list also proves that
  // the wizard's click sent nothing.
  EXPECT_EQ(host.sent, (std::vector<std::string>{"20284 1", "20284 2"}));

  ClickOn(W("DCheckVyrAutoMagic"));
  EXPECT_TRUE(DCheckVyrAutoMagic);
  // ASSERT stops the test here if no line was recorded, because back() on an empty vector is
  // undefined.
  ASSERT_FALSE(overlay.chat.empty());
  EXPECT_EQ(overlay.chat.back(), "自动练功开始 (按下魔法快捷健可停止自动练功) " + std::to_string(0x008000) + "/" +
                                     std::to_string(0xFFFFFF));

  Tab(0);
  // Emptied so that the comparison at the end covers just the two clicks on this tab.
  host.sent.clear();
  ClickOn(W("DCheckContrast"));
  EXPECT_TRUE(AllowGroup);
  EXPECT_TRUE(AllowGroupOption);
  EXPECT_TRUE(GroupButtonLit);
  ClickOn(W("DCheckSYNameShow"));
  EXPECT_EQ(host.sent, (std::vector<std::string>{"group 1", "sound"}));
}

TEST_F(AssistantWindowTest, NumberEditsKeepSaneValues) {
  Tab(2);
  struct Case {
    const char* edit;
    const char* typed;
    const char* text;
  };
  // The rows run in order on the same edits, so each starts from the text the last one left.
  // "\b\b3x5" first erases the "1" of the row before it, the second Backspace finds nothing, and
  // the x is dropped, giving "35". A percentage of 0 is raised to 1; an interval of 0.3 becomes 1,
  // while 0.5 is kept.
  const Case cases[] = {
      {"DEdtVyrCommonHp", "\b\b0", "1"},    {"DEdtVyrCommonHp", "\b\b3x5", "35"},
      {"DEdtVyrCommonHpTimer", "\b0.3", "1"}, {"DEdtVyrCommonHpTimer", "\b0.5", "0.5"},
  };
  for (const Case& c : cases) {
    TypeInto(c.edit, c.typed);
    EXPECT_EQ(EditText(c.edit), c.text) << c.edit << " " << c.typed;
  }
  EXPECT_EQ(PlayerHpPotion.Percent, 35);
  EXPECT_DOUBLE_EQ(PlayerHpPotion.Interval, 0.5);
  // A lone point is no number: the text stays, the value too.
  win->EditByName("DEdtVyrCommonHpTimer")->Text.clear();
  TypeInto("DEdtVyrCommonHpTimer", ".");
  EXPECT_EQ(EditText("DEdtVyrCommonHpTimer"), ".");
  EXPECT_DOUBLE_EQ(PlayerHpPotion.Interval, 0.5);
  // Emptied by Backspace, the edit keeps the value it last had ("3").
  TypeInto("DEdtVyrCommonHp", "\b\b");
  EXPECT_EQ(EditText("DEdtVyrCommonHp"), "");
  // The first Backspace turns "35" into "3", which is stored; the second leaves no digits, so
  // there is nothing new to store.
  EXPECT_EQ(PlayerHpPotion.Percent, 3);
}

TEST_F(AssistantWindowTest, HotKeysAreCapturedShownAndCleared) {
  Tab(4);
  TDButton& horse = *win->KeyButtons[9];
  ClickOn(horse);
  // The handler takes the key by reference and may set it to 0, so the variable is filled again
  // before each call below.
  uint16_t key = 'A';
  horse.OnKeyDown(&horse, key, plat::app::ssCtrl | plat::app::ssShift);
  EXPECT_EQ(horse.Hint, "Ctrl+Shift+A");
  // 0x6000 is the Shift bit 0x2000 plus the Ctrl bit 0x4000, which makes 0x6041 with 'A'. The
  // button's label puts Ctrl first, while ShortCutToText puts Shift first, so the two texts differ
  // for the same shortcut.
  EXPECT_EQ(host.shortcuts[9], 0x6000 + 'A');
  EXPECT_EQ(ShortCutToText(host.shortcuts[9]), "Shift+Ctrl+A");

  TDButton& call = *win->KeyButtons[0];
  key = 'A';
  call.OnKeyDown(&call, key, 0);
  // Button 9 holds Ctrl+Shift+A and this is a plain A, so different modifiers do not make a key
  // free for a second button.
  EXPECT_EQ(host.shortcuts[0], 0) << "a key taken by another button is refused";
  // Enter, the left arrow and 232 are codes that HotKeyCodeAccepted turns down; nothing may be
  // stored for them.
  for (uint16_t refused : {uint16_t{13}, uint16_t{37}, uint16_t{232}}) {
    key = refused;
    call.OnKeyDown(&call, key, 0);
  }
  EXPECT_EQ(host.shortcuts[0], 0);
  // Tab and the space bar are shown by name, as the saved shortcut is.
  for (const auto& [code, name] : {std::pair<uint16_t, const char*>{9, "Tab"}, {32, "Space"}}) {
    key = code;
    call.OnKeyDown(&call, key, 0);
    EXPECT_EQ(call.Hint, name);
    EXPECT_EQ(ShortCutToText(host.shortcuts[0]), name);
  }
  // 123 is F12. It passes HotKeyCodeAccepted, yet on a key button it reaches the host as a request
  // to toggle the assistant. The exact comparison shows that the captures before it sent nothing.
  key = 123;
  call.OnKeyDown(&call, key, 0);
  EXPECT_EQ(host.sent, std::vector<std::string>{"toggle"});

  // A right click is how a shortcut is removed: the label is emptied and the host is given 0.
  horse.OnMouseDown(&horse, plat::app::mbRight, 0, 0, 0);
  EXPECT_EQ(horse.Hint, "");
  EXPECT_EQ(host.shortcuts[9], 0);

  ClickOn(W("DCheckVyrStartKey"));
  EXPECT_TRUE(host.enabled);
  for (int i = 0; i < 5; ++i) ClickOn(W("DVyrKeyNext"));
  EXPECT_EQ(win->HotKeyListTop, 5);
  EXPECT_TRUE(W("DBtnVyrPetLockKey").Visible);
  EXPECT_FALSE(W("DBtnVyrCallHeroKey").Visible);
  // With the top at 5, key 11 stands on row 11 - 5 = 6, the last of the seven, at 86 + 132 = 218.
  EXPECT_EQ(win->KeyButtons[11]->GTop, 86 + 22 * 6);
}

TEST_F(AssistantWindowTest, SavedHotKeysComeBackWithThePlatformsLabels) {
  // The shortcut is put straight into the host, so saving has to fetch it through ActionShortcut.
  host.shortcuts[3] = 0x8000 + 'K';
  win->HotKeys.UseHotkey = true;
  win->SaveSettings();
  // The host is wiped after saving, so a shortcut found there later can only have come from the
  // saved settings. Loading comes before applying, which hands the values to the host, the labels
  // and the tick box.
  host.shortcuts = {};
  AssistantSettingsLoaded = false;
  win->LoadSettings();
  win->ApplySettings();
  EXPECT_EQ(host.shortcuts[3], 0x8000 + 'K');
  EXPECT_EQ(win->KeyButtons[3]->Hint, "Alt+K");
  EXPECT_TRUE(host.enabled);
  EXPECT_TRUE(win->DCheckVyrStartKey->Checked);
}

TEST_F(AssistantWindowTest, AFlagClickChangesTheItemAndItsLineANameClickOnlySelects) {
  for (const char* n : {"木剑", "红药", "蓝药"}) {
    TShowItem item;
    item.Name = n;
    FilterItems.push_back(item);
  }
  // A line is the item's name followed by four tab-separated flags, in the order of the columns:
  // rare hint, pick-up, name shown, automatic pick-up. Just one item has a line at first, so the
  // test covers both changing a line and adding one.
  ItemFilterLines = {"红药\t0\t0\t0\t0"};
  Tab(1);
  // Rows are 16 pixels high and start at y 76, so 76 + 16 + 3 = 95 gives (95 - 76) / 16 = row 1.
  win->ItemRowsMouseUp(30, 76 + 16 + 3);  // the name of row 1
  EXPECT_EQ(win->FilterListSelected, 1);
  EXPECT_EQ(ItemFilterLines.size(), 1u);
  win->ItemRowsMouseUp(230, 76 + 16 + 3);  // its pick-up box
  EXPECT_TRUE(FilterItems[1].AutoPickup);
  EXPECT_EQ(ItemFilterLines, std::vector<std::string>{"红药\t0\t1\t0\t0"});
  win->ItemRowsMouseUp(370, 76 + 2 * 16);  // the last column of row 2
  ASSERT_FALSE(ItemFilterLines.empty());
  EXPECT_EQ(ItemFilterLines.back(), "蓝药\t0\t0\t0\t1");
  win->ItemRowsMouseUp(370, 76 + 5 * 16);  // below the list
  // Row 5 does not exist in a list of three items, so no line is added; the two are the changed
  // one and the one added for row 2.
  EXPECT_EQ(ItemFilterLines.size(), 2u);
}

TEST_F(AssistantWindowTest, TheScrollListChoosesOnHoverAndNamesOnClick) {
  Tab(2);
  ClickOn(*win->DBtnVyrRandomName);
  TDButton& list = *win->DBtnVyrRandomNameStr;
  // The pointer is 75 pixels below the list's top; with rows of 18 pixels that is row 4, and kinds
  // count from 1, so kind 5 is chosen. The name stays empty until the click confirms it.
  list.OnMouseMove(&list, 0, 0, list.GTop + 18 * 4 + 3);
  EXPECT_EQ(ReturnScrollKind, 5);
  EXPECT_EQ(ReturnScrollName, "");
  list.OnClick(&list, 0, 0);
  EXPECT_EQ(ReturnScrollName, "随机传送石");
  EXPECT_FALSE(list.Visible);
}

// The flag columns take clicks from their first to their last pixel.
TEST_F(AssistantWindowTest, FlagColumnsAnswerFromTheirFirstToTheirLastPixel) {
  TShowItem item;
  item.Name = "木剑";
  FilterItems = {item};
  Tab(1);
  // The boxes are 21 pixels wide and start 70 pixels apart, at 158, 228, 298 and 368. The cases
  // take the first and last pixel of each box and some of the pixels just outside.
  struct Case {
    int x;
    int flag;  // 0 rare hint, 1 pick-up, 2 name shown, 3 automatic pick-up, -1 none
  } cases[] = {{157, -1}, {158, 0}, {178, 0}, {179, -1}, {227, -1}, {228, 1}, {248, 1}, {249, -1},
               {298, 2},  {318, 2}, {368, 3}, {388, 3},  {389, -1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.x);
    // A click changes a flag in the item, so a clean copy is put back to keep one case from
    // affecting the next. For -1 no flag index matches, so all four must be off.
    FilterItems[0] = item;
    win->ItemRowsMouseUp(c.x, 76 + 3);
    const TShowItem& got = FilterItems[0];
    const bool flags[4] = {got.RareHint, got.AutoPickup, got.ShowName, got.AutoPlayPickup};
    for (int f = 0; f < 4; ++f) EXPECT_EQ(flags[f], f == c.flag) << f;
  }
}

// The scroll list's seven rows name scroll kinds 1 to 7; the skill list
// takes the first to the last skill.
TEST_F(AssistantWindowTest, TheDropListsReachTheirLastRowAndNoFurther) {
  Tab(2);
  ClickOn(*win->DBtnVyrRandomName);
  TDButton& list = *win->DBtnVyrRandomNameStr;
  const std::pair<int, int> rows[] = {{0, 1}, {6, 7}, {7, 7}};
  for (auto [row, kind] : rows) {
    list.OnMouseMove(&list, 0, 0, list.GTop + 18 * row + 3);
    EXPECT_EQ(ReturnScrollKind, kind) << row;
  }
  // 8 and 0 come after 7 on purpose: an index out of range must leave the last valid name
  // standing. The skill indexes below are tried in the same way.
  const std::pair<int, const char*> kinds[] = {{1, "回城卷"}, {7, "地牢逃脱卷"}, {8, "地牢逃脱卷"}, {0, "地牢逃脱卷"}};
  for (auto [kind, name] : kinds) {
    win->ScrollKindChosen(kind);
    EXPECT_EQ(ReturnScrollName, name) << kind;
  }

  // The list is global, so it is emptied first; otherwise indexes 1 to 3 might not mean the three
  // skills added here.
  MagicList.clear();
  for (const char* n : {"火球术", "雷电术", "冰咆哮"}) {
    auto skill = std::make_unique<TSkillEntry>();
    *skill = TSkillEntry{};
    skill->MagicName.Assign(n);
    MagicList.push_back(std::move(skill));
  }
  const std::pair<int, const char*> skills[] = {{1, "火球术"}, {3, "冰咆哮"}, {4, "冰咆哮"}, {0, "冰咆哮"}};
  for (auto [index, name] : skills) {
    win->AutoMagicChosen(index);
    EXPECT_EQ(win->DAutoMagic->Hint, name) << index;
  }
  // The rejected indexes 4 and 0 must not reach the stored skill number either.
  EXPECT_EQ(AutoMagicSkill, 3);
  MagicList.clear();
}

// The key list (twelve keys, seven rows) scrolls to its last top, 5, and no
// further: the last key on the last row, the key above the list hidden.
TEST_F(AssistantWindowTest, TheKeyListScrollsToItsLastTopAndNoFurther) {
  Tab(4);
  const struct {
    int scrolls;
    int top;
  } cases[] = {{0, 0}, {4, 4}, {5, 5}, {6, 5}, {20, 5}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.scrolls);
    win->HotKeyListTop = 0;
    // A step up from the top must stay at 0. The first case makes no further step, so a top of -1
    // would show up in the check below.
    win->KeyScroll(-1);
    for (int i = 0; i < c.scrolls; ++i) win->KeyScroll(1);
    ASSERT_EQ(win->HotKeyListTop, c.top);
    for (int k = 0; k < kAssistantHotKeyCount; ++k) {
      // Twelve keys less seven rows gives a last top of 5. Keys 5 to 11 are then visible, from y
      // 86 to y 218, and keys 0 to 4 are hidden.
      const bool shown = k >= c.top && k < c.top + 7;
      EXPECT_EQ(win->KeyButtons[static_cast<std::size_t>(k)]->Visible, shown) << k;
      if (shown) {
        EXPECT_EQ(win->KeyButtons[static_cast<std::size_t>(k)]->GTop, 86 + 22 * (k - c.top)) << k;
      }
    }
  }
  win->KeyScroll(-1);
  EXPECT_EQ(win->HotKeyListTop, 4);
}

// The item list scrolls until its last item is the top row; a click on the
// row below it takes nothing.
TEST_F(AssistantWindowTest, TheItemListScrollsToItsLastItemOnTop) {
  Tab(1);
  FilterItems.clear();
  for (const char* name : {"甲", "乙", "丙"}) {
    TShowItem item;
    item.Name = name;
    FilterItems.push_back(item);
  }
  win->FilterListTop = 0;
  for (int i = 0; i < 5; ++i) win->ItemScroll(1);
  ASSERT_EQ(win->FilterListTop, 2);
  win->FilterListSelected = -1;
  // With the top at 2, row 1 would be item 3, but the three items end at index 2, so the selection
  // stays at -1. Row 0 in the next click is item 2.
  win->ItemRowsMouseUp(30, 76 + 16 + 3);  // the row below the last item
  EXPECT_EQ(win->FilterListSelected, -1);
  win->ItemRowsMouseUp(30, 76 + 3);
  EXPECT_EQ(win->FilterListSelected, 2);
  win->ItemScroll(-1);
  EXPECT_EQ(win->FilterListTop, 1);
}

// The notes scroll until their last line is the top row, the help until its
// last twelve lines fill the list: each step checked at both ends, a list
// exactly as long as the help's rows does not move.
TEST_F(AssistantWindowTest, TheNotesAndTheHelpScrollToTheirLastTops) {
  // The notes keep their top in a global and the help keeps its own in the window, so the table
  // carries a pointer to each top and a call for each scroll, and one loop can check both.
  const struct {
    const char* what;
    std::vector<std::string>* lines;
    int32_t* top;
    std::function<void(int32_t)> scroll;
    int count;
    // For 3 notes the last top is 3 - 1 = 2; for 14 help lines it is 14 - 12 = 2, and for 12 lines
    // it is 0. The repeated 2 is the press that must not move the list.
    std::vector<int> downs;  // the top after each press down
  } cases[] = {
      {"notes of 3", &WhisperLog, &WhisperLogTop, [&](int32_t d) { win->NotesScroll(d); }, 3, {1, 2, 2}},
      {"help of 14", &ExplainTexts, &win->HelpListTop, [&](int32_t d) { win->HelpScroll(d); }, 14, {1, 2, 2}},
      {"help of 12", &ExplainTexts, &win->HelpListTop, [&](int32_t d) { win->HelpScroll(d); }, 12, {0}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    c.lines->assign(static_cast<std::size_t>(c.count), "行");
    *c.top = 0;
    c.scroll(-1);
    EXPECT_EQ(*c.top, 0);
    for (int want : c.downs) {
      c.scroll(1);
      EXPECT_EQ(*c.top, want);
    }
    c.scroll(-1);
    // One step up from the last top: 2 becomes 1, while a list that cannot move stays at 0.
    EXPECT_EQ(*c.top, std::max(0, c.downs.back() - 1));
  }
  WhisperLog.clear();
  ExplainTexts.clear();
  WhisperLogTop = win->HelpListTop = 0;
}

// The keys a custom shortcut takes, at both ends of each range.
TEST(AssistantHotKeyCodes, EachRangeIsTakenFromItsFirstToItsLastKey) {
  // Neighbouring codes with different answers fix an edge. For example, 32 is taken and 33
  // refused, then 40 is refused and 41 taken, so an edge moved by one key fails here.
  const std::pair<uint16_t, bool> cases[] = {
      {0, true},    {7, true},    {8, false},   {9, true},    {12, true},   {13, false},  {14, true},  {15, true},
      {16, false},  {20, false},  {21, true},   {32, true},   {33, false},  {40, false},  {41, true},  {45, true},
      {46, false},  {47, true},   {92, true},   {93, false},  {94, true},   {123, true},  {124, false}, {143, false},
      {144, true},  {145, true},  {146, false}, {185, false}, {186, true},  {192, true},  {193, false}, {218, false},
      {219, true},  {222, true},  {223, false}, {225, false}, {226, true},  {227, false}, {231, false}, {232, false}};
  for (auto [key, taken] : cases) EXPECT_EQ(HotKeyCodeAccepted(key), taken) << key;
}

// Each named key and the first and last of each named range.
TEST(AssistantHotKeyCodes, EachKeyIsNamedAndEachShortcutSpelled) {
  // These are the names shown on the buttons, and they are kept apart from the shortcut texts
  // below: code 45 is "Insert" here and "Ins" there.
  const std::pair<uint16_t, const char*> names[] = {
      {9, "Tab"},     {12, "Num 5"},  {27, "Esc"},     {32, "Space"},     {45, "Insert"},      {'A', "A"},
      {96, "Num 0"},  {105, "Num 9"}, {106, "Num *"},  {111, "Num /"},    {112, "F1"},         {123, "F12"},
      {144, "Pause"}, {145, "Scroll Lock"}, {186, ";"}, {187, "+"},       {191, "/"},          {192, "`"},
      {219, "["},     {221, "]"},     {222, "'"},      {226, "\\"}};
  for (auto [key, name] : names) EXPECT_EQ(HotKeyName(key), name) << key;
  // The high bits are 0x2000 for Shift, 0x4000 for Ctrl and 0x8000 for Alt, and 0xE000 is all
  // three. A modifier without a key, such as 0x2000 alone, gives an empty text.
  const std::pair<uint16_t, const char*> shortcuts[] = {
      {0, ""},          {0x2000, ""},        {8, "BkSp"},      {13, "Enter"},       {27, "Esc"},
      {33, "PgUp"},     {34, "PgDn"},        {35, "End"},      {36, "Home"},        {37, "Left"},
      {38, "Up"},       {39, "Right"},       {40, "Down"},     {45, "Ins"},         {46, "Del"},
      {0x2000 + 'A', "Shift+A"}, {0x4000 + 'A', "Ctrl+A"}, {0x8000 + 'A', "Alt+A"},
      {0xE000 + 112, "Shift+Ctrl+Alt+F1"}};
  for (auto [shortcut, text] : shortcuts) EXPECT_EQ(ShortCutToText(shortcut), text) << shortcut;
}

// Each held modifier adds its own bit to the captured shortcut.
TEST_F(AssistantWindowTest, EachModifierAddsItsOwnBitToACapturedKey) {
  Tab(4);
  TDButton& row = *win->KeyButtons[2];
  const struct {
    TShiftState shift;
    uint16_t shortcut;
    const char* label;
  } cases[] = {{plat::app::ssCtrl, 0x4000 + 'K', "Ctrl+K"},
               {plat::app::ssShift, 0x2000 + 'K', "Shift+K"},
               {plat::app::ssAlt, 0x8000 + 'K', "Alt+K"},
               {plat::app::ssCtrl | plat::app::ssShift | plat::app::ssAlt, 0xE000 + 'K', "Ctrl+Shift+Alt+K"}};
  for (const auto& c : cases) {
    uint16_t key = 'K';
    row.OnKeyDown(&row, key, c.shift);
    EXPECT_EQ(host.shortcuts[2], c.shortcut) << c.label;
    EXPECT_EQ(row.Hint, c.label);
    // A captured key is set to 0 by the handler, which marks it as used up for whoever passed it
    // in.
    EXPECT_EQ(key, 0) << c.label;
    row.OnMouseDown(&row, plat::app::mbRight, 0, 0, 0);  // cleared for the next
  }
}

// The category list's seven rows choose categories 1 to 7, from the first
// row to the last; a row below it keeps the last.
TEST_F(AssistantWindowTest, TheCategoryListReachesItsLastRowAndNoFurther) {
  Tab(1);
  TDButton& list = *win->DNewVyrItemNameStr;
  // Row 7 follows row 6 so that a pointer below the list can be seen to keep the last choice; row
  // 1 then shows that the list still reacts.
  const std::pair<int, const char*> rows[] = {{0, "(全部分类)"}, {6, "药品类"}, {7, "药品类"}, {1, "武器类"}};
  for (auto [row, name] : rows) {
    // Choosing closes the list, so it has to be opened again for each row.
    ClickOn(*win->DNewVyrItemName);
    ASSERT_TRUE(list.Visible) << row;
    list.OnMouseMove(&list, 0, 0, list.GTop + 18 * row + 3);
    list.OnClick(&list, 0, 0);
    EXPECT_EQ(win->DNewVyrItemName->Hint, name) << row;
    EXPECT_FALSE(list.Visible) << row;
  }
  // 8 and 0 must leave the name set by 7. The final 1 gives the first category, which proves that
  // 0 was not quietly treated as 1.
  const std::pair<int, const char*> chosen[] = {{7, "药品类"}, {8, "药品类"}, {0, "药品类"}, {1, "(全部分类)"}};
  for (auto [index, name] : chosen) {
    win->CategoryChosen(index);
    EXPECT_EQ(win->DNewVyrItemName->Hint, name) << index;
  }
}

// The item rows answer from the first pixel row of the list; above it nothing.
TEST_F(AssistantWindowTest, TheItemRowsAnswerFromTheListsFirstPixelRow) {
  TShowItem item;
  item.Name = "木剑";
  FilterItems = {item, item};
  Tab(1);
  // Two items fill y 76 to 107. The case at 75 matters because integer division turns (75 - 76) /
  // 16 into 0, so without a check for the list's upper edge the click would select row 0.
  const std::pair<int, int> cases[] = {{60, -1}, {75, -1}, {76, 0}, {91, 0}, {92, 1}, {107, 1}, {108, -1}};
  for (auto [y, selected] : cases) {
    win->FilterListTop = 0;
    win->FilterListSelected = -1;
    win->ItemRowsMouseUp(30, y);
    EXPECT_EQ(win->FilterListSelected, selected) << y;
  }
}

// The server's switch shows the energy-stone box only while the first tab
// is open; on another tab the box stays hidden.
TEST_F(AssistantWindowTest, TheStoneBoxFollowsTheServersSwitchOnTheFirstTabOnly) {
  Tab(0);
  win->SetSupplementBoxVisible(true);
  EXPECT_TRUE(W("DCheckSupplement").Visible);
  win->SetSupplementBoxVisible(false);
  EXPECT_FALSE(W("DCheckSupplement").Visible);
  for (int tab : {1, 6}) {
    Tab(tab);
    // The call asks for the box while another tab is open, so the window has to weigh the open tab
    // as well as the argument.
    win->SetSupplementBoxVisible(true);
    EXPECT_FALSE(W("DCheckSupplement").Visible) << tab;
  }
}

}  // namespace
