#include <gtest/gtest.h>

#include <cstring>

#include "client/state/data_loaders.h"
#include "platform/clock/clock.h"
#include "client/windows/character/item_bag.h"
#include "tests/client/windows/character/character_fixture.h"

// The first and last value of each range the character windows take, and
// the first one past it.

namespace {

class CharacterBoundsTest : public CharacterTest {
 protected:
  CharacterBoundsTest() {
    SetConfigByte(37, 1);
    SetConfigByte(38, 1);
  }
  ~CharacterBoundsTest() override {
    PulseState = TPulseState{};
    HeroPulseState = TPulseState{};
    PulseDescs.clear();
    std::memset(PulsePoints, 0, sizeof PulsePoints);
  }
  TJewelryZodiacWindows& W() { return family->JewelryZodiac; }
};

// A bag item dropped on a box's first or last slot is sent with that slot's
// code; one slot past the box takes nothing. A worn item taken from the
// last slot is held with that slot's code and comes back to it.
TEST_F(CharacterBoundsTest, JewelryAndZodiacSlotsFromFirstToLastAndOnePast) {
  HeroActor = &hero;
  struct Case {
    int owner;
    bool zodiac;
    int tag;
    const char* sent;  // "" for nothing
  } cases[] = {
      {TJewelryZodiacWindows::Player, true, 1, "equip 101 7 玉"},
      {TJewelryZodiacWindows::Player, true, 12, "equip 112 7 玉"},
      {TJewelryZodiacWindows::Player, true, 13, ""},
      {TJewelryZodiacWindows::Player, false, 1, "equip 121 7 玉"},
      {TJewelryZodiacWindows::Player, false, 6, "equip 126 7 玉"},
      {TJewelryZodiacWindows::Player, false, 7, ""},
      {TJewelryZodiacWindows::Hero, true, 12, "heroequip 112 7 玉"},
      {TJewelryZodiacWindows::Hero, false, 6, "heroequip 126 7 玉"},
      {TJewelryZodiacWindows::Hero, false, 7, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.owner) + (c.zodiac ? " zodiac " : " jewelry ") + std::to_string(c.tag));
    const bool hero = c.owner == TJewelryZodiacWindows::Hero;
    requests.sent.clear();
    ZeroItem(WaitingItem.Item);
    ZeroItem(HeroWaitingItem.Item);
    if (hero)
      HeroHold(MakeItem("玉", 22, 7));
    else
      Hold(MakeItem("玉", 22, 7));
    W().SlotClick(c.owner, c.zodiac, c.tag);
    EXPECT_EQ(requests.sent, *c.sent ? std::vector<std::string>{c.sent} : std::vector<std::string>{});
    EXPECT_EQ(hero ? HeroHoldingItem : HoldingItem, !*c.sent);
    HoldingItem = HeroHoldingItem = false;
    ZeroItem(HeldItem);
    ZeroItem(HeroHeldItem);
  }
  ZeroItem(WaitingItem.Item);
  ZeroItem(HeroWaitingItem.Item);

  struct Worn {
    bool zodiac;
    int tag, source;
    TGameItem* slot;
  } worn[] = {{true, 12, -112, &ZodiacItems[11]}, {false, 6, -126, &JewelryItems[5]}, {true, 1, -101, &ZodiacItems[0]}};
  for (const Worn& w : worn) {
    SCOPED_TRACE(w.source);
    *w.slot = MakeItem("宝", 19, 9);
    W().SlotClick(TJewelryZodiacWindows::Player, w.zodiac, w.tag);
    ASSERT_TRUE(HoldingItem);
    EXPECT_EQ(HeldItemSource, w.source);
    EXPECT_TRUE(ItemIsEmpty(*w.slot));
    W().SlotClick(TJewelryZodiacWindows::Player, w.zodiac, w.tag == 1 ? 2 : 1);  // another slot of the box
    EXPECT_FALSE(HoldingItem);
    EXPECT_EQ(ItemName(*w.slot), "宝");
    EmptyItem(*w.slot);
  }
  EXPECT_TRUE(requests.sent.empty());
}

