/*
 * Checks where the feature form puts its windows, how the activity bar packs, folds and closes,
 * and which command each of its buttons sends. Flags go into ServerConfig first, ApplyFlags turns
 * them into button visibility, and the layout then gives slots to the visible buttons, so a test
 * has to keep that order. Clicks are judged by the lines they leave in requests.sent, everything
 * else by the fields of the controls. The screen and mini map sizes are globals that the layout
 * reads only when it is run.
 */
#include <gtest/gtest.h>

#include "client/state/screen_globals.h"
#include "tests/client/windows/features/feature_fixture.h"

namespace {

class FeatureFormTest : public FeatureTest {
 protected:
  TDControl& C(const char* Name) {
    TDControl* c = form->FindControl(Name);
    EXPECT_NE(c, nullptr) << Name;
    return c ? *c : form->DBackground;  // a missing control fails the case, not the program
  }
  // Takes one flag per button, in button order: the first nine go to ShowActivities[0] to [8], the
  // tenth to ShowActivity10. Pass exactly ten, since a shorter list leaves the remaining flags as
  // they were.
  void Flags(std::initializer_list<int> Buttons1To10) {
    int n = 1;
    for (int on : Buttons1To10) {
      if (n == 10) {
        ServerConfig.ShowActivity10 = static_cast<uint8_t>(on);
      } else {
        ServerConfig.ShowActivities[n - 1] = static_cast<uint8_t>(on);
      }
      ++n;
    }
  }
  // The client-options message's part: the buttons by their flags, then the layout.
  void ApplyFlags() {
    for (int i = 1; i <= 9; ++i) f->Activities.DActivities[i]->SetVisible(ActivityButtonFlag(i));
    // Button 10 has its flag in cell 0, so it can't be part of the loop. The layout comes last
    // because hidden buttons get no slot.
    f->Activities.DActivities[10]->SetVisible(ActivityButtonFlag(0));
    f->RelayoutActivityBar();
  }
  std::pair<int, int> At(int Button) {
    return {f->Activities.DActivities[Button]->GLeft, f->Activities.DActivities[Button]->GTop};
  }
};

TEST_F(FeatureFormTest, TheFormsWindowsArePlacedForTheScreenSize) {
  struct Case {
    int w, h;
    std::vector<std::tuple<const char*, int, int>> places;
  };
  // The three buttons keep their distance from the right and bottom edges: DButtonSell is at 1024
  // - 70 = 954 and 800 - 70 = 730. The two windows follow the middle of the screen: DWindowSell is
  // at 1024 / 2 - 90 = 422 and 800 / 2 - 90 = 310.
  const Case cases[] = {
      {1024, 768, {{"DButtonSell", 954, 498}, {"DButtonSellItem", 954, 528}, {"DButtonSelllItem6", 749, 490},
                   {"DWindowSellItem", 302, 214}, {"DWindowSell", 422, 164}}},
      {800, 600, {{"DButtonSell", 730, 330}, {"DButtonSellItem", 730, 360}, {"DButtonSelllItem6", 525, 322},
                  {"DWindowSellItem", 190, 130}, {"DWindowSell", 310, 80}}},
  };
  for (const Case& c : cases) {
    GameScreenWidth = c.w;
    GameScreenHeight = c.h;
    // A new screen size moves nothing until the layout is run again.
    f->ApplyDlg1Layout();
    for (auto [name, x, y] : c.places) {
      EXPECT_EQ(C(name).GLeft, x) << name << " at " << c.w;
      EXPECT_EQ(C(name).GTop, y) << name << " at " << c.w;
    }
  }
  // Places that do not follow the screen, and sizes set after the pictures.
  for (auto [name, x, y, w, h] : {std::tuple{"DFitinto", 100, 180, -1, -1}, std::tuple{"DMosaic", 100, 180, -1, -1},
                                  std::tuple{"DWPandaWin", 240, 200, -1, -1}, std::tuple{"DMosaic1", 134, 49, 34, 31},
                                  std::tuple{"DEditSelllItem1", 108, 118, 60, 21},
                                  std::tuple{"DEditSelllItem3", 108, 178, 60, 21},
                                  std::tuple{"DButtonSelllItem1", 80, 45, -1, -1},
                                  std::tuple{"DButtonSelllItem2", 280, 50, -1, -1},
                                  std::tuple{"DButtonSelllItem3", 280, 110, -1, -1},
                                  std::tuple{"DButtonSelllItem4", 280, 170, -1, -1},
                                  std::tuple{"DButtonSelllItem5", 98, 70, -1, -1},
                                  std::tuple{"DButtonSellItemOk", 65, 208, -1, -1},
                                  std::tuple{"DButtonSellItemClose", 438, 12, -1, -1},
                                  std::tuple{"DButtonSellOk", 35, 280, -1, -1},
                                  std::tuple{"DButtonSellOkEx", 141, 280, -1, -1},
                                  std::tuple{"DButtonSellClose", 243, 2, -1, -1},
                                  std::tuple{"DMosaicOK", 117, 158, -1, -1},
                                  std::tuple{"DMosaicClose", 283, 37, -1, -1},
                                  std::tuple{"DBPandaWinOk", 292, 133, -1, -1},
                                  std::tuple{"DBPandaWinClose", 355, 26, -1, -1},
                                  std::tuple{"DCheckPandaPick", 202, 133, 91, 17},
                                  std::tuple{"DaysOptions", -12, 47, -1, -1}}) {
    EXPECT_EQ(C(name).GLeft, x) << name;
    EXPECT_EQ(C(name).GTop, y) << name;
    if (w >= 0) {
      EXPECT_EQ(C(name).GWidth, w) << name;
      EXPECT_EQ(C(name).GHeight, h) << name;
    }
  }
  for (const char* name : {"DFitinto0", "DFitinto1", "DFitinto2"}) {
    EXPECT_EQ(C(name).GWidth, 52) << name;
    EXPECT_EQ(C(name).GHeight, 49) << name;
  }
  for (const char* name : {"DaysItems0", "DaysItems5"}) EXPECT_EQ(C(name).GWidth, 34) << name;
  // Every window hangs under the background, hidden.
  for (const char* name : {"Dayswere", "DFitinto", "DMosaic", "DWPandaWin", "DWindowSellItem", "DWindowSell"}) {
    EXPECT_EQ(C(name).DParent, &form->DBackground) << name;
    EXPECT_FALSE(C(name).Visible) << name;
  }
}

TEST_F(FeatureFormTest, TheActivityButtonsTakeConsecutiveSlotsByTheServersFlags) {
  GameScreenWidth = 1024;
  MiniMapSize = 1;
  Flags({1, 0, 1, 0, 0, 0, 0, 0, 0, 1});
  ApplyFlags();
  // With mini map size 1 the first slot is at 1024 - 130 - 85 = 809 and each further one is 54 to
  // the left. Buttons 1, 3 and 10 are the visible ones, so they take 809, 755 and 701 with no gaps
  // for the hidden ones.
  EXPECT_EQ(At(1), std::make_pair(809, 30));
  EXPECT_EQ(At(3), std::make_pair(755, 30));
  EXPECT_EQ(At(10), std::make_pair(701, 30));
  EXPECT_FALSE(f->Activities.DActivities[2]->Visible);
  EXPECT_TRUE(f->Activities.DActivities[0]->Visible);
  EXPECT_EQ(At(0), std::make_pair(861, 80));

  // Seven buttons: a second row under the first, right-aligned; the large map moves the bar.
  Flags({1, 1, 1, 1, 1, 1, 1, 0, 0, 0});
  ApplyFlags();
  // A row holds five slots, the fifth at 809 - 4 * 54 = 593. The sixth button starts again at 809,
  // 60 lower.
  EXPECT_EQ(At(5), std::make_pair(593, 30));
  EXPECT_EQ(At(6), std::make_pair(809, 90));
  EXPECT_EQ(At(7), std::make_pair(755, 90));
  MiniMapSize = 2;
  f->RelayoutActivityBar();
  // The mini map shifts the bar sideways only: by 210 at size 2, against 130 at size 1.
  EXPECT_EQ(At(1), std::make_pair(1024 - 210 - 85, 30));
  EXPECT_EQ(At(0), std::make_pair(1024 - 243, 80));
  // Without a mini map the bar is flush with the right edge.
  MiniMapSize = 0;
  f->RelayoutActivityBar();
  EXPECT_EQ(At(1), std::make_pair(1024 - 85, 30));
  EXPECT_EQ(At(0), std::make_pair(1024 - 33, 80));
}

TEST_F(FeatureFormTest, FoldingHidesTheButtonsAndUnfoldingShowsTheFlagsOfNow) {
  Flags({0, 1, 0, 0, 0, 0, 0, 0, 0, 0});
  ApplyFlags();
  f->Activities.DActivities0Click();
  EXPECT_EQ(f->Activities.DActivities[0]->Tag, 1);
  for (int i = 1; i <= 10; ++i) EXPECT_FALSE(f->Activities.DActivities[i]->Visible) << i;
  EXPECT_TRUE(f->Activities.DActivities[0]->Visible);
  // Folded, a click sends nothing; new flags wait for the unfolding.
  f->Activities.DActivities1Click(*f->Activities.DActivities[2]);
  EXPECT_TRUE(requests.sent.empty());
  Flags({0, 0, 0, 0, 0, 0, 0, 0, 0, 0});
  // Button 2 was flagged when the bar was folded, but its flag is now 0, so the unfolding must not
  // bring it back.
  f->Activities.DActivities0Click();
  EXPECT_EQ(f->Activities.DActivities[0]->Tag, 0);
  for (int i = 1; i <= 10; ++i) EXPECT_FALSE(f->Activities.DActivities[i]->Visible) << i;
  EXPECT_TRUE(f->Activities.DActivities[0]->Visible);
  // Leaving the game hides all eleven and clears the flags; the fold is kept.
  Flags({1, 1, 1, 1, 1, 1, 1, 1, 1, 1});
  // Folding and unfolding once puts all ten buttons on show under the new flags. Without this they
  // would already be hidden, and the check after CloseWindows would prove nothing.
  f->Activities.DActivities0Click();
  f->Activities.DActivities0Click();
  f->CloseWindows();
  for (int i = 0; i <= 10; ++i) EXPECT_FALSE(f->Activities.DActivities[i]->Visible) << i;
  // Cell 0 is the flag of button 10, so cells 0 to 9 cover all ten buttons.
  for (int cell = 0; cell < 10; ++cell) EXPECT_FALSE(ActivityButtonFlag(cell)) << cell;
}

TEST_F(FeatureFormTest, EachActivityButtonSaysItsCommand) {
  Flags({1, 1, 1, 1, 1, 1, 1, 1, 1, 1});
  ApplyFlags();
  for (int i = 1; i <= 10; ++i) {
    // The size gives the click an area to land in; 40 is less than the 54 between slots, so
    // neighbours don't overlap.
    f->Activities.DActivities[i]->GWidth = 40;
    f->Activities.DActivities[i]->GHeight = 40;
    ClickOn(*f->Activities.DActivities[i]);
  }
  // Comparing the whole list also catches a command that is sent twice or out of order.
  EXPECT_EQ(requests.sent, (std::vector<std::string>{"say @传到", "say @兑换", "say @副本", "say @领奖", "say @每日",
                                                      "say @装备", "say @礼包", "say @奖品", "say @攻城", "say @保留"}));
  EXPECT_EQ(f->Activities.DActivities[8]->Tag, 8);
  EXPECT_EQ(f->Activities.DActivities[10]->Tag, 10);
}

// Leaving the game hides every window and button of the form, each on its own.
TEST_F(FeatureFormTest, LeavingTheGameHidesEachWindowAndButton) {
  for (const char* name : {"Dayswere", "DFitinto", "DMosaic", "DWPandaWin", "DWindowSellItem", "DWindowSell",
                           "DButtonSell", "DButtonSellItem", "DButtonSelllItem6", "DActivities0", "DActivities10"}) {
    // Shown first, so that the check can't pass merely because the control was hidden all along.
    C(name).SetVisible(true);
    f->CloseWindows();
    EXPECT_FALSE(C(name).Visible) << name;
  }
}

}  // namespace
