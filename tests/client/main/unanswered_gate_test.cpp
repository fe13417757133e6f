// Requests the server never answers: the strengthen, refine, auction, merge
// and inlay windows through the real main window against a gate that keeps silent,
// across a gate switch and with their windows closed and opened again.

#include <cstring>
#include <functional>
#include <memory>

#include "client/main/client_idents.h"
#include "client/main/client_program.h"
#include "client/main/main_window.h"
#include "client/main/main_services_dialogs.h"
#include "client/main/server_idents.h"
#include "client/state/bag_operations.h"
#include "client/state/client_globals.h"
#include "client/windows/bar_state.h"
#include "client/windows/character/character_family.h"
#include "client/windows/character/character_state.h"
#include "client/windows/features/auction_windows.h"
#include "client/windows/features/frm_dlg1.h"
#include "client/windows/frm_dlg.h"
#include "client/world/actor.h"
#include "platform/fs/fs.h"
#include "tests/client/main/main_fixture.h"
#include "tests/support/gate_server.h"

using namespace main_test;
using test_support::Gate;
namespace demo = test_support::demo;

namespace {

test_support::GateScript SilentScript() {
  test_support::GateScript s = test_support::DefaultGateScript();
  for (uint16_t ident : {CS_STRENGTHEN, CS_DAYS_ITEMS, CS_AUCTION_LIST_ITEM, CS_FITINTO, CS_MOSAIC})
    s.Prepend(test_support::When(Gate::Game, ident, {}));
  return s;
}

class UnansweredGateTest : public GateWindowTest {
 protected:
  UnansweredGateTest() : GateWindowTest(SilentScript()) {}
  ~UnansweredGateTest() override {
    program.reset();
    PlayerActor = nullptr;
    std::memset(AuctionEntries, 0, sizeof AuctionEntries);
    AuctionListingPending = false;
    ResetCharacterState();
    ResetClientState();
    ResetBarState();
  }

  // The program's window in the game through the game gate, with its bag
  // and skills.
  void Start() {
    WriteServerSettings(gate.port(Gate::Game));
    plat::fs::SetRoot(game.path());
    program = std::make_unique<TClientProgram>(game.path());
    program->CreateMainWindow();
    TfrmMain& m = *program->MainWindow();
    m.FormShow();
    ASSERT_TRUE(Pump([&] { return m.SocketConnected; }));
    m.LoginId = test_support::kDemoAccount;
    m.Certification = demo::kCertification;
    ASSERT_NO_FATAL_FAILURE(Enter(SC_GAME_GATE));
  }
  // The server sends the player to a game gate (the same one here): the
  // window logs in there, asks for its bag and has it back whole.
  void Enter(uint16_t Ident) {
    const int asked = Count(CS_BAG_CONTENTS);
    gate.Push(Gate::Game, {test_support::TextMsg(Ident, "127.0.0.1/" + std::to_string(gate.port(Gate::Game)))});
    ASSERT_TRUE(Pump([&] {
      return Count(CS_BAG_CONTENTS) > asked && InBag(demo::kJadeId) && InBag(demo::kSocketBladeId) &&
             InBag(demo::kRefineStoneId) && InBag(demo::kAuctionJadeId);
    }));
  }
  void SwitchGate() { Enter(SC_SWITCH_GATE); }
  int Count(uint16_t ident) {
    int n = 0;
    for (const auto& r : gate.Messages()) n += r.gate == Gate::Game && r.header.Ident == ident;
    return n;
  }
  // Where an item of that id is: how many bag slots and window slots hold it.
  static int Copies(int32_t id) {
    int n = 0;
    for (const TGameItem& i : BagItems) n += !ItemIsEmpty(i) && i.MakeIndex == id;
    for (const TGameItem& i : RefineItems) n += !ItemIsEmpty(i) && i.MakeIndex == id;
    n += !ItemIsEmpty(StrengthenItem) && StrengthenItem.MakeIndex == id;
    n += !ItemIsEmpty(AuctionSellItem) && AuctionSellItem.MakeIndex == id;
    return n;
  }
  static bool InBag(int32_t id) { return FindBagItemById(id) >= 0; }
  static int FindBagItemById(int32_t id) {
    for (int s = 0; s < kBagSlots; ++s)
      if (!ItemIsEmpty(BagItems[s]) && BagItems[s].MakeIndex == id) return s;
    return -1;
  }
  // Takes the bag item of that id into a window slot, as a click does.
  static TGameItem Take(int32_t id) {
    const int s = FindBagItemById(id);
    EXPECT_GE(s, 0) << id;
    if (s < 0) return TGameItem{};
    TGameItem item = BagItems[s];
    EmptyItem(BagItems[s]);
    return item;
  }
  TSkillEntry& Trainable() {
    for (auto& e : MagicList)
      if (e->MagicId == demo::kTrainableSkillId) return *e;
    ADD_FAILURE() << "no trainable skill";
    return *MagicList.front();
  }
  void Later() { clock.Advance(1000); }