// The horse card's shape 50 to 100 opens the mount window; a mount number
// of 50 or more rides.
TEST_F(CharacterBoundsTest, HorseCardShapesAndTheRidingMount) {
  struct Case {
    uint16_t shape;
    bool opens;
  } cases[] = {{49, false}, {50, true}, {100, true}, {101, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.shape);
    TGameItem card = MakeItem("马牌", 30, 700);
    card.Def.Shape = c.shape;
    EquipItems[2] = card;
    family->Mount.DHorse->SetVisible(false);
    family->Mount.Open();
    EXPECT_EQ(family->Mount.DHorse->Visible, c.opens);
  }
  player.Mount = 49;
  family->Mount.DHorse1Click();
  player.Mount = 50;
  family->Mount.DHorse1Click();
  EXPECT_EQ(requests.sent, (std::vector<std::string>{"say @骑马", "say @下马"}));
}

// The last dragon's last group's last point; descriptions exactly as many as
// the dragon's number reach it.
TEST_F(CharacterBoundsTest, TheLastPointOfTheLastDragon) {
  TextPulsesName d;
  d.Titles[8] = "第九脉";
  d.Texts[8][8] = "第九脉第九穴";
  d.Texts[0][0] = "第一穴";
  PulseDescs.assign(9, TextPulsesName{});
  PulseDescs[8] = d;
  TPulsePanel& p = family->Pulse;
  std::vector<std::string> boxes;
  p.ShowMessage = [&boxes](const std::string& Text) { boxes.push_back(Text); };
  p.State.Page = 9;
  p.GroupClick(p.Groups[8]);
  EXPECT_EQ(p.State.Group, 9);
  EXPECT_EQ(p.Groups[8]->Hint, "第九脉");
  EXPECT_EQ(p.Points[8]->Hint, "第九脉第九穴");
  p.PointClick(p.Points[8]);
  EXPECT_EQ(requests.sent, (std::vector<std::string>{"header 20110 9 9 9"}));
  PulsePoints[8][8][8] = 1;
  p.PointClick(p.Points[8]);
  EXPECT_EQ(boxes, (std::vector<std::string>{"已开启！"}));
  EXPECT_EQ(requests.sent.size(), 1u);
  p.PointClick(p.Points[7]);
  ASSERT_FALSE(requests.sent.empty());
  EXPECT_EQ(requests.sent.back(), "header 20110 9 9 8");
  // The first group of the first dragon: no descriptions past the table.
  PulseDescs.resize(8);
  p.State.Page = 9;
  p.GroupClick(p.Groups[0]);
  EXPECT_EQ(p.Points[0]->Hint, "");
  p.State.Page = 1;
  PulseDescs[0] = d;
  p.GroupClick(p.Groups[0]);
  EXPECT_EQ(p.Points[0]->Hint, "第一穴");
  EXPECT_EQ(p.Groups[8]->Hint, "第九脉");
  p.PointClick(p.Points[0]);
  ASSERT_FALSE(requests.sent.empty());
  EXPECT_EQ(requests.sent.back(), "header 20110 1 1 1");
}

// A split count of 1 to 65535, typed in at most five digits.
TEST_F(CharacterBoundsTest, SplitCountsFromOneTo65535) {
  const std::pair<const char*, int32_t> cases[] = {{"1", 1},      {"65535", 65535}, {"65536", 0}, {"0", 0},
                                                   {"00009", 9}, {"000009", 0},    {"99999", 0}};
  for (auto [typed, count] : cases) EXPECT_EQ(ParseSplitCount(typed), count) << typed;
}

