// The trade, stall and refine windows of the real main window
// against a game gate that cuts every answer's body in half: no item the
// player handed to a window leaves the player's view, and each pending move
// is settled or returned.

#include <cstring>
#include <string>

#include "client/main/client_idents.h"
#include "client/main/main_services_dialogs.h"
#include "client/state/bag_operations.h"
#include "client/state/client_globals.h"
#include "client/windows/features/frm_dlg1.h"
#include "client/windows/frm_dlg.h"
#include "client/windows/msg_dlg_buttons.h"
#include "client/windows/npc_social/booth_window.h"
#include "client/windows/npc_social/deal_window.h"
#include "client/windows/npc_social/sell_off_window.h"
#include "client/windows/npc_social/trade_windows.h"
#include "client/world/actor.h"
#include "tests/client/main/main_fixture.h"
#include "tests/client/main/trade_gate_fixture.h"
#include "tests/support/demo_world_feature.h"
#include "tests/support/gate_server.h"

using namespace main_test;
using test_support::Gate;
namespace demo = test_support::demo;

namespace {

TGameItem FeatureItem(int32_t Id) {
  for (const TGameItem& item : test_support::DemoFeatureBagItems())
    if (item.MakeIndex == Id) return item;
  return TGameItem{};
}

class CutAnswersGateTest : public TradeGateTest {
 protected:
  void Start() {
    test_support::GateServer::Hostile cut;
    cut.cut_bodies = true;
    cut.only_at = Gate::Game;
    gate.SetHostile(cut);
    okEveryBox = true;
    TradeGateTest::Start();
  }
  // How many places in the player's view hold the item: the bag, the cursor
  // and every window's slots and pending items.
  int InView(int32_t Id) {
    int n = 0;
    const auto count = [&](const TGameItem& item) { n += !ItemIsEmpty(item) && item.MakeIndex == Id; };
    for (const TGameItem& i : BagItems) count(i);
    for (const TGameItem& i : DealItems) count(i);
    for (const TGameItem& i : StallItems) count(i);
    for (const TGameItem& i : SellOffItems) count(i);
    for (const TGameItem& i : RefineItems) count(i);
    for (const TGameItem& i : MergeItems) count(i);
    for (const TGameItem& i : MosaicItems) count(i);
    if (HoldingItem) count(HeldItem);
    if (TradeWindows.Deal) count(TradeWindows.Deal->DealPendingItem);
    if (TradeWindows.Booth) count(TradeWindows.Booth->StallPendingItem);
    if (TradeWindows.SellOff) count(TradeWindows.SellOff->SellOffPendingItem);
    return n;
  }
  // Runs the messages for a while: the cut answers have come by then.
  void Settle() {
    gate.WaitIdle(2000);
    for (int i = 0; i < 200; ++i) {
      clock.Advance(5);
      app.ProcessMessages();
    }
  }
};

TEST_F(CutAnswersGateTest, TheDealAndTheStallSettleTheirPendingItems) {
  Start();
  BagItems[7] = Ware("木刀", 12);
  ClickBar("DBotTrade");
  ASSERT_TRUE(gate.WaitFor(Gate::Game, CS_DEAL_REQUEST));
  Settle();
  TDealWindow& d = *TradeWindows.Deal;
  ASSERT_TRUE(d.DDealDlg->Visible);
  Hold(7);
  d.DDGridGridSelect(0, 0);
  Settle();
  EXPECT_TRUE(ItemIsEmpty(d.DealPendingItem));
  EXPECT_EQ(InView(12), 1);
  clock.Advance(1000);
  d.DDealCloseClick();
  Settle();
  EXPECT_EQ(InView(12), 1);

  StallAllowYuanbao = true;
  BagItems[6] = Ware("木剑", 11);
  TBoothWindow& b = *TradeWindows.Booth;
  ClickBar("DBooth");
  ASSERT_TRUE(b.DWBooth->Visible);
  Hold(6);
  b.DGridBoothGridSelect(2, 0);  // priced, so the answer carries the entry record
  ASSERT_TRUE(gate.WaitFor(Gate::Game, CS_STALL_ADD_ITEM));
  Settle();
  EXPECT_TRUE(ItemIsEmpty(b.StallPendingItem));
  EXPECT_EQ(InView(11), 1);
  b.DBoothCloseClick();
  Settle();
  EXPECT_EQ(InView(11), 1);
}

TEST_F(CutAnswersGateTest, ACutRefineAnswerLeavesTheItemsInView) {
  Start();
  TFrmDlg1& f = *FeatureForm();
  f.Activities.DActivities1Click(*f.Activities.DActivities[6]);
  Settle();
  ASSERT_TRUE(f.Refine.Dayswere->Visible);
  RefineItems[0] = FeatureItem(demo::kSocketBladeId);
  RefineItems[4] = FeatureItem(demo::kRefineStoneId);
  clock.Advance(400);
  f.Refine.DaysOkClick();
  ASSERT_TRUE(gate.WaitFor(Gate::Game, CS_DAYS_ITEMS));
  Settle();
  EXPECT_FALSE(f.Refine.DaysAwaiting);
  EXPECT_EQ(InView(demo::kSocketBladeId), 1);
}

}  // namespace
