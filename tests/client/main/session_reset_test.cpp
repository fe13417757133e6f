// What the map-change wait, leaving the game and the clean-ups before a
// reconnection leave behind.

#include "client/main/action_pipeline.h"
#include "client/main/main_dispatch_host.h"
#include "client/main/server_idents.h"
#include "client/main/walk_to.h"
#include "client/state/client_globals.h"
#include "client/state/screen_globals.h"
#include "client/state/social_state.h"
#include "client/state/stall_entry.h"
#include "client/state/world_values.h"
#include "client/state/bag_operations.h"
#include "client/windows/character/character_state.h"
#include "client/world/actor.h"
#include "client/world/actor_host.h"
#include "client/world/path_finder.h"
#include "client/world/world_host.h"
#include "tests/client/main/main_fixture.h"

using namespace main_test;

namespace {

class SessionResetTest : public MainWindowTest {
 protected:
  ~SessionResetTest() override {
    PathFinder.reset();
    MapTitle.clear();
    PickupItemIndex = -1;
    MoveTargetX = -1;
    FocusActor = MagicTarget = AutoAttackTarget = nullptr;
    ReturnToSelectionFlag = false;
    StartAnimMode = StartAnimCounter = 0;
    CurMerchantId = -1;
    RebirthActive = HeroRebirthActive = SkillFButtonsOn = HeroSkillFButtonsOn = false;
    RebirthCount = HeroRebirthCount = 0;
    RebirthLevel = HeroRebirthLevel = 0;
  }
};

TEST_F(SessionResetTest, TheMapChangeWaitEndsThePickUpWalkAndTheMoveTarget) {
  TfrmMain& m = MakeWithServices();
  m.ServerIntake->Dispatcher.HeldMsg = MakeMessageHeader(SC_MAP_CHANGE, 0, 30, 40, 2);
  MapTitle = "比奇城";
  PathFinder = std::make_unique<TTarselMap>();
  PathFinder->WalkTargetX = 12;
  PickupItemIndex = 3;
  MoveTargetX = 7;
  m.WaitMsgTimerTimer();
  EXPECT_TRUE(Logged("EnterMapChange 30,40"));
  EXPECT_EQ(MapTitle, "");
  EXPECT_EQ(PickupItemIndex, -1);
  EXPECT_EQ(PathFinder->WalkTargetX, -1);
  EXPECT_EQ(MoveTargetX, -1);

  // Without a pick-up walk the path finder keeps its route.
  m.ServerIntake->Dispatcher.HeldMsg = MakeMessageHeader(SC_MAP_CHANGE, 0, 30, 40, 2);
  PathFinder->WalkTargetX = 12;
  m.WaitMsgTimerTimer();
  EXPECT_EQ(PathFinder->WalkTargetX, 12);
}

TEST_F(SessionResetTest, LeavingForTheSelectionClearsTheQuestLogAndTheAssistantsSettings) {
  TfrmMain& m = MakeWithServices();
  for (const bool flag : {true, false}) {
    log.clear();
    ReturnToSelectionFlag = flag;
    m.LogoutToSelectChr();
    EXPECT_EQ(StartAnimMode, flag ? 100 : 0);
    EXPECT_EQ(StartAnimCounter, 37);
    EXPECT_TRUE(Logged("ClearQuestLog"));
    EXPECT_TRUE(Logged("MarkAssistantSettingsUnloaded"));
  }
}

TEST_F(SessionResetTest, ClosingTheGameWindowsEndsTheNpcDialogAndEmptiesTheirItems) {
  TfrmMain& m = MakeWithServices();
  CurMerchantId = 55;
  MosaicItems[0].MakeIndex = 1;
  DialogSpotItems[6].MakeIndex = 2;
  AuctionSellItem.MakeIndex = 3;
  HeroExtraStats60[59] = 9;
  m.CloseGameWindows();
  EXPECT_TRUE(Logged("CloseMerchantDialog"));
  EXPECT_EQ(CurMerchantId, -1);
  EXPECT_EQ(MosaicItems[0].MakeIndex, 0);
  EXPECT_EQ(DialogSpotItems[6].MakeIndex, 0);
  EXPECT_EQ(AuctionSellItem.MakeIndex, 0);
  EXPECT_EQ(HeroExtraStats60[59], 0);
  // No dialog open: nothing to close.
  log.clear();
  m.CloseGameWindows();
  EXPECT_FALSE(Logged("CloseMerchantDialog"));
}

// The full reset and the gate switch's reset: targets and the game's
// description tables go in both; the stall tables only in the full one.
TEST_F(SessionResetTest, TheResetsClearTargetsTablesAndStalls) {
  TfrmMain& m = MakeWithServices();
  struct Case {
    const char* name;
    void (TfrmMain::*reset)();
    bool stallsCleared;
  };
  for (const Case& c : {Case{"ResetSessionState", &TfrmMain::ResetSessionState, true},
                        Case{"ResetForGateReconnect", &TfrmMain::ResetForGateReconnect, false}}) {
    SCOPED_TRACE(c.name);
    TActor other;
    FocusActor = MagicTarget = AutoAttackTarget = &other;
    MoveTargetX = 9;
    ExplainTexts = {"a"};
    ChgSkillDescs = {"b"};
    EqualSuitDescs = {"c"};
    StallEntries[4].Bytes[2] = 1;
    ViewStallEntries[19].Bytes[0] = 19;
    (m.*c.reset)();
    EXPECT_EQ(FocusActor, nullptr);
    EXPECT_EQ(MagicTarget, nullptr);
    EXPECT_EQ(AutoAttackTarget, nullptr);
    EXPECT_EQ(MoveTargetX, -1);
    EXPECT_TRUE(ExplainTexts.empty() && ChgSkillDescs.empty() && EqualSuitDescs.empty());
    EXPECT_EQ(StallEntries[4].InUse(), !c.stallsCleared);
    EXPECT_EQ(ViewStallEntries[19].OwnIndex(), c.stallsCleared ? 0 : 19);
    StallEntries[4] = TStallEntry{};
    ViewStallEntries[19] = TViewStallEntry{};
  }
}

// A training request the server never answered is given up on every way out
// of the game: the jade back in the bag (which the full reset then empties
// for the next login), the window free to send again.
TEST_F(SessionResetTest, EveryWayOutSettlesAnUnansweredTraining) {
  TfrmMain& m = MakeWithServices();
  struct Case {
    const char* name;
    void (TfrmMain::*leave)();
    bool bagKept;
  };
  for (const Case& c : {Case{"LogoutToSelectChr", &TfrmMain::LogoutToSelectChr, true},
                        Case{"ResetForGateReconnect", &TfrmMain::ResetForGateReconnect, true},
                        Case{"ResetSessionState", &TfrmMain::ResetSessionState, false}}) {
    SCOPED_TRACE(c.name);
    for (TGameItem& i : BagItems) ZeroItem(i);
    TGameItem jade{};
    jade.Def.Name.Assign("乾坤玉壁");
    jade.Def.Kind = 65;
    jade.Def.Variant = 2;
    jade.MakeIndex = 77;
    StrengthenItem = jade;
    StrengthenPending = true;
    StatePage = 3;
    (m.*c.leave)();
    EXPECT_FALSE(StrengthenPending);
    EXPECT_TRUE(ItemIsEmpty(StrengthenItem));
    EXPECT_EQ(FindBagItem(jade) >= 0, c.bagKept);
    EXPECT_EQ(StatePage, 0);
  }
}

// Every way out of the game starts the state windows' rebirth pages and
// skill buttons over, with the rebirth counts and levels.
TEST_F(SessionResetTest, EveryWayOutResetsTheStateWindowsFlagsAndCounts) {
  TfrmMain& m = MakeWithServices();
  for (const auto& [name, leave] : {std::pair{"LogoutToSelectChr", &TfrmMain::LogoutToSelectChr},
                                    std::pair{"ResetForGateReconnect", &TfrmMain::ResetForGateReconnect},
                                    std::pair{"ResetSessionState", &TfrmMain::ResetSessionState}}) {
    SCOPED_TRACE(name);
    RebirthActive = HeroRebirthActive = SkillFButtonsOn = HeroSkillFButtonsOn = true;
    RebirthCount = 3;
    HeroRebirthCount = 2;
    RebirthLevel = 80;
    HeroRebirthLevel = 70;
    (m.*leave)();
    EXPECT_FALSE(RebirthActive);
    EXPECT_FALSE(HeroRebirthActive);
    EXPECT_FALSE(SkillFButtonsOn);
    EXPECT_FALSE(HeroSkillFButtonsOn);
    EXPECT_EQ(RebirthCount, 0);
    EXPECT_EQ(HeroRebirthCount, 0);
    EXPECT_EQ(RebirthLevel, 0);
    EXPECT_EQ(HeroRebirthLevel, 0);
  }
}

// Only the full reset forgets the leaving character's whisper notes and
// guild chat and empties the hint boxes.
TEST_F(SessionResetTest, TheFullResetClearsTheSessionTextsAndTheHints) {
  TfrmMain& m = MakeWithServices();
  for (const bool full : {false, true}) {
    SCOPED_TRACE(full);
    log.clear();
    WhisperLog = {"12:00 勇士: 你好"};
    GuildState.GuildChatLines = {"会长: 集合"};
    full ? m.ResetSessionState() : m.ResetForGateReconnect();
    EXPECT_EQ(WhisperLog.empty(), full);
    EXPECT_EQ(GuildState.GuildChatLines.empty(), full);
    EXPECT_EQ(Logged("ClearHintText"), full);
  }
  WhisperLog.clear();
  GuildState.GuildChatLines.clear();
}

}  // namespace
