#include <chrono>
#include <deque>
#include <optional>
#include <string>
#include <thread>

#include "client/main/client_idents.h"
#include "client/main/main_dispatch_host.h"
#include "client/main/main_services_dialogs.h"
#include "client/main/main_services_input.h"
#include "client/main/npc_game_messages.h"
#include "client/state/bag_operations.h"
#include "client/state/client_globals.h"
#include "client/widgets/d_grid.h"
#include "client/windows/bar_state.h"
#include "client/windows/frm_dlg.h"
#include "client/windows/frm_dlg_bar_windows.h"
#include "client/windows/msg_dlg_buttons.h"
#include "client/windows/npc_social/drink_window.h"
#include "client/windows/npc_social/hidden_dragon_window.h"
#include "client/windows/npc_social/npc_game_windows.h"
#include "client/windows/npc_social/quest_window.h"
#include "client/windows/npc_social/treasure_box_window.h"
#include "client/world/actor.h"
#include "tests/client/main/gate_switches.h"
#include "tests/client/main/main_fixture.h"
#include "tests/support/gate_server.h"

using namespace main_test;
using test_support::Gate;
namespace demo = test_support::demo;

namespace {

// The quest log and guide, treasure box, notes and drinking windows of the
// real main window against the demo gate: every request checked byte for
// byte, every answer shown to change the window.
class NpcGameGateTest : public GateWindowTest {
 protected:
  ~NpcGameGateTest() override {
    if (pump) app.RemovePumpHandler(pump);
    FreeDialogForms();
    PlayerActor = nullptr;
    ResetBarState();  // the quest tab
  }
  void Start() {
    WriteServerSettings(gate.port(Gate::Game));
    m = &MakeWithServices();
    // The real dialog forms and input services: the drinking texts and the box's opening go through them.
    m->Services.Dialogs = &forms;
    m->Services.Input = &input;
    CreateDialogForms();
    m->FormShow();
    ASSERT_TRUE(Pump([&] { return m->SocketConnected; }));
    me.Name = "勇士";
    PlayerActor = &me;  // the game table serves the gate's answers
    pump = app.AddPumpHandler([this] {
      if (FrmDlg && FrmDlg->DMsgDlg.Visible) {
        boxes.push_back(FrmDlg->MessageBoxText);
        dice.push_back(FrmDlg->DiceCount);
        FrmDlg->DMsgDlg.ModalResult = mrOk;
        FrmDlg->DMsgDlg.SetVisible(false);
      }
    });
  }
  // The next message the game gate got with this ident, checked against its whole wire form.
  void ExpectSent(uint16_t ident, int32_t recog, uint16_t param, uint16_t tag, const std::string& text) {
    std::optional<test_support::GateServer::Received> got;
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
    ASSERT_TRUE(got) << ident;
    EXPECT_EQ(got->header.Recog, recog);
    EXPECT_EQ(got->header.Param, param);
    EXPECT_EQ(got->header.Tag, tag);
    EXPECT_EQ(got->header.Series, 0);
    EXPECT_EQ(got->body, text.empty() ? std::string() : EncodeString(text));
  }
  const TGameItem* BagItem(int32_t id) {
    for (const TGameItem& item : BagItems)
      if (!ItemIsEmpty(item) && item.MakeIndex == id) return &item;
    return nullptr;
  }

