#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "client/state/library_lookups.h"
#include "client/state/library_table.h"
#include "client/world/actor_factory.h"
#include "client/world/actor_host.h"
#include "client/world/monster_herb.h"
#include "platform/clock/clock.h"
#include "tests/client/state/library_canvas_fixture.h"
#include "tests/client/world/actor_fixture.h"
#include "tests/client/world/monster_fixture.h"

namespace {

class MonsterHerbTest : public MonsterTest {
 protected:
  void SetUp() override {
    MonsterTest::SetUp();
    WriteLibrary("Mon15", 120, 4, 4, 1, 2);
    WriteLibrary("Dragon", 60, 4, 4, 1, 2);
    WriteLibrary("Mon37", 800, 4, 4, 1, 2);  // appearances 360 to 369
    WriteLibrary("Mon38", 800, 4, 4, 1, 2);  // appearances 370 to 379
    OpenLibraries();
  }
  void RunOut(TActor& a, int Ms = 100) {
    for (int i = 0; i < 100 && a.CurrentAction != 0; ++i) {
      clock.Advance(static_cast<uint32_t>(Ms));
      a.Run();
    }
  }
};

TEST_F(MonsterHerbTest, RootedMonstersKeepOneDirectionAndHerbsDigIn) {
  // Big heart and spider house: direction 0 for every action.
  for (int race : {34, 35}) {
    for (int ident : {10, 14, 35}) {
      auto m = Make(race);
      Start(*m, ident, 5);
      EXPECT_EQ(m->Dir, 0) << race << " " << ident;
    }
  }
  // A herb going into the ground is removed after its record 7 frames.
  auto herb = Make(13);
  Start(*herb, 21, 2);
  const TRaceActionTable& t = *GetRaceActionTable(13, 0);
  EXPECT_EQ(herb->StartFrame, t[7].Start);
  RunOut(*herb, 1000);
  EXPECT_TRUE(herb->Removed);
  // A mine shows frame 0 when idle; a herb its stand frames without direction.
  auto mine = Make(80);
  mine->IdleCounter = 1;
  EXPECT_EQ(mine->GetIdleFrame(false), 0);
  auto still = Make(13);
  still->Dir = 4;
  EXPECT_EQ(still->GetIdleFrame(false), t[0].Start);
}

// Standing and hitting start from the row's start or the
// direction's first frame; the idle frame counts from the same place and
// falls back to it when the counter is out of the row.
TEST_F(MonsterHerbTest, StandAndHitFramesByDirectionOrFlat) {
  struct Case {
    int race;
    bool flatStand, flatHit;
  };
  for (const Case& c : {Case{13, true, false}, Case{43, true, true}, Case{51, false, false}}) {
    const TRaceActionTable& t = *GetRaceActionTable(c.race, 0);
    const auto first = [&](int row, bool flat) { return flat ? t[row].Start : FirstFrame(t[row], 3); };
    for (const auto& [ident, row, flat] : {std::tuple{10, 0, c.flatStand}, std::tuple{14, 2, c.flatHit}}) {
      auto m = Make(c.race);
      Start(*m, ident, 3);
      EXPECT_EQ(m->StartFrame, first(row, flat)) << c.race << " " << ident;
    }
    auto m = Make(c.race);
    m->Dir = 3;
    for (const auto& [counter, offset] : {std::pair{1, 1}, std::pair{-1, 0}, std::pair{static_cast<int>(t[0].Frames), 0}}) {
      m->IdleCounter = counter;
      m->IdleFrames = 0;
      EXPECT_EQ(m->GetIdleFrame(false), first(0, c.flatStand) + offset) << c.race << " " << counter;
      EXPECT_EQ(m->IdleFrames, t[0].Frames);
    }
  }
}

TEST_F(MonsterHerbTest, CentipedeKingSpreadsItsLayerAfterTheFifthFrame) {
  auto m = Make(33);
  auto& c = dynamic_cast<TCentipedeKingMon&>(*m);
  Start(c, 14, 3);
  EXPECT_EQ(c.Dir, 0);
  EXPECT_TRUE(c.EffectPending);
  std::vector<int> shown;
  int startedAt = -1;
  for (int i = 0; i < 200 && (c.CurrentAction != 0 || c.UseEffect || c.EffectPending); ++i) {
    clock.Advance(63);
    c.Run();
    if (c.UseEffect && startedAt < 0) startedAt = c.CurrentFrame - c.StartFrame;
    if (c.UseEffect && (shown.empty() || shown.back() != c.EffectFrame)) shown.push_back(c.EffectFrame);
  }
  EXPECT_GT(startedAt, 4);
  ASSERT_EQ(shown.size(), 10u);
  EXPECT_EQ(shown.front(), 0);
  EXPECT_EQ(shown.back(), 9);
  c.UseEffect = true;
  c.EffectFrame = 9;
  c.LoadEffect();
  EXPECT_EQ(c.EffectTexture, Pic("Mon15", 109));
}

TEST_F(MonsterHerbTest, LooksByClass) {
  // The fire dragon's guard: one look for direction 1, another for the rest.
  for (int dir : {1, 4}) {
    auto g = Make(95);
    Start(*g, 10, dir);
    g->LoadSurface();
    EXPECT_EQ(g->Body, Pic("Dragon", g->BodyOffset + (dir == 1 ? 22 : 2))) << dir;
  }
  // The under image of the monster drawn over one.
  const struct {
    int appearance, distance;
  } under[] = {{363, 0}, {376, 560}, {364, 480}, {362, 400}};
  for (const auto& c : under) {
    auto m = Make(122, c.appearance);
    auto& p = dynamic_cast<TpjMon&>(*m);
    p.CurrentFrame = 3;
    p.BodyOffset = GetMonsterImageBase(c.appearance);
    p.LoadSurface();
    EXPECT_EQ(p.UnderTexture,
              c.distance ? AsDXTexture(GetLibImage(GetMonsterLibrary(c.appearance), p.BodyOffset + c.distance + 3))
                         : nullptr)
        << c.appearance;
  }
}

TEST_F(MonsterHerbTest, EffectsAskedWhenActionsStart) {
  // The boss asks for its spell as action 22 starts.
  auto boss = Make(215);
  boss->TargetId = 4;
  Start(*boss, 22, 0);
  EXPECT_EQ(monsters.magics, std::vector<int>{105});
  boss->CancelAction();
  Start(*boss, 20018, 0);
  EXPECT_EQ(monsters.magics, (std::vector<int>{105, 104}));
  // The killesert leaves map effects when it attacks and when it dies.
  auto k = Make(51);
  k->X = 5;
  k->Y = 6;
  Start(*k, 14, 2);
  Start(*k, 35, 2);  // queued until the attack ends
  RunOut(*k, 1000);
  k->ProcessMsgs();
  EXPECT_EQ(scene.effects, (std::vector<std::string>{"map 450 6 100 at 5,6", "map 530 10 100 at 5,6"}));
}

}  // namespace