// Skills name the next level's need up to level 3, talents up to level 14;
// a talent is raised up to level 14 once the rebirth level reaches its need.
TEST_F(CharacterBoundsTest, TheLastLevelsThatNameOrTakeANextLevel) {
  struct Case {
    uint8_t level;
    bool named;
  } skills[] = {{0, true}, {3, true}, {4, false}};
  TStateWindow& w = family->State;
  for (const Case& c : skills) {
    SCOPED_TRACE(int{c.level});
    MagicList.clear();
    auto skill = MakeSkill(5, "技", c.level);
    for (int l = 0; l < 4; ++l) skill->NeedLevel[l] = static_cast<uint16_t>(40 + l);
    MagicList.push_back(std::move(skill));
    StatePage = 3;
    w.RefreshPage();
    w.MagMouseMove(w.Mags[0]);
    ASSERT_EQ(overlay.hints.size(), 1u);
    const std::string need = "\\下一修炼等级:" + std::to_string(40 + c.level) + "$00FF00";
    EXPECT_EQ(overlay.hints[0].text.find(need) != std::string::npos, c.named) << overlay.hints[0].text;
    EXPECT_EQ(overlay.hints[0].text.find("下一修炼等级") != std::string::npos, c.named);
  }
  MagicList.clear();

  ChgSkillDescs = {"天赋=说明"};
  struct Talent {
    uint8_t level;
    int32_t rebirth;
    bool named, raised;
  } talents[] = {{14, 80, true, true}, {14, 79, true, false}, {15, 85, false, false}, {0, 10, true, true}};
  for (const Talent& t : talents) {
    SCOPED_TRACE(std::to_string(t.level) + " at " + std::to_string(t.rebirth));
    InnerForceMagics.clear();
    auto talent = MakeSkill(181, "天赋", t.level);
    talent->NeedLevel[0] = 10;
    talent->MaxTrain[0] = 5;  // needs 10 + level x 5
    InnerForceMagics.push_back(std::move(talent));
    StatePage = 4;
    RebirthLevel = t.rebirth;
    w.RefreshPage();
    w.MagMouseMove(w.Mags[0]);
    ASSERT_EQ(overlay.hints.size(), 1u);
    const std::string need = "下一领悟需转生等级:" + std::to_string(10 + 5 * t.level);
    EXPECT_EQ(overlay.hints[0].text.find(need) != std::string::npos, t.named) << overlay.hints[0].text;
    requests.sent.clear();
    w.RowClick(w.RowButtons[0]);
    EXPECT_EQ(requests.sent, t.raised ? std::vector<std::string>{"train 181 1"} : std::vector<std::string>{});
  }
  InnerForceMagics.clear();
  ChgSkillDescs.clear();
}

// The viewed player's attributes have two pages.
TEST_F(CharacterBoundsTest, TheViewedPlayersAttributePagesStopAtTheSecond) {
  TViewedPlayerWindow& v = family->Viewed;
  ViewedAttrSubPage = 0;
  v.UpClick(v.Up);
  EXPECT_EQ(ViewedAttrSubPage, 0);
  v.UpClick(v.Down);
  EXPECT_EQ(ViewedAttrSubPage, 1);
  v.UpClick(v.Down);
  EXPECT_EQ(ViewedAttrSubPage, 1);
  v.UpClick(v.Up);
  EXPECT_EQ(ViewedAttrSubPage, 0);
}

// The figure's areas, edges included: the weapon, the dress and the head.
TEST_F(CharacterBoundsTest, TheFiguresAreasEndAtTheirEdges) {
  EquipItems[0] = MakeItem("布衣", 10, 31);
  EquipItems[1] = MakeItem("木剑", 5, 32);
  EquipItems[4] = MakeItem("头盔", 15, 33);
  TStateWindow& w = family->State;
  StatePage = 0;
  w.RefreshPage();
  struct Case {
    int x, y;
    const char* shown;  // "" for no hint
  } cases[] = {
      {72, 115, "木剑"},  {119, 210, "木剑"}, {71, 115, ""},     {72, 114, ""},       {119, 211, ""},
      {121, 177, "布衣"}, {174, 287, "布衣"}, {175, 287, ""},    {174, 288, ""},      {140, 148, "头盔"},
      {158, 166, "头盔"}, {159, 166, ""},     {140, 147, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.x) + "," + std::to_string(c.y));
    w.FigureMouseMove(w.Win->GLeft + c.x, w.Win->GTop + c.y);
    if (!*c.shown) {
      EXPECT_TRUE(overlay.hints.empty());
      continue;
    }
    ASSERT_EQ(overlay.hints.size(), 1u);
    EXPECT_NE(overlay.hints[0].text.find(c.shown), std::string::npos) << overlay.hints[0].text;
  }
}

