/*
 * Drives the social windows of the real main window over a socket to a gate server in the same
 * process. Each test calls Start first, then triggers a click handler, checks the request with
 * ExpectSent and pumps the application until the gate's answer has changed the client's state.
 * Texts for message boxes and the guild editor are queued before the click, because a pump handler
 * types them in while the click is still waiting. Requests are checked in the order they were
 * sent, since ExpectSent moves a shared mark forward.
 */
#include <chrono>
#include <deque>
#include <optional>
#include <thread>
#include <string>

#include "client/main/client_idents.h"
#include "client/main/main_dispatch_host.h"
#include "client/main/main_services_dialogs.h"
#include "client/windows/frm_dlg_bar_windows.h"
#include "client/state/client_globals.h"
#include "client/state/social_state.h"
#include "client/state/world_values.h"
#include "client/windows/frm_dlg.h"
#include "client/world/actor.h"
#include "client/windows/msg_dlg_buttons.h"
#include "client/windows/npc_social/group_window.h"
#include "client/windows/npc_social/guild_window.h"
#include "client/windows/npc_social/ranking_window.h"
#include "client/windows/npc_social/social_windows.h"
#include "client/windows/npc_social/take_back_hero_window.h"
#include "tests/client/main/dispatch_fake_host.h"
#include "tests/client/main/main_fixture.h"
#include "tests/support/gate_server.h"

using namespace main_test;
using test_support::Gate;

namespace {

// The group, guild, ranking and hero-choice windows of the real main window
// against the demo gate: every request checked byte for byte, every answer
// shown to change the window.
class SocialGateTest : public GateWindowTest {
 protected:
  // The pump handler captures this fixture and reads the forms, so it goes before the forms are
  // freed. PlayerActor points at a member and must not outlive it.
  ~SocialGateTest() override {
    if (pump) app.RemovePumpHandler(pump);
    FreeDialogForms();
    PlayerActor = nullptr;
  }
  void Start() {
    // The gate's port is known only at run time, so the settings are written before the window is
    // made and connects.
    WriteServerSettings(gate.port(Gate::Game));
    m = &MakeWithServices();
    CreateDialogForms();
    m->FormShow();
    ASSERT_TRUE(Pump([&] { return m->SocketConnected; }));
    PlayerActor = &me;  // the game table serves the gate's answers
    // Runs on each pump and plays the user. A box that opens while answers is empty stays open.
    pump = app.AddPumpHandler([this] {
      if (FrmDlg && FrmDlg->DMsgDlg.Visible && !answers.empty()) {
        FrmDlg->MessageBoxEdit.SetText(answers.front());
        answers.pop_front();
        // The result is set before the box is hidden, so it is in place when the box closes.
        FrmDlg->DMsgDlg.ModalResult = mrOk;
        FrmDlg->DMsgDlg.SetVisible(false);
      }
      if (SocialWindows.Guild && SocialWindows.Guild->DGuildEditNotice->Visible && !memo.empty()) {
        SocialWindows.Guild->HostMemo.SetLines(memo);
        // Emptied before the click, so that a pump during the click does not enter the text a
        // second time.
        memo.clear();
        SocialWindows.Guild->DGEOkClick();
      }
    });
  }
  // The last message the game gate got, checked against its whole wire form.
  void ExpectSent(uint16_t ident, int32_t recog, uint16_t param, uint16_t tag, const std::string& text) {
    // Takes the first message from mark on that reached the game gate with this ident. With mark
    // at 3 and a match at index 5, mark becomes 6, and messages 3 and 4 are not looked at again.
    std::optional<test_support::GateServer::Received> got;
    // Up to 500 tries of 10 ms, about five seconds in all. The loop only sleeps and does not pump,
    // so the client has not yet handled the answer when the request is checked.
    for (int tries = 0; tries < 500 && !got; ++tries) {
      const auto all = gate.Messages();
      for (std::size_t k = mark; k < all.size() && !got; ++k) {
        if (all[k].gate == Gate::Game && all[k].header.Ident == ident) {
          got = all[k];
          mark = k + 1;
        }
      }
      if (!got) std::this_thread::sleep_for(std::chrono::milliseconds(10));  // the gate's own thread
    }
    // Returns from here on a timeout, before the empty optional is read.
    ASSERT_TRUE(got) << ident;
    const auto& sent = *got;
    EXPECT_EQ(sent.header.Ident, ident);
    EXPECT_EQ(sent.header.Recog, recog);
    EXPECT_EQ(sent.header.Param, param);
    EXPECT_EQ(sent.header.Tag, tag);
    EXPECT_EQ(sent.header.Series, 0);
    EXPECT_EQ(sent.body, text.empty() ? std::string() : EncodeString(text));
  }
  void ClickBar(const char* name) {
    // The cast gives null both for an unknown name and for a widget that is no button.
    auto* b = dynamic_cast<TDButton*>(FrmDlg->FindControl(name));
    ASSERT_NE(b, nullptr) << name;
    b->OnClick(b, 0, 0);
  }
  // Moves the test clock just over five seconds on without waiting in real time.
  void Later() { clock.Advance(5001); }

