/*
 * Checks how the quest, treasure box, notebook and drinking windows look by rendering each in a
 * prepared state and comparing it at half size with a stored picture. A test hands Draw the
 * picture's name and a function that fills one window and returns it. Draw sets up the screen, the
 * player and the form, calls that function, paints, and crops the frame to the window. The
 * function has to run inside Draw, because the windows it finds through NpcGameWindows live only
 * there. Client state is global, so Draw resets it before building the form and again after
 * reading the frame.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "client/state/client_globals.h"
#include "client/widgets/d_win_manager.h"
#include "client/windows/frm_dlg.h"
#include "client/windows/npc_social/drink_window.h"
#include "client/windows/npc_social/hidden_dragon_window.h"
#include "client/windows/npc_social/npc_game_services.h"
#include "client/windows/npc_social/npc_game_windows.h"
#include "client/windows/npc_social/quest_window.h"
#include "client/windows/npc_social/treasure_box_window.h"
#include "client/world/actor.h"
#include "platform/app/application.h"
#include "platform/clock/clock.h"
#include "shared/message_codec.h"
#include "tests/client/windows/demo_world_suite.h"
#include "tests/client/windows/screenshot_form.h"
#include "tests/support/demo_world.h"
#include "tests/support/gl_screenshot.h"
#include "tests/support/temp_folder.h"

// Each window over the demo world's pictures with the demo's contents,
// drawn on the OpenGL device and compared with a picture checked by eye once
// and kept beside this test (ORV_UPDATE_SCREENSHOTS=1 writes them again).
namespace npc_game_gl_screenshot_test {

constexpr int kW = 800, kH = 600;
using Picture = plat::image::Picture;

// Lets the windows run with nobody to answer them: requests and hints vanish, and only the
// drinking dialog's text is passed on, straight to the drinking window.
class NoServices : public INpcGameServices {
 public:
  void SendQueryQuestPage(int32_t) override {}
  void SendQuestCommand(const std::string&, int32_t) override {}
  void SendBoxOpen(int32_t, int32_t) override {}
  void SendBoxSpin(uint16_t) override {}
  void SendBoxTake(int32_t, uint16_t) override {}
  void SendBoxRandom(int32_t, uint16_t, uint16_t) override {}
  void SendMerchantDlgSelect(int32_t, const std::string&) override {}
  void SendDrinkChoice(int32_t, const std::string&) override {}
  void SendPlayFist(int32_t, uint16_t) override {}
  void SendDrink(int32_t, uint16_t, uint16_t) override {}
  void SendPleaseDrink(int32_t, int32_t, int32_t) override {}
  void OpenDrinkDialog(int32_t, int32_t Kind, const std::string& Text) override {
    NpcGameWindows.Drink->SetDrinkNpcText(Kind, Text);
  }
  // Answers at once, so a window that asks a question cannot hold up the drawing.
  int RunMessageBox(const std::string&, int) override { return 2; }
  void ShowHintText(int32_t, int32_t, const std::string&, uint32_t, bool, int32_t) override {}
  void ClearHintText() override {}
};

// Fields not set here stay zero. The tests that go through BoxBody pass 0 as the id, since it is
// replaced there.
TGameItem Prize(const char* name, uint16_t look, int32_t id) {
  TGameItem item{};
  item.Def.Name.Assign(name);
  item.Def.Look = look;
  item.MakeIndex = id;
  return item;
}

// The body of SC_BOX_ITEMS with these prizes (ids from 100), three spins allowed.
std::string BoxBody(const std::vector<TGameItem>& Prizes) {
  // Each entry is encoded on its own and closed with a "/", the last one included. Ids follow the
  // position, so five prizes become 100 to 104 even when they are copies of one item.
  std::string body;
  for (std::size_t i = 0; i < Prizes.size(); ++i) {
    TBoxEntry e{};
    e.SpinLimit = 3;
    e.Amount = 1;
    e.Item = Prizes[i];
    e.Item.MakeIndex = 100 + static_cast<int32_t>(i);
    body += EncodeBuffer(&e, sizeof e) + "/";
  }
  return body;
}

// The box window of Type opened with these prizes at (Left, Top).
TTreasureBoxWindow& OpenBox(int32_t Type, const std::vector<TGameItem>& Prizes, int32_t Left, int32_t Top) {
  TTreasureBoxWindow& b = *NpcGameWindows.Box;
  // The entries are loaded before the box opens. The light and the position are set after BoxOpen,
  // so these values hold whatever opening does to them.
  b.ClientGetBoxItems(BoxBody(Prizes), Type);
  b.BoxOpen();
  b.BoxNewLight = false;
  b.DBoxs->GLeft = Left;
  b.DBoxs->GTop = Top;
  return b;
}

class NpcGameGlScreenshot : public DemoWorldSuite {
 protected:
  // Fills the state and shows the window (returned); the shot is its place.
  void Draw(const char* kept, const std::function<TDWindow*()>& open);
};

void NpcGameGlScreenshot::Draw(const char* kept, const std::function<TDWindow*()>& open) {
  SCOPED_TRACE(kept);
  // A fixed time keeps anything that moves with the clock the same in each run.
  plat::clock::ManualClock clock{5000};
  plat::app::Application app;
  ASSERT_TRUE(built_) << problem_;
  std::string problem;
  test_support::GlWindowsScreen screen;
  ASSERT_TRUE(screen.Start(kW, kH, folder_->path(), &problem)) << problem;
  ResetClientState();
  TActor me;
  me.Name = "勇士";
  // The global points at a local actor, so it is set back to null before Draw returns.
  PlayerActor = &me;
  Picture shot;
  int x = 0, y = 0, w = 0, h = 0;
  {
    // The block destroys the form, then its services and the manager, before the screen stops. The
    // frame and the window's rectangle are therefore copied to variables outside it.
    TDWinManager manager("none.uic");
    NoServices services;
    TFrmDlg form(nullptr);
    form.FormCreate();
    AddNpcGameWindows(form, services);
    PlaceWithoutLogoAndBar(form);
    // Called after the general placement, so a position chosen by the test, such as 300, 190 for
    // the ring, is the one that stays.
    TDWindow* win = open();
    ASSERT_NE(win, nullptr);
    // Pictures load on first use: the third frame is the one kept.
    for (int pass = 0; pass < 3; ++pass) ASSERT_TRUE(screen.Paint(manager));
    shot = screen.screen.ReadBack();
    // The crop ends at the screen's edge: a window 400 wide at left 500 gives a width of 300.
    x = std::max(0, win->GLeft);
    y = std::max(0, win->GTop);
    w = std::min(win->GWidth, kW - x);
    h = std::min(win->GHeight, kH - y);
  }
  screen.Stop();
  PlayerActor = nullptr;
  ResetClientState();
  // Checked only after the clean-up, because a failing ASSERT leaves the function at once and
  // would otherwise skip it. A full frame has 800 * 600 = 480000 pixels.
  ASSERT_EQ(shot.pixels.size(), static_cast<size_t>(kW * kH));
  // Width and height are rounded down to even numbers because the picture is reduced by 2: 375
  // becomes 374 and ends up 187 wide.
  const Picture got = test_support::Reduced(shot, x, y, w / 2 * 2, h / 2 * 2, 2);
  // The comparison returns a description of the problem, so an empty text means a match.
  EXPECT_EQ(test_support::CompareWithKept(got, shot, std::filesystem::path(ORV_TEST_SOURCE_DIR) / "data" / kept, {16, 2}),
            "");
}

TEST_F(NpcGameGlScreenshot, QuestLogWithAQuestAndItsDetail) {
  Draw("quest_log.bmp", [] {
    TQuestWindow& q = *NpcGameWindows.Quest;
    q.QuestTabSet(1);
    q.List[0].Text = "<杀鸡|村长的委托/@quest_chicken>\\<打狼/@quest_wolf=250>  <采药/@quest_herb>";
    q.LoadQuestList();
    q.List[1].Text = "村长：村外的鸡吃光了庄稼。\\杀死三只<鸡/@kill_chicken>后回来。\\<放弃任务/@quest_drop>";
    q.LoadQuestDetail();
    // Holds the command of the first link, so that link is drawn as pressed.
    q.List[0].Down = "@quest_chicken";
    q.DBrwuwj->SetVisible(true);
    return q.DBrwuwj.get();
  });
}

TEST_F(NpcGameGlScreenshot, GuideWithFourEntriesAndTheDetailOfOne) {
  Draw("guide_window.bmp", [] {
    TQuestWindow& q = *NpcGameWindows.Quest;
    q.GuideClass = 2;
    // (The last entry has no command: with nothing pressed it looks pressed.)
    q.List[2].Text = "<新手~指引/@guide_start>\\<升级/@guide_level>\\<装备/@guide_gear>\\<即将开放/>";
    q.LoadGuideText();
    q.List[3].Text = "法师指引：\\欢迎来到村庄！\\和<村长/@guide_elder>说话可以领取任务。";
    // The detail text is stored without a load call, so its row count is given by hand: two
    // backslashes make three rows.
    q.List[3].Lines = 3;
    q.DTaskWJ->SetVisible(true);
    return q.DTaskWJ.get();
  });
}

TEST_F(NpcGameGlScreenshot, TreasureBoxRingUnderTheLight) {
  Draw("treasure_box.bmp", [] {
    const char* names[] = {"金创药", "经验", "木剑", "灵符", "布衣", "声望", "铜戒指", "蜡烛", "金刚石"};
    const uint16_t looks[] = {1, 1, 2, 1, 3, 1, 4, 4, 1};
    std::vector<TGameItem> prizes;
    // Both arrays need nine entries, one for each pass of this loop.
    for (int i = 0; i < 9; ++i) prizes.push_back(Prize(names[i], looks[i], 0));
    TTreasureBoxWindow& b = OpenBox(0, prizes, 300, 190);
    b.BoxPos = 2;
    return b.DBoxs.get();
  });
}

TEST_F(NpcGameGlScreenshot, CardsOfABoxWithFewerPrizesThanPlaces) {
  Draw("treasure_cards.bmp", [] {
    const char* names[] = {"金创药", "经验", "木剑", "灵符", "布衣"};
    std::vector<TGameItem> prizes;
    // The looks cycle through 1 to 4, so the five prizes get 1, 2, 3, 4 and 1.
    for (int i = 0; i < 5; ++i) prizes.push_back(Prize(names[i], static_cast<uint16_t>(1 + i % 4), 0));
    TTreasureBoxWindow& b = OpenBox(2, prizes, 150, 190);
    // An id of zero marks the prize as gone while its entry stays in the list.
    b.BoxItems[1].MakeIndex = 0;  // one prize taken
    return b.DBoxs.get();
  });
}

TEST_F(NpcGameGlScreenshot, GridOfABoxWithFewerPrizesTurnedFaceDown) {
  Draw("treasure_grid_sweep.bmp", [] {
    TTreasureBoxWindow& b = OpenBox(3, std::vector<TGameItem>(12, Prize("金创药", 1, 0)), 200, 100);
    b.DBoxsTautologClick();  // the refresh sweep, past its first lap
    // Set after the click that starts the sweep, so that starting it cannot undo the value.
    b.BoxLaps = 1;
    return b.DBoxs.get();
  });
}

TEST_F(NpcGameGlScreenshot, NotebookSecondPage) {
  Draw("hidden_dragon.bmp", [] {
    THiddenDragonWindow& n = *NpcGameWindows.Notes;
    n.Open(1, 0);
    // The handler is called directly with its own button as the sender, which turns the notebook
    // one page on from where Open left it.
    n.DHiddenDragonNextPageClick(n.DHiddenDragonNextPage);
    return n.DHiddenDragon.get();
  });
}

TEST_F(NpcGameGlScreenshot, DrinkingContestWithItsTexts) {
  Draw("drink_contest.bmp", [] {
    TDrinkWindow& d = *NpcGameWindows.Drink;
    // Opening comes first, and the position, texts, levels and choices are then laid over what it
    // set up. Kind 1 here leads to the contest window, kind 2 in the next test to the invitation.
    d.GameOpen(1, 1, "酒鬼");
    d.DPlayDrink->GLeft = 170;
    d.DPlayDrink->GTop = 40;
    d.SetDrinkNpcText(1, "来，划拳喝酒！\\输了可要喝酒哦。<离开/@exit>");
    d.SetDrinkNpcText(2, "这坛酒给谁喝好呢？  <对方/@@@对方> <自己/@@@自己>");
    d.DrinkLevels[0] = 60;
    d.DrinkLevels[1] = 30;
    d.DrinkCupsActive = true;
    d.DrinkSelCup = 2;
    d.DrinkFistChoice = 1;
    return d.DPlayDrink.get();
  });
}

TEST_F(NpcGameGlScreenshot, DrinkingInvitationWithOneWine) {
  Draw("drink_invitation.bmp", [] {
    TDrinkWindow& d = *NpcGameWindows.Drink;
    d.GameOpen(2, 1, "酒鬼");
    d.SetDrinkNpcText(1, "年轻人，请我喝两坛好酒吧。");
    d.SetDrinkNpcText(2, "把两坛酒放进格子，再按饮酒。");
    // The wine slots are global state and not part of the window. Only the first is filled, so the
    // picture shows one wine and one free place.
    DrinkItems[0] = Prize("烧酒", 6, 5231);
    DrinkItems[0].Def.Kind = 60;
    return d.DWPleaseDrink.get();
  });
}

}  // namespace npc_game_gl_screenshot_test
