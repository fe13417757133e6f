/*
 * Drives the bottom bar with recorders in place of its requests, overlay and neighbouring windows.
 * Paint tests compare the quads sent to the canvas, text tests read glyphs back into strings, and
 * click tests move the manual clock and compare recorded calls and global flags. Much of the bar's
 * state lives in globals that outlast a test, so SetUp resets them and some tests also restore
 * what they changed. Time limits are tested on both sides: at the limit a press is still held
 * back, one millisecond later it passes.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <map>

#include "client/engine/dx_font.h"
#include "client/engine/sound_list.h"
#include "client/state/palette.h"
#include "client/state/world_values.h"
#include "client/widgets/d_window.h"
#include "client/windows/bar_windows.h"
#include "client/windows/bottom_bar.h"
#include "client/world/actor.h"
#include "tests/client/windows/bar_fixture.h"

namespace {

// Records window calls as strings in call order. The two queries, SoundCheckBoxChecked and
// GuildWindowVisible, leave no entry; they answer from soundChecked and guildShown, which a test
// sets before the press.
class RecordingBarWindows : public IBarWindows {
 public:
  std::vector<std::string> calls;
  void ToggleGroupWindow() override { calls.push_back("group"); }
  void SetMiniMapWindow(int32_t Left, int32_t Width, int32_t Height) override {
    calls.push_back("minimap " + std::to_string(Left) + " " + std::to_string(Width) + "x" + std::to_string(Height));
  }
  void HideMiniMapWindow() override { calls.push_back("minimap hidden"); }
  bool SoundCheckBoxChecked() override { return soundChecked; }
  bool soundChecked = false;
  void OpenBoothWindow(bool Yuanbao, bool Rmb) override {
    // Both flags are joined without a space, so "booth 11" means that both were true.
    calls.push_back("booth " + std::to_string(Yuanbao) + std::to_string(Rmb));
  }
  void ToggleStateWindow(int32_t FirstPage, bool ResetSecond) override {
    calls.push_back("state " + std::to_string(FirstPage) + " " + std::to_string(ResetSecond));
  }
  void ToggleBagWindow() override { calls.push_back("bag"); }
  void ToggleHeroStateWindow() override { calls.push_back("hero state"); }
  void ToggleHeroBagWindow() override { calls.push_back("hero bag"); }
  void ToggleShopWindow() override { calls.push_back("shop"); }
  void TogglePandaWindow() override { calls.push_back("panda"); }
  bool GuildWindowVisible() override { return guildShown; }
  void HideGuildWindow() override { calls.push_back("guild hidden"); }
  bool guildShown = false;
  void ToggleFriendWindow() override { calls.push_back("friend"); }
  void ToggleRankingWindow() override { calls.push_back("ranking"); }
  void QuestButtonClick() override { calls.push_back("quest"); }
  void TaskButtonClick() override { calls.push_back("task"); }
};

class BottomBarTest : public BarTest {
 protected:
  // The order matters: libraries are written before OpenAll opens them, and the bar is created
  // once they are open. The picture sizes here are the source of numbers expected later, such as
  // the 80 rows of a globe fill or the 120 columns of the experience bar.
  void SetUp() override {
    BarTest::SetUp();
    WriteSparseLibrary("ui", 1026, {{650, {64, 251}}, {651, {100, 40}}});
    WriteSparseLibrary("Prguse_16", 20, {{2, {60, 80}}, {3, {60, 80}}, {4, {60, 80}}, {5, {56, 80}}, {6, {56, 80}},
                                         {7, {120, 8}}});
    WriteSparseLibrary("Prguse3_16", 290, {{280, {16, 16}}, {281, {16, 16}}, {282, {16, 16}}, {283, {16, 16}},
                                           {284, {16, 16}}, {285, {16, 16}}, {286, {16, 16}}, {287, {16, 16}},
                                           {288, {16, 16}}, {289, {16, 16}}});
    OpenAll();
    background_.GWidth = 800;
    background_.GHeight = 600;
    bar_.Create(&background_);
    bar_.CreatePanelRow(&panel_, &quick_);
    // The bar is placed by hand, since no form does it here: top 349 and height 251 end exactly at
    // row 600.
    bar_.DBottom->GTop = 349;
    bar_.DBottom->GWidth = 800;
    bar_.DBottom->GHeight = 251;
    player_.Stats.MaxWeight = 100;
    PlayerActor = &player_;
  }
  void TearDown() override {
    // PlayerActor points at a member of this fixture, so it is cleared before that member is
    // destroyed.
    PlayerActor = nullptr;
    BarTest::TearDown();
  }
  std::vector<DrawnQuad> PaintBar() {
    // Reading the quads also empties the record. This first call drops whatever was drawn earlier,
    // so the returned list holds this one paint.
    Quads();
    bar_.DBottomDirectPaint(bar_.DBottom.get(), Screen());
    return Quads();
  }

  TDWindow background_;
  TDButton panel_;
  TDButton quick_;
  TActor player_;
  RecordingBarWindows windows_;
  // Declared last because it is handed windows_ and the base's recorders: they are built before
  // the bar and destroyed after it.
  TBottomBar bar_{requests_, overlay_, windows_};
};

// The fill shrinks from the top: shown rows are 80 * HP / MaxHP, held at 80 when HP exceeds the
// maximum. At 50 of 100 that is 40 rows, drawn from 349 + 90 + 80 - 40 = 479, so the lower edge
// stays in place. Job 0 uses the single picture 6 up to level 27 and the paired pictures 3 and 4
// from level 28.
TEST_F(BottomBarTest, GlobeFillsAtZeroFullAndPastTheirMaximum) {
  struct Case {
    const char* what;
    uint8_t job;
    uint16_t level;
    int32_t hp, mp;
    int picture;      // the HP fill
    int shown;        // its rows drawn
  };
  const int y0 = 600 - 251;
  const Case cases[] = {
      {"warrior empty", 0, 27, 0, 50, 6, 0},      {"warrior full", 0, 27, 100, 50, 6, 80},
      {"warrior past", 0, 27, 250, 50, 6, 80},    {"warrior half", 0, 27, 50, 50, 6, 40},
      {"warrior of 28", 0, 28, 100, 50, 3, 80},   {"mage empty", 1, 5, 0, 0, 3, 0},
      {"mage past", 1, 5, 999, 999, 3, 80},
  };
  for (const Case& c : cases) {
    player_.Job = c.job;
    player_.Stats.Level = c.level;
    player_.Stats.HP = c.hp;
    player_.Stats.MaxHP = 100;
    player_.Stats.MP = c.mp;
    player_.Stats.MaxMP = 100;
    const auto quads = PaintBar();
    const auto fill = QuadsOf(quads, LibraryId::Prguse_16, c.picture);
    // An empty globe must draw no quad at all, rather than one of height zero.
    if (c.shown == 0) {
      EXPECT_TRUE(fill.empty()) << c.what;
      continue;
    }
    ASSERT_EQ(fill.size(), 1u) << c.what;
    EXPECT_EQ(fill[0].h, c.shown) << c.what;
    // The two kinds of globe differ by one row in their top: 439 for picture 6, 438 for picture 3.
    const int globeY = c.picture == 6 ? y0 + 90 : y0 + 89;
    EXPECT_EQ(fill[0].y, globeY + 80 - c.shown) << c.what;
    if (c.picture == 3) {
      // The picture is 60 wide and column 30 is included, which makes 31 columns. The MP half then
      // begins one column further, at 39 + 30 + 1 = 70, so the halves do not overlap.
      EXPECT_EQ(fill[0].w, 31) << c.what;  // columns 0 .. width div 2
      const auto mp = QuadsOf(quads, LibraryId::Prguse_16, 4);
      ASSERT_EQ(mp.size(), c.mp > 0 ? 1u : 0u) << c.what;
      if (!mp.empty()) {
        EXPECT_EQ(mp[0].x, 39 + 30 + 1) << c.what;
      }
    }
  }
}

// The globe's picture 2 needs both maxima above zero; either one at 0 leaves it out. The
// experience bar needs a maximum and some experience: 25 of 50 gives 60 of its 120 columns, and
// 900 of 50 is held at 120.
TEST_F(BottomBarTest, NoGlobeWithoutAMaximumAndNoBarWithoutExperience) {
  struct Case {
    int32_t maxHp, maxMp;
    uint32_t exp, maxExp;
    bool globe;
    int expWidth;  // -1 no bar
  };
  const Case cases[] = {{0, 100, 0, 0, false, -1},    {100, 0, 5, 0, false, -1},   {100, 100, 0, 50, true, -1},
                        {100, 100, 50, 50, true, 120}, {100, 100, 25, 50, true, 60}, {100, 100, 900, 50, true, 120}};
  for (const Case& c : cases) {
    // Job 1 takes the paired globe at any level used here, which is why picture 2 can serve as the
    // sign that a globe was drawn.
    player_.Job = 1;
    player_.Stats.HP = player_.Stats.MP = 50;
    player_.Stats.MaxHP = c.maxHp;
    player_.Stats.MaxMP = c.maxMp;
    player_.Stats.Exp = c.exp;
    player_.Stats.MaxExp = c.maxExp;
    const auto quads = PaintBar();
    EXPECT_EQ(QuadsOf(quads, LibraryId::Prguse_16, 2).size(), c.globe ? 1u : 0u) << c.maxHp << " " << c.maxMp;
    const auto exp = QuadsOf(quads, LibraryId::Prguse_16, 7);
    if (c.expWidth < 0) {
      EXPECT_TRUE(exp.empty()) << c.exp << "/" << c.maxExp;
    } else {
      ASSERT_EQ(exp.size(), 1u);
      EXPECT_EQ(exp[0].w, c.expWidth) << c.exp << "/" << c.maxExp;
      EXPECT_EQ(exp[0].x, 800 - 132);
      EXPECT_EQ(exp[0].y, 600 - 53);
    }
  }
}

TEST_F(BottomBarTest, TheBarPictureIsDrawnAtTheBottomEdge) {
  // Without a maximum no globe is drawn.
  player_.Stats.MaxHP = 0;
  const auto bar = QuadsOf(PaintBar(), LibraryId::ui, 650);
  // The picture arrives in several pieces. The last two join without a gap: 120 rows from 349,
  // then 131 rows from 469, ending at row 600.
  ASSERT_EQ(bar.size(), 3u);
  EXPECT_EQ(bar[1].y, 349);
  EXPECT_EQ(bar[1].h, 120);
  EXPECT_EQ(bar[2].y, 349 + 120);
  EXPECT_EQ(bar[2].h, 251 - 120);
}

// The bar's white digits, ":" and "/" read back from the glyphs they sample:
// one line a height from the top down, a space where glyphs stand apart.
class BottomBarTextTest : public BottomBarTest {
 protected:
  void SetUp() override {
    BottomBarTest::SetUp();
    ASSERT_TRUE(font_.Build("宋体", 9));
    before_ = Screen()->Canvas->Font;
    Screen()->Canvas->Font = &font_;
    // Maps a glyph's left edge in the font atlas back to its character, which lets Lines recognise
    // a drawn quad by the part of the texture it samples.
    for (char c : std::string("0123456789:/")) {
      TRect r;
      font_.GetCharRect(static_cast<char16_t>(c), r);
      byLeft_[r.Left] = c;
    }
    // An empty title can add no digits of its own to the lines read back.
    MapTitle.clear();
  }
  void TearDown() override {
    // The canvas gets its former font back while it still exists and before font_ is destroyed.
    Screen()->Canvas->Font = before_;
    BottomBarTest::TearDown();
  }
  // Keeps white quads from the font's atlas, so text in other colours drops out, and groups them
  // by y. The map sorts rows from top to bottom, and sorting the pairs orders each row by x. Glyph
  // starts more than 12 apart get one space between them: starts at 100, 106 and 130 read as two
  // characters, a space and a third.
  std::vector<std::string> Lines() {
    std::map<float, std::vector<std::pair<float, char>>> rows;
    for (const DrawnQuad& q : PaintBar())
      if (q.texture == font_.Atlas->D3DTexture().get() && q.color == 0xFFFFFFFFu &&
          byLeft_.count(static_cast<int>(q.srcLeft)))
        rows[q.y].emplace_back(q.x, byLeft_[static_cast<int>(q.srcLeft)]);
    std::vector<std::string> lines;
    for (auto& [y, glyphs] : rows) {
      std::sort(glyphs.begin(), glyphs.end());
      std::string text;
      for (size_t i = 0; i < glyphs.size(); ++i) {
        if (i > 0 && glyphs[i].first - glyphs[i - 1].first > 12) text += ' ';
        text += glyphs[i].second;
      }
      lines.push_back(text);
    }
    return lines;
  }

  TDXFont font_;
  TDXFont* before_ = nullptr;
  std::map<int, char> byLeft_;
};

TEST_F(BottomBarTextTest, ThePositionLineShowsTheCellXThenY) {
  struct Case {
    int x, y;
    const char* text;
  };
  // The pair is tried both ways round, so swapped coordinates cannot pass. The position is
  // expected on the lowest row of digits, hence back().
  for (const Case& c : {Case{12, 345, "12:345"}, Case{345, 12, "345:12"}}) {
    player_.PlaceAt(c.x, c.y);
    const std::vector<std::string> lines = Lines();
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.back(), c.text);
  }
}

// HP left, MP right, each as current/maximum.
TEST_F(BottomBarTextTest, TheGlobesShowHpThenMpAsCurrentOverMaximum) {
  // Four different numbers make any mix-up of HP, MP and their maxima visible. Both texts share
  // one row, and the gap between the globes is read as the space.
  player_.PlaceAt(1, 1);
  player_.Stats.HP = 37;
  player_.Stats.MaxHP = 120;
  player_.Stats.MP = 8;
  player_.Stats.MaxMP = 45;
  const std::vector<std::string> lines = Lines();
  EXPECT_NE(std::find(lines.begin(), lines.end(), "37/120 8/45"), lines.end()) << testing::PrintToString(lines);
}

// The two quick clicks at the start produce one query. Both map sizes end at the same right edge,
// 675 + 120 = 795 and 595 + 200 = 795, and each is 27 taller than it is wide. After the map is
// hidden again, 3001 ms are enough for a second query.
TEST_F(BottomBarTest, MapButtonQueriesOnceAndStepsThroughItsSizes) {
  bar_.ButtonClick(bar_.DBotMiniMap);
  bar_.ButtonClick(bar_.DBotMiniMap);
  EXPECT_EQ(requests_.sent, std::vector<std::string>{"minimap"});
  MiniMapShown = true;  // the server answered
  bar_.ButtonClick(bar_.DBotMiniMap);
  bar_.ButtonClick(bar_.DBotMiniMap);
  EXPECT_FALSE(MiniMapShown);
  EXPECT_EQ(windows_.calls,
            (std::vector<std::string>{"minimap 675 120x147", "minimap 595 200x227", "minimap hidden"}));
  clock_.Advance(3001);
  bar_.ButtonClick(bar_.DBotMiniMap);
  EXPECT_EQ(requests_.sent.size(), 2u);
}

// The second right press falls inside the guard and the left press changes nothing, so one request
// and one chat line remain. The ordinary click opens the group window and is independent of the
// permission.
TEST_F(BottomBarTest, GroupPermissionTogglesOnARightPressOncePerFiveSeconds) {
  bar_.DBotGroupMouseDown(plat::app::mbRight);
  bar_.DBotGroupMouseDown(plat::app::mbRight);
  bar_.DBotGroupMouseDown(plat::app::mbLeft);
  bar_.ButtonClick(bar_.DBotGroup);
  EXPECT_EQ(requests_.sent, std::vector<std::string>{"group 1"});
  EXPECT_TRUE(AllowGroup);
  EXPECT_TRUE(GroupButtonLit);
  ASSERT_EQ(overlay_.chat.size(), 1u);
  EXPECT_EQ(overlay_.chat[0].rfind("[允许组队]", 0), 0u);
  EXPECT_EQ(windows_.calls, std::vector<std::string>{"group"});
  clock_.Advance(5001);
  bar_.DBotGroupMouseDown(plat::app::mbRight);
  ASSERT_FALSE(requests_.sent.empty());
  EXPECT_EQ(requests_.sent.back(), "group 0");
  // 0x80000064 is 2147483748, beyond the range of a signed 32-bit number. The time since tick 0
  // has to be computed unsigned: as a signed value it would be negative and the press would be
  // held back.
  clock_.Set(0x80000064u);  // after 24.8 days of one run, with no guard set
  GroupCmdTick = 0;
  bar_.DBotGroupMouseDown(plat::app::mbRight);
  ASSERT_FALSE(requests_.sent.empty());
  EXPECT_EQ(requests_.sent.back(), "group 1");
}

// Each right press on the group button that passes the guard flips the
// permission, sends it and says it: allowed in palette 219 on white, refused
// on black. The guard holds five seconds, to the millisecond.
TEST_F(BottomBarTest, EachGroupPressSaysItsStateAndWaitsOutFiveSeconds) {
  // Groups refused at the start, whatever an earlier test of the program left.
  AllowGroup = GroupButtonLit = AllowGroupOption = false;
  GroupCmdTick = 0;
  // The overlay recorder writes colours as decimal numbers, so the expected colour is turned into
  // the same form.
  const std::string pal = std::to_string(static_cast<uint32_t>(PaletteColor(219, 0)));
  // The presses fall at 0, 5000, 5001, 10001 and 10002 ms. The one at 5000 is held back, yet 5001
  // passes, so a refused press does not restart the guard.
  const struct {
    uint32_t advance;
    bool passes, allowed;
  } steps[] = {{0, true, true}, {5000, false, true}, {1, true, false}, {5000, false, false}, {1, true, true}};
  for (const auto& s : steps) {
    clock_.Advance(s.advance);
    SCOPED_TRACE(clock_.Now());
    requests_.sent.clear();
    overlay_.chat.clear();
    bar_.DBotGroupMouseDown(plat::app::mbRight);
    // Checked on held presses too: the button's light and the stored option have to follow the
    // permission, and none of the three may move when the guard refuses.
    EXPECT_EQ(AllowGroup, s.allowed);
    EXPECT_EQ(GroupButtonLit, s.allowed);
    EXPECT_EQ(AllowGroupOption, s.allowed);
    if (!s.passes) {
      EXPECT_TRUE(requests_.sent.empty());
      EXPECT_TRUE(overlay_.chat.empty());
      continue;
    }
    EXPECT_EQ(requests_.sent, std::vector<std::string>{s.allowed ? "group 1" : "group 0"});
    EXPECT_EQ(overlay_.chat, std::vector<std::string>{s.allowed ? "[允许组队] " + pal + "/" + std::to_string(0xFFFFFF)
                                                                : "[拒绝组队] " + pal + "/0"});
  }
}

TEST_F(BottomBarTest, LeavingButtonsHoldOffTheCombatChecks) {
  bar_.ButtonClick(bar_.DBotLogout);
  bar_.ButtonClick(bar_.DBotExit);
  // The hold-off has to come before the request it belongs to, and the vector comparison checks
  // that order.
  EXPECT_EQ(requests_.sent, (std::vector<std::string>{"holdoff", "logout", "holdoff", "exit"}));
}

TEST_F(BottomBarTest, StallButtonNeedsASaleWayOfTheServer) {
  // With neither sale way enabled the click ends in a chat line and opens no window. With both
  // enabled it passes both flags on and adds no request.
  bar_.DBoothClick();
  ASSERT_EQ(overlay_.chat.size(), 1u);
  EXPECT_EQ(overlay_.chat[0], "服务器未开启出售方式,请联系管理员解决... " + std::to_string(0xFDFDFD) + "/" +
                                  std::to_string(0x0000DB));
  StallAllowYuanbao = StallAllowRmb = true;
  bar_.DBoothClick();
  EXPECT_EQ(windows_.calls, std::vector<std::string>{"booth 11"});
}

TEST_F(BottomBarTest, ChatFiltersToggleAndSendTheirCommands) {
  bar_.ButtonClick(bar_.RefusePublicChat);
  bar_.ButtonClick(bar_.RefuseCRY);
  bar_.ButtonClick(bar_.RefuseWHISPER);
  bar_.ButtonClick(bar_.Refuseguild);
  EXPECT_TRUE(PublicChatRefused);
  EXPECT_FALSE(ShoutToggleState);
  // Shout, whisper and guild chat are switched by sending a command as speech. Public chat is
  // filtered on the client, so it adds the one chat line instead and sends nothing.
  EXPECT_EQ(requests_.sent, (std::vector<std::string>{"say @禁止喊话", "say @拒绝私聊", "say @拒绝行会聊天"}));
  EXPECT_EQ(overlay_.chat.size(), 1u);
  // The bar asks for the chat box's text through this callback; pressing AutoCRY copies it into
  // AutoShoutText, which later shouts repeat.
  bar_.ChatEditText = [] { return std::string("buy"); };
  bar_.ButtonClick(bar_.AutoCRY);
  EXPECT_EQ(AutoShoutText, "buy");
  clock_.Advance(10001);
  bar_.AutoShoutStep();
  ASSERT_FALSE(requests_.sent.empty());
  EXPECT_EQ(requests_.sent.back(), "say buy");
  // This brings the time since the start to 610001 ms, past the ten minutes, so the step switches
  // the shout off.
  clock_.Advance(600000);
  bar_.AutoShoutStep();
  EXPECT_FALSE(AutoShoutOn);
}

// The public-chat filter and the sound option each say their new state in
// the chat, checked press by press.
TEST_F(BottomBarTest, EachFilterAndSoundPressSaysItsNewState) {
  const std::string filter =
      " " + std::to_string(static_cast<uint32_t>(PaletteColor(219, 0))) + "/" + std::to_string(0xFFFFFF);
  const std::string sound = " " + std::to_string(0xFFFFFF) + "/" + std::to_string(0x232323);
  // The filter flips with each press, while the sound option copies the checkbox: its two rows
  // differ in the checked value, and SoundEnabled must equal it.
  const struct {
    bool soundPress, checked;
    const char* line;
  } steps[] = {{false, false, "[禁止接收公聊]"}, {false, false, "[允许接收公聊]"}, {false, false, "[禁止接收公聊]"},
               {true, true, "[音效 开]"},        {true, false, "[音效 关]"}};
  for (const auto& s : steps) {
    overlay_.chat.clear();
    windows_.soundChecked = s.checked;
    if (s.soundPress) {
      bar_.DOptionClick();
      EXPECT_EQ(SoundEnabled, s.checked);
    } else {
      bar_.ButtonClick(bar_.RefusePublicChat);
    }
    EXPECT_EQ(overlay_.chat, std::vector<std::string>{s.line + (s.soundPress ? sound : filter)});
  }
  // Both are globals, so they are put back for tests that run later.
  SoundEnabled = true;
  PublicChatRefused = false;
}

TEST_F(BottomBarTest, HintsAboveButtonsLeftOfTheFiltersAndOnTheExperienceBar) {
  bar_.DBotTrade->GLeft = 300;
  bar_.DBotTrade->GTop = 100;
  bar_.DBotMouseMove(bar_.DBotTrade, 0, 0);
  ASSERT_EQ(overlay_.hints.size(), 1u);
  EXPECT_EQ(overlay_.hints[0].text, "物品交易");
  EXPECT_EQ(overlay_.hints[0].y, 100 - 20);
  // This point, 700,555, lies in the experience box. With MaxExp at 0 the text must still be 0%,
  // so the percentage may not divide by the maximum unchecked.
  bar_.DBotMouseMove(bar_.DBottom.get(), 800 - 100, 600 - 45);
  ASSERT_EQ(overlay_.hints.size(), 1u);
  EXPECT_EQ(overlay_.hints[0].text, "当前经验0%");  // no maximum yet
  EXPECT_TRUE(overlay_.hints[0].up);
  // This button has no hint of its own, but moving over it still removes the previous one.
  bar_.DBotMouseMove(bar_.DButtonHP, 0, 0);
  EXPECT_TRUE(overlay_.hints.empty());
}

// The bar takes presses from its top edge down to the screen's bottom and
// across the screen's width; one past each edge is the map's.
TEST_F(BottomBarTest, TheBarsAreaRunsFromItsTopEdgeToTheScreensEdges) {
  // All four edges are inclusive: x runs from 0 to 800 and y from 80 to 600. The coordinate equal
  // to the screen's width or height therefore still counts as the bar.
  const struct {
    int x, y;
    bool in;
  } cases[] = {{0, 80, true},  {0, 79, false},   {800, 600, true}, {801, 600, false},
               {-1, 80, false}, {800, 601, false}, {400, 300, true}};
  for (const auto& c : cases) EXPECT_EQ(bar_.DBottomInRealArea(c.x, c.y), c.in) << c.x << "," << c.y;
}

// The two hero buttons call their own hero; they, the pet button and the
// automatic play share one guard of 10 ms, taken again on its 11th.
TEST_F(BottomBarTest, HeroPetAndHangUpButtonsShareATenMillisecondGuard) {
  // Pointers to members let a table name buttons that exist only once the fixture has built its
  // bar. In the second and third rows the press after 10 ms is held back and one more millisecond
  // is enough, so the wait runs from the last accepted press. The 5 and 6 ms of the last two rows
  // add up to 11 in the same way.
  const struct {
    TDButton* TBottomBar::*button;
    uint32_t after;  // ms since the last press
    const char* sent;  // nil: held back
  } steps[] = {{&TBottomBar::CallHero, 11, "callhero 0"},  {&TBottomBar::CallHero1, 10, nullptr},
               {&TBottomBar::CallHero1, 1, "callhero 1"},  {&TBottomBar::DBCallPanda, 11, "pet"},
               {&TBottomBar::DBguaji, 5, nullptr},         {&TBottomBar::DBguaji, 6, "menu 0 @HangupTrigger"}};
  for (const auto& s : steps) {
    requests_.sent.clear();
    clock_.Advance(s.after);
    bar_.ButtonClick(bar_.*s.button);
    EXPECT_EQ(requests_.sent, s.sent ? std::vector<std::string>{s.sent} : std::vector<std::string>{})
        << (bar_.*s.button)->Name << " after " << s.after;
  }
}

// The sign icon sends its command once and hides.
TEST_F(BottomBarTest, TheSignIconSendsItsCommandAndHides) {
  // The command text comes from this global, so it is set before the click. It is sent as a menu
  // command with parameter 0.
  SignIconText = "@sign";
  bar_.DSighIcon->SetVisible(true);
  bar_.ButtonClick(bar_.DSighIcon);
  EXPECT_EQ(requests_.sent, std::vector<std::string>{"menu 0 @sign"});
  EXPECT_FALSE(bar_.DSighIcon->Visible);
  SignIconText.clear();
}

// Each filter press flips its own state only and says or sends its own
// text: all four states checked after each press.
TEST_F(BottomBarTest, EachFilterPressFlipsItsOwnStateOnly) {
  // The flags start as public false and the other three true, which can be read from the first
  // row: one press turns whisper off and leaves the rest. Each filter but the public one is
  // pressed twice, so both directions of its flip are seen.
  const struct {
    TDButton* TBottomBar::*button;
    bool publicRefused, shout, whisper, guild;
    const char* sent;  // nil: a chat line instead
  } steps[] = {
      {&TBottomBar::RefuseWHISPER, false, true, false, true, "say @拒绝私聊"},
      {&TBottomBar::Refuseguild, false, true, false, false, "say @拒绝行会聊天"},
      {&TBottomBar::RefuseCRY, false, false, false, false, "say @禁止喊话"},
      {&TBottomBar::RefusePublicChat, true, false, false, false, nullptr},
      {&TBottomBar::RefuseWHISPER, true, false, true, false, "say @拒绝私聊"},
      {&TBottomBar::RefuseCRY, true, true, true, false, "say @禁止喊话"},
      {&TBottomBar::Refuseguild, true, true, true, true, "say @拒绝行会聊天"},
  };
  for (const auto& s : steps) {
    SCOPED_TRACE((bar_.*s.button)->Name);
    requests_.sent.clear();
    overlay_.chat.clear();
    bar_.ButtonClick(bar_.*s.button);
    EXPECT_EQ(PublicChatRefused, s.publicRefused);
    EXPECT_EQ(ShoutToggleState, s.shout);
    EXPECT_EQ(WhisperToggleState, s.whisper);
    EXPECT_EQ(GuildChatToggleState, s.guild);
    EXPECT_EQ(requests_.sent, s.sent ? std::vector<std::string>{s.sent} : std::vector<std::string>{});
    // A press answers in one place: either a request or a chat line, never both.
    EXPECT_EQ(overlay_.chat.size(), s.sent ? 0u : 1u);
  }
}

// Each toggle shows the picture of its state, both states of each.
TEST_F(BottomBarTest, EachToggleShowsThePictureOfItsState) {
  // The public filter's flag means refused, and its picture for true is the higher number, 281.
  // The other four use the lower number for true, such as 282 for shouting on and 283 for off.
  const struct {
    TDButton* TBottomBar::*button;
    bool* state;
    int off, on;
  } cases[] = {{&TBottomBar::RefusePublicChat, &PublicChatRefused, 280, 281},
               {&TBottomBar::RefuseCRY, &ShoutToggleState, 283, 282},
               {&TBottomBar::RefuseWHISPER, &WhisperToggleState, 285, 284},
               {&TBottomBar::Refuseguild, &GuildChatToggleState, 287, 286},
               {&TBottomBar::AutoCRY, &AutoShoutOn, 289, 288}};
  for (const auto& c : cases) {
    for (bool on : {false, true}) {
      SCOPED_TRACE(testing::Message() << (bar_.*c.button)->Name << " " << on);
      *c.state = on;
      // Empties the record, so the pictures found below come from this button's paint alone.
      Quads();
      (bar_.*c.button)->DirectPaint(Screen());
      const auto quads = Quads();
      EXPECT_EQ(QuadsOf(quads, LibraryId::Prguse3_16, on ? c.on : c.off).size(), 1u);
      EXPECT_TRUE(QuadsOf(quads, LibraryId::Prguse3_16, on ? c.off : c.on).empty());
    }
  }
  // The loop ends with the flag set, which would leave an automatic shout running.
  AutoShoutOn = false;
}

// The automatic shout says the recorded line every 10 s, on the tick after
// the tenth second, and stops on the tick after the tenth minute.
TEST_F(BottomBarTest, TheAutomaticShoutRunsTenMinutesAndShoutsEveryTenSeconds) {
  bar_.ChatEditText = [] { return std::string("buy"); };
  bar_.ButtonClick(bar_.AutoCRY);
  ASSERT_TRUE(AutoShoutOn);
  // This shout starts the ten-second wait that the table below measures.
  bar_.AutoShoutStep();  // the first shout is due at once
  // Counted from the start, the steps fall at 10000, 10001, 20001, 600000 and 600001 ms. The step
  // at 20001 is silent because just 10000 ms have passed since the shout at 10001. At exactly
  // 600000 it still shouts; one millisecond later it stops without a last shout and clears the
  // text.
  const struct {
    uint32_t advance;
    bool shouts, on;
  } steps[] = {{10000, false, true}, {1, true, true}, {10000, false, true}, {579999, true, true},
               {1, false, false}};  // 600000 then 600001 ms after the start
  for (const auto& s : steps) {
    requests_.sent.clear();
    clock_.Advance(s.advance);
    bar_.AutoShoutStep();
    EXPECT_EQ(requests_.sent, s.shouts ? std::vector<std::string>{"say buy"} : std::vector<std::string>{})
        << s.advance;
    EXPECT_EQ(AutoShoutOn, s.on) << s.advance;
  }
  EXPECT_TRUE(AutoShoutText.empty());
}

// The level hint covers W-135..W-96 by H-84..H-68, the experience hint
// W-135..W-55 by H-53..H-39: each edge and one past it.
TEST_F(BottomBarTest, TheLevelAndExperienceHintsCoverTheirBoxes) {
  // Hits are taken at opposite corners, 665,516 and 704,532 for the level and 665,547 and 745,561
  // for experience. Each miss leaves one edge by a single pixel while the other coordinate stays
  // inside, so a failure points to one edge.
  const struct {
    int x, y;
    const char* hint;  // nil: none
  } cases[] = {{800 - 135, 600 - 84, "当前等级"}, {800 - 96, 600 - 68, "当前等级"}, {800 - 136, 600 - 76, nullptr},
               {800 - 95, 600 - 76, nullptr},      {800 - 100, 600 - 85, nullptr},   {800 - 100, 600 - 67, nullptr},
               {800 - 135, 600 - 53, "当前经验0%"}, {800 - 55, 600 - 39, "当前经验0%"}, {800 - 54, 600 - 45, nullptr},
               {800 - 136, 600 - 45, nullptr},     {800 - 100, 600 - 54, nullptr},   {800 - 100, 600 - 38, nullptr}};
  for (const auto& c : cases) {
    bar_.DBotMouseMove(bar_.DBottom.get(), c.x, c.y);
    if (!c.hint) {
      // The record still holds the hint of an earlier hit unless the handler clears it, so a move
      // outside the boxes has to remove the old hint too.
      EXPECT_TRUE(overlay_.hints.empty()) << c.x << "," << c.y;
      continue;
    }
    ASSERT_EQ(overlay_.hints.size(), 1u) << c.x << "," << c.y;
    EXPECT_EQ(overlay_.hints[0].text, c.hint) << c.x << "," << c.y;
  }
}

// Each button of the bar opens its own window or sends its own request;
// the hero's two need the hero out.
TEST_F(BottomBarTest, EachButtonOpensItsWindowOrSendsItsRequest) {
  TActor hero;
  // DMyState asks for page 0 with the second argument true, DMyMagic for page 3 with it false. The
  // hero rows come in pairs: without a hero the click does nothing at all, with one it opens the
  // window.
  const struct {
    TDButton* TBottomBar::*button;
    bool hero;
    const char* call;  // the window call, or nil
    const char* sent;  // the request, or nil
  } cases[] = {{&TBottomBar::DMyState, false, "state 0 1", nullptr},
               {&TBottomBar::DMyMagic, false, "state 3 0", nullptr},
               {&TBottomBar::DMyBag, false, "bag", nullptr},
               {&TBottomBar::HeroState, false, nullptr, nullptr},
               {&TBottomBar::HeroState, true, "hero state", nullptr},
               {&TBottomBar::HeroPackage, false, nullptr, nullptr},
               {&TBottomBar::HeroPackage, true, "hero bag", nullptr},
               {&TBottomBar::DBotFriend, false, "friend", nullptr},
               {&TBottomBar::CharacterSranking, false, "ranking", nullptr},
               {&TBottomBar::DWPandaWin1, false, "panda", nullptr},
               {&TBottomBar::DBRWU, false, "quest", nullptr},
               {&TBottomBar::DOption, false, nullptr, "assistant"},
               {&TBottomBar::DAttackMode, false, nullptr, "say @AttackMode"},
               {&TBottomBar::DButtonvip, false, nullptr, "say @服务"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << (bar_.*c.button)->Name << (c.hero ? " with the hero" : ""));
    windows_.calls.clear();
    requests_.sent.clear();
    HeroActor = c.hero ? &hero : nullptr;
    bar_.ButtonClick(bar_.*c.button);
    // Both records are compared in every row, so a button that opens its window and also sends a
    // stray request fails.
    EXPECT_EQ(windows_.calls, c.call ? std::vector<std::string>{c.call} : std::vector<std::string>{});
    EXPECT_EQ(requests_.sent, c.sent ? std::vector<std::string>{c.sent} : std::vector<std::string>{});
  }
  // The hero is a local of this test, so the global must not keep its address after the test
  // returns.
  HeroActor = nullptr;
}

// The task button ends the waiting mark and opens the task window.
TEST_F(BottomBarTest, TheTaskButtonEndsTheWaitingMark) {
  // Set beforehand, so the click has a mark to end.
  QuestRequestPending = true;
  bar_.ButtonClick(bar_.DTask);
  EXPECT_FALSE(QuestRequestPending);
  EXPECT_EQ(windows_.calls, std::vector<std::string>{"task"});
}

// The trade and guild buttons share a 3-second guard, passed on the tick
// after it; a shown guild window is hidden without a request.
TEST_F(BottomBarTest, TradeAndGuildShareAThreeSecondGuard) {
  // The trade passes at 0, and both buttons are refused at 3000 ms, which shows that they share
  // one guard. The guild passes at 3001, and the trade then has to wait from that moment. The last
  // row comes 5000 ms later, so the guard cannot be what stops the request there: the shown window
  // is.
  const struct {
    uint32_t advance;
    TDButton* TBottomBar::*button;
    bool guildShown;
    const char* sent;  // nil: nothing
  } steps[] = {{0, &TBottomBar::DBotTrade, false, "deal"},   {3000, &TBottomBar::DBotTrade, false, nullptr},
               {0, &TBottomBar::DBotGuild, false, nullptr},  {1, &TBottomBar::DBotGuild, false, "guild"},
               {3000, &TBottomBar::DBotTrade, false, nullptr}, {1, &TBottomBar::DBotTrade, false, "deal"},
               {5000, &TBottomBar::DBotGuild, true, nullptr}};
  for (const auto& s : steps) {
    SCOPED_TRACE(testing::Message() << (bar_.*s.button)->Name << " +" << s.advance);
    requests_.sent.clear();
    windows_.calls.clear();
    windows_.guildShown = s.guildShown;
    clock_.Advance(s.advance);
    bar_.ButtonClick(bar_.*s.button);
    EXPECT_EQ(requests_.sent, s.sent ? std::vector<std::string>{s.sent} : std::vector<std::string>{});
    EXPECT_EQ(windows_.calls, s.guildShown ? std::vector<std::string>{"guild hidden"} : std::vector<std::string>{});
  }
}

// The shop button opens the shop at most once a second and the help
// button asks for the help at most once in 500 ms, each on the tick after.
TEST_F(BottomBarTest, ShopAndHelpButtonsWaitOutTheirGuards) {
  // Shop and help keep separate guards: the first help press acts with no time passed since an
  // accepted shop press. The shop is refused at 1000 ms and opens at 1001; the help is refused at
  // 500 and passes at 501.
  const struct {
    uint32_t advance;
    TDButton* TBottomBar::*button;
    bool acts;
  } steps[] = {{0, &TBottomBar::DBotMemo, true},  {1000, &TBottomBar::DBotMemo, false}, {1, &TBottomBar::DBotMemo, true},
               {0, &TBottomBar::DHelp, true},     {500, &TBottomBar::DHelp, false},     {1, &TBottomBar::DHelp, true}};
  for (const auto& s : steps) {
    SCOPED_TRACE(testing::Message() << (bar_.*s.button)->Name << " +" << s.advance);
    requests_.sent.clear();
    windows_.calls.clear();
    clock_.Advance(s.advance);
    bar_.ButtonClick(bar_.*s.button);
    // Tells which of the two records may hold an entry; the other one has to stay empty.
    const bool shop = s.button == &TBottomBar::DBotMemo;
    EXPECT_EQ(windows_.calls, shop && s.acts ? std::vector<std::string>{"shop"} : std::vector<std::string>{});
    EXPECT_EQ(requests_.sent, !shop && s.acts ? std::vector<std::string>{"menu 1 ?"} : std::vector<std::string>{});
  }
}

// The creation window's class hints: the four classes' texts, none past them.
TEST(BottomBarClasses, EachClassHasItsDescriptionAndNoneOutsideTheFour) {
  const struct {
    int32_t job;
    const char* head;  // nil: empty
  } cases[] = {{-1, nullptr}, {0, "战  士\\"}, {1, "魔法师\\"}, {2, "道  士\\"}, {3, "刺  客\\"}, {4, nullptr}};
  for (const auto& c : cases) {
    const std::string text = TBottomBar::ClassDescription(c.job);
    if (c.head) {
      // Compares the beginning alone: rfind with position 0 can match nowhere but at the start.
      EXPECT_EQ(text.rfind(c.head, 0), 0u) << c.job;
    } else {
      EXPECT_TRUE(text.empty()) << c.job;
    }
  }
}

}  // namespace
