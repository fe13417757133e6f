#include <gtest/gtest.h>

#include <memory>

#include "client/world/action_table.h"
#include "client/world/actor_factory.h"
#include "tests/client/world/monster_fixture.h"

namespace {

using MonsterFramesTest = MonsterTest;

// Standing (10) shows row 0 on the monster's own cell; walking (11) and
// backing (9) show row 1 by the facing direction, one step from the cell
// before: behind the monster when walking, ahead of it when backing.
TEST_F(MonsterFramesTest, StandAndWalkFramesOfEveryFamily) {
  const struct {
    TActorClass cls;
    int race, action, row, drawX;
  } cases[] = {
      {TActorClass::TActor, 11, 10, 0, 5},           {TActorClass::TActor, 11, 11, 1, 4},
      {TActorClass::TActor, 11, 9, 1, 6},            {TActorClass::TActor, 11, 6, 1, 4},
      {TActorClass::TSkeletonOma, 14, 10, 0, 5},     {TActorClass::TSkeletonOma, 14, 11, 1, 4},
      {TActorClass::TSkeletonOma, 14, 9, 1, 6},      {TActorClass::TFireCowFaceMon, 20, 10, 0, 5},
      {TActorClass::TFireCowFaceMon, 20, 11, 1, 4},       {TActorClass::TSkeletonKingMon, 63, 11, 1, 4},
      {TActorClass::TSkeletonKingMon, 63, 9, 1, 6},  {TActorClass::Tmultiskilled, 101, 10, 0, 5},
      {TActorClass::Tmultiskilled, 101, 11, 1, 4},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "race " << c.race << " action " << c.action);
    ASSERT_EQ(ActorClassOfRace(static_cast<uint16_t>(c.race)), c.cls);
    auto m = Make(c.race);
    Start(*m, c.action, 2);  // facing east at (5, 6)
    ASSERT_EQ(m->CurrentAction, c.action);
    const TRaceActionTable& t = *GetRaceActionTable(static_cast<uint16_t>(c.race), 0);
    const TActionRecord& r = t[c.row];
    EXPECT_EQ(m->StartFrame, FirstFrame(r, 2));
    EXPECT_EQ(m->EndFrame, m->StartFrame + r.Frames - 1);
    EXPECT_EQ(m->FrameTime, r.FrameTime);
    EXPECT_EQ(m->DrawX, c.drawX);
    EXPECT_EQ(m->DrawY, 6);
    if (c.row == 0) {
      EXPECT_EQ(m->IdleFrames, r.Frames);
    } else {
      EXPECT_EQ(m->MoveTick, r.MoveTick);
      EXPECT_EQ(m->MoveSteps, 1);
      EXPECT_EQ(m->MoveCount, 0);
    }
  }
}

// Being struck (32) shows row 5 at the struck frame time in place; lying
// dead (33) holds the last dying frame; dying (35) runs row 6; the corpse
// (34) runs row 7 from its start plus the direction.
TEST_F(MonsterFramesTest, StruckDeathAndCorpseFramesOfThePlainMonster) {
  ASSERT_EQ(ActorClassOfRace(11), TActorClass::TActor);
  const TRaceActionTable& t = *GetRaceActionTable(11, 0);
  const int lastDie = FirstFrame(t[6], 2) + t[6].Frames - 1;
  const struct {
    int action, start, end;
    uint32_t frameTime;
  } cases[] = {
      {32, FirstFrame(t[5], 2), FirstFrame(t[5], 2) + t[5].Frames - 1, 77},
      {33, lastDie, lastDie, t[6].FrameTime},
      {35, FirstFrame(t[6], 2), lastDie, t[6].FrameTime},
      {34, t[7].Start + 2, t[7].Start + 2 + t[7].Frames - 1, t[7].FrameTime},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.action);
    auto m = Make(11);
    m->Dir = 2;
    m->StruckFrameTime = 77;  // the struck message's own frame time
    m->CurrentAction = c.action;
    m->CalcActorFrame();
    EXPECT_EQ(m->StartFrame, c.start);
    EXPECT_EQ(m->EndFrame, c.end);
    EXPECT_EQ(m->FrameTime, c.frameTime);
  }
}

}  // namespace
