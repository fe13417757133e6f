#include <gtest/gtest.h>

#include "client/state/bag_operations.h"
#include "client/state/palette.h"
#include "tests/client/windows/character/character_fixture.h"

namespace {

class StrengthenWindowTest : public CharacterTest {
 protected:
  StrengthenWindowTest() {
    auto skill = MakeSkill(111, "二重剑", 1);
    skill->TrainPoints = 50;
    MagicList.push_back(std::move(skill));
    auto heroSkill = MakeSkill(111, "二重剑", 2);
    heroSkill->TrainPoints = 70;
    HeroMagicList.push_back(std::move(heroSkill));
  }
  static TGameItem Jade(int32_t Id, uint16_t Variant = 2) {
    TGameItem jade = MakeItem("乾坤玉壁", 65, Id);
    jade.Def.Variant = Variant;
    jade.Value = 3000000000u;
    return jade;
  }
  TStrengthenWindow& win() { return family->Strengthen; }
  void Open() { win().OpenFor(*MagicList[0], false, 0); }
  static std::string Chat(const std::string& Text, uint32_t F) {
    return Text + " " + std::to_string(F) + "/" + std::to_string(static_cast<uint32_t>(PaletteColor(219, 0)));
  }
};

TEST_F(StrengthenWindowTest, TrainingSendsOncePer800MsAndOnlyWithAnUnsealedJade) {
  BagItems[8] = Jade(9200, 1);  // sealed: not taken
  Open();
  EXPECT_TRUE(ItemIsEmpty(StrengthenItem));
  clock.Advance(801);
  win().DStrengOKClick();
  EXPECT_TRUE(requests.sent.empty());
  EXPECT_EQ(overlay.chat, (std::vector<std::string>{Chat("需要已解封的乾坤玉壁.", 0xFFFFFF)}));

  StrengthenItem = Jade(9201);
  win().DStrengOKClick();  // within 800 ms of the last press
  EXPECT_TRUE(requests.sent.empty());
  clock.Advance(801);
  win().DStrengOKClick();
  win().DStrengOKClick();
  EXPECT_EQ(requests.sent, (std::vector<std::string>{"strengthen 111 9201/人物/3000000000"}));
}

TEST_F(StrengthenWindowTest, ThePendingJadeIsTheServersAndHidingGivesAnyOtherBack) {
  BagItems[10] = Jade(9210);
  BagItems[11] = Jade(9211);
  Open();
  ASSERT_EQ(StrengthenItem.MakeIndex, 9210);
  clock.Advance(801);
  win().DStrengOKClick();
  ASSERT_TRUE(StrengthenPending);
  // Hidden while the request is out: the jade stays the server's.
  win().DStrengthen->SetVisible(false);
  EXPECT_EQ(FindBagItem(Jade(9210)), -1);
  EXPECT_EQ(StrengthenItem.MakeIndex, 9210);
  // The answer settles it; a hidden window takes no next jade from the bag.
  MagicList[0]->TrainPoints = 80;
  win().ServerResult(111, "1");
  EXPECT_TRUE(ItemIsEmpty(StrengthenItem));
  EXPECT_FALSE(StrengthenPending);
  EXPECT_EQ(StrengthenExp, 80);
  EXPECT_GE(FindBagItem(Jade(9211)), 0);

  // Shown again: the next jade; closed: back to the bag.
  Open();
  EXPECT_EQ(StrengthenItem.MakeIndex, 9211);
  win().DStrengCloseClick();
  EXPECT_FALSE(win().DStrengthen->Visible);
  EXPECT_TRUE(ItemIsEmpty(StrengthenItem));
  EXPECT_GE(FindBagItem(Jade(9211)), 0);
}

TEST_F(StrengthenWindowTest, AFullBagKeepsTheItemInTheOpenWindow) {
  Open();
  StrengthenItem = Jade(9220);
  for (int i = 0; i < kBagSlots; ++i) BagItems[i] = MakeItem("石", 30, 100 + i);
  win().DStrengCloseClick();
  EXPECT_TRUE(win().DStrengthen->Visible);
  EXPECT_EQ(StrengthenItem.MakeIndex, 9220);
  // Leaving the game hides it: the item stays in the slot, not lost.
  family->CloseWindows();
  EXPECT_EQ(StrengthenItem.MakeIndex, 9220);
  ZeroItem(BagItems[20]);
  Open();
  family->CloseWindows();
  EXPECT_TRUE(ItemIsEmpty(StrengthenItem));
  EXPECT_EQ(BagItems[20].MakeIndex, 9220);
}

TEST_F(StrengthenWindowTest, AnswersOfTheServer) {
  struct Case {
    std::string body;
    bool visible;
    std::string owner;
    int32_t exp;
    bool chat;
  };
  const Case cases[] = {
      {"1", true, "人物", 50, false},
      {"2", true, "英雄", 70, false},
      {"0", false, "", 0, true},
      {"9", false, "", 0, true},
  };
  for (const Case& c : cases) {
    ResetCharacterState();
    overlay.chat.clear();
    BagItems[30] = Jade(9230);
    win().DStrengthen->SetVisible(true);
    win().ServerResult(111, c.body);
    EXPECT_EQ(win().DStrengthen->Visible, c.visible) << c.body;
    EXPECT_EQ(StrengthenOwner, c.owner) << c.body;
    EXPECT_EQ(StrengthenExp, c.exp) << c.body;
    EXPECT_EQ(!overlay.chat.empty(), c.chat) << c.body;
    // Only a shown window takes the next jade.
    EXPECT_EQ(StrengthenItem.MakeIndex, c.visible ? 9230 : 0) << c.body;
    win().DStrengthen->SetVisible(false);
  }
  ASSERT_FALSE(overlay.chat.empty());
  EXPECT_EQ(overlay.chat.back(), Chat("[提示]:技能已达到最高修炼等级,无法修炼.!", 0xFDFDFD));
}

// Each answer to a request that is out, for the player's skill and for the
// hero's: a trained skill keeps the sent jade the server's and the window takes
// the next one from the bag; a refusal gives the sent jade back to the bag and
// the hidden window takes none.
TEST_F(StrengthenWindowTest, AnswersWhileTheRequestIsOutSettleTheSentJade) {
  const struct {
    bool hero;
    std::string body;
    const char* owner;  // afterwards
    int32_t exp;
    bool trained;
  } cases[] = {
      {false, "1", "人物", 55, true},  {false, "2", "英雄", 75, true}, {false, "0", "人物", 50, false},
      {false, "9", "人物", 50, false}, {true, "2", "英雄", 75, true},  {true, "1", "人物", 55, true},
      {true, "0", "英雄", 70, false},  {true, "9", "英雄", 70, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE((c.hero ? "hero, answered " : "player, answered ") + c.body);
    ResetCharacterState();
    requests.sent.clear();
    MagicList[0]->TrainPoints = 50;
    HeroMagicList[0]->TrainPoints = 70;
    BagItems[10] = Jade(9250);
    BagItems[11] = Jade(9251);
    win().OpenFor(c.hero ? *HeroMagicList[0] : *MagicList[0], c.hero, 0);
    ASSERT_EQ(StrengthenItem.MakeIndex, 9250);
    clock.Advance(801);
    win().DStrengOKClick();
    ASSERT_EQ(requests.sent,
              std::vector<std::string>{std::string("strengthen 111 9250/") + (c.hero ? "英雄" : "人物") + "/3000000000"});
    ASSERT_TRUE(StrengthenPending);
    MagicList[0]->TrainPoints = 55;
    HeroMagicList[0]->TrainPoints = 75;
    win().ServerResult(111, c.body);
    EXPECT_FALSE(StrengthenPending);
    EXPECT_EQ(win().DStrengthen->Visible, c.trained);
    EXPECT_EQ(StrengthenOwner, c.owner);
    EXPECT_EQ(StrengthenExp, c.exp);
    // The sent jade: the server's, or back in the bag once.
    EXPECT_EQ(FindBagItem(Jade(9250)) >= 0, !c.trained);
    EXPECT_NE(StrengthenItem.MakeIndex, 9250);
    // The next jade: in the shown window, or still in the bag.
    EXPECT_EQ(StrengthenItem.MakeIndex, c.trained ? 9251 : 0);
    EXPECT_EQ(FindBagItem(Jade(9251)) >= 0, !c.trained);
    win().DStrengthen->SetVisible(false);
    ClearBag();
  }
}

// The window's jade given back to a bag that already shows it leaves the slot.
TEST_F(StrengthenWindowTest, AJadeTheBagAlreadyShowsLeavesTheSlot) {
  Open();
  StrengthenItem = Jade(9260);
  BagItems[30] = Jade(9260);
  win().DStrengCloseClick();
  EXPECT_FALSE(win().DStrengthen->Visible);
  EXPECT_TRUE(ItemIsEmpty(StrengthenItem));
  EXPECT_EQ(FindBagItem(Jade(9260)), 30);
  for (int i = 0; i < kBagSlots; ++i) {
    if (i != 30) {
      EXPECT_NE(BagItems[i].MakeIndex, 9260) << i;
    }
  }
}

TEST_F(StrengthenWindowTest, TheSlotSwapsWithTheHandAndRefusesOtherWindowsItems) {
  Open();
  Hold(MakeItem("头盔", 15, 9240), -5);  // from an equipment slot
  win().DStrengReleaseClick();
  EXPECT_TRUE(ItemIsEmpty(StrengthenItem));
  Hold(Jade(9241), 12);
  win().DStrengReleaseClick();
  EXPECT_EQ(StrengthenItem.MakeIndex, 9241);
  EXPECT_FALSE(HoldingItem);
  Hold(Jade(9242), 13);
  win().DStrengReleaseClick();
  EXPECT_EQ(StrengthenItem.MakeIndex, 9242);
  EXPECT_EQ(HeldItem.MakeIndex, 9241);
  EXPECT_EQ(HeldItemSource, -99);
}

}  // namespace
