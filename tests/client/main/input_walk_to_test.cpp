#include "tests/client/main/input_fixture.h"

using namespace input_test;

namespace {

class WalkToTest : public InputTest {
 protected:
  // The message loop with the play scene's actor step: queued moves start
  // and end at once, so only the server's answers pace the walk.
  bool Walk(TfrmMain& m, const std::function<bool()>& done, int ms = 60000) {
    return Pump(
        [&] {
          if (PlayerActor->QueueCount() > 0) {
            Start();
            m.ProcessPlayerAction();
            Finish();
          }
          return done();
        },
        ms, 5);
  }
  bool Chat(const std::string& line) {
    return std::find(overlay.chat.begin(), overlay.chat.end(), line) != overlay.chat.end();
  }
};

TEST_F(WalkToTest, APathIsWalkedStrideByStrideWithTheServerConfirmingEach) {
  TfrmMain& m = World(10, 10, {{12, 9}, {12, 10}, {12, 11}});
  JoinGame(m);
  m.ClientAutoGotoXY(14, 10, 0, "");
  EXPECT_TRUE(Chat("自动移动至坐标(14:10)，点击鼠标任意键停止..."));
  ASSERT_TRUE(Walk(m, [&] { return PathFinder->WalkTargetX == -1; }));
  EXPECT_EQ(PlayerActor->X, 14);
  EXPECT_EQ(PlayerActor->Y, 10);
  EXPECT_TRUE(Chat("自动移动坐标点(14:10)已到达"));
  // The last stride is confirmed after the arrival on its predicted cell.
  ASSERT_TRUE(Pump([&] { return !m.ActionLocked; }));
  // Around the wall, each stride sent after the last was confirmed.
  std::vector<int32_t> cells;
  for (auto& r : gate.Messages())
    if (r.header.Ident == CS_WALK || r.header.Ident == CS_RUN) cells.push_back(r.header.Recog);
  ASSERT_GE(cells.size(), 2u);
  EXPECT_EQ(cells.back(), Cell(14, 10));

  // A goal on the player's own cell is reached at once; a repeated goal
  // changes nothing while its search runs, and starts over once it has ended.
  overlay.chat.clear();
  m.ClientAutoGotoXY(14, 10, 0, "");
  EXPECT_TRUE(Chat("自动移动坐标点(14:10)已到达"));
  m.ClientAutoGotoXY(30, 30, 2, "");
  PathFinder->NextStep = 5;
  PathFinder->Searching = 1;
  m.ClientAutoGotoXY(30, 30, 2, "");
  EXPECT_EQ(PathFinder->NextStep, 5);
  PathFinder->Searching = 0;
  m.ClientAutoGotoXY(30, 30, 2, "");
  EXPECT_EQ(PathFinder->NextStep, 0);
  EXPECT_EQ(PathFinder->WalkTargetX, 30);
  EXPECT_EQ(overlay.chat.size(), 1u);  // mode 2 walks silently
}

TEST_F(WalkToTest, StridesThatNeverArriveGiveUpAfterThreePlans) {
  TfrmMain& m = World(20, 20);
  PlayerActor->State |= 1u << 19;  // the player cannot act
  // A long path, and a path of one stride, whose stride is the last one.
  for (const int goal : {30, 22}) {
    SCOPED_TRACE(goal);
    overlay.chat.clear();
    log.clear();
    m.ClientAutoGotoXY(goal, 20, 0, "");
    int plans = 0;
    for (int i = 0; i < 400 && PathFinder->WalkTargetX != -1; ++i) {
      const int32_t searched = PathFinder->SearchCount;
      clock.Advance(20);
      m.FindPathTimerTimer();
      if (PathFinder->SearchCount > searched) ++plans;
    }
    EXPECT_EQ(plans, 3);
    EXPECT_TRUE(Chat("自动移动坐标点(" + std::to_string(goal) + ":20)不可到达"));
    EXPECT_TRUE(Logged("AutoPlay forget"));
    EXPECT_EQ(PlayerActor->X, 20);
  }
}

// The last stride, handed over while the player cannot act yet, is asked
// for again once it can.
TEST_F(WalkToTest, TheLastStrideIsAskedForAgainUntilItIsTaken) {
  TfrmMain& m = World(20, 20);
  JoinGame(m);
  PlayerActor->State |= 1u << 19;
  m.ClientAutoGotoXY(22, 20, 0, "");
  for (int i = 0; i < 4; ++i) {
    clock.Advance(101);
    m.FindPathTimerTimer();
  }
  ASSERT_EQ(PathFinder->NextStep, 1);
  ASSERT_EQ(PlayerActor->X, 20);
  PlayerActor->State &= ~(1u << 19);
  ASSERT_TRUE(Walk(m, [&] { return PathFinder->WalkTargetX == -1; }));
  EXPECT_EQ(PlayerActor->X, 22);
  EXPECT_TRUE(Chat("自动移动坐标点(22:20)已到达"));
}

TEST_F(WalkToTest, AWalkEndsWhenTheServerMovesThePlayerOrArrivalHasWork) {
  TfrmMain& m = World(10, 10);
  m.ClientAutoGotoXY(30, 10, 0, "");
  m.FindPathTimerTimer();  // plans
  clock.Advance(101);
  m.FindPathTimerTimer();  // hands the first stride over
  EXPECT_EQ(MoveTargetX, 12);
  PlayerActor->PlaceAt(40, 40);  // the server put the player elsewhere
  m.FindPathTimerTimer();
  EXPECT_EQ(PathFinder->WalkTargetX, -1);
  // So does a map change.
  m.ClientAutoGotoXY(30, 40, 0, "");
  MapChangePending = 1;
  m.FindPathTimerTimer();
  MapChangePending = 0;
  EXPECT_EQ(PathFinder->WalkTargetX, -1);

  // Arrival with a pending NPC command sends it and shows nothing; with a
  // pending NPC name the NPC is clicked.
  overlay.chat.clear();
  PendingNpcCommand = "@talk";
  m.ClientAutoGotoXY(40, 40, 0, "");
  EXPECT_TRUE(PendingNpcCommand.empty());
  Spawn(900, 41, 40, 50, "村长");
  PendingNpcName = "村长";
  PendingNpcClick.Index = 3;
  m.ClientAutoGotoXY(40, 40, 0, "");
  EXPECT_TRUE(PendingNpcName.empty());
  EXPECT_EQ(PendingNpcClick.Index, -1);
  EXPECT_EQ(overlay.chat, std::vector<std::string>{"自动移动坐标点(40:40)已到达"});
  // A goal at x 0 is never walked to.
  m.ClientAutoGotoXY(0, 5, 0, "");
  clock.Advance(101);
  m.FindPathTimerTimer();
  EXPECT_EQ(PathFinder->SearchCount, 0);
}

// The 1 ms path timer wakes the message loop only while the player walks to
// a cell, has a step to take or an action to send.
TEST_F(WalkToTest, ThePathTimerWakesTheLoopOnlyWithWork) {
  TfrmMain& m = World(10, 10);
  ASSERT_TRUE(m.FindPathTimer.Idle);
  EXPECT_TRUE(m.FindPathTimer.Idle());
  m.ClientAutoGotoXY(30, 10, 0, "");
  EXPECT_FALSE(m.FindPathTimer.Idle());
  PathFinder->ResetPath();
  EXPECT_TRUE(m.FindPathTimer.Idle());
  MoveTargetX = 11;
  EXPECT_FALSE(m.FindPathTimer.Idle());
  MoveTargetX = -1;
  PlayerActor->LastClientMsg.Ident = CS_WALK;
  EXPECT_FALSE(m.FindPathTimer.Idle());
  PlayerActor->LastClientMsg.Ident = 0;
}

}  // namespace
