/*
 * Steps guards, an angel, stone monsters, a dragon and its statue through their actions, checking
 * at which frame a spell is asked for and which layers are drawn in which pass. Spells collect in
 * scene.magics, while layers are found by comparing drawn quads or textures with library pictures.
 * Heard and Quads empty what they return, so tests call them once beforehand to drop older
 * entries. Step moves the clock just past the current frame time, which makes a number of steps
 * equal a frame offset.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "client/world/monster_guard.h"
#include "shared/delphi/random.h"
#include "tests/client/world/monster_fixture.h"

namespace {

class MonsterGuardTest : public MonsterTest {
 protected:
  void SetUp() override {
    MonsterTest::SetUp();
    WriteLibrary("Mon20", 1700, 4, 4, 1, 2);
    // Long enough for the highest image used, 3490 + 10 + 1 = 3501 for race 72.
    WriteLibrary("Mon21", 3510, 4, 4, 1, 2);
    WriteLibrary("Mon22", 3450, 4, 4, 1, 2);
    WriteLibrary("Mon1", 1400, 4, 4, 1, 2);
    WriteLibrary("Dragon", 330, 4, 4, 1, 2);
    OpenLibraries();
  }
  void RunOut(TActor& a) {
    // The limit of 100 steps keeps an action that doesn't end from hanging the test.
    for (int i = 0; i < 100 && a.CurrentAction != 0; ++i) Step(a);
  }
  // The sound list entries heard since the last call.
  std::vector<std::string> Heard() { return sounds.Take(); }

  SoundLog sounds;
};

TEST_F(MonsterGuardTest, GuardsCastAtTheFifthFrameOfTheirSecondAttack) {
  // Races 70 and 81 pass on the monster's effect number, 44, as the magic id, while the others use
  // fixed ids. Race 78 casts on itself, so it expects its own id, 3, and its own cell, (5, 6).
  const struct {
    int race, magic, effect, targetId, type;
    bool loop, onSelf;
    const char* sound;
  } cases[] = {
      {70, 44, 8, 7, 7, false, false, "s10112"},  // magic id: the message's effect number
      {81, 44, 8, 7, 7, false, false, "s10112"},
      {71, 1, 1, 7, 1, true, false, "s10012"},
      {72, 11, 32, 7, 13, false, false, "s2276"},
      {78, 11, 37, 3, 13, false, true, "s2396"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.race);
    scene.magics.clear();
    auto m = Make(c.race);
    m->RecogId = 3;
    // The start message carries no target or effect number, so these fields are filled in by hand
    // before Start.
    m->EffectNumber = 44;
    m->TargetX = 9;
    m->TargetY = 2;
    m->TargetId = 7;
    Start(*m, 23, 2);
    ASSERT_NE(m->ActionTable, nullptr);
    Heard();
    // Three steps reach offset 3, one short of the casting frame.
    for (int i = 0; i < 3; ++i) Step(*m);
    EXPECT_TRUE(scene.magics.empty());
    Step(*m);  // offset 4
    ASSERT_EQ(scene.magics.size(), 1u);
    const auto& g = scene.magics[0];
    EXPECT_EQ(g.MagicId, c.magic);
    EXPECT_EQ(g.EffectNumber, c.effect);
    EXPECT_EQ(std::make_pair(g.X, g.Y), std::make_pair(5, 6));
    EXPECT_EQ(std::make_pair(g.TargetX, g.TargetY), c.onSelf ? std::make_pair(5, 6) : std::make_pair(9, 2));
    EXPECT_EQ(g.TargetId, c.targetId);
    EXPECT_EQ(g.EffectType, c.type);
    EXPECT_EQ(g.Loop, c.loop);
    const auto heard = Heard();
    // Searched for, not compared whole, because the action's other sounds may be in the same list.
    EXPECT_NE(std::find(heard.begin(), heard.end(), c.sound), heard.end());
    RunOut(*m);
    // Running to the end adds no second spell, so the cast happens once per action.
    EXPECT_EQ(scene.magics.size(), 1u);
  }
}

TEST_F(MonsterGuardTest, AttackAndDieLayersDrawAdditivelyInTheEffectPass) {
  // Race 70 attacking at 3 shows 2230 + 3 * 10 + 1 = 2261. Its die layer ignores the direction and
  // shows 2321 at 4, while race 71 dying at 3 shows 2870 + 3 * 10 + 1 = 2901.
  const struct {
    int race, action, dir;
    const char* library;
    int image;  // after one frame step
    bool die;
  } cases[] = {
      {70, 14, 3, "Mon21", 2230 + 30 + 1, false},
      {71, 23, 2, "Mon21", 2960 + 20 + 1, false},
      {72, 14, 1, "Mon21", 3490 + 10 + 1, false},
      {78, 14, 0, "Mon22", 3440 + 1, false},
      {69, 35, 4, "Mon20", 1600 + 1, true},
      {70, 35, 4, "Mon21", 2320 + 1, true},
      {71, 35, 3, "Mon21", 2870 + 30 + 1, true},
      {78, 35, 2, "Mon22", 3120 + 40 + 1, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.race) + " action " + std::to_string(c.action));
    auto m = Make(c.race);
    Start(*m, c.action, c.dir);
    Step(*m);
    Quads();
    m->DrawChr(Screen(), 100, 100, false, true);
    for (const DrawnQuad& q : Quads()) EXPECT_FALSE(q.additive);  // no layer with the body
    m->DrawEff(Screen(), 100, 100);
    const auto quads = Quads();
    ASSERT_EQ(quads.size(), 1u);
    EXPECT_TRUE(quads[0].additive);
    EXPECT_EQ(quads[0].texture, Pic(c.library, c.image)->D3DTexture().get());
    RunOut(*m);
    m->DrawEff(Screen(), 100, 100);
    EXPECT_TRUE(Quads().empty());  // the layers end with the action
  }
  // Race 72 never shows a die layer.
  auto m = Make(72);
  Start(*m, 35, 0);
  Step(*m);
  m->DrawEff(Screen(), 100, 100);
  EXPECT_TRUE(Quads().empty());
}

TEST_F(MonsterGuardTest, AngelDrawsItsGlowBehindItsBody) {
  auto m = Make(81);
  Start(*m, 10, 2);
  Step(*m);
  Quads();
  m->DrawChr(Screen(), 100, 100, false, true);
  const auto quads = Quads();
  ASSERT_GE(quads.size(), 2u);
  // The first quad lies at the back. Glow and body use the same frame number, 360 images apart in
  // one library.
  EXPECT_TRUE(quads[0].additive);
  EXPECT_EQ(quads[0].texture, Pic("Mon1", 920 + m->CurrentFrame)->D3DTexture().get());
  EXPECT_FALSE(quads[1].additive);
  EXPECT_EQ(quads[1].texture, Pic("Mon1", 1280 + m->CurrentFrame)->D3DTexture().get());
}

TEST_F(MonsterGuardTest, StoneMonsterFacesOneWayWithAStandLayerThatAnAttackDoesNotRestart) {
  auto m = Make(75);
  Start(*m, 10, 5);
  // The direction asked for was 5, but the monster turns it to 0.
  EXPECT_EQ(m->Dir, 0);
  EXPECT_TRUE(m->UseEffect);
  EXPECT_EQ(m->EffectFrameTime, 300u);
  clock.Advance(301);
  m->Run();
  auto& s = dynamic_cast<TStoneMonster&>(*m);
  EXPECT_EQ(s.AttackEffectTexture, Pic("Mon22", 2490 + 1));
  Start(*m, 14, 3);
  EXPECT_EQ(m->EffectFrameTime, 300u);  // the stand layer runs on
  // Dying: the die layer on an 80 ms counter of 20 steps.
  auto d = Make(77);
  Start(*d, 35, 6);
  EXPECT_EQ(d->Dir, 0);
  auto& ds = dynamic_cast<TStoneMonster&>(*d);
  EXPECT_TRUE(ds.DieEffect);
  // Both ends count, so a difference of 19 makes 20 steps.
  EXPECT_EQ(d->EffectEnd - d->EffectStart, 19);
  clock.Advance(81);
  d->Run();
  EXPECT_EQ(ds.DieEffectTexture, Pic("Mon22", 2660 + 1));
  // Thirty turns of 81 ms are more than the 20 steps need, so the layer has ended by then.
  for (int i = 0; i < 30; ++i) {
    clock.Advance(81);
    d->Run();
  }
  EXPECT_FALSE(ds.DieEffect);
}

TEST_F(MonsterGuardTest, FireDragonBreathesToItsSideAndThrowsRandomFireballs) {
  auto m = Make(83);
  m->TargetX = 1;
  m->TargetY = 1;
  m->TargetId = 4;
  Start(*m, 23, 5);
  m->Run();  // shows the first frame
  auto& f = dynamic_cast<TFireDragon&>(*m);
  EXPECT_EQ(f.Side, 1);
  EXPECT_EQ(m->Dir, 0);
  std::vector<int> body, layer;
  for (int i = 0; i < 6; ++i) {
    // A texture doesn't tell its image number, so each picture of the library is compared by
    // pointer to find it.
    for (int k = 0; k < 330; ++k) {
      if (m->Body == Pic("Dragon", k)) body.push_back(k);
      if (f.UseEffect && f.AttackEffectTexture == Pic("Dragon", k)) layer.push_back(k);
    }
    // The step comes after the pictures are noted, so the first entry is the frame shown by the
    // Run above.
    Step(*m);
  }
  EXPECT_EQ(body, (std::vector<int>{20, 21, 22, 23, 24, 25}));
  EXPECT_EQ(layer, (std::vector<int>{100, 101, 102, 103, 104}));  // the counter ends one step before the body
  ASSERT_EQ(scene.magics.size(), 1u);  // at frame offset 1
  EXPECT_EQ(scene.magics[0].MagicId, 102);
  EXPECT_EQ(scene.magics[0].EffectType, 1);

  // The breath: one fireball asked for at each of the 19 body steps.
  scene.magics.clear();
  Heard();
  Start(*m, 14, 0);
  int thrown = 0;  // fireball sounds, one per body step
  for (int i = 0; i < 100 && m->CurrentAction != 0; ++i) {
    Step(*m);
    const auto heard = Heard();
    thrown += static_cast<int>(std::count(heard.begin(), heard.end(), "s8206"));
  }
  EXPECT_EQ(thrown, 19);
  ASSERT_EQ(scene.magics.size(), 19u);
  for (const auto& g : scene.magics) {
    EXPECT_EQ(g.MagicId, 80);
    EXPECT_EQ(g.EffectType, 17);
    // The dragon stands at (5, 6), so fireballs land 0 to 9 cells to the left and 0 to 8 cells
    // down.
    EXPECT_GE(5 - g.TargetX, 0);
    EXPECT_LE(5 - g.TargetX, 9);
    EXPECT_GE(g.TargetY - 6, 0);
    EXPECT_LE(g.TargetY - 6, 8);
  }
  // The corners of the four patterns.
  int draws[3] = {0, 7, 7};
  int n = 0;
  for (int a = 0; a < 4; ++a) {
    draws[0] = a;
    n = 0;
    // Draws are handed out in turn whatever range is asked for: first the pattern, then 7 twice.
    // The counter goes back to 0 for each pattern so that the first draw is the pattern again.
    ScopedRandomSource r([&](int32_t) { return draws[n++ % 3]; });
    scene.magics.clear();
    f.AttackEff();
    ASSERT_EQ(scene.magics.size(), 1u);
    const int dx[4] = {-9, -7, -7, -9}, dy[4] = {8, 7, 8, 7};
    // Pattern 0 gives (5 - 9, 6 + 8) = (-4, 14), so a target cell may lie outside the map.
    EXPECT_EQ(scene.magics[0].TargetX, 5 + dx[a]);
    EXPECT_EQ(scene.magics[0].TargetY, 6 + dy[a]);
  }
  m->Dead = true;
  scene.magics.clear();
  // Called directly, since a dead dragon must throw nothing even when asked to.
  f.AttackEff();
  EXPECT_TRUE(scene.magics.empty());
}

TEST_F(MonsterGuardTest, DragonStatueCastsAtItsFifthFrame) {
  auto m = Make(84);
  m->TargetX = 8;
  m->TargetY = 3;
  Start(*m, 23, 4);
  EXPECT_EQ(m->Dir, 0);
  for (int i = 0; i < 3; ++i) Step(*m);
  EXPECT_TRUE(scene.magics.empty());
  Heard();
  Step(*m);
  ASSERT_EQ(scene.magics.size(), 1u);
  EXPECT_EQ(scene.magics[0].MagicId, 74);
  EXPECT_EQ(scene.magics[0].EffectType, 7);
  // No target id was set, so the spell goes to the cell (8, 3) with id 0.
  EXPECT_EQ(scene.magics[0].TargetId, 0);
  EXPECT_EQ(Heard(), std::vector<std::string>{"s8222"});
  m->DrawEff(Screen(), 100, 100);
  const auto quads = Quads();
  ASSERT_EQ(quads.size(), 1u);
  // The 4 is the frame offset after four steps, not the direction given to Start, which became 0.
  EXPECT_EQ(quads[0].texture, Pic("Dragon", 310 + 4)->D3DTexture().get());
}

}  // namespace
