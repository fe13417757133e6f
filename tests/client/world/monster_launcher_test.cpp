/*
 * Drives monsters that cast at a target through whole actions and checks what they hand to the
 * recording scene, the monster services and the sound log. An action starts from a message, frames
 * advance as the clock is stepped, and the first frame at which a recorder is no longer empty is
 * taken as the launch frame. Later tests look at the picture layers that go with those actions and
 * at animations left on the map. The recorders and the quad list are shared within a test, so they
 * are emptied before the part being measured.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "client/world/monster_launcher.h"
#include "tests/client/world/monster_fixture.h"

namespace {

class MonsterLauncherTest : public MonsterTest {
 protected:
  void SetUp() override {
    MonsterTest::SetUp();
    // Has to hold the highest Mon31 picture looked up below; the layer search goes up to 2399.
    WriteLibrary("Mon31", 2400, 4, 4, 1, 2);
    WriteLibrary("Mon24", 2520, 4, 4, 1, 2);
    OpenLibraries();
  }
  SoundLog sounds;
};

TEST_F(MonsterLauncherTest, LaunchersCastAtTheirFrameWithTheirSoundAndSelfAnimation) {
  // Race, appearance and action together choose the launch: race 94 has three different rows. The
  // offset counts frames from StartFrame, so 1 means the second frame of the action.
  const struct {
    int race, appearance, action, offset, effect, type;
    const char* sound;   // nullptr: none
    const char* object;  // the animation attached at counter step 1, or nullptr
    const char* objectSound;
  } cases[] = {
      {94, 254, 23, 1, 39, 1, "s10391", "Magic2 400 10 60 blend", "s10390"},
      {94, 253, 23, 1, 34, 2, nullptr, "Magic2 130 10 60 blend", "s10450"},
      {94, 252, 20018, 1, 4, 2, "s10062", "Magic 600 10 60 blend", "s10060"},
      {92, 0, 20018, 1, 27, 2, "s10292", "Magic 1790 10 60 blend", "s10290"},
      {93, 0, 23, 1, 102, 2, nullptr, nullptr, nullptr},
      {38, 0, 22, 2, 51, 2, "s10332", nullptr, nullptr},
      {38, 0, 23, 1, 102, 2, nullptr, nullptr, nullptr},
      {39, 0, 23, 2, 21, 2, "s10332", nullptr, nullptr},
      {29, 0, 23, 2, 48, 2, "s10480", nullptr, nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.race) + "/" + std::to_string(c.appearance) + " action " +
                 std::to_string(c.action));
    // The recorders outlive each monster. Without clearing them, the previous row's launch would
    // count at once and the check for exactly one would fail.
    scene.magics.clear();
    monsters.objects.clear();
    auto m = Make(c.race, c.appearance);
    m->TargetX = 9;
    m->TargetY = 1;
    m->TargetId = 12;
    Start(*m, c.action, 3);
    ASSERT_NE(m->ActionTable, nullptr);
    EXPECT_TRUE(m->UseEffect);
    EXPECT_EQ(m->EffectStart, 0);
    m->Run();
    // Throws away sounds played up to the first frame, so that only those heard while stepping are
    // counted.
    sounds.Take();
    // Stays -1 when nothing is launched, which matches no row's offset.
    int launchedAt = -1;
    std::vector<std::string> heard;
    for (int i = 0; i < 40 && m->CurrentAction != 0; ++i) {
      Step(*m);
      if (launchedAt < 0 && !scene.magics.empty()) launchedAt = m->CurrentFrame - m->StartFrame;
      for (const std::string& s : sounds.Take()) heard.push_back(s);
    }
    EXPECT_EQ(launchedAt, c.offset);
    ASSERT_EQ(scene.magics.size(), 1u);
    const auto& g = scene.magics[0];
    EXPECT_EQ(g.MagicId, 111);
    EXPECT_EQ(g.EffectNumber, c.effect);
    EXPECT_EQ(g.EffectType, c.type);
    EXPECT_TRUE(g.Loop);
    EXPECT_EQ(std::make_tuple(g.X, g.Y, g.TargetX, g.TargetY, g.TargetId), std::make_tuple(5, 6, 9, 1, 12));
    // Exactly one: a sound repeated on a later frame fails just as a missing one does.
    auto heardOne = [&](const char* s) { return std::count(heard.begin(), heard.end(), s) == 1; };
    if (c.sound) {
      EXPECT_TRUE(heardOne(c.sound));
    }
    if (c.object) {
      EXPECT_EQ(monsters.objects, std::vector<std::string>{c.object});
      EXPECT_TRUE(heardOne(c.objectSound));
    } else {
      EXPECT_TRUE(monsters.objects.empty());
    }
  }
}

TEST_F(MonsterLauncherTest, QueuedLauncherHurriesButLaunchesAtTheSameFrame) {
  auto m = Make(38);
  Start(*m, 22, 0);
  m->QueueMsg(10, 5, 6, 0, 0, 0, "", 0, TFeature{});
  m->QueueMsg(10, 5, 6, 0, 0, 0, "", 0, TFeature{});
  m->Run();
  // Just over two thirds of a frame: a FrameTime of 100 gives 66 + 1 = 67 ms, too short for a full
  // frame but enough for one hurried by the queue.
  const uint32_t hurried = m->FrameTime * 2 / 3 + 1;
  int launchedAt = -1;
  // Stops when action 22 ends, since a queued action 10 may follow it directly and has frames of
  // its own.
  for (int i = 0; i < 40 && m->CurrentAction == 22; ++i) {
    clock.Advance(hurried);
    m->Run();
    if (launchedAt < 0 && !scene.magics.empty()) launchedAt = m->CurrentFrame - m->StartFrame;
  }
  EXPECT_EQ(launchedAt, 2);
}

TEST_F(MonsterLauncherTest, SnowBurstShowsItsRaceLayers) {
  auto m = Make(39);
  Start(*m, 23, 2);
  m->Run();
  auto& g = dynamic_cast<TGasKuDeGi&>(*m);
  std::vector<int> shown;
  for (int i = 0; i < 40 && m->CurrentAction != 0; ++i) {
    // Finds which picture the layer shows by comparing textures over the range 2290 to 2399. It
    // looks before each step, so the layer put up by the first Run is seen too.
    for (int k = 2290; k < 2400; ++k)
      if (g.UseEffect && g.EffectTexture == Pic("Mon31", k)) shown.push_back(k);
    Step(*m);
  }
  ASSERT_FALSE(shown.empty());
  EXPECT_EQ(shown.front(), 2310);
  Start(*m, 35, 2);
  Step(*m);
  EXPECT_TRUE(g.DieEffect);
  EXPECT_EQ(g.DieEffectTexture, Pic("Mon31", 2371));
}

TEST_F(MonsterLauncherTest, RedThunderStandsWithItsLayerUnlessStone) {
  auto m = Make(91);
  auto& g = dynamic_cast<TGasKuDeGi&>(*m);
  Start(*m, 10, 2);
  // Ten steps outlast action 10, so the checks below see the idle monster, which keeps its layer.
  for (int i = 0; i < 10; ++i) Step(*m);
  EXPECT_EQ(m->CurrentAction, 0);
  EXPECT_TRUE(g.UseEffect);
  EXPECT_EQ(g.EffectTexture, Pic("Mon24", 2290));
  // Reading the quads also empties the list, so the next read holds just what DrawEff adds.
  Quads();
  m->DrawEff(Screen(), 50, 50);
  EXPECT_EQ(Quads().size(), 1u);

  auto stone = Make(91);
  stone->Dir = 2;
  stone->QueueMsg(10, 5, 6, 2, 0, 1, "", 0, TFeature{});  // state bit 0: stone
  stone->ProcessMsgs();
  // Stone holds a single frame, so the range starts and ends on the same one.
  EXPECT_EQ(stone->StartFrame, stone->EndFrame);
  for (int i = 0; i < 10; ++i) Step(*stone);
  const int still = stone->CurrentFrame;
  Step(*stone);
  EXPECT_EQ(stone->CurrentFrame, still);
  EXPECT_FALSE(stone->UseEffect);
  stone->DrawEff(Screen(), 50, 50);
  EXPECT_TRUE(Quads().empty());
}

TEST_F(MonsterLauncherTest, DragonStateMonstersLeaveOneShotAnimations) {
  // Race 214's shift: the ground animation runs at the speed of the action
  // before it.
  auto m = Make(214);
  Start(*m, 10, 1);
  // Read before action 8 starts, because the expected animation carries this speed and the new
  // action may bring its own.
  const uint32_t before = m->FrameTime;
  for (int i = 0; i < 40 && m->CurrentAction != 0; ++i) Step(*m);
  Start(*m, 8, 1);
  ASSERT_FALSE(monsters.effects.empty());
  EXPECT_EQ(monsters.effects[0],
            "draw Mon36 " + std::to_string(10 + 5590) + " 9 " + std::to_string(before) + " blend at 5,6");

  // Race 213's action 24: one map animation one cell ahead, however often
  // the frame hook runs while frame offset 5 shows.
  auto d = Make(213);
  Start(*d, 24, 2);
  d->Run();
  scene.effects.clear();
  for (int i = 0; i < 40 && d->CurrentAction != 0; ++i) {
    // These runs come without a clock step in between, so the hook can meet the same frame offset
    // several times.
    for (int k = 0; k < 3; ++k) d->Run();
    Step(*d);
  }
  // Direction 2 raises x by one and leaves y alone: from 5,6 the cell ahead is 6,6.
  EXPECT_EQ(scene.effects, std::vector<std::string>{"map 4480 10 100 at 6,6"});
}

}  // namespace