// A hint box takes the socket count for the wearable kinds only: 19 to 24,
// 26, 30, 52 to 55 and 61 to 64 (and the same plus 100 on the state window).
TEST_F(CharacterBoundsTest, SocketHintKindsForTheWearableKindsAtTheirEnds) {
  struct Case {
    uint8_t kind;
    bool state, box;  // the state window's slot hint, the jewelry box's
  } cases[] = {
      {18, false, false}, {19, true, true},    {24, true, true},    {25, false, false}, {26, true, true},
      {30, true, true},   {51, false, false},  {52, true, true},    {55, true, true},   {56, false, false},
      {60, false, false}, {61, true, true},    {64, true, true},    {65, false, false}, {119, true, false},
      {124, true, false}, {152, true, false},  {164, true, false},  {165, false, false},
  };
  TStateWindow& w = family->State;
  StatePage = 0;
  w.RefreshPage();
  for (const Case& c : cases) {
    SCOPED_TRACE(int{c.kind});
    TGameItem item = MakeItem("宝物", c.kind, 40);
    item.Def.Sockets = 3;
    EquipItems[7] = item;
    w.SlotMouseMove(w.Slots[7]);
    ASSERT_EQ(overlay.hints.size(), 1u);
    EXPECT_EQ(overlay.hints[0].kind, c.state ? 5 : 2);
    JewelryItems[0] = item;
    W().SlotMouseMove(W().Owners[TJewelryZodiacWindows::Player].JewelrySlots[0], TJewelryZodiacWindows::Player, false);
    ASSERT_EQ(overlay.hints.size(), 1u);
    EXPECT_EQ(overlay.hints[0].kind, c.box ? 5 : 2);
  }
}

// Items taken from the first and last fashion slot go back to them.
TEST_F(CharacterBoundsTest, TakenFashionGoesBackToTheFirstAndLastSlot) {
  struct Case {
    int32_t source;
    TGameItem* back;  // nullptr: stays in the hand
  } cases[] = {{-131, &FashionItems[0]}, {-145, &FashionItems[14]}, {-146, nullptr}, {-1, &EquipItems[0]},
               {-15, &EquipItems[14]}};
  TStateWindow& w = family->State;
  StatePage = 0;
  w.RefreshPage();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.source);
    Hold(MakeItem("时装", 10, 50), c.source);
    w.SlotClick(w.Slots[5]);
    EXPECT_EQ(HoldingItem, c.back == nullptr);
    if (c.back) {
      EXPECT_EQ(c.back->MakeIndex, 50);
      EmptyItem(*c.back);
    }
    HoldingItem = false;
    ZeroItem(HeldItem);
  }
  EXPECT_TRUE(requests.sent.empty());
}

// The panorama scrolls while the mouse is on a strip, edges excluded.
TEST_F(CharacterBoundsTest, ThePanoramasScrollStripsEndBeforeTheirEdges) {
  struct Case {
    int x, y, dir;
  } cases[] = {{1, 1, 1},     {34, 334, 1},  {0, 100, 0},   {35, 100, 0},  {34, 335, 0},  {34, 0, 0},
               {676, 1, 2},   {709, 334, 2}, {675, 100, 0}, {710, 100, 0}, {709, 335, 0}};
  TPulsePanel& p = family->Pulse;
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.x) + "," + std::to_string(c.y));
    p.State = TPulseState{};
    p.WinMouseMove(c.x, c.y);
    EXPECT_EQ(p.State.ScrollDir, c.dir);
  }
}

// The mount's picture steps through frames 0 to 6, one every 200 ms and more.
TEST_F(CharacterBoundsTest, TheMountsFramesRunFromZeroToSix) {
  TGameItem card = MakeItem("马牌", 30, 700);
  card.Def.Shape = 52;
  EquipItems[2] = card;
  family->Mount.Open();
  HorseAnimFrame = 0;
  HorseAnimTick = plat::clock::GetTickCount();
  std::vector<int32_t> frames;
  for (int i = 0; i < 8; ++i) {
    clock.Advance(201);
    family->Mount.DHorseDirectPaint(nullptr);
    frames.push_back(HorseAnimFrame);
  }
  EXPECT_EQ(frames, (std::vector<int32_t>{1, 2, 3, 4, 5, 6, 0, 1}));
  clock.Advance(200);
  family->Mount.DHorseDirectPaint(nullptr);
  EXPECT_EQ(HorseAnimFrame, 1);
}