  TActor me;
  TMainDialogs forms;
  TMainInput input;
  TfrmMain* m = nullptr;
  std::vector<std::string> boxes;
  std::vector<int> dice;  // the dice of each box run
  std::size_t mark = 0;
  plat::app::Application::Token pump = 0;
};

// The flows below run against the plain gate and each switch that keeps answers whole.
class NpcGameGateSwitch : public OnEachSwitch<NpcGameGateTest> {};
INSTANTIATE_TEST_SUITE_P(Gates, NpcGameGateSwitch, WholeAnswerSwitches(), SwitchName);

TEST_F(NpcGameGateTest, TheRealWindowSetsEveryHookAndBindsEveryMessage) {
  Start();
  EXPECT_NE(NpcGameWindows.Quest, nullptr);
  EXPECT_NE(NpcGameWindows.Box, nullptr);
  EXPECT_NE(NpcGameWindows.Notes, nullptr);
  EXPECT_NE(NpcGameWindows.Drink, nullptr);
  EXPECT_TRUE(FrmDlg->BarWindows->QuestToggle);
  EXPECT_TRUE(FrmDlg->BarWindows->GuideToggle);
  ASSERT_NE(m->ServerIntake, nullptr);
  for (uint16_t ident :
       {SC_QUEST_FLAG_OFF, SC_QUEST_OPEN, SC_QUEST_TAB, SC_QUEST_LIST_TEXT, SC_QUEST_DETAIL_TEXT, SC_GUIDE_TEXT,
        SC_QUEST_REQUEST, SC_BOX_ITEMS, SC_BOX_OPEN, SC_BOX_RESULT, SC_BOX_ITEM_MOVE, SC_BOX_CLOSE, SC_LIE_DRAGON,
        SC_DRINK_NPC_SAY, SC_DRINK_GAME_OPEN, SC_DRINK_ROUND, SC_DRINK_STATE, SC_DRINK_GAME_CLOSE, SC_EXCHANGE_CLEAR,
        SC_EXCHANGE_BACK, SC_DICE_GAME})
    EXPECT_NE(m->ServerIntake->Dispatcher.HandlerOf(ident, TDispatchPhase::Game), nullptr) << ident;
}

TEST_P(NpcGameGateSwitch, QuestsAndTheGuideFollowTheirLinks) {
  Start();
  TQuestWindow& q = *NpcGameWindows.Quest;
  auto* bar = dynamic_cast<TDButton*>(FrmDlg->FindControl("DBRWU"));
  ASSERT_NE(bar, nullptr);
  bar->OnClick(bar, 0, 0);
  EXPECT_TRUE(q.DBrwuwj->Visible);
  ExpectSent(CS_QUERY_QUEST_LIST, 1, 0, 0, "");
  ASSERT_TRUE(Pump([&] { return q.List[0].Lines == 2; }));
  q.DBrwuwjDirectPaint(q.DBrwuwj.get(), nullptr);
  // The coloured tag is no link: the chicken and the plain wolf are.
  ASSERT_EQ(q.List[0].Links.size(), 2u);
  const TClickPoint chicken = q.List[0].Links[0];
  q.DBrwuwjClick(q.DBrwuwj->GLeft + chicken.Left + 1, q.DBrwuwj->GTop + chicken.Top + 1);
  ExpectSent(CS_QUERY_QUEST_DETAIL, 0, 0, 0, "@quest_chicken");
  ASSERT_TRUE(Pump([&] { return q.List[1].Lines == 3; }));
  q.DBrwuwjDirectPaint(q.DBrwuwj.get(), nullptr);
  ASSERT_EQ(q.List[1].Links.size(), 2u);
  const TClickPoint drop = q.List[1].Links[1];
  q.DBrwuwjClick(q.DBrwuwj->GLeft + drop.Left + 1, q.DBrwuwj->GTop + drop.Top + 1);
  ExpectSent(CS_QUERY_QUEST_DETAIL, 0, 0, 0, "@quest_drop");
  ASSERT_TRUE(Pump([&] { return q.List[1].Text == "任务已放弃。"; }));

  q.DBrwuDlgFrdClick(q.DBrwu[1]);
  ExpectSent(CS_QUERY_QUEST_LIST, 2, 0, 0, "");
  ASSERT_TRUE(Pump([&] { return q.List[0].Text == "<采药/@quest_herb>\\"; }));
  EXPECT_TRUE(q.List[0].Down.empty());

  auto* task = dynamic_cast<TDButton*>(FrmDlg->FindControl("DTask"));
  ASSERT_NE(task, nullptr);
  task->OnClick(task, 0, 0);
  EXPECT_TRUE(q.DTaskWJ->Visible);
  ExpectSent(CS_QUERY_QUEST_LIST, 88, 0, 0, "");
  ASSERT_TRUE(Pump([&] { return q.List[2].Lines == 3; }));
  q.DTaskWJDirectPaint(q.DTaskWJ.get(), nullptr);
  ExpectSent(CS_QUERY_QUEST_DETAIL, 0, 0, 0, "@guide_start1");
  // The answer fills the guide's right pane.
  ASSERT_TRUE(Pump([&] { return q.List[3].Text.rfind("战士指引：", 0) == 0; }));
  q.DTaskframe1Click(q.DTaskframe[1]);
  ExpectSent(CS_QUERY_QUEST_DETAIL, 0, 0, 0, "@guide_start2");
  ASSERT_TRUE(Pump([&] { return q.List[3].Text.rfind("法师指引：", 0) == 0; }));
  EXPECT_EQ(q.List[3].Lines, 5);
}

TEST_P(NpcGameGateSwitch, ATreasureBoxIsOpenedSpunAndItsPrizeTaken) {
  Start();
  TTreasureBoxWindow& b = *NpcGameWindows.Box;
  m->SendSay("@宝箱");
  ASSERT_TRUE(Pump([&] { return BagItem(demo::kBoxKeyId) != nullptr; }));
  ASSERT_NE(BagItem(demo::kBoxId), nullptr);
  // The box used from the cursor shows the closed box; the key opens it.
  HoldingItem = true;
  HeldItem = *BagItem(demo::kBoxId);
  m->EatItem(-1);
  ASSERT_TRUE(b.DBoxs->Visible);
  HoldingItem = true;
  HeldItem = *BagItem(demo::kBoxKeyId);
  b.DBoxsClick();
  ExpectSent(CS_BOX_OPEN, demo::kBoxId, 0, 0, std::to_string(demo::kBoxKeyId));
  ASSERT_TRUE(Pump([&] { return b.BoxEntries.size() == 9; }));
  EXPECT_EQ(b.BoxItems[2].MakeIndex, demo::kBoxPrizeId + 2);
  EXPECT_EQ(b.BoxPos, 8);
  b.BoxOpen();
  clock.Advance(1001);
  b.DBoxsTautologyClick();
  ExpectSent(CS_BOX_SPIN, 0, 0, 0, "");
  ASSERT_TRUE(Pump([&] { return b.BoxResultReady; }));
  EXPECT_EQ(b.BoxTarget, demo::kBoxPrizeId + 2);
  EXPECT_EQ(b.BoxCostAmount, 100);
  for (int i = 0; i < 100 && b.BoxRunning; ++i) {
    clock.Advance(401);
    b.BoxsRunning();
  }
  ASSERT_EQ(b.BoxPos, 2);
  b.DBoxsBelt1DblClick(b.Belts[2]);
  ExpectSent(CS_BOX_TAKE, 1, 0, 0, "");
  ASSERT_TRUE(Pump([&] {
    const TGameItem* sword = BagItem(demo::kBoxPrizeId + 2);
    return sword != nullptr;
  }));
  EXPECT_FALSE(b.DBoxs->Visible);  // a ring box ends with its prize
}

// The bag's double click on the box (the first click picks it up) shows the
// closed box; a click on it with an empty hand puts the box back.
TEST_F(NpcGameGateTest, TheClosedBoxGoesBackToTheBagOnAnEmptyHandsClick) {
  Start();
  TTreasureBoxWindow& b = *NpcGameWindows.Box;
  m->SendSay("@宝箱");
  ASSERT_TRUE(Pump([&] { return BagItem(demo::kBoxId) != nullptr; }));
  auto* grid = dynamic_cast<TDGrid*>(FrmDlg->FindControl("DItemGrid"));
  ASSERT_NE(grid, nullptr);
  const int cell = static_cast<int>(BagItem(demo::kBoxId) - BagItems) - 6;
  const int col = cell % grid->ColCount, row = cell / grid->ColCount;
  grid->SelCol = col;
  grid->SelRow = row;
  grid->OnGridSelect(grid, col, row, 0);
  ASSERT_TRUE(HoldingItem);
  grid->OnDblClick(grid);
  ASSERT_TRUE(b.DBoxs->Visible);
  EXPECT_FALSE(HoldingItem);
  EXPECT_EQ(BagItem(demo::kBoxId), nullptr);
  b.DBoxsClick();
  EXPECT_FALSE(b.DBoxs->Visible);
  EXPECT_NE(BagItem(demo::kBoxId), nullptr);
}

TEST_P(NpcGameGateSwitch, ADrinkingContestFromInvitationToResult) {
  Start();
  TDrinkWindow& d = *NpcGameWindows.Drink;
  m->SendSay("@斗酒");
  ASSERT_TRUE(Pump([&] { return d.DPlayDrink->Visible && d.DrinkText[1] == "请出拳。"; }));
  EXPECT_EQ(d.DrinkNpcName, "酒鬼");
  EXPECT_EQ(CurMerchantId, demo::kDrinkerId);
  EXPECT_EQ(d.DrinkNpcKind, 1);

  // A draw: the player picks a jar and gives it to the NPC.
  d.DPlayDrinkFistClick(d.Hands[1]);
  d.DPlayFistClick();
  ExpectSent(CS_DRINK_FIST, demo::kDrinkerId, 1, 0, "");
  ASSERT_TRUE(Pump([&] { return d.DrinkShowingResult; }));
  EXPECT_EQ(d.DrinkResult, 0);
  while (d.DrinkShowingResult) {
    clock.Advance(51);
    d.DPlayGameNum();
  }
  d.DPlayDrinkDirectPaint(d.DPlayDrink.get(), nullptr);  // the upper text's "leave" link
  ASSERT_EQ(d.DrinkLinks.size(), 1u);
  d.DDrink1Click(d.Jars[4]);
  d.DPlayDrinkDirectPaint(d.DPlayDrink.get(), nullptr);
  ASSERT_EQ(d.DrinkLinks.size(), 2u);  // only the lower text's choice
  const TClickPoint other = d.DrinkLinks[0];
  d.TextClick(*d.DPlayDrink, d.DPlayDrink->GLeft + other.Left + 1, d.DPlayDrink->GTop + other.Top + 1);
  ExpectSent(CS_DRINK_RESULT, demo::kDrinkerId, 1, 1, "");
  EXPECT_FALSE(d.Jars[4]->Visible);
  EXPECT_EQ(d.DrinkCups.size(), 5u);
  ASSERT_TRUE(Pump([&] { return d.DrinkAnim == 1; }));
  EXPECT_EQ(d.DrinkLevelTargets[0], 60);

  // A win: the light picks a jar and the player's choice goes out by itself.
  d.DrinkAnim = 0;
  d.DPlayDrinkFistClick(d.Hands[0]);
  d.DPlayFistClick();
  ExpectSent(CS_DRINK_FIST, demo::kDrinkerId, 0, 0, "");
  ASSERT_TRUE(Pump([&] { return d.DrinkShowingResult; }));
  while (d.DrinkShowingResult) {
    clock.Advance(51);
    d.DPlayGameNum();
  }
  ASSERT_TRUE(d.DrinkRolling);
  while (d.DrinkRolling) {
    clock.Advance(151);
    d.StepDrinkRoll();
  }
  ExpectSent(CS_DRINK_RESULT, demo::kDrinkerId, 0, 0, "");
  ASSERT_TRUE(Pump([&] { return d.DrinkAnim == 2; }));
  EXPECT_EQ(d.DrinkCups.size(), 4u);

  // The NPC's "leave" link ends the game.
  d.SetDrinkNpcText(1, "<离开/@exit>");
  d.DPlayDrinkDirectPaint(d.DPlayDrink.get(), nullptr);
  ASSERT_EQ(d.DrinkLinks.size(), 1u);
  d.TextClick(*d.DPlayDrink, d.DPlayDrink->GLeft + d.DrinkLinks[0].Left, d.DPlayDrink->GTop + d.DrinkLinks[0].Top);
  ExpectSent(CS_DRINK, demo::kDrinkerId, 0, 0, "@exit");
  ASSERT_TRUE(Pump([&] { return !d.DPlayDrink->Visible; }));

  // The invitation: two wines for the NPC.
  m->SendSay("@请酒");
  ASSERT_TRUE(Pump([&] { return d.DWPleaseDrink->Visible && BagItem(demo::kWineId + 1) != nullptr; }));
  EXPECT_TRUE(FrmDlg->FindControl("DItemBag")->Visible);
  // Both texts are the invitation's: the contest's lower line does not stay.
  EXPECT_EQ(d.DrinkText[0], "年轻人，请我喝两坛好酒吧。");
  EXPECT_EQ(d.DrinkText[1], "把两坛酒放进格子，再按饮酒。");
  for (int slot = 0; slot < 2; ++slot) {
    HoldingItem = true;
    HeldItemSource = 6;
    HeldItem = *BagItem(demo::kWineId + slot);
    d.DPDrink1Click(d.WineSlots[slot]);
  }
  d.DPleaseDrinkDrinkClick();
  ExpectSent(CS_PLEASE_DRINK, 0, 0, 0,
             std::to_string(demo::kDrinkerId) + "/" + std::to_string(demo::kWineId) + "/" +
                 std::to_string(demo::kWineId + 1));
  ASSERT_TRUE(Pump([&] { return ItemIsEmpty(DrinkItems[0]) && d.DrinkText[0] == "好酒！多谢了。"; }));
  EXPECT_EQ(d.DrinkAnim, 1);
}

TEST_P(NpcGameGateSwitch, TheNotebookSendsThePlayerOn) {
  Start();
  THiddenDragonWindow& n = *NpcGameWindows.Notes;
  m->SendSay("@潜龙");
  ASSERT_TRUE(Pump([&] { return n.DHiddenDragon->Visible; }));
  for (int i = 0; i < 4; ++i) n.DHiddenDragonNextPageClick(n.DHiddenDragonNextPage);
  n.DGoToHiddenDragonClick();
  ExpectSent(CS_NPC_DIALOG_SELECT, demo::kDrinkerId, 0, 0, "@goHero1");
  EXPECT_FALSE(n.DHiddenDragon->Visible);
}

TEST_F(NpcGameGateTest, TheBoxsOtherRequestsOnTheWire) {
  Start();
  m->SendBoxSpin(700);          // a refresh sweep's end
  ExpectSent(CS_BOX_SPIN, 0, 700, 0, "");
  m->SendBoxTake(0, 1);         // everything of a grid box
  ExpectSent(CS_BOX_TAKE, 0, 1, 0, "");
  m->SendBoxTake(5215, 0);      // a card
  ExpectSent(CS_BOX_TAKE, 5215, 0, 0, "");
  m->SendBoxRandom(5218, 3, 8);  // an outer prize swapped in
  ExpectSent(CS_BOX_RANDOM, 5218, 3, 8, "");
}

TEST_F(NpcGameGateTest, TheDiceAreClampedToTen) {
  Start();
  TMessageHeader h = MakeMessageHeader(SC_DICE_GAME, demo::kNpcId, 200, 0, 0);
  uint8_t faces[28] = {1, 2, 3, 4, 5, 6, 1, 2, 3, 4, 5, 6};
  ClientGetDiceGame(h, EncodeBuffer(faces, sizeof faces) + EncodeString("@dice"));
  EXPECT_EQ(dice, std::vector<int>{10});
  ExpectSent(CS_NPC_DIALOG_SELECT, demo::kNpcId, 0, 0, "@dice");
}

}  // namespace
