/*
 * Checks the soul badges that the server switches on and off for the player and the hero. A bonus
 * message sets the badge's picture, the global on flag and the hint text together; painting then
 * places the badge beside an open dialog, and a mouse move shows the stored text.
 */
#include <gtest/gtest.h>

#include "tests/client/windows/character/character_fixture.h"

namespace {

class SoulBadgesTest : public CharacterTest {
 protected:
  // The texts are globals, so they are emptied here to keep one test's bonus out of the next one's
  // hint.
  ~SoulBadgesTest() override { SoulBonusText.clear(), HeroSoulBonusText.clear(); }
  TSoulBadges& B() { return family->Badges; }
};

TEST_F(SoulBadgesTest, TheServerSwitchesTheBadgesByBonusKind) {
  B().SoulBonus("人物", 7, 0, 16, 30);
  EXPECT_TRUE(B().DSelfSoul->Visible);
  EXPECT_TRUE(BladeSoulOn);
  EXPECT_EQ(B().DSelfSoul->ImageIndex, 870);
  EXPECT_NE(SoulBonusText.find("30$00EFB110"), std::string::npos);
  EXPECT_EQ(SoulBonusText.find("\\~\\"), std::string::npos);
  B().SoulBonus("英雄", 9, 8, 20, 4);
  EXPECT_EQ(B().DHeroSoul->ImageIndex, 2084);
  EXPECT_NE(HeroSoulBonusText.find("4$00EFB110\\~\\"), std::string::npos);
  EXPECT_NE(HeroSoulBonusText.find("9$00EFB110"), std::string::npos);
  B().SoulBonus("人物", 0, 0, 0, 0);
  EXPECT_FALSE(B().DSelfSoul->Visible);
  EXPECT_FALSE(BladeSoulOn);
  EXPECT_TRUE(B().DHeroSoul->Visible);
  // The owner name is neither of the two known ones and the amounts are 0: the hero's badge goes
  // out, although kind 5 has a picture of its own.
  B().SoulBonus("其他", 0, 0, 5, 0);
  EXPECT_FALSE(B().DHeroSoul->Visible);
  EXPECT_FALSE(HeroBladeSoulOn);
}

// Each bonus kind's badge at both ends of its range and one past: 1 to 6
// and 16 the first, 7 to 15 the second, 17 to 22 the third; 0 and 23 none.
TEST_F(SoulBadgesTest, EachBonusKindRangeAtBothEndsAndOnePast) {
  const struct {
    uint16_t tag;
    int image;  // -1: no badge
  } cases[] = {{0, -1}, {1, 870}, {6, 870}, {7, 871}, {15, 871}, {16, 870}, {17, 2084}, {22, 2084}, {23, -1}};
  for (const auto& c : cases) {
    // The badge is not reset between cases, so kind 23, coming right after 22, also shows that a
    // kind without a picture hides the badge already there.
    B().SoulBonus("人物", 7, 0, c.tag, 30);
    EXPECT_EQ(B().DSelfSoul->Visible, c.image >= 0) << c.tag;
    EXPECT_EQ(BladeSoulOn, c.image >= 0) << c.tag;
    if (c.image >= 0) {
      EXPECT_EQ(B().DSelfSoul->ImageIndex, c.image) << c.tag;
    }
  }
}

TEST_F(SoulBadgesTest, BadgesMoveRightOfAnOpenNpcDialogAndTheHeroBadgeNeedsAHero) {
  TDControl* merchant = form->FindControl("DMerchantDlg");
  ASSERT_NE(merchant, nullptr);
  merchant->SetVisible(true);
  merchant->GWidth = 300;
  // The hero's icon is the sign that a hero is present. With it hidden, SoulMouseMove(true) gives
  // no hint, while the player's still does.
  if (TDControl* icon = form->FindControl("DHeroIcon")) icon->SetVisible(false);
  B().DSelfSoul->SetVisible(true);
  B().DSelfSoulDirectPaint(B().DSelfSoul.get(), nullptr);
  // The badge sits 14 past the dialog's width, 300 + 14 = 314, and the reward badge another 34 to
  // its right, at 348.
  EXPECT_EQ(B().DSelfSoul->GLeft, 314);
  B().ClewattributeDirectPaint(nullptr);
  EXPECT_EQ(B().Clewattribute->GLeft, 348);
  EXPECT_EQ(B().Clewattribute->GTop, B().DSelfSoul->GTop);
  B().SoulMouseMove(true);
  EXPECT_TRUE(overlay.hints.empty());
  B().SoulMouseMove(false);
  ASSERT_EQ(overlay.hints.size(), 1u);
  EXPECT_EQ(overlay.hints[0].text.rfind("刀魂技能(主号)$00FF00\\~\\", 0), 0u);
  EXPECT_EQ(overlay.hints[0].x, 314 + B().DSelfSoul->GWidth - 2);
  B().ClewattributeMouseMove();
  ASSERT_FALSE(overlay.hints.empty());
  EXPECT_EQ(overlay.hints.at(0).text, "属性奖励:$0000ECEC\\作为城主，你获得了$00FF00\\一定的角色属性奖励$00FF00\\");
}

}  // namespace