// The beast slot lives on the fifth page (5) alone: there its item is hinted,
// taken off with code -15 and put back into slot 14; on the pages beside it
// the slot does nothing.
TEST_F(CharacterBoundsTest, TheBeastSlotTakesAndReturnsOnTheFifthPageOnly) {
  TStateWindow& w = family->State;
  for (const int page : {4, 5, 6}) {
    SCOPED_TRACE(page);
    StatePage = page;
    EquipItems[14] = MakeItem("兽符", 18, 7041);
    overlay.hints.clear();
    w.BeastMouseMove();
    EXPECT_EQ(overlay.hints.empty(), page != 5);
    w.BeastClick();
    ASSERT_EQ(HoldingItem, page == 5);
    EXPECT_TRUE(requests.sent.empty());
    if (page != 5) continue;
    EXPECT_EQ(HeldItemSource, -15);
    EXPECT_TRUE(ItemIsEmpty(EquipItems[14]));
    w.BeastClick();  // back where it came from
    EXPECT_FALSE(HoldingItem);
    EXPECT_EQ(EquipItems[14].MakeIndex, 7041);
    EXPECT_TRUE(requests.sent.empty());
  }
}

// A skill's hint on the skill page ends with what a click on its icon does:
// the player's sets a hot key, the hero's switches the skill; the hero's
// hint stands 20 pixels further left.
TEST_F(CharacterBoundsTest, TheSkillHintNamesThePlayersOrTheHerosClick) {
  HeroActor = &hero;
  MagicList.push_back(MakeSkill(5, "烈火"));
  HeroMagicList.push_back(MakeSkill(5, "烈火"));
  StatePage = HeroStatePage = 3;
  const struct {
    TStateWindow* w;
    const char* tail;
    int left;
  } cases[] = {{&family->State, "\\（点击图标设置快捷键）$00FDFDFD", 150},
               {&family->HeroState, "\\（点击图标开启/关闭技能）$00FDFDFD", 170}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.tail);
    c.w->RefreshPage();
    c.w->MagMouseMove(c.w->Mags[0]);
    ASSERT_EQ(overlay.hints.size(), 1u);
    const std::string& text = overlay.hints[0].text;
    const std::string tail = c.tail;
    ASSERT_GE(text.size(), tail.size()) << text;
    EXPECT_EQ(text.substr(text.size() - tail.size()), tail);
    EXPECT_EQ(overlay.hints[0].x, c.w->Mags[0]->ParentToScreenX(c.w->Mags[0]->GLeft) - c.left);
  }
  MagicList.clear();
  HeroMagicList.clear();
}

// The zodiac box's totals show while the mouse is on the header band, x 70
// to 190 and y 38 to 68 of the window, both ends included.
TEST_F(CharacterBoundsTest, TheZodiacTotalsShowOnTheHeaderBandUpToItsEdges) {
  const struct {
    int x, y;
    bool shown;
  } cases[] = {{70, 50, true},  {69, 50, false}, {190, 50, true}, {191, 50, false},
               {100, 38, true}, {100, 37, false}, {100, 68, true}, {100, 69, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.x) + "," + std::to_string(c.y));
    overlay.hints.clear();
    overlay.second.clear();
    W().ZodiacMouseMove(TJewelryZodiacWindows::Player, c.x, c.y);
    EXPECT_EQ(overlay.hints.size(), c.shown ? 1u : 0u);
    EXPECT_EQ(overlay.second.size(), c.shown ? 1u : 0u);
  }
}