  TActor me;
  TfrmMain* m = nullptr;
  std::deque<std::string> answers;
  std::vector<std::string> memo;
  // An index into gate.Messages(); it only grows.
  std::size_t mark = 0;  // messages already checked
  plat::app::Application::Token pump = 0;
};

TEST_F(SocialGateTest, TheRealWindowSetsEveryHookOfTheSocialWindows) {
  Start();
  EXPECT_NE(SocialWindows.Group, nullptr);
  EXPECT_NE(SocialWindows.Guild, nullptr);
  EXPECT_NE(SocialWindows.Friend, nullptr);
  EXPECT_NE(SocialWindows.Ranking, nullptr);
  EXPECT_NE(SocialWindows.TakeBackHero, nullptr);
  EXPECT_TRUE(FrmDlg->BarWindows->RankingToggle);
  ASSERT_NE(m->ServerIntake, nullptr);
  EXPECT_NE(m->ServerIntake->Host.SocialHost(), nullptr);
  // A window without a handler for its answer in the game table would stay unchanged after a
  // request.
  for (uint16_t ident : {SC_GROUP_MEMBER_LIST, SC_GUILD_PAGE, SC_GUILD_MEMBER_LIST, SC_RANKING_LIST, SC_HERO_CHOICES})
    EXPECT_NE(m->ServerIntake->Dispatcher.HandlerOf(ident, TDispatchPhase::Game), nullptr) << ident;
}

TEST_F(SocialGateTest, AGroupIsMadeThenGrowsAndShrinks) {
  Start();
  TGroupWindow& g = *SocialWindows.Group;
  ClickBar("DBotGroup");
  EXPECT_TRUE(g.DGroupDlg->Visible);
  // The blanks around the name are typed on purpose: the request must carry it without them.
  answers = {" 小明 "};
  g.DGrpCreateClick();
  ExpectSent(CS_GROUP_CREATE, 0, 0, 0, "小明");
  ASSERT_TRUE(Pump([] { return GroupMembers.size() == 2; }));
  EXPECT_EQ(GroupMembers[1], "小明");
  EXPECT_TRUE(AllowGroup);
  EXPECT_EQ(TGroupWindow::MemberTexts(0, 0).size(), 2u);

  // The reply set the guard to the current tick, so one millisecond is enough to get past it.
  clock.Advance(1);
  answers = {"小红"};
  g.DGrpAddMemClick();  // the reply lifted the guard
  ExpectSent(CS_GROUP_ADD, 0, 0, 0, "小红");
  ASSERT_TRUE(Pump([] { return GroupMembers.size() == 3; }));
  EXPECT_EQ(GroupMemberLabels[2], "[道]小红");

  clock.Advance(1);
  answers = {"小红"};
  g.DGrpDelMemClick();
  ExpectSent(CS_GROUP_REMOVE, 0, 0, 0, "小红");
  // Taking one of three members out leaves the client with no list at all, not with two names.
  ASSERT_TRUE(Pump([] { return GroupMembers.empty(); }));

  Later();
  // The request carries the opposite of the current state, so the test holds whichever state the
  // earlier steps left.
  const bool before = AllowGroup;
  g.DGrpAllowGroupClick();
  ExpectSent(CS_GROUP_PERMISSION, 0, before ? 0 : 1, 0, "");
  // Read before the next pump, so a later change of the tick can only come from handling the echo.
  const uint32_t guard = GroupCmdTick;
  ASSERT_TRUE(Pump([&] { return GroupCmdTick != guard; }));  // the echo lifts the guard
  EXPECT_EQ(AllowGroup, !before);
}

TEST_F(SocialGateTest, TheGuildWindowOpensAndItsEditorsSend) {
  Start();
  TGuildWindow& g = *SocialWindows.Guild;
  ClickBar("DBotGuild");
  ExpectSent(CS_GUILD_WINDOW, 0, 0, 0, "");
  // Unlike the group window, this one is awaited: the click sends a request and the answer shows
  // the window.
  ASSERT_TRUE(Pump([&] { return g.Visible(); }));
  EXPECT_EQ(GuildState.GuildName, test_support::demo::kGuildName);
  EXPECT_EQ(GuildState.GuildMembersNow, 3);
  EXPECT_TRUE(g.LeaderButtons[0]->Visible);
  EXPECT_EQ(GuildState.GuildNoticeLines, (std::vector<std::string>{"欢迎加入本行会！", "每晚八点行会战。"}));

  clock.Advance(1);
  g.DGDListClick();
  ExpectSent(CS_GUILD_MEMBER_LIST, 0, 0, 0, "");
  ASSERT_TRUE(Pump([] { return !GuildState.GuildRankLines.empty(); }));
  EXPECT_EQ(GuildState.GuildRankLines.front(), "#1 <掌门人>");

  // Queued before the click, as the pump handler fills the editor while it is open. On the wire
  // each line ends in a carriage return.
  memo = {"#1 <掌门人>", "勇士", "#3 <行会成员>", "小明"};
  g.DGDEditGradeClick();
  ExpectSent(CS_GUILD_RANKS, 0, 0, 0, "#1 <掌门人>\r勇士\r#3 <行会成员>\r小明\r");

  // An empty editor line travels as a single blank, which gives the text \r \r at the end.
  memo = {"新公告", ""};
  g.DGDEditNoticeClick();
  ExpectSent(CS_GUILD_NOTICE, 0, 0, 0, "新公告\r \r");
  ASSERT_TRUE(Pump([] { return !GuildState.GuildNoticeLines.empty() && GuildState.GuildNoticeLines[0] == "新公告"; }));

  answers = {"新人"};
  g.DGDAddMemClick();
  ExpectSent(CS_GUILD_ADD, 0, 0, 0, "新人");
  // The gate's "added" makes the client ask for the member list again.
  ASSERT_TRUE(Pump([&] {
    // Counts from the start of the session: one request came from DGDListClick above, the second
    // from the client itself.
    int lists = 0;
    for (const auto& r : gate.Messages()) lists += r.header.Ident == CS_GUILD_MEMBER_LIST;
    return lists == 2;
  }));
}

TEST_F(SocialGateTest, RankingsArePagedThrough) {
  Start();
  TRankingWindow& r = *SocialWindows.Ranking;
  ClickBar("CharacterSranking");
  EXPECT_TRUE(r.DLevelOrder->Visible);
  // The first button asks for list 1: the lists count from one, the pages from zero.
  r.DColonyHeroOrderClick(r.PlayerListButtons[0]);
  ExpectSent(CS_QUERY_RANKING, 0, 0, 1, "");
  ASSERT_TRUE(Pump([] { return IndividualRankLists[1].size() == 10; }));
  EXPECT_EQ(RankPageCount, 3);
  EXPECT_EQ(IndividualRankLists[1][0].Name.Str(), test_support::demo::kCharacterName);
  r.DLevelOrderNextClick(r.DLevelOrderNext);
  ExpectSent(CS_QUERY_RANKING, 1, 0, 1, "");
  // The list already held ten rows from the first page, so its size alone would not show that the
  // second page has come.
  ASSERT_TRUE(Pump([] { return RankPage == 1 && IndividualRankLists[1].size() == 10; }));
  EXPECT_EQ(IndividualRankLists[1][0].Rank, 11);
  // Changing to the heroes' list starts again at page 0.
  r.DHeroAllOrderClick(r.HeroListButtons[1]);
  ExpectSent(CS_QUERY_RANKING, 0, 1, 2, "");
  ASSERT_TRUE(Pump([] { return HeroRankLists[2].size() == 10; }));
  EXPECT_EQ(HeroRankLists[2][0].HeroName.Str(), "英雄1");
}

TEST_F(SocialGateTest, AHeroIsTakenBack) {
  Start();
  TTakeBackHeroWindow& w = *SocialWindows.TakeBackHero;
  m->SendSay("@取回英雄");
  ASSERT_TRUE(Pump([&] { return w.DWiGetHero->Visible; }));
  EXPECT_EQ(HeroChoices[0].Name.Str(), "小龙");
  // The sender picks the hero, not the handler's name: passing DSelHero2 selects the second one.
  w.DSelHero1Click(w.DSelHero2);
  ExpectSent(CS_SELECT_HERO, 12, 0, 0, "小凤");
  // The window closes on the click itself; no pump has run since.
  EXPECT_FALSE(w.DWiGetHero->Visible);
}

}  // namespace
