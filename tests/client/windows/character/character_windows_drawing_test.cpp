#include <gtest/gtest.h>

#include <cstring>
#include <map>

#include "client/engine/image_font.h"
#include "client/state/screen_globals.h"
#include "client/state/server_config.h"
#include "client/windows/character/character_state.h"
#include "client/state/world_values.h"
#include "client/widgets/engine_widget_host.h"
#include "client/windows/character/character_family.h"
#include "client/windows/character/state_drawing.h"
#include "client/windows/frm_dlg.h"
#include "client/world/actor.h"
#include "client/world/play_scene.h"
#include "platform/app/application.h"
#include "platform/clock/clock.h"
#include "tests/client/state/library_canvas_fixture.h"
#include "tests/client/windows/glyph_font.h"

// The pulse panel and the zodiac window on the recording canvas: which
// picture is drawn where and how wide.
namespace {

class CharacterWindowsDrawingTest : public LibraryCanvasTest {
 protected:
  void SetUp() override {
    LibraryCanvasTest::SetUp();
    ResetClientState();
    ResetWorldValues();
    GameScreenWidth = 800;
    GameScreenHeight = 600;
    WriteSparseLibrary("ui", 2530,
                       {{1427, {120, 12}}, {1428, {120, 12}}, {2090, {2740, 229}}, {2098, {16, 16}}, {2099, {16, 16}},
                        {2100, {16, 16}}, {2140, {40, 20}}, {2148, {40, 20}}, {2521, {262, 282}}});
    WriteSparseLibrary("Items", 3, {{1, {30, 20}}});
    WriteSparseLibrary("MagIcon-16", 4, {{2, {24, 24}}, {3, {24, 24}}});
    OpenLibraries();
    host_ = std::make_unique<TEngineWidgetHost>(*ImagesThread, nullptr);
    WidgetHost = host_.get();
    form = std::make_unique<TFrmDlg>(nullptr);
    form->FormCreate();
    family = std::make_unique<TCharacterFamily>(*form);
    form->PlaceGameWindows();
    PlayerActor = &player;
  }
  void TearDown() override {
    PlayerActor = nullptr;
    MagicList.clear();
    HeroMagicList.clear();
    StatePage = HeroStatePage = 0;
    PulseState = TPulseState{};
    family.reset();
    form.reset();
    WidgetHost = nullptr;
    host_.reset();
    ResetWorldValues();
    LibraryCanvasTest::TearDown();
  }

