/*
 * Checks which effect class the factory makes for a magic type and number, and how it fills that
 * effect in. NewMagic and NewFlyObject put what they make into the scene's Effects and FlyObjects
 * lists, and the tests read the newest entry back from there. The `done` flag of NewMagic is a
 * separate answer that does not tell whether an effect was made. The player stands at (50, 50) and
 * the target, actor 2, at (54, 52).
 */
#include <gtest/gtest.h>

#include <memory>
#include <typeinfo>

#include "client/world/magic_eff.h"
#include "client/world/magic_eff_factory.h"
#include "tests/client/world/world_fixture.h"

namespace {

class MagicFactoryTest : public WorldTest {
 protected:
  void SetUp() override {
    WorldTest::SetUp();
    player = EnterPlayer(1, 50, 50);
    target = Spawn(2, 54, 52);
  }
  // Gives null both for an empty list and for a last entry that is not a TMagicEff, so callers
  // assert on it before use.
  TMagicEff* Last() { return scene().Effects.empty() ? nullptr : dynamic_cast<TMagicEff*>(scene().Effects.back().get()); }
  TMagicEffFactory factory;
  TActor* player = nullptr;
  TActor* target = nullptr;
};

TEST_F(MagicFactoryTest, ChoosesTheEffectForTypeAndNumber) {
  struct Case {
    int type, number;
    const std::type_info* cls;  // nullptr: nothing made
    bool done;
    int explosionBase, explosionFrames, frameTime;
    bool hasTarget;
  };
  // Note the rows where `done` and the class disagree: type 2 makes effects and leaves it false,
  // while type 8 with number 99 makes nothing and sets it.
  const Case cases[] = {
      {1, 39, &typeid(TMagicEff), true, 570, 10, 50, true},
      {1, 60, &typeid(TPHHitEffect), true, 170, 20, 80, false},
      {1, 102, &typeid(TFireDragonEffect), true, 200, 20, 120, true},
      {2, 18, &typeid(TMagicEff), false, 1570, 10, 80, true},
      {2, 19, nullptr, false, 0, 0, 0, false},
      {2, 21, &typeid(TMagicEff), false, 1660, 20, 80, false},
      {2, 97, &typeid(TMagicEff), false, 2287, 21, 100, false},
      {4, 35, &typeid(TMagicEff), false, 165, 10, 60, true},  // on its owner
      {4, 36, nullptr, false, 0, 0, 0, false},
      {5, 1, &typeid(TFireGunEffect), false, 1100, 0, 50, false},
      {6, 8, &typeid(TLightingThunder), false, 1140, 10, 50, true},
      {7, 62, &typeid(TMagicEff), false, 390, 25, 80, false},
      {7, 228, &typeid(TThuderEffect), false, 380, 6, 50, false},
      {8, 17, &typeid(TExploBujaukEffect), true, 1540, 10, 50, true},
      {8, 99, nullptr, true, 0, 0, 0, false},  // unlisted: nothing, yet done
      {9, 46, &typeid(TBujaukGroundEffect), true, 1330, 24, 50, false},
      {10, 1, nullptr, false, 0, 0, 0, false},
      {14, 101, &typeid(TThuderEffect), false, 270, 15, 50, false},
      {17, 1, &typeid(TRedThunderEffect), false, 400, 6, 50, false},
      {18, 94, &typeid(TLavaEffect), false, 6282, 10, 50, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.type << "/" << c.number);
    // Each case starts from an empty list, so the size check below counts its own effect alone.
    scene().Effects.clear();
    // Preset to the opposite of the expected answer, so a NewMagic that leaves the flag untouched
    // fails the check.
    bool done = !c.done;
    factory.NewMagic(player, 111, c.number, 50, 50, 54, 52, 2, static_cast<uint8_t>(c.type), false, 0, done);
    EXPECT_EQ(done, c.done);
    if (!c.cls) {
      EXPECT_TRUE(scene().Effects.empty());
      continue;
    }
    ASSERT_EQ(scene().Effects.size(), 1u);
    TMagicEff* e = Last();
    ASSERT_NE(e, nullptr);
    // typeid on the dereferenced pointer gives the object's real class, so a derived effect does
    // not pass for a plain TMagicEff.
    EXPECT_EQ(typeid(*e), *c.cls);
    EXPECT_EQ(e->ExplosionBase, c.explosionBase);
    EXPECT_EQ(e->ExplosionFrames, c.explosionFrames);
    EXPECT_EQ(e->FrameTime, static_cast<uint32_t>(c.frameTime));
    EXPECT_EQ(e->Target != nullptr, c.hasTarget);
    EXPECT_EQ(e->Owner, player);
    // With a target, the cell comes from that actor and not from the arguments. For type 4 with
    // number 35 the target is the owner, so 50 is expected although 54 was passed.
    EXPECT_EQ(e->TargetCellX, e->Target ? e->Target->X : 54);
  }
}

TEST_F(MagicFactoryTest, OneRunningEffectPerIdExceptRepeatable) {
  bool done = false;
  factory.NewMagic(player, 5, 39, 50, 50, 54, 52, 2, 1, false, 0, done);
  EXPECT_TRUE(done);
  // Id 5 is still running, so this call adds nothing and must turn `done` from true back to false.
  factory.NewMagic(player, 5, 39, 50, 50, 54, 52, 2, 1, false, 0, done);
  EXPECT_FALSE(done);
  EXPECT_EQ(scene().Effects.size(), 1u);
  factory.NewMagic(player, 111, 39, 50, 50, 54, 52, 2, 1, false, 0, done);
  factory.NewMagic(player, 111, 39, 50, 50, 54, 52, 2, 1, false, 0, done);
  // One effect of id 5 plus two of id 111, which may run more than once at a time.
  EXPECT_EQ(scene().Effects.size(), 3u);

  // Without an owner: base 0; a negative number with an owner: base -n.
  factory.NewMagic(nullptr, 111, 39, 50, 50, 54, 52, 0, 1, false, 0, done);
  ASSERT_EQ(scene().Effects.size(), 4u);
  ASSERT_NE(Last(), nullptr);
  EXPECT_EQ(Last()->EffectBase, 0);
  EXPECT_EQ(Last()->Target, nullptr);  // no such id: a straight bolt
  factory.NewMagic(player, 111, -40, 50, 50, 54, 52, 2, 1, false, 0, done);
  ASSERT_EQ(scene().Effects.size(), 5u);
  ASSERT_NE(Last(), nullptr);
  // The sign is dropped and the number used directly as the picture base, without the lookup by
  // magic number.
  EXPECT_EQ(Last()->EffectBase, 40);
}

TEST_F(MagicFactoryTest, MissilesAndAddedEffects) {
  struct Case {
    int flyType;
    const std::type_info* cls;
    int frames;
  };
  const Case cases[] = {{11, &typeid(TFlyingArrow), 1},
                        {12, &typeid(TFlyingFireBall), 6},
                        {15, &typeid(TFlyingBug), 6},
                        {3, &typeid(TFlyingAxe), 3},
                        {10, &typeid(TFlyingAxe), 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.flyType);
    TFlyingAxe* axe = factory.NewFlyObject(player, 50, 50, 54, 52, 2, static_cast<uint8_t>(c.flyType));
    ASSERT_FALSE(scene().FlyObjects.empty());
    // Taken from the scene and not from the return value, since for type 15 the returned pointer
    // is not the missile that was added. FlyObjects is not emptied between cases, hence back().
    TMagicEff* fly = dynamic_cast<TMagicEff*>(scene().FlyObjects.back().get());
    ASSERT_NE(fly, nullptr);
    EXPECT_EQ(typeid(*fly), *c.cls);
    EXPECT_EQ(axe == fly, c.flyType != 15);
    EXPECT_EQ(fly->FrameCount, c.frames);
    EXPECT_EQ(fly->Target, target);
  }
  // The factory has entered itself in this global; the test does not assign it.
  EXPECT_EQ(SceneEffectFactory, &factory);
  scene().Effects.clear();
  scene().AddCharEffect(10, 4, 60, target, nullptr);
  scene().AddMapEffect(20, 5, 40, 51, 51, nullptr);
  scene().AddScrollHideEffect(30, 6, 52, 52);
  // Missiles live in their own list, so the five made above do not count here. Effects keep the
  // order in which they were added, which the indexes below rely on.
  ASSERT_EQ(scene().Effects.size(), 3u);
  EXPECT_EQ(typeid(*scene().Effects[0]), typeid(TCharEffect));
  EXPECT_EQ(typeid(*scene().Effects[1]), typeid(TMapEffect));
  EXPECT_EQ(typeid(*scene().Effects[2]), typeid(TScrollHideEffect));
}

}  // namespace
