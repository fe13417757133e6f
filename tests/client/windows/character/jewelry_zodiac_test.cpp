/*
 * Drives the jewelry and zodiac boxes of the player, the hero and the viewed player and checks the
 * requests, hints and global item state that result. A slot click moves an item between the hand,
 * a box and the waiting item. A drop is held back while an earlier one awaits the server, so the
 * order of clicks matters.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "tests/client/windows/character/character_fixture.h"

namespace {

class JewelryZodiacTest : public CharacterTest {
 protected:
  JewelryZodiacTest() {
    // Both options are on from the start; the button test turns 38 off to show that the player's
    // jewelry button then stops answering.
    SetConfigByte(37, 1);
    SetConfigByte(38, 1);
  }
  TJewelryZodiacWindows& W() { return family->JewelryZodiac; }
};

TEST_F(JewelryZodiacTest, ABagItemDroppedOnASlotIsSentWithTheSlotsCodeWhateverItsKind) {
  Hold(MakeItem("戒指", 22, 501));
  // The slot's code is 100 plus the slot in the zodiac box and 120 plus the slot in the jewelry
  // box: zodiac slot 3 gives 103, jewelry slot 2 gives 122.
  W().SlotClick(TJewelryZodiacWindows::Player, true, 3);  // a ring on the tiger
  EXPECT_EQ(requests.sent, (std::vector<std::string>{"equip 103 501 戒指"}));
  EXPECT_EQ(WaitingItem.Source, 103);
  EXPECT_FALSE(HoldingItem);
  // A second drop while the first awaits the server does nothing.
  Hold(MakeItem("项链", 19, 502));
  W().SlotClick(TJewelryZodiacWindows::Player, false, 2);
  EXPECT_EQ(requests.sent.size(), 1u);
  EXPECT_TRUE(HoldingItem);

  // Emptying the waiting item stands for the server's answer. The necklace is still in the hand,
  // so the same click now goes out.
  ZeroItem(WaitingItem.Item);
  W().SlotClick(TJewelryZodiacWindows::Player, false, 2);
  ASSERT_FALSE(requests.sent.empty());
  EXPECT_EQ(requests.sent.back(), "equip 122 502 项链");

  HeroActor = &hero;
  HeroHold(MakeItem("手镯", 24, 503));
  W().SlotClick(TJewelryZodiacWindows::Hero, false, 6);
  ASSERT_FALSE(requests.sent.empty());
  EXPECT_EQ(requests.sent.back(), "heroequip 126 503 手镯");
  EXPECT_EQ(HeroWaitingItem.Source, 126);
}

TEST_F(JewelryZodiacTest, AWornItemIsTakenAndGoesBackToItsOwnSlot) {
  JewelryItems[2] = MakeItem("宝石", 19, 601);
  W().SlotClick(TJewelryZodiacWindows::Player, false, 3);
  ASSERT_TRUE(HoldingItem);
  // The source is the slot's code negated, -(120 + 3). It tells the next click where the item
  // belongs, so a click on slot 5 still fills index 2.
  EXPECT_EQ(HeldItemSource, -123);
  EXPECT_TRUE(ItemIsEmpty(JewelryItems[2]));
  W().SlotClick(TJewelryZodiacWindows::Player, false, 5);  // any slot of the box returns it
  EXPECT_FALSE(HoldingItem);
  EXPECT_EQ(ItemName(JewelryItems[2]), "宝石");
  EXPECT_TRUE(ItemIsEmpty(JewelryItems[4]));
  // A zodiac item held over the jewelry box stays in the hand.
  ZodiacItems[0] = MakeItem("鼠", 61, 602);
  W().SlotClick(TJewelryZodiacWindows::Player, true, 1);
  EXPECT_EQ(HeldItemSource, -101);
  W().SlotClick(TJewelryZodiacWindows::Player, false, 1);
  EXPECT_TRUE(HoldingItem);
  EXPECT_TRUE(requests.sent.empty());
}

TEST_F(JewelryZodiacTest, ThePropertyButtonsAnswerOnlyWithTheServersOption) {
  auto& player = W().Owners[TJewelryZodiacWindows::Player];
  family->State.ClickProps[1]->OnClick(family->State.ClickProps[1], 0, 0);
  EXPECT_TRUE(player.Jewelry->Visible);
  player.JewelryClose->OnClick(player.JewelryClose, 0, 0);
  EXPECT_FALSE(player.Jewelry->Visible);
  family->State.ClickProps[2]->OnClick(family->State.ClickProps[2], 0, 0);
  EXPECT_TRUE(player.Zodiac->Visible);
  SetConfigByte(38, 0);
  family->State.ClickProps[1]->OnClick(family->State.ClickProps[1], 0, 0);
  EXPECT_FALSE(player.Jewelry->Visible);
  // On the viewed player's window button 1 opens the zodiac box, and option 38 being off does not
  // stop it.
  family->Viewed.ClickProps[1]->OnClick(family->Viewed.ClickProps[1], 0, 0);
  EXPECT_TRUE(W().Owners[TJewelryZodiacWindows::Viewed].Zodiac->Visible);
}

TEST_F(JewelryZodiacTest, TheHeaderShowsTheBoxTotalsOfItsOwner) {
  TZodiacBoxStats s{};
  s.BoxLevel = 3;
  s.BaseHp = 120;
  s.RefineLevel = 2;
  s.ComboAbsorb = 9;
  s.AnimalLevels[4] = 7;  // 龙
  s.AnimalLevels[0] = 1;  // 鼠
  // The statistics are kept as a block of bytes, so the struct is copied over the hero's block
  // whole; the player's block still reads 0.
  std::memcpy(HeroExtraStats60, &s, sizeof s);
  auto& win = W().Owners[TJewelryZodiacWindows::Hero];
  W().ZodiacMouseMove(TJewelryZodiacWindows::Hero, 60, 50);
  EXPECT_TRUE(overlay.hints.empty()) << "outside the header band";
  W().ZodiacMouseMove(TJewelryZodiacWindows::Hero, 100, 50);
  ASSERT_EQ(overlay.hints.size(), 1u);
  const std::string& main = overlay.hints[0].text;
  // Levels are stored from the rat at index 0 but listed from index 4, the dragon, up to the pig
  // and then round to the rat: the 7 comes early and the 1 after the pig.
  EXPECT_EQ(main.rfind("生肖盒阶级 +3\\基础体力值 +120\\额外体力值 +0\\龙阶级 +7\\蛇阶级 +0\\", 0), 0u) << main;
  EXPECT_NE(main.find("猪阶级 +0\\鼠阶级 +1\\牛阶级 +0\\"), std::string::npos);
  EXPECT_EQ(overlay.hints[0].kind, 88);
  EXPECT_EQ(overlay.hints[0].x, win.Zodiac->GLeft + win.Zodiac->GWidth - 8);
  ASSERT_EQ(overlay.second.size(), 1u);
  EXPECT_EQ(overlay.second[0].text.rfind("生肖盒精炼 +2$00FAFAFA\\麻痹躲避 +0$00FAFAFA\\", 0), 0u);
  EXPECT_NE(overlay.second[0].text.find("合击伤害吸收 +9$00FAFAFA\\"), std::string::npos);
  EXPECT_EQ(overlay.second[0].x, win.Zodiac->GLeft - 140);
  // The player's window reads the player's block.
  W().ZodiacMouseMove(TJewelryZodiacWindows::Player, 100, 50);
  ASSERT_FALSE(overlay.hints.empty());
  EXPECT_EQ(overlay.hints[0].text.rfind("生肖盒阶级 +0\\", 0), 0u);
  // Off the header, still over the window, the totals go.
  W().ZodiacMouseMove(TJewelryZodiacWindows::Player, 100, 90);
  EXPECT_TRUE(overlay.hints.empty() && overlay.second.empty());
}

}  // namespace