  plat::clock::ManualClock clock_{100000};
  std::unique_ptr<TEngineWidgetHost> host_;
  plat::app::Application app;
  std::unique_ptr<TFrmDlg> form;
  std::unique_ptr<TCharacterFamily> family;
  TActor player;
};

// A pressed hero icon of the fixed skills is drawn whole from MagIcon-16;
// any other switched-on skill stays half transparent, pressed or not.
TEST_F(CharacterWindowsDrawingTest, PressedHeroIconsOfTheFixedSkillsAreDrawnWhole) {
  TStateWindow& w = family->HeroState;
  HeroStatePage = 3;
  TDButton* b = w.Mags[0];
  const struct {
    uint16_t id;
    uint8_t key;
    bool pressed;
    int index;
    uint32_t color;
  } cases[] = {{3, 1, true, 2, 0xFFFFFFFF},  {65, 1, true, 2, 0xFFFFFFFF}, {3, 1, false, 2, 0x80FFFFFF},
               {10, 1, true, 3, 0x80FFFFFF}, {10, 0, true, 3, 0xFFFFFFFF}};
  for (const auto& c : cases) {
    HeroMagicList.clear();
    HeroMagicList.push_back(std::make_unique<TSkillEntry>());
    HeroMagicList[0]->MagicId = c.id;
    HeroMagicList[0]->Effect = 1;
    HeroMagicList[0]->HotKey = static_cast<char>(c.key);
    b->Pressed = c.pressed;
    Quads();
    w.MagDirectPaint(b, Screen());
    const auto icon = QuadsOf(Quads(), LibraryId::MagIcon_16, c.index);
    ASSERT_EQ(icon.size(), 1u) << c.id << " " << c.pressed;
    EXPECT_EQ(icon[0].color, c.color) << c.id << " key " << int(c.key) << " pressed " << c.pressed;
  }
  b->Pressed = false;
}

// "Ctrl" above a Ctrl key's label is drawn three points smaller.
TEST_F(CharacterWindowsDrawingTest, TheCtrlOfAKeyLabelIsDrawnSmaller) {
  TImageFont& fonts = TImageFont::Instance();
  StatePage = 3;
  MagicList.push_back(std::make_unique<TSkillEntry>());
  MagicList[0]->MagicId = 10;
  MagicList[0]->Effect = 1;
  MagicList[0]->HotKey = 'G';
  fonts.TextCache.clear();
  family->State.MagDirectPaint(family->State.Mags[0], Screen());
  ASSERT_EQ(fonts.TextCache.size(), 1u);
  EXPECT_EQ(fonts.TextCache[0].Text, "Ctrl");
  EXPECT_EQ(fonts.TextCache[0].FontSize, UiFontSize - 3);
  EXPECT_EQ(fonts.CanvasFont.Size, TFontSpec{}.Size) << "the canvas font is set back";
}

// The state, hero and viewed-player windows' tab labels go through the GDI
// path in bold.
TEST_F(CharacterWindowsDrawingTest, PageTabLabelsAreDrawnInBold) {
  TImageFont& fonts = TImageFont::Instance();
  reinterpret_cast<uint8_t*>(&ServerConfig)[36] = 1;  // the beast tabs are drawn
  std::vector<TDButton*> tabs = family->State.Tabs;
  tabs.insert(tabs.end(), family->HeroState.Tabs.begin(), family->HeroState.Tabs.end());
  tabs.insert(tabs.end(), family->Viewed.Tabs.begin(), family->Viewed.Tabs.end());
  for (TDButton* tab : tabs) {
    fonts.TextCache.clear();
    tab->OnDirectPaint(tab, Screen());
    ASSERT_EQ(fonts.TextCache.size(), 1u) << tab->Name;
    EXPECT_EQ(fonts.TextCache[0].Text, tab->Hint) << tab->Name;
    EXPECT_TRUE(fonts.TextCache[0].FontStyle & plat::font::kBold) << tab->Name;
  }
  EXPECT_EQ(fonts.CanvasFont.Style & plat::font::kBold, 0) << "the canvas font is set back";
  ResetServerConfig();
}

TEST_F(CharacterWindowsDrawingTest, ThePulseBarFillFollowsTheProgressAndThePanoramaItsScroll) {
  TPulsePanel& p = family->Pulse;
  p.Win->SetVisible(true);
  const int X = p.Win->GLeft, Y = p.Win->GTop;
  struct Case {
    int32_t progress, max;
    int fill;  // -1: nothing drawn (a fill of width 0 covers nothing)
  };
  for (const Case c : {Case{30, 120, 30}, Case{120, 120, 120}, Case{5, 0, -1}, Case{0, 100, -1}}) {
    PulseValues[2] = c.progress, PulseValues[3] = c.max;
    Quads();
    p.WinDirectPaint(Screen());
    const auto fill = QuadsOf(Quads(), LibraryId::ui, 1428);
    if (c.fill < 0) {
      EXPECT_TRUE(fill.empty()) << c.progress;
      continue;
    }
    ASSERT_EQ(fill.size(), 1u) << c.progress;
    EXPECT_EQ(fill[0].x, X + 248);
    EXPECT_EQ(fill[0].w, c.fill) << c.progress << "/" << c.max;
  }
  PulseState.ScrollX = 800;
  Quads();
  p.WinDirectPaint(Screen());
  const auto panorama = QuadsOf(Quads(), LibraryId::ui, 2090);
  ASSERT_EQ(panorama.size(), 1u);
  EXPECT_EQ(panorama[0].x, X + 32);
  EXPECT_EQ(panorama[0].y, Y + 6);
  EXPECT_EQ(panorama[0].w, 636);
}

TEST_F(CharacterWindowsDrawingTest, ZodiacItemsAreCentredInTheirSlots) {
  ZodiacItems[5] = TGameItem{};
  ZodiacItems[5].Def.Name.Assign("蛇");
  ZodiacItems[5].Def.Look = 1;
  auto& w = family->JewelryZodiac.Owners[TJewelryZodiacWindows::Player];
  w.Zodiac->SetVisible(true);
  Quads();
  w.Zodiac->DirectPaint(Screen());
  const auto quads = Quads();
  ASSERT_EQ(QuadsOf(quads, LibraryId::ui, 2521).size(), 1u);
  const auto item = QuadsOf(quads, LibraryId::Items, 1);
  ASSERT_EQ(item.size(), 1u);
  // Slot 6 (蛇): column 1, row 1 at (93, 157), 34 x 31.
  EXPECT_EQ(item[0].x, w.Zodiac->GLeft + 93 + (34 - 30) / 2);
  EXPECT_EQ(item[0].y, w.Zodiac->GTop + 157 + (31 - 20) / 2);
}

// The texts the character windows draw, read back from the glyph atlas.
class CharacterWindowsTextTest : public WithGlyphFont<CharacterWindowsDrawingTest> {
 protected:
  // The packed values drawn in silver: six values whose low half is 10 + i
  // and high half 60000 + i must each end one text as "low-high".
  static void ExpectSixPackedValues(const std::vector<GlyphText>& Texts) {
    for (int i = 0; i < 6; ++i) {
      const std::string want = std::to_string(10 + i) + "-" + std::to_string(60000 + i);
      int found = 0;
      for (const GlyphText& t : Texts)
        found += t.text.size() >= want.size() && t.text.compare(t.text.size() - want.size(), want.size(), want) == 0;
      EXPECT_EQ(found, 1) << want << " in " << ::testing::PrintToString(Texts);
    }
  }
  static uint32_t Packed(int I) { return static_cast<uint32_t>(10 + I) | static_cast<uint32_t>(60000 + I) << 16; }
  static std::unique_ptr<TSkillEntry> MakeSkillEntry(uint16_t Id, uint8_t Level) {
    auto e = std::make_unique<TSkillEntry>();
    e->MagicId = Id;
    e->Effect = 1;
    e->Level = Level;
    e->MagicName.Assign("技");
    return e;
  }
};

// The countdown under the offered item names whose bag it comes from: the
// player's (owner 0) or the hero's (owner 1), with the whole seconds left.
TEST_F(CharacterWindowsTextTest, TheCountdownNamesThePlayerOrTheHero) {
  TUsePromptWindow& w = family->UsePrompt;
  const struct {
    uint8_t owner;
    int32_t waited;
    const char* text;
  } cases[] = {{0, 0, "人物5秒后自动使用"}, {1, 0, "英雄5秒后自动使用"}, {0, 4001, "人物0秒后自动使用"},
               {1, 1000, "英雄4秒后自动使用"}};
  for (const auto& c : cases) {
    UsePrompts.clear();
    TUsePrompt p{};
    p.Kind = c.owner;
    p.Shown = 1;
    p.Duration = 5000;
    p.Item.Def.Name.Assign("金创药");
    p.Item.MakeIndex = 900;
    UsePrompts.push_back(p);
    w.DTaskAddItemDirectPaint(nullptr);  // the countdown starts
    clock_.Advance(static_cast<uint32_t>(c.waited));
    Quads();
    w.DTaskAddItemDirectPaint(Screen());
    const int x = w.DTaskAddItem->ParentToScreenX(w.DTaskAddItem->GLeft);
    const int y = w.DTaskAddItem->ParentToScreenY(w.DTaskAddItem->GTop);
    EXPECT_EQ(Texts(Quads(), 0x00FFFF),
              (std::vector<GlyphText>{{static_cast<float>(x - 28), static_cast<float>(y + 55), c.text}}))
        << int{c.owner} << " " << c.waited;
  }
  UsePrompts.clear();
}

// The beast page shows each of the pet's six packed values as its low half,
// "-", its high half: a value whose halves differ tells them apart.
TEST_F(CharacterWindowsTextTest, EachPackedValueIsShownLowThenHigh) {
  TStateWindow& w = family->State;
  StatePage = 5;
  for (int i = 0; i < 6; ++i) {
    const uint32_t v = Packed(i);
    std::memcpy(ExtraStats60 + 4 * (4 + i), &v, 4);
  }
  Quads();
  w.WinDirectPaint(Screen());
  ExpectSixPackedValues(Texts(Quads(), kSilver));
  std::memset(ExtraStats60, 0, sizeof ExtraStats60);
}

// The viewed player's beast page shows the pet's packed values the same way.
TEST_F(CharacterWindowsTextTest, TheViewedBeastPageShowsEachPackedValueLowThenHigh) {
  ViewedPlayer = TUserStateRecord{};
  uint32_t* values[6] = {&ViewedPlayer.PetAc, &ViewedPlayer.PetMac, &ViewedPlayer.PetDc,
                         &ViewedPlayer.PetMc, &ViewedPlayer.PetSc,  &ViewedPlayer.PetCc};
  for (int i = 0; i < 6; ++i) *values[i] = Packed(i);
  ViewedPage = 2;
  Quads();
  family->Viewed.WinDirectPaint(Screen());
  ExpectSixPackedValues(Texts(Quads(), kSilver));
  ViewedPage = 0;
  ViewedPlayer = TUserStateRecord{};
}

// The viewed player's attribute page shows each of its six ranges low then
// high (the record's fields are packed: the page reads them by value).
TEST_F(CharacterWindowsTextTest, TheViewedAttributePageShowsEachRangeLowThenHigh) {
  ViewedPlayer = TUserStateRecord{};
  TUserStateRecord& r = ViewedPlayer;
  r.Dc = 10, r.DcMax = 60000, r.Mc = 11, r.McMax = 60001, r.Sc = 12, r.ScMax = 60002;
  r.Cc = 13, r.CcMax = 60003, r.Ac = 14, r.AcMax = 60004, r.Mac = 15, r.MacMax = 60005;
  AssassinEnabled = true;
  ViewedPage = 1;
  ViewedAttrSubPage = 0;
  Quads();
  family->Viewed.WinDirectPaint(Screen());
  ExpectSixPackedValues(Texts(Quads(), kWhite));
  AssassinEnabled = false;
  ViewedPage = 0;
  ViewedPlayer = TUserStateRecord{};
}

// The line under the viewed name: a hero's or a clone's owner guild with
// what is viewed, else the player's guild and rank.
TEST_F(CharacterWindowsTextTest, TheLineUnderTheViewedNameSaysWhatIsViewed) {
  const struct {
    int mode;
    const char* line;
  } cases[] = {{1, "龙门 的英雄"}, {2, "龙门 的分身"}, {0, "龙门 掌门"}};
  for (const auto& c : cases) {
    ViewedPlayer = TUserStateRecord{};
    ViewedPlayer.GuildName.Assign("龙门");
    ViewedPlayer.GuildRankName.Assign("掌门");
    ViewedPlayerMode = c.mode;
    ViewedPage = 1;
    Quads();
    family->Viewed.WinDirectPaint(Screen());
    const TDWindow& w = *family->Viewed.DUserState1;
    std::string line;
    for (const GlyphText& t : Texts(Quads(), kSilver))
      if (t.y == w.GTop + 50) line += (line.empty() ? "" : " ") + t.text;
    EXPECT_EQ(line, c.line) << c.mode;
  }
  ViewedPlayerMode = 0;
  ViewedPage = 0;
  ViewedPlayer = TUserStateRecord{};
}

// A skill's hot key is labelled on its icon: '1'..'8' as F1..F8 and a wide
// space, 'E'..'L' as F1..F8 under "Ctrl", any other key not at all.
TEST_F(CharacterWindowsTextTest, HotKeysOneToEightAndEToLAreLabelledFOneToFEight) {
  TImageFont& fonts = TImageFont::Instance();
  StatePage = 3;
  MagicList.push_back(MakeSkillEntry(10, 0));
  const struct {
    char key;
    const char* label;
    bool ctrl;
  } cases[] = {{'1', "F1　", false}, {'8', "F8　", false}, {'9', "", false}, {'0', "", false},
               {'E', "F1", true},  {'L', "F8", true},  {'M', "", false}, {'D', "", false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(1, c.key));
    MagicList[0]->HotKey = c.key;
    fonts.TextCache.clear();
    Quads();
    family->State.MagDirectPaint(family->State.Mags[0], Screen());
    std::string label;
    for (const GlyphText& t : Texts(Quads(), Rgb(0, 255, 0))) label += t.text;
    EXPECT_EQ(label, c.label);
    bool ctrl = false;
    for (const auto& t : fonts.TextCache) ctrl = ctrl || t.Text == "Ctrl";
    EXPECT_EQ(ctrl, c.ctrl);
  }
}

// The training row shows a level up to 4 as it is and a higher one as 0, in
// white; magic 68 shows any level, in silver.
TEST_F(CharacterWindowsTextTest, TheTrainingRowShowsLevelsUpToFour) {
  StatePage = 3;
  const struct {
    uint16_t id;
    uint8_t level;
    uint32_t color;
    const char* text;
  } cases[] = {{5, 0, kWhite, "Lv.0"}, {5, 4, kWhite, "Lv.4"}, {5, 5, kWhite, "Lv.0"}, {68, 7, kSilver, "Lv.7"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.id) + " at " + std::to_string(c.level));
    MagicList.clear();
    MagicList.push_back(MakeSkillEntry(c.id, c.level));
    Quads();
    family->State.ExpDirectPaint(family->State.ExpBars[0], Screen());
    std::vector<std::string> levels;
    for (const GlyphText& t : Texts(Quads(), c.color))
      if (t.text.rfind("Lv.", 0) == 0) levels.push_back(t.text);
    EXPECT_EQ(levels, std::vector<std::string>{c.text});
  }
}