// The viewed player's name (x 81..205, y 35..47) and the line under it
// (x 67..226, y 51..64) light up under the mouse and take a press, each up
// to its last pixel; the first pixel past an edge is neither.
TEST_F(CharacterBoundsTest, TheViewedNameAndItsSecondLineEndAtTheirEdges) {
  const struct {
    int x, y;
    int hot;  // 0 neither, 1 the name, 2 the second line
  } cases[] = {{81, 40, 1},  {80, 40, 0},  {205, 40, 1}, {206, 40, 0}, {100, 35, 1}, {100, 34, 0},
               {100, 47, 1}, {100, 48, 0}, {67, 55, 2},  {66, 55, 0},  {226, 55, 2}, {227, 55, 0},
               {100, 51, 2}, {100, 50, 0}, {100, 64, 2}, {100, 65, 0}, {70, 40, 0}};
  TViewedPlayerWindow& v = family->Viewed;
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.x) + "," + std::to_string(c.y));
    ViewedLinePressed = false;
    ViewedNameHot = 9;
    v.WinMouseMove(0, c.x, c.y);
    EXPECT_EQ(ViewedNameHot, c.hot);
    ViewedNameHot = 9;
    v.WinMouseDown(c.x, c.y);
    EXPECT_EQ(ViewedNameHot, c.hot == 0 ? 9 : c.hot + 2);
    EXPECT_EQ(ViewedLinePressed, c.hot != 0);
  }
  ViewedLinePressed = false;
  ViewedNameHot = 0;
}

// The panorama answers inside 35 < x < 675 and 65 < y < 235 of the window;
// a dragon's region is the open interval of its columns, so each region's
// first and last column are on it and its bounds are on none.
TEST_F(CharacterBoundsTest, EachDragonRegionAndThePanoramaEndBeforeTheirBounds) {
  const int bounds[9][2] = {{45, 285},   {305, 604},   {624, 931},   {951, 1224}, {1264, 1525},
                            {1570, 1845}, {1885, 2110}, {2165, 2435}, {2485, 2750}};
  for (int r = 0; r < 9; ++r) {
    SCOPED_TRACE(r + 1);
    EXPECT_EQ(PulseRegionOfColumn(bounds[r][0]), 0);
    EXPECT_EQ(PulseRegionOfColumn(bounds[r][0] + 1), r + 1);
    EXPECT_EQ(PulseRegionOfColumn(bounds[r][1] - 1), r + 1);
    EXPECT_EQ(PulseRegionOfColumn(bounds[r][1]), 0);
  }
  const struct {
    int scroll, x, y;
    int hover;
  } cases[] = {{100, 36, 100, 1},  {100, 35, 100, 0},  {0, 674, 100, 3},   {0, 675, 100, 0},
               {100, 100, 66, 1},  {100, 100, 65, 0},  {100, 100, 234, 1}, {100, 100, 235, 0}};
  TPulsePanel& p = family->Pulse;
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.x) + "," + std::to_string(c.y) + " scrolled " + std::to_string(c.scroll));
    p.State = TPulseState{};
    p.State.ScrollX = c.scroll;
    p.WinMouseMove(c.x, c.y);
    EXPECT_EQ(p.State.Hover, c.hover);
  }
}

// The magic-id sets at their ends: the trainable ranges 10..15 and 110..178,
// the three stages every third id from 110, 111 and 112 (175 is first and
// third), and the strengthen icons of effects 243..245 and 246..249.
TEST_F(CharacterBoundsTest, TheMagicIdSetsAndStrengthenIconsAtTheirEnds) {
  const struct {
    int id;
    bool trainable, first, second, third;
  } ids[] = {{9, false, false, false, false},    {10, true, false, false, false},   {15, true, false, false, false},
             {16, false, false, false, false},   {109, false, false, false, false}, {110, true, true, false, false},
             {111, true, false, true, false},    {112, true, false, false, true},   {113, true, true, false, false},
             {172, true, false, false, true},    {173, true, true, false, false},   {174, true, false, true, false},
             {175, true, true, false, true},     {176, true, false, false, false},  {177, true, false, true, false},
             {178, true, false, false, true},    {179, false, false, false, false}};
  for (const auto& c : ids) {
    SCOPED_TRACE(c.id);
    EXPECT_EQ(IsTrainableMagic(c.id), c.trainable);
    EXPECT_EQ(IsFirstStageMagic(c.id), c.first);
    EXPECT_EQ(IsSecondStageMagic(c.id), c.second);
    EXPECT_EQ(IsThirdStageMagic(c.id), c.third);
  }
  const std::pair<int, int> icons[] = {{242, 484}, {243, 524}, {245, 528}, {246, 512}, {249, 518}, {250, 500}};
  for (const auto& [effect, icon] : icons) EXPECT_EQ(StrengthenIconOf(effect), icon) << effect;
}

}  // namespace
