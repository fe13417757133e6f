#include <gtest/gtest.h>

#include <cstring>

#include "client/state/data_loaders.h"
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
  EXPECT_EQ(requests.sent.back(), "header 20110 1 1 1");
}

}  // namespace