  // One request of each window goes out and is never answered.
  void SendAll() {
    TFrmDlg1& f = *FeatureForm();
    TStrengthenWindow& s = CharacterFamily()->Strengthen;
    s.OpenFor(Trainable(), false, 0);
    ASSERT_EQ(StrengthenItem.MakeIndex, demo::kJadeId);
    Later();
    s.DStrengOKClick();
    RefineItems[0] = Take(demo::kSocketBladeId);
    RefineItems[4] = Take(demo::kRefineStoneId);
    f.Refine.Dayswere->SetVisible(true);
    Later();
    f.Refine.DaysOkClick();
    AuctionSellItem = Take(demo::kAuctionJadeId);
    f.Auction.DWindowSellItem->SetVisible(true);
    f.Auction.DEditSelllItem3->SetText("70000");
    Later();
    f.Auction.DButtonSellItemOkClick();
    ASSERT_TRUE(Pump([&] {
      return Count(CS_STRENGTHEN) == sent + 1 && Count(CS_DAYS_ITEMS) == sent + 1 && Count(CS_AUCTION_LIST_ITEM) == sent + 1;
    }));
    ++sent;
    EXPECT_TRUE(StrengthenPending && f.Refine.DaysAwaiting && AuctionListingPending);
  }
  int sent = 0;
  std::unique_ptr<TClientProgram> program;
};

// A gate switch and a return to the character selection (the reset the
// log-out's reconnection runs, then the game entered again) each settle
// every request the server left unanswered.
TEST_F(UnansweredGateTest, AGateSwitchAndTheSelectionSettleEveryUnansweredRequest) {
  ASSERT_NO_FATAL_FAILURE(Start());
  TfrmMain& m = *program->MainWindow();
  struct Way {
    const char* name;
    std::function<void()> leave;
  };
  const Way ways[] = {{"gate switch", [&] { SwitchGate(); }},
                      {"selection", [&] {
                         m.ResetSessionState();
                         Enter(SC_GAME_GATE);
                       }}};
  for (const Way& w : ways) {
    SCOPED_TRACE(w.name);
    ASSERT_NO_FATAL_FAILURE(SendAll());
    // Waiting does not free them: OK sends nothing more.
    Later();
    FeatureForm()->Refine.DaysOkClick();
    CharacterFamily()->Strengthen.DStrengOKClick();
    ASSERT_NO_FATAL_FAILURE(w.leave());
    EXPECT_EQ(Count(CS_DAYS_ITEMS), sent);
    EXPECT_EQ(Count(CS_STRENGTHEN), sent);
    // Afterwards nothing waits and every item is in the bag once.
    EXPECT_FALSE(StrengthenPending || FeatureForm()->Refine.DaysAwaiting || AuctionListingPending);
    for (int32_t id : {demo::kJadeId, demo::kSocketBladeId, demo::kRefineStoneId, demo::kAuctionJadeId}) {
      EXPECT_EQ(Copies(id), 1) << id;
      EXPECT_TRUE(InBag(id)) << id;
    }
  }
  // Each window sends again.
  ASSERT_NO_FATAL_FAILURE(SendAll());
}

// Closed and opened again while their requests are out, the windows show the
// items as the server's; the answers, late as they are, settle them once.
TEST_F(UnansweredGateTest, LateAnswersSettleWindowsClosedMeanwhile) {
  ASSERT_NO_FATAL_FAILURE(Start());
  ASSERT_NO_FATAL_FAILURE(SendAll());
  TFrmDlg1& f = *FeatureForm();
  TStrengthenWindow& s = CharacterFamily()->Strengthen;
  s.DStrengCloseClick();
  f.Refine.DaysCloseClick();
  f.Auction.DButtonSellItemCloseClick();
  s.OpenFor(Trainable(), false, 0);
  f.Refine.Dayswere->SetVisible(true);
  f.Auction.DButtonSellItemCloseClick();
  ASSERT_TRUE(s.DStrengthen->Visible && f.Refine.Dayswere->Visible && f.Auction.DWindowSellItem->Visible);
  // Still the server's: not in the bag, the refine slots empty, the jades
  // in their slots and no second request.
  for (int32_t id : {demo::kJadeId, demo::kSocketBladeId, demo::kRefineStoneId, demo::kAuctionJadeId})
    EXPECT_FALSE(InBag(id)) << id;
  EXPECT_EQ(StrengthenItem.MakeIndex, demo::kJadeId);
  EXPECT_EQ(AuctionSellItem.MakeIndex, demo::kAuctionJadeId);
  EXPECT_TRUE(ItemIsEmpty(RefineItems[0]) && ItemIsEmpty(RefineItems[4]));
  Later();
  s.DStrengOKClick();
  f.Refine.DaysOkClick();
  f.Auction.DButtonSellItemOkClick();
  // The answers: the jade trained away, the refine refused (its items back
  // in their slots), the listing refused (the jade back in the bag).
  gate.Push(Gate::Game, {test_support::TextMsg(SC_STRENGTHEN_RESULT, "1", demo::kTrainableSkillId),
                         test_support::HeaderMsg(SC_DAYS_RESTORE),
                         test_support::HeaderMsg(SC_AUCTION_ITEM_CLEAR, 3, 0, 0, 0)});
  ASSERT_TRUE(Pump([&] { return !StrengthenPending && !f.Refine.DaysAwaiting && !AuctionListingPending; }));
  EXPECT_EQ(Count(CS_STRENGTHEN) + Count(CS_DAYS_ITEMS) + Count(CS_AUCTION_LIST_ITEM), 3);
  EXPECT_EQ(Copies(demo::kJadeId), 0);
  EXPECT_EQ(RefineItems[0].MakeIndex, demo::kSocketBladeId);
  EXPECT_EQ(RefineItems[4].MakeIndex, demo::kRefineStoneId);
  EXPECT_TRUE(InBag(demo::kAuctionJadeId));
  for (int32_t id : {demo::kSocketBladeId, demo::kRefineStoneId, demo::kAuctionJadeId}) EXPECT_EQ(Copies(id), 1) << id;
}

// The merge and inlay windows' requests, left unanswered, are settled by a
// gate switch: nothing waits and their slots are empty.
TEST_F(UnansweredGateTest, AGateSwitchSettlesAnUnansweredMergeAndInlay) {
  ASSERT_NO_FATAL_FAILURE(Start());
  TFrmDlg1& f = *FeatureForm();
  MergeItems[1] = Take(demo::kLampWickId);
  MergeItems[2] = Take(demo::kLampOilId);
  Later();
  f.Merge.DFitintoOKClick();
  MosaicItems[1] = Take(demo::kGemId);
  Later();
  f.Mosaic.DMosaicOKClick();
  ASSERT_TRUE(Pump([&] { return Count(CS_FITINTO) == 1 && Count(CS_MOSAIC) == 1; }));
  ASSERT_TRUE(f.Merge.FitIntoAwaiting && f.Mosaic.MosaicAwaiting);
  ASSERT_NO_FATAL_FAILURE(SwitchGate());
  EXPECT_FALSE(f.Merge.FitIntoAwaiting);
  EXPECT_FALSE(f.Mosaic.MosaicAwaiting);
  for (int32_t id : {demo::kLampWickId, demo::kLampOilId, demo::kGemId}) {
    int slots = 0;
    for (const TGameItem& i : MergeItems) slots += !ItemIsEmpty(i) && i.MakeIndex == id;
    for (const TGameItem& i : MosaicItems) slots += !ItemIsEmpty(i) && i.MakeIndex == id;
    EXPECT_EQ(slots, 0) << id;
  }
}

}  // namespace
