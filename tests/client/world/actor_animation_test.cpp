#include <gtest/gtest.h>

#include <memory>

#include "client/world/action_table.h"
#include "client/world/actor.h"
#include "tests/client/world/actor_fixture.h"

namespace {

class ActorAnimationTest : public ActorTest {
 protected:
  // A monster of race 11 at (10, 10): walk 80/6/4/160, attack 160/6/4/100.
  std::unique_ptr<TActor> Monster() {
    auto a = std::make_unique<TActor>();
    a->Race = 11;
    a->Appearance = 110;  // appearances 0, 1 and 43 wait ten idle steps
    a->X = a->Y = 10;
    return a;
  }
  static void Queue(TActor& a, int Ident, int X, int Y, int Dir) {
    a.QueueMsg(Ident, X, Y, Dir, 0, 0, "", 0, TFeature{});
  }
};

TEST_F(ActorAnimationTest, TablesReadLikeTheirRows) {
  const TRaceActionTable* t = GetRaceActionTable(32, 0);  // table 16
  ASSERT_NE(t, nullptr);
  EXPECT_EQ((*t)[3].Start, 240);
  EXPECT_EQ((*t)[7].Start, 420);
  t = GetRaceActionTable(109, 0);  // table 49
  ASSERT_NE(t, nullptr);
  EXPECT_EQ((*t)[3].Start, 420);
  EXPECT_EQ((*t)[3].Frames, 8);
  EXPECT_EQ((*t)[7].Start, 418);
  t = GetRaceActionTable(219, 0);  // table 63
  ASSERT_NE(t, nullptr);
  EXPECT_EQ((*t)[2].Skip, 7);
  EXPECT_EQ((*t)[7].Start, 64);
  EXPECT_EQ(GetRaceActionTable(0, 0), nullptr);
  EXPECT_EQ(GetRaceActionTable(50, 25), GetRaceActionTable(50, 23));  // NPC table 28
  EXPECT_EQ((*GetRaceActionTable(50, 25))[2].Frames, 20);
  EXPECT_EQ((*GetRaceActionTable(50, 60))[0].Frames, 4);  // anything else: table 27
  EXPECT_EQ((*GetRaceActionTable(50, 44))[0].Frames, 20);  // table 38

  const struct {
    int appearance, base;
  } bases[] = {{7, 1960},    {41, 600},     {45, 1800},    {133, 550},  {1302, 440}, {172, 920},
               {186, 2654},  {1808, 0},     {3390, 5912},  {339, 4520}, {9986, 32040}, {9987, 39600},
               {9999, 46030}, {702, 720},   {712, 5870},   {800, 0},    {290, 0}};
  for (const auto& b : bases) EXPECT_EQ(GetMonsterImageBase(b.appearance), b.base) << b.appearance;
  EXPECT_EQ(GetAppearanceExtraOffset(336), 3040);
  EXPECT_EQ(GetAppearanceExtraOffset(3306), 3040);
  EXPECT_EQ(GetAppearanceExtraOffset(337), 0);
}

TEST_F(ActorAnimationTest, MoveShiftPlacesTheBodyBetweenItsCells) {
  // Destination (10, 10); one cell is 48 x 32 pixels.
  const struct {
    int dir, step, cur, max;
    int drawX, drawY, shiftX, shiftY;
  } cases[] = {
      {2, 1, 0, 6, 9, 10, 0, 0},      // not yet moved: on the origin cell
      {2, 1, 1, 6, 9, 10, 8, 0},      {2, 1, 3, 6, 10, 10, -24, 0},  // half way (0.5 rounds to 0)
      {2, 1, 6, 6, 10, 10, 0, 0},     {2, 1, 9, 6, 10, 10, 0, 0},    // past the end counts as the end
      {6, 1, 2, 6, 11, 10, -16, 0},   {0, 1, 1, 6, 10, 11, 0, -5},   {4, 1, 1, 6, 10, 9, 0, 5},
      {4, 1, 2, 6, 10, 10, 0, -21},   // k = 1 for direction 4
      {1, 1, 3, 6, 9, 11, 24, -16},   {1, 1, 5, 6, 10, 10, -8, 5},   // k = 2: diagonals switch later
      {3, 1, 1, 6, 10, 10, -40, -27}, {5, 1, 1, 6, 10, 10, 40, -27}, {7, 1, 4, 6, 11, 11, -32, -21},
      {1, 1, 2, 5, 9, 11, 19, -13},   // five frames: k = 0
      {2, 2, 2, 6, 8, 10, 32, 0},     {2, 2, 3, 6, 10, 10, -48, 0},  // a two-cell run
      {2, 3, 1, 6, 7, 10, 24, 0},     {3, 3, 2, 6, 10, 10, -96, -64},  // a three-cell mounted run
      {2, 1, 0, 0, 10, 10, 0, 0},     // no frames at all
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.dir << " " << c.step << " " << c.cur << "/" << c.max);
    TActor a;
    a.X = a.Y = 10;
    a.ShiftX = a.ShiftY = 99;
    a.CalcMoveShift(static_cast<uint8_t>(c.dir), c.step, c.cur, c.max);
    EXPECT_EQ(a.DrawX, c.drawX);
    EXPECT_EQ(a.DrawY, c.drawY);
    EXPECT_EQ(a.ShiftX, c.shiftX);
    EXPECT_EQ(a.ShiftY, c.shiftY);
  }
  TActor a;
  a.X = a.Y = 3;
  a.ShiftX = 7;
  a.CalcMoveShift(8, 1, 1, 6);  // no such direction: the shifts stay
  EXPECT_EQ(a.DrawX, 3);
  EXPECT_EQ(a.ShiftX, 7);
}

