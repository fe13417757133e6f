/*
 * Drives the form's social windows through two entry points: the interface the bottom bar calls
 * and the placement pass of the form. Both tests find a window by its name with FindControl and
 * read its public state back, so a renamed window fails at the ASSERT before any use. The screen
 * size is held in globals, which a test has to set before it asks for placement.
 */
#include <functional>

#include "client/state/screen_globals.h"
#include "client/windows/frm_dlg_bar_windows.h"
#include "tests/client/windows/npc_social/social_fixture.h"

namespace {

using SocialWindowsTest = SocialTest;

// The bottom bar's calls reach the windows of the family.
TEST_F(SocialWindowsTest, TheBarTogglesTheWindowsByName) {
  IBarWindows& bar = *form->BarWindows;
  struct Case {
    std::function<void()> toggle;
    const char* window;
  };
  const Case cases[] = {{[&] { bar.ToggleGroupWindow(); }, "DGroupDlg"},
                        {[&] { bar.ToggleFriendWindow(); }, "DFriendDlg"},
                        {[&] { bar.ToggleRankingWindow(); }, "DLevelOrder"}};
  for (const Case& c : cases) {
    TDControl* w = form->FindControl(c.window);
    ASSERT_TRUE(w) << c.window;
    c.toggle();
    EXPECT_TRUE(w->Visible) << c.window;
    c.toggle();
    EXPECT_FALSE(w->Visible) << c.window;
  }
  // The guild window gets no toggle here. It is shown directly through the form, so the bar's
  // answer must follow the window's own state.
  EXPECT_FALSE(bar.GuildWindowVisible());
  form->FindControl("DGuildDlg")->SetVisible(true);
  EXPECT_TRUE(bar.GuildWindowVisible());
  bar.HideGuildWindow();
  EXPECT_FALSE(bar.GuildWindowVisible());
}

TEST_F(SocialWindowsTest, PlacementFollowsTheSurfaceSize) {
  struct Case {
    int W, H;
    const char* name;
    int x, y, w, h;
  } cases[] = {{800, 600, "DGroupDlg", 262, 179, 264, 241},
               {1024, 768, "DGroupDlg", 374, 263, 264, 241},
               {1024, 768, "DLevelOrder", 348, 104, 344, 419},
               {1024, 768, "DFriendDlg", 160, 120, 208, 284},
               {1024, 768, "DWiGetHero", 264, 177, 280, 240}};
  for (const Case& c : cases) {
    GameScreenWidth = static_cast<uint16_t>(c.W);
    GameScreenHeight = static_cast<uint16_t>(c.H);
    form->PlaceGameWindows();
    TDControl* w = form->FindControl(c.name);
    ASSERT_TRUE(w) << c.name;
    EXPECT_EQ(std::vector<int>({w->GLeft, w->GTop, w->GWidth, w->GHeight}), std::vector<int>({c.x, c.y, c.w, c.h}))
        << c.name << " at " << c.W;
  }
}

}  // namespace
