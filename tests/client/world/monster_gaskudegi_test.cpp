/*
 * Runs monsters of many races, TGasKuDeGi among their classes, through attacks, casts and deaths,
 * and checks the extra picture layer, spells, fireballs and sounds that go with them. Body and
 * layer step on separate counters, CurrentFrame and EffectFrame, each with its own frame time, so
 * one can outlast or trail the other. The tests move the clock by hand, call Run, and compare
 * textures with library pictures or read what the fake scene recorded.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "client/state/library_lookups.h"
#include "client/state/library_table.h"
#include "client/state/map_geometry.h"
#include "client/world/actor_factory.h"
#include "client/world/actor_host.h"
#include "client/world/monster_gaskudegi.h"
#include "platform/clock/clock.h"
#include "tests/client/state/library_canvas_fixture.h"
#include "tests/client/world/actor_fixture.h"
#include "tests/client/world/monster_fixture.h"

namespace {

class MonsterGasTest : public MonsterTest {
 protected:
  void SetUp() override {
    MonsterTest::SetUp();
    for (const char* name : {"Mon1", "Mon3", "Mon5", "Mon18", "Magic5", "Mon19"}) WriteLibrary(name, 1600, 4, 4, 1, 2);
    // Mon20 needs more pictures because race 63 shows image 3393. The fireball's first image,
    // 3573, lies beyond the end but is only compared as a number.
    WriteLibrary("Mon20", 3500, 4, 4, 3, 4);
    OpenLibraries();
  }
  static std::unique_ptr<TActor> Make(int Race) { return MonsterTest::Make(Race); }
  // The cast is to a reference, so a monster of another class throws and fails the test at once.
  static TGasKuDeGi& Gas(std::unique_ptr<TActor>& m) { return dynamic_cast<TGasKuDeGi&>(*m); }
};

TEST_F(MonsterGasTest, AttackAndDieLayersByRace) {
  // An image is the layer's base, a direction part for some races, and one step. Race 64 facing 5
  // gives 720 + 5 * 10 + 1 = 771, and race 24 facing 2 gives 760 + 2 * 8 + 1 = 777.
  const struct {
    int race, action, dir;
    const char* library;  // nullptr: no layer
    int image;            // with the counter at its second step
    bool die;
  } cases[] = {
      {16, 14, 3, "Mon3", 1474 + 1, false},
      {24, 14, 2, "Mon1", 760 + 16 + 1, false},
      {40, 14, 1, "Mon5", 350 + 2 * 10 + 1, false},  // no target: AttackDir x 2
      {100, 23, 4, "Magic5", 100 + 1, false},
      {100, 20018, 4, "Magic5", 280 + 1, false},
      {64, 14, 5, "Mon20", 720 + 50 + 1, false},
      {61, 23, 2, "Mon19", 860 + 20 + 1, false},
      {62, 23, 2, "Mon19", 1380 + 20 + 1, false},
      {60, 23, 2, "Mon19", 430 + 20 + 1, false},
      {60, 14, 2, nullptr, 0, false},
      {63, 32, 6, "Mon20", 3392 + 1, false},
      {63, 14, 1, "Mon20", 3150 + 1, false},
      {65, 35, 0, "Mon20", 350 + 1, true},
      {67, 35, 2, "Mon20", 1160 + 20 + 1, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.race) + " action " + std::to_string(c.action));
    auto m = Make(c.race);
    TGasKuDeGi& g = Gas(m);
    Start(g, c.action, c.dir);
    ASSERT_NE(g.ActionTable, nullptr);
    // The clock hasn't moved yet, so the step that is checked comes from the second Run.
    g.Run();
    clock.Advance(g.FrameTime + 1);
    g.Run();  // one body frame and one effect step on
    if (c.die) {
      EXPECT_TRUE(g.DieEffect);
      EXPECT_EQ(g.DieEffectTexture, Pic(c.library, c.image));
    } else if (c.library) {
      EXPECT_TRUE(g.UseEffect);
      EXPECT_EQ(g.EffectFrame - g.EffectStart, 1);
      EXPECT_EQ(g.EffectTexture, Pic(c.library, c.image));
    } else {
      EXPECT_FALSE(g.UseEffect);
    }
    // Layers draw in the effect pass, additively.
    Quads();
    // Reading Quads empties it, so after the call above the count covers the effect pass alone.
    g.DrawEff(Screen(), 100, 100);
    const auto quads = Quads();
    ASSERT_EQ(quads.size(), c.library ? 1u : 0u);
    if (c.library) {
      EXPECT_TRUE(quads[0].additive);
      EXPECT_EQ(quads[0].texture, Pic(c.library, c.image)->D3DTexture().get());
    }
    // The die layer ends with its action.
    for (int i = 0; i < 40 && g.CurrentAction != 0; ++i) {
      clock.Advance(1000);
      g.Run();
    }
    // Checked for each case, so it also shows that the races with an attack layer don't leave a
    // die layer behind.
    EXPECT_FALSE(g.DieEffect);
  }
}

TEST_F(MonsterGasTest, LayerCountersOutliveOrLagTheBody) {
  // Race 20's layer runs one image past its body; the layer keeps running
  // after the body's action ended.
  auto m = Make(20);
  TGasKuDeGi& g = Gas(m);
  Start(g, 14, 0);
  EXPECT_EQ(g.EffectEnd, g.EndFrame + 1);
  // Both times are set by hand so the body wins: at 101 ms a turn it steps each turn, while the
  // layer needs two turns to pass 150 ms.
  g.FrameTime = 100;
  g.EffectFrameTime = 150;
  for (int i = 0; i < 30 && g.CurrentAction != 0; ++i) {
    clock.Advance(101);
    g.Run();
  }
  EXPECT_EQ(g.CurrentAction, 0);
  EXPECT_TRUE(g.UseEffect);
  EXPECT_LT(g.EffectFrame, g.EffectEnd);

  // Race 96 shows no layer before its attack's third frame.
  auto late = Make(96);
  TGasKuDeGi& l = Gas(late);
  Start(l, 14, 0);
  EXPECT_FALSE(l.UseEffect);
  // Stays -1 if the layer doesn't show at all, which then fails the check below.
  int shownAt = -1;
  for (int i = 0; i < 30 && l.CurrentAction != 0 && shownAt < 0; ++i) {
    clock.Advance(l.FrameTime + 1);
    l.Run();
    if (l.UseEffect) shownAt = l.CurrentFrame - l.StartFrame;
  }
  EXPECT_EQ(shownAt, 3);  // set at offset 2, seen after that step's advance

  // Race 40 aims its layer at a target it can see.
  TActor target;
  target.X = 5;
  target.Y = 2;
  scene.actors[9] = &target;
  auto aim = Make(40);
  aim->TargetId = 9;
  Start(*aim, 14, 0);
  // The target is four cells straight above, so the aim runs from pixel (240, 192) to (240, 64).
  EXPECT_EQ(Gas(aim).AttackDir16, GetDirection16(5 * 48, 6 * 32, 5 * 48, 2 * 32));
  // The scene holds a bare pointer to the local target, so it is dropped before the target goes
  // out of scope.
  scene.actors.clear();
}

TEST_F(MonsterGasTest, SpellsAtTheLayerEndAreAskedUntilMade) {
  SoundLog sounds;
  // The spell sounds heard (the action's own frame sounds left out).
  auto spellSounds = [&] {
    std::vector<std::string> out;
    // Take empties the log, so a call returns only what was heard since the last one. A reverse
    // search from position 0 can match only at the start, which makes it a prefix test.
    for (const std::string& s : sounds.Take())
      if (s.rfind("s110", 0) == 0) out.push_back(s);
    return out;
  };
  const struct {
    int race, action, magic;
    const char* castSound;
    const char* hitSound;
  } cases[] = {{82, 23, 103, nullptr, nullptr}, {100, 23, 100, "s11000", "s11002"}, {100, 20018, 101, "s11010", "s11012"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.magic);
    auto m = Make(c.race);
    TGasKuDeGi& g = Gas(m);
    sounds.Take();
    monsters.magics.clear();
    // The fake makes one spell and refuses later ones, so a hit sound tied to the request and not
    // to the made spell could be heard twice.
    monsters.magicsRunning = 1;
    Start(g, c.action, 0);
    std::vector<std::string> heard = spellSounds();
    if (c.castSound) {
      // Read before the first Run, so the cast sound must come with the start of the action.
      EXPECT_EQ(heard, std::vector<std::string>{c.castSound});
    }
    for (int i = 0; i < 40 && g.UseEffect; ++i) {
      clock.Advance(1000);
      g.Run();
      if (monsters.magics.size() == 1 && c.race == 82) {
        // Race 82 stops showing its layer picture once the spell has been made, though UseEffect
        // may still be set.
        EXPECT_EQ(g.EffectTexture, nullptr);
      }
    }
    ASSERT_GE(monsters.magics.size(), 1u);
    for (int id : monsters.magics) EXPECT_EQ(id, c.magic);
    heard = spellSounds();
    if (c.hitSound) {
      EXPECT_EQ(heard, std::vector<std::string>{c.hitSound});  // once: only the made spell
    }
  }
}

TEST_F(MonsterGasTest, SkeletonKingThrowsAFireballAndRace100DrawsUnderItsBody) {
  auto m = Make(63);
  m->TargetX = 8;
  m->TargetY = 9;
  Start(*m, 22, 1);
  for (int i = 0; i < 40 && m->CurrentAction != 0; ++i) {
    clock.Advance(1000);
    m->Run();
  }
  // The whole action has run by now, so this also shows that the fireball is thrown only once.
  ASSERT_EQ(monsters.flies.size(), 1u);
  EXPECT_EQ(monsters.flies[0].Kind, 12);
  EXPECT_EQ(monsters.flies[0].Look.Library, "Mon20");
  EXPECT_EQ(monsters.flies[0].Look.FirstImage, 3573);
  EXPECT_EQ(monsters.flies[0].Look.FrameTime, 40);
  EXPECT_FALSE(Gas(m).UseEffect);  // its action's end ends its layer

  auto big = Make(100);
  big->Appearance = 0;
  Start(*big, 10, 0);
  big->Run();
  Quads();
  big->DrawChr(Screen(), 100, 100, false, true);
  const auto quads = Quads();
  ASSERT_EQ(quads.size(), 2u);
  EXPECT_TRUE(quads[0].additive);
  // Quads are kept in drawing order: the glow, 560 images past the body's frame, comes first and
  // the body covers it.
  EXPECT_EQ(quads[0].texture, Pic("Mon18", big->CurrentFrame + 560)->D3DTexture().get());
  EXPECT_FALSE(quads[1].additive);
}

TEST_F(MonsterGasTest, CowFacesBrightenWhileTheirLayerRuns) {
  for (int race : {20, 21}) {
    auto m = Make(race);
    m->Light = 1;
    EXPECT_EQ(m->GetLightLevel(), 1);
    m->UseEffect = true;
    // The running layer lifts the light to at least 2: a light of 1 becomes 2, and one of 4 stays.
    EXPECT_EQ(m->GetLightLevel(), 2);
    m->Light = 4;
    EXPECT_EQ(m->GetLightLevel(), 4);
  }
}

TEST_F(MonsterGasTest, BeastCastHoldsForTheLaunchButNotForEver) {
  auto m = Make(219);
  auto spell = std::make_unique<TSpellRecord>();
  spell->LaunchState = -1;
  spell->EffectNumber = 5;
  // The message takes ownership of the spell record, so the state is read from the monster's own
  // Spell afterwards.
  m->QueueMsg(17, 5, 6, 0, 0, 0, "", 0, TFeature{}, std::move(spell));
  m->ProcessMsgs();
  ASSERT_TRUE(m->Casting);
  ASSERT_EQ(m->Spell.LaunchState, -1);
  const uint32_t step = m->FrameTime;  // more than the cast's shortened time
  for (int i = 0; i < 20; ++i) {
    clock.Advance(step);
    m->Run();
  }
  EXPECT_EQ(m->CurrentAction, 17);  // held, waiting for the launch
  // The body waits one frame short of its end, because reaching the last frame would let the
  // action finish.
  EXPECT_EQ(m->CurrentFrame, m->EndFrame - 1);
  EXPECT_EQ(m->CastFrame, m->CastFrames - 2);
  clock.Advance(2001);  // the launch never came
  m->Run();
  // Giving up the wait only lets the last frame show; ending the action takes one more step.
  EXPECT_EQ(m->CurrentFrame, m->EndFrame);
  clock.Advance(step);
  m->Run();
  EXPECT_EQ(m->CurrentAction, 0);
  EXPECT_FALSE(m->Casting);

  // Its plain attack leaves a ground animation facing its direction.
  Start(*m, 14, 4);
  ASSERT_EQ(monsters.effects.size(), 1u);
  // The ground animation has 16 images a direction, so facing 4 starts at 4 * 16 + 2220 = 2284.
  EXPECT_EQ(monsters.effects[0], "draw Mon34 " + std::to_string(4 * 16 + 2220) + " 9 " + std::to_string(m->FrameTime) +
                                     " blend at 5,6");
}

}  // namespace