TEST_F(ActorAnimationTest, WalkStepsOneFramePerTickAndTwoWhenHurried) {
  auto a = Monster();
  Queue(*a, 11, 11, 10, 2);
  a->ProcessMsgs();
  EXPECT_EQ(a->StartFrame, 100);  // 80 + 2 x (6 + 4)
  EXPECT_EQ(a->EndFrame, 105);
  EXPECT_EQ(a->MoveTick, 3);
  EXPECT_EQ(a->DrawX, 10);  // CalcMoveShift(2, 1, 0, 6): still on the origin side
  EXPECT_EQ(a->ShiftX, 0);
  bool moved = false;
  for (int frame = 100; frame <= 105; ++frame) {
    ASSERT_EQ(a->CurrentAction, 11);
    EXPECT_TRUE(a->MoveStep(moved));
    EXPECT_TRUE(moved);
    EXPECT_EQ(a->CurrentFrame, frame);
  }
  EXPECT_EQ(a->CurrentAction, 0);
  EXPECT_TRUE(a->ActionEnded);
  EXPECT_EQ(a->ShiftX, 0);
  EXPECT_FALSE(a->MoveStep(moved));

  // With two more messages waiting, another actor's walk takes two frames a tick.
  Queue(*a, 11, 12, 10, 2);
  Queue(*a, 10, 12, 10, 2);
  Queue(*a, 10, 12, 10, 2);
  a->ProcessMsgs();
  a->MoveStep(moved);
  EXPECT_EQ(a->CurrentFrame, 101);
  a->MoveStep(moved);
  EXPECT_EQ(a->CurrentFrame, 103);

  // A back step always goes two frames back, shifted against its direction.
  auto b = Monster();
  Queue(*b, 9, 9, 10, 2);
  b->ProcessMsgs();
  b->MoveStep(moved);
  EXPECT_EQ(b->CurrentFrame, 104);
  EXPECT_EQ(b->DrawX, 10);  // reverse of 2 is 6: coming from the right
  b->MoveStep(moved);
  b->MoveStep(moved);
  EXPECT_EQ(b->CurrentFrame, 100);
  EXPECT_EQ(b->CurrentAction, 0);
}

TEST_F(ActorAnimationTest, PlayerMoveWaitsForTheActionLock) {
  auto a = Monster();
  PlayerActor = a.get();
  Queue(*a, 11, 10, 9, 0);
  a->ProcessMsgs();
  window.canSend = false;
  bool moved = false;
  for (int i = 0; i < 8; ++i) a->MoveStep(moved);
  EXPECT_EQ(a->CurrentFrame, a->EndFrame);
  EXPECT_EQ(a->CurrentAction, 11);
  window.canSend = true;
  a->MoveStep(moved);
  EXPECT_EQ(a->CurrentAction, 0);
}

TEST_F(ActorAnimationTest, AttackFramesFollowTheClockThenTheActorIdles) {
  auto a = Monster();
  Queue(*a, 14, 10, 10, 1);
  a->ProcessMsgs();
  EXPECT_EQ(a->StartFrame, 170);  // 160 + 1 x 10
  a->Run();
  EXPECT_EQ(a->CurrentFrame, 170);
  clock.Advance(100);
  a->Run();
  EXPECT_EQ(a->CurrentFrame, 170);  // "after 100 ms" means more than 100
  for (int frame = 171; frame <= 175; ++frame) {
    clock.Advance(101);
    a->Run();
    EXPECT_EQ(a->CurrentFrame, frame);
  }
  clock.Advance(101);
  a->Run();  // the last frame has been shown for its time
  EXPECT_EQ(a->CurrentAction, 0);

  // Idle: the stand pose of the direction, its counter stepping every 500 ms.
  a->LastMoveTick = clock.Now();
  clock.Advance(201);
  a->Run();
  EXPECT_EQ(a->CurrentFrame, 10);  // 0 + 1 x (4 + 6)
  clock.Advance(301);
  a->Run();
  EXPECT_EQ(a->CurrentFrame, 11);
  EXPECT_EQ(a->ShiftX, 0);

  // Hurried: two thirds of the frame time (100 x 2 / 3 gives 67).
  Queue(*a, 14, 10, 10, 0);
  Queue(*a, 10, 10, 10, 0);
  Queue(*a, 10, 10, 10, 0);
  a->ProcessMsgs();
  a->Run();
  clock.Advance(67);
  a->Run();
  EXPECT_EQ(a->CurrentFrame, 160);
  clock.Advance(1);
  a->Run();
  EXPECT_EQ(a->CurrentFrame, 161);
}

TEST_F(ActorAnimationTest, DeathAndCorpseFrames) {
  auto a = Monster();
  Queue(*a, 35, 10, 10, 3);
  a->ProcessMsgs();
  EXPECT_EQ(a->StartFrame, 260 + 3 * 10);
  EXPECT_EQ(a->EndFrame, 299);
  EXPECT_EQ(a->GetIdleFrame(false), 299);  // dead, not a corpse: last die frame
  a->CancelAction();
  Queue(*a, 34, 10, 10, 3);
  a->ProcessMsgs();
  EXPECT_EQ(a->StartFrame, 340 + 3);  // the corpse action: Start + Dir
  EXPECT_EQ(a->GetIdleFrame(false), 340);  // a corpse at rest: Start alone

  // A race without a table keeps its frames.
  TActor b;
  b.Race = 200;
  b.StartFrame = 5;
  b.EndFrame = 9;
  b.CurrentAction = 14;
  b.CalcActorFrame();
  EXPECT_EQ(b.StartFrame, 5);
  EXPECT_EQ(b.EndFrame, 9);
  EXPECT_EQ(b.GetIdleFrame(false), 0);
}

}  // namespace
