/*
 * Draws social windows at 800 by 600 and compares each one's rectangle, at half size, with a kept
 * bitmap. A test hands Draw a Shot whose open function fills the global state, shows one window
 * and returns it. Draw calls it once the form and its windows exist, paints, reads the screen
 * back, takes everything down and compares last. The state lives in globals, so Draw resets it
 * both before and after.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "client/state/client_globals.h"
#include "client/state/friend_lists.h"
#include "client/state/social_state.h"
#include "client/state/world_values.h"
#include "client/widgets/d_win_manager.h"
#include "client/windows/frm_dlg.h"
#include "client/windows/npc_social/friend_window.h"
#include "client/windows/npc_social/group_window.h"
#include "client/windows/npc_social/guild_window.h"
#include "client/windows/npc_social/ranking_window.h"
#include "client/windows/npc_social/social_requests.h"
#include "client/windows/npc_social/social_windows.h"
#include "client/windows/npc_social/take_back_hero_window.h"
#include "platform/app/application.h"
#include "platform/clock/clock.h"
#include "tests/client/windows/demo_world_suite.h"
#include "tests/client/windows/screenshot_form.h"
#include "tests/support/demo_world.h"
#include "tests/support/gl_screenshot.h"
#include "tests/support/temp_folder.h"

// Each window over the demo world's pictures with the demo's contents,
// drawn on the OpenGL device and compared with a picture checked by eye once
// and kept beside this test (ORV_UPDATE_SCREENSHOTS=1 writes them again).
namespace social_gl_screenshot_test {

constexpr int kW = 800, kH = 600;
using Picture = plat::image::Picture;

// Drops what the windows ask for while they open, so no answer arrives and the picture shows just
// the state the test filled in.
class NoRequests : public ISocialRequests {
 public:
  void SendAllowGroup(bool) override {}
  void SendCreateGroup(const std::string&) override {}
  void SendAddGroupMember(const std::string&) override {}
  void SendDelGroupMember(const std::string&) override {}
  void SendOpenGuildHome() override {}
  void SendQueryGuildMembers() override {}
  void SendAddGuildMember(const std::string&) override {}
  void SendDelGuildMember(const std::string&) override {}
  void SendGuildNotice(const std::string&) override {}
  void SendGuildRanks(const std::string&) override {}
  void SendSay(const std::string&) override {}
  void SendQueryRanking(int32_t, uint16_t, uint16_t) override {}
  void SendViewRankedPlayer(int32_t, const std::string&) override {}
  void SendSelHero(int32_t, const std::string&) override {}
};

struct Shot {
  const char* kept;
  // Fills the state and shows the window; returns it.
  std::function<TDWindow*()> open;
  // Applies when a test gives none; the test of the ranking's list buttons passes a smaller second
  // value.
  test_support::Closeness closeness{16, 2};
};

THeroChoice Hero(const char* name, int32_t level, uint8_t sex, uint8_t job) {
  // The braces zero the fields that are not set below.
  THeroChoice c{};
  c.Name.Assign(name);
  c.Level = level;
  c.Sex = sex;
  c.Job = job;
  return c;
}

class SocialGlScreenshot : public DemoWorldSuite {
 protected:
  void Draw(const Shot& s);
};

// Returns void because the ASSERT macros leave the function with a plain return; such a failure
// ends Draw, not the test body that called it.
void SocialGlScreenshot::Draw(const Shot& s) {
  SCOPED_TRACE(s.kept);
  // The time stands still at 5000, so drawing that depends on it comes out the same in each run.
  plat::clock::ManualClock clock{5000};
  plat::app::Application app;
  ASSERT_TRUE(built_) << problem_;
  std::string problem;
  test_support::GlWindowsScreen screen;
  ASSERT_TRUE(screen.Start(kW, kH, folder_->path(), &problem)) << problem;
  ResetClientState();
  // The picture and the rectangle are declared outside the block because the form, and the window
  // that win points to, are gone at its end.
  Picture shot;
  int x = 0, y = 0, w = 0, h = 0;
  {
    // Declared before the form so that it outlives the form and its windows.
    TDWinManager manager("none.uic");
    NoRequests requests;
    TFrmDlg form(nullptr);
    form.FormCreate();
    AddSocialWindows(form, requests);
    PlaceWithoutLogoAndBar(form);
    // Must follow AddSocialWindows, since the open functions reach their windows through the
    // SocialWindows globals.
    TDWindow* win = s.open();
    ASSERT_NE(win, nullptr);
    // Pictures load on first use: the second frame is the one kept.
    for (int pass = 0; pass < 2; ++pass) ASSERT_TRUE(screen.Paint(manager));
    shot = screen.screen.ReadBack();
    // Keeps the rectangle on the screen: a window 264 wide at x 700 is compared over 100 pixels,
    // as 800 - 700 is less than its width.
    x = std::max(0, win->GLeft);
    y = std::max(0, win->GTop);
    w = std::min(win->GWidth, kW - x);
    h = std::min(win->GHeight, kH - y);
  }
  screen.Stop();
  ResetClientState();
  // Emptied by its own call, so that the names from the friend test do not reach a later picture.
  FriendList.clear();
  ASSERT_EQ(shot.pixels.size(), static_cast<size_t>(kW * kH));
  // Width and height are rounded down to even numbers before halving: a height of 453 becomes 452
  // and then 226.
  const Picture got = test_support::Reduced(shot, x, y, w / 2 * 2, h / 2 * 2, 2);
  // The comparison returns an empty text when the pictures agree; otherwise its text appears in
  // the failure message.
  EXPECT_EQ(test_support::CompareWithKept(got, shot, std::filesystem::path(ORV_TEST_SOURCE_DIR) / "data" / s.kept,
                                          s.closeness),
            "");
}

TEST_F(SocialGlScreenshot, GroupWindowWithFourMembers) {
  Draw({"group_window.bmp", [] {
         GroupMembers = {"勇士", "小明", "小红", "小刚"};
         AllowGroup = true;
         // A toggle shows the window here because it starts hidden in a newly built form.
         SocialWindows.Group->ToggleGroupWindow();
         return SocialWindows.Group->DGroupDlg.get();
       }});
}

TEST_F(SocialGlScreenshot, GuildHomePageOfALeader) {
  Draw({"guild_window.bmp", [] {
         GuildState.GuildName = "演示行会";
         GuildState.GuildRank = "1";
         GuildState.GuildMembersNow = 3;
         GuildState.GuildMembersMax = 50;
         // Each line is a text with its colour. The two headings start with \x07 and are white;
         // the rest carry 0.
         GuildState.GuildLines = {{"\x07公告", 0xFFFFFF}, {"", 0}, {"欢迎加入本行会！", 0}, {"每晚八点行会战。", 0},
                                  {"", 0}, {"\x07联盟行会", 0xFFFFFF}, {"", 0}, {"青云门            白马寺", 0}};
         SocialWindows.Guild->ShowGuildWindow();
         return SocialWindows.Guild->DGuildDlg.get();
       }});
}

TEST_F(SocialGlScreenshot, GuildNoticeEditorWithItsMemo) {
  Draw({"guild_editor.bmp", [] {
          TGuildWindow& g = *SocialWindows.Guild;
          GuildState.GuildEditTitle = "[修改行会通告内容]";
          TDWindow& e = *g.DGuildEditNotice;
          // Shown directly, so it is centred by hand from its 608 by 327 size: left 96, top 136.
          e.GLeft = (kW - 608) / 2;
          e.GTop = (kH - 327) / 2;
          e.SetVisible(true);
          // The memo has a visibility of its own, so showing the editor window is not enough to
          // get its text drawn.
          g.HostMemo.SetLines({"欢迎加入本行会！", "每晚八点行会战。"});
          g.HostMemo.SetVisible(true);
          return &e;
        }});
}

TEST_F(SocialGlScreenshot, FriendListWithASelectedName) {
  Draw({"friend_window.bmp", [] {
         FriendList = {"小明", "小红", "老道", "法师甲"};
         SocialWindows.Friend->FriendSel = 1;
         SocialWindows.Friend->ToggleFriendWindow();
         return SocialWindows.Friend->DFriendDlg.get();
       }});
}

TEST_F(SocialGlScreenshot, RankingPageOfThePlayers) {
  Draw({"ranking_window.bmp", [] {
         TRankingWindow& r = *SocialWindows.Ranking;
         r.DLevelOrder->SetVisible(true);
         // Goes straight to a mode that shows rows, where the next test opens the window by its
         // toggle and stays on the list buttons.
         r.RankMode = 2;
         r.ShowRankingMode();
         RankKind = 0;
         // Must match the index of the list filled below, or the page would have no rows to draw.
         RankSubKind = 1;
         const char* names[] = {"勇士", "小明", "小红", "老道", "法师甲"};
         for (int i = 0; i < 5; ++i) {
           TRankEntry e{};
           e.Rank = i + 1;
           // The levels come out as 1005, 59, 58, 57 and 56, so one picture covers both a
           // four-digit level and two-digit ones.
           e.Level = static_cast<uint16_t>(i == 0 ? 1005 : 60 - i);
           e.Name.Assign(names[i]);
           IndividualRankLists[1].push_back(e);
         }
         RankSelected = 1;
         return r.DLevelOrder.get();
       }});
}

TEST_F(SocialGlScreenshot, RankingListButtonsWithALatePage) {
  Draw({"ranking_choice.bmp", [] {
         TRankingWindow& r = *SocialWindows.Ranking;
         r.ToggleRankingWindow();
         // Kind and sub-kind point at the filled list, so only the window's mode can keep the rows
         // from being drawn.
         RankKind = 0;
         RankSubKind = 1;
         for (int i = 0; i < 5; ++i) {  // a page asked for before: not drawn under the list buttons
           TRankEntry e{};
           e.Rank = i + 1;
           e.Level = 40;
           e.Name.Assign("勇士");
           IndividualRankLists[1].push_back(e);
         }
         return r.DLevelOrder.get();
       },
       {16, 0.25}});  // a late page's rows would change a few hundred pixels
}

TEST_F(SocialGlScreenshot, TwoHeroesOffered) {
  Draw({"take_back_hero_window.bmp", [] {
         // The two heroes differ in sex and job as well as level, so the picture covers two
         // different looks.
         HeroChoices[0] = Hero("小龙", 35, 0, 0);
         HeroChoices[1] = Hero("小凤", 28, 1, 1);
         SocialWindows.TakeBackHero->DWiGetHero->SetVisible(true);
         return SocialWindows.TakeBackHero->DWiGetHero.get();
       }});
}

}  // namespace social_gl_screenshot_test