// The pulse panel's heading: the level and the free points in gold, the
// progress as "progress/max" in white.
TEST_F(CharacterWindowsTextTest, ThePulseHeadingShowsLevelProgressAndPoints) {
  TPulsePanel& p = family->Pulse;
  p.Win->SetVisible(true);
  PulseValues[0] = 5, PulseValues[1] = 7, PulseValues[2] = 30, PulseValues[3] = 120;
  Quads();
  p.WinDirectPaint(Screen());
  const auto quads = Quads();
  std::vector<std::string> gold, white;
  for (const GlyphText& t : Texts(quads, Rgb(215, 181, 147))) gold.push_back(t.text);
  for (const GlyphText& t : Texts(quads, kWhite)) white.push_back(t.text);
  EXPECT_EQ(gold, (std::vector<std::string>{"等级：7", "可用点数：5"}));
  EXPECT_EQ(white, std::vector<std::string>{"30/120"});
  std::memset(PulseValues, 0, sizeof PulseValues);
}

// The chosen group's picture (2139 + group) stands at (391, 45); an open
// point is drawn with picture 2100, a closed one with 2098.
TEST_F(CharacterWindowsDrawingTest, ThePulsePageDrawsItsGroupAndItsOpenPoints) {
  TPulsePanel& p = family->Pulse;
  p.Win->SetVisible(true);
  const int X = p.Win->GLeft, Y = p.Win->GTop;
  PulseState.Page = 3;
  for (int group : {1, 9}) {
    PulseState.Group = group;
    Quads();
    p.WinDirectPaint(Screen());
    const auto pic = QuadsOf(Quads(), LibraryId::ui, 2139 + group);
    ASSERT_EQ(pic.size(), 1u) << group;
    EXPECT_EQ(pic[0].x, X + 391);
    EXPECT_EQ(pic[0].y, Y + 45);
  }
  PulseState.Group = 2;
  PulsePoints[2][1][4] = 1;
  for (int k : {3, 4}) {
    Quads();
    p.PointDirectPaint(p.Points[k], Screen());
    const auto quads = Quads();
    EXPECT_EQ(QuadsOf(quads, LibraryId::ui, 2100).size(), k == 4 ? 1u : 0u) << k;
    EXPECT_EQ(QuadsOf(quads, LibraryId::ui, 2098).size(), k == 4 ? 0u : 1u) << k;
  }
  std::memset(PulsePoints, 0, sizeof PulsePoints);
}

