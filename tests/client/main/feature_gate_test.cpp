#include <cstring>

#include "client/main/client_idents.h"
#include "client/main/main_services_dialogs.h"
#include "client/main/server_idents.h"
#include "client/state/bag_operations.h"
#include "client/state/client_globals.h"
#include "client/windows/bar_family.h"
#include "client/windows/bar_state.h"
#include "client/windows/features/feature_requests.h"
#include "client/windows/features/frm_dlg1.h"
#include "client/windows/frm_dlg.h"
#include "client/world/actor.h"
#include "tests/client/main/gate_switches.h"
#include "tests/client/main/main_fixture.h"
#include "tests/support/demo_world_feature.h"
#include "tests/support/gate_script.h"
#include "tests/support/gate_server.h"

using namespace main_test;
using test_support::Gate;
namespace demo = test_support::demo;

namespace {

// The feature windows of the real main window against the scripted gate:
// every request byte for byte, every answer changing the window.
class FeatureGateTest : public GateWindowTest {
 protected:
  ~FeatureGateTest() override {
    FreeDialogForms();
    PlayerActor = nullptr;
    std::memset(AuctionEntries, 0, sizeof AuctionEntries);
    AuctionListingPending = false;
    ResetClientState();
    ResetBarState();  // the bar buttons' click ticks
  }
  void Start() {
    WriteServerSettings(gate.port(Gate::Game));
    TfrmMain& m = MakeWithServices();
    CreateDialogForms();
    ASSERT_NE(FeatureForm(), nullptr);
    m.FormShow();
    ASSERT_TRUE(Pump([&] { return m.SocketConnected; }));
    PlayerActor = &player;
  }
  // The last message the game gate received, as ident, the four fields and the text.
  std::string Last() {
    const auto all = gate.Messages();
    if (all.empty()) return "nothing sent";
    const auto& sent = all.back();
    const TMessageHeader& h = sent.header;
    return std::to_string(h.Ident) + " " + std::to_string(h.Recog) + " " + std::to_string(h.Param) + " " +
           std::to_string(h.Tag) + " " + std::to_string(h.Series) + " " + sent.text;
  }
  bool Sent(uint16_t Ident) { return gate.WaitFor(Gate::Game, Ident); }
  void Later() { clock.Advance(400); }
  static TGameItem Item(int32_t Id) {
    for (const TGameItem& item : test_support::DemoFeatureBagItems())
      if (item.MakeIndex == Id) return item;
    return TGameItem{};
  }
  TActor player;
};

// The flows below run against the plain gate and each switch that keeps answers whole.
class FeatureGateSwitch : public OnEachSwitch<FeatureGateTest> {};
INSTANTIATE_TEST_SUITE_P(Gates, FeatureGateSwitch, WholeAnswerSwitches(), SwitchName);

TEST_P(FeatureGateSwitch, TheActivityCommandsOpenTheCraftWindowsAndRefiningIsAnsweredBothWays) {
  ASSERT_NO_FATAL_FAILURE(Start());
  TFrmDlg1& f = *FeatureForm();
  EXPECT_NE(FeatureRequestsHost, nullptr);
  f.Activities.DActivities1Click(*f.Activities.DActivities[6]);
  ASSERT_TRUE(Sent(CS_CHAT));
  EXPECT_EQ(Last(), "3030 0 0 0 0 @装备");
  ASSERT_TRUE(Pump([&] { return f.Refine.Dayswere->Visible; }));
  EXPECT_EQ(f.Refine.DaysMode, 0);

  // Accepted: the refined blade comes back in the equipment slot.
  RefineItems[0] = Item(demo::kSocketBladeId);
  RefineItems[4] = Item(demo::kRefineStoneId);
  Later();
  f.Refine.DaysOkClick();
  ASSERT_TRUE(Sent(CS_DAYS_ITEMS));
  EXPECT_EQ(Last(), "20204 0 0 0 0 5302/0/0/0/5301/0");
  ASSERT_TRUE(Pump([] { return RefineItems[0].Def.Refine == 1; }));
  EXPECT_EQ(f.Refine.DaysAnimState, 2);
  EXPECT_FALSE(f.Refine.DaysAwaiting);

  // Refused: the sent items are restored into their slots.
  RefineItems[0] = Item(demo::kRefineStoneId);
  RefineItems[1] = Item(demo::kGemId);
  Later();
  f.Refine.DaysOkClick();
  ASSERT_TRUE(Pump([] { return !ItemIsEmpty(RefineItems[1]) && RefineItems[1].MakeIndex == demo::kGemId; }));
  EXPECT_EQ(Last(), "20204 0 0 0 0 5301/5303/0/0/0/0");
  EXPECT_EQ(RefineItems[0].MakeIndex, demo::kRefineStoneId);
}

TEST_P(FeatureGateSwitch, MergingAndInlayingAreAnsweredBothWays) {
  ASSERT_NO_FATAL_FAILURE(Start());
  TFrmDlg1& f = *FeatureForm();
  f.Activities.DActivities1Click(*f.Activities.DActivities[2]);
  ASSERT_TRUE(Pump([&] { return f.Merge.DFitinto->Visible; }));
  EXPECT_EQ(f.Merge.DFitintoOK->Hint, "赤焰灯合成");
  // Gem fusion of the two is refused: they come back to their slots.
  f.Merge.FitIntoMode = 1;
  MergeItems[1] = Item(demo::kLampWickId);
  MergeItems[2] = Item(demo::kLampOilId);
  Later();
  f.Merge.DFitintoOKClick();
  ASSERT_TRUE(Pump([] { return !ItemIsEmpty(MergeItems[2]) && MergeItems[2].MakeIndex == demo::kLampOilId; }));
  EXPECT_EQ(Last(), "20287 0 1 0 0 0/5304/5305/");
  EXPECT_TRUE(ItemIsEmpty(MergeItems[0]));
  // Lamp composing makes the lamp of them.
  f.Merge.FitIntoMode = 0;
  Later();
  f.Merge.DFitintoOKClick();
  ASSERT_TRUE(Pump([] { return MergeItems[0].MakeIndex == demo::kLampId; }));
  EXPECT_EQ(Last(), "20287 0 0 0 0 0/5304/5305/");
  EXPECT_EQ(f.Merge.FitIntoAnimFrame, 1);

  f.Activities.DActivities1Click(*f.Activities.DActivities[7]);
  ASSERT_TRUE(Pump([&] { return f.Mosaic.DMosaic->Visible; }));
  // Without equipment the server gives the gem back.
  MosaicItems[1] = Item(demo::kGemId);
  Later();
  f.Mosaic.DMosaicOKClick();
  ASSERT_TRUE(Pump([] { return !ItemIsEmpty(MosaicItems[1]) && MosaicItems[1].MakeIndex == demo::kGemId; }));
  EXPECT_EQ(Last(), "20217 0 0 0 0 0/5303/0/0/0/0/0/0");
  ZeroItem(MosaicItems[1]);
  // With the blade the gem is set into it.
  HoldingItem = true, HeldItemSource = 20, HeldItem = Item(demo::kSocketBladeId);
  f.Mosaic.DMosaicSlotClick(0);
  EXPECT_TRUE(f.Mosaic.DMosaicSlots[3]->Visible);
  HoldingItem = true, HeldItemSource = 21, HeldItem = Item(demo::kGemId);
  f.Mosaic.DMosaicSlotClick(2);
  Later();
  f.Mosaic.DMosaicOKClick();
  ASSERT_TRUE(Pump([] { return MosaicItems[0].Def.Gems[1] == 0x0102; }));
  EXPECT_EQ(Last(), "20217 0 0 0 0 5302/0/5303/0/0/0/0/0");
  EXPECT_EQ(f.Mosaic.MosaicAnimFrame, 1);
  EXPECT_TRUE(ItemIsEmpty(MosaicItems[2]));
}

TEST_P(FeatureGateSwitch, ThePetComesWithItsButtonAndFeedingTrainsIt) {
  ASSERT_NO_FATAL_FAILURE(Start());
  TFrmDlg1& f = *FeatureForm();
  TBottomBar& bar = FrmDlg->BarFamily->Bar;
  Later();
  bar.ButtonClick(bar.DBCallPanda);
  ASSERT_TRUE(Sent(20628));
  EXPECT_EQ(Last(), "20628 0 0 0 0 ");
  ASSERT_TRUE(Pump([&] { return MagicList.size() == 1 && f.Pet.DCheckPandaPick->Checked; }));
  bar.ButtonClick(bar.DWPandaWin1);
  EXPECT_TRUE(f.Pet.DWPandaWin->Visible);
  Later();
  f.Pet.DBPandaWinOkClick();
  ASSERT_TRUE(Sent(feature_ident::CS_PET_FEED));
  EXPECT_EQ(Last(), "20634 0 0 0 0 ");
  ASSERT_TRUE(Pump([] { return MagicList[0]->Level == 2; }));
  EXPECT_EQ(MagicList[0]->TrainPoints, 60);

  // The pick-up box sends its state in Param and 1 in Tag; the answer checks it.
  const std::size_t before = gate.Messages().size();
  f.Pet.DCheckPandaPick->Checked = false;
  Later();
  f.Pet.DCheckPandaPickClick();
  ASSERT_TRUE(gate.WaitMessages(before + 1));
  EXPECT_EQ(Last(), "20628 0 0 1 0 ");
  EXPECT_TRUE(Pump([&] { return f.Pet.DCheckPandaPick->Checked; }));
}

TEST_P(FeatureGateSwitch, ListingBiddingAndBuyingOutAtAuction) {
  ASSERT_NO_FATAL_FAILURE(Start());
  TFrmDlg1& f = *FeatureForm();
  TAuctionWindows& a = f.Auction;
  Later();
  a.DButtonSellItemClick();
  ASSERT_TRUE(Sent(feature_ident::CS_AUCTION_MY_ITEMS));
  EXPECT_EQ(Last(), "20636 0 0 0 0 ");
  ASSERT_TRUE(Pump([&] { return a.DWindowSellItem->Visible && AuctionEntryExists(0); }));
  EXPECT_EQ(AuctionQueueCount, 2);
  EXPECT_EQ(AuctionFee, 5);
  EXPECT_EQ(AuctionMinutes, 3);
  EXPECT_EQ(+AuctionEntries[0].Item.MakeIndex, demo::kLotId);

  // Listed at 100 with a buy-out of 70000: the server takes the jade.
  AuctionSellItem = Item(demo::kAuctionJadeId);
  a.DEditSelllItem3->SetText("70000");
  Later();
  a.DButtonSellItemOkClick();
  ASSERT_TRUE(Sent(CS_AUCTION_LIST_ITEM));
  EXPECT_EQ(Last(), "20639 100 4464 1 0 5306");
  ASSERT_TRUE(Pump([] { return !AuctionListingPending; }));
  EXPECT_TRUE(ItemIsEmpty(AuctionSellItem));
  EXPECT_EQ(FindBagItem(Item(demo::kAuctionJadeId)), -1);
  EXPECT_EQ(AuctionQueueCount, 3);
  // A start price of 0 is refused: the jade comes back to the bag.
  AuctionSellItem = Item(demo::kAuctionJadeId);
  a.DEditSelllItem1->SetText("0");
  Later();
  a.DButtonSellItemOkClick();
  ASSERT_TRUE(Pump([] { return !AuctionListingPending; }));
  EXPECT_EQ(Last(), "20639 0 4464 1 0 5306");
  EXPECT_GE(FindBagItem(Item(demo::kAuctionJadeId)), 0);

  Later();
  a.DButtonSellClick();
  ASSERT_TRUE(Pump([&] { return a.DWindowSell->Visible; }));
  EXPECT_EQ(Last(), "20635 0 0 0 0 ");
  EXPECT_EQ(AuctionBidStep, 10);
  Later();
  a.DButtonSellOkClick(0);
  ASSERT_TRUE(Pump([] { return AuctionEntries[0].CurrentBid == 210; }));
  EXPECT_EQ(Last(), "20644 0 0 0 0 ");
  EXPECT_EQ(AuctionEntries[0].Bidder.Str(), demo::kCharacterName);
  Later();
  a.DButtonSellOkClick(1);
  ASSERT_TRUE(Pump([] { return !AuctionEntryExists(0); }));
  EXPECT_EQ(Last(), "20644 0 1 0 0 ");
}

// The pet's show answer checks the pick-up box for Param 1 only; any other
// Param clears it.
TEST_F(FeatureGateTest, OnlyParam1OfThePetsShowAnswerChecksThePickUpBox) {
  ASSERT_NO_FATAL_FAILURE(Start());
  TFrmDlg1& f = *FeatureForm();
  TDCheckBox& pick = *f.Pet.DCheckPandaPick;
  for (auto [param, checked] : {std::pair{1, true}, std::pair{0, false}, std::pair{1, true}, std::pair{2, false}}) {
    SCOPED_TRACE(param);
    pick.Checked = !checked;
    ASSERT_TRUE(gate.Push(Gate::Game, {test_support::HeaderMsg(SC_PET_SHOW, 0, static_cast<uint16_t>(param))}));
    EXPECT_TRUE(Pump([&] { return pick.Checked == checked; }));
  }
}

}  // namespace
