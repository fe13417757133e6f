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

}  // namespace