// The viewed character's title picture is asked for at every drawing: a
// window left open past the libraries' ageing draws the title its library
// holds, never one the ageing freed.
TEST_F(CharacterWindowsDrawingTest, TheViewedTitleIsAskedForAtEveryDrawing) {
  WriteSparseLibrary("Prguse_16", 6, {{5, {30, 12}}});
  Libraries[LibraryId::Prguse_16]->OpenFiles();
  PlayScene = std::make_unique<TPlayScene>();
  auto viewed = std::make_unique<TActor>();
  viewed->Name = "abc";
  viewed->TitleKind = 5;
  viewed->TitleByte = 1;
  PlayScene->Actors.push_back(std::move(viewed));
  TUserStateRecord rec{};
  rec.Name.Assign("abc");
  family->Viewed.Receive(0, rec);
  for (int minute : {0, 1}) {
    Quads();
    family->Viewed.WinDirectPaint(Screen());
    EXPECT_EQ(QuadsOf(Quads(), LibraryId::Prguse_16, 5).size(), 1u) << minute;
    clock_.Advance(70000);
    ImagesThread->AgeLibraries();
  }
  family->Viewed.CloseClick();
  ViewedPlayer = TUserStateRecord{};
  ViewedPage = 0;
  PlayScene.reset();
}

// The mount window's lines: the card's name, the mount's level, growth as
// value/most and hunger as durability/most.
TEST_F(CharacterWindowsTextTest, TheMountWindowShowsItsCardsValuesInOrder) {
  TGameItem card{};
  card.Def.Name.Assign("赤兔马牌");
  card.Def.Kind = 30;
  card.Def.Shape = 52;
  card.Def.SoulLevel = 5;
  card.Def.SoulExpMax = 900;
  card.Value = 300;
  card.Dura = 40;
  card.DuraMax = 80;
  EquipItems[2] = card;
  TMountWindow& m = family->Mount;
  m.Open();
  ASSERT_TRUE(m.DHorse->Visible);
  Quads();
  m.DHorseDirectPaint(Screen());
  std::vector<std::string> lines;
  for (const GlyphText& t : Texts(Quads(), kWhite)) lines.push_back(t.text);
  EXPECT_EQ(lines, (std::vector<std::string>{"马牌名称：赤兔马牌", "骑宠等级：5", "成长程度：300/900", "饥饿程度：40/80"}));
  ZeroItem(EquipItems[2]);
}

}  // namespace
