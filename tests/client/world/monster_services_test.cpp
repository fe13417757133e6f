/*
 * Runs the real effect services against a play scene, where other monster tests use recorders.
 * Each call should add one object of the right class to the scene's effects, its flying objects or
 * the event manager. New objects go to the end of their list, so the test looks at the last entry
 * after each call.
 */
#include <gtest/gtest.h>

#include <memory>

#include "client/state/library_lookups.h"
#include "client/world/ground_events.h"
#include "client/world/magic_eff.h"
#include "client/world/magic_eff_factory.h"
#include "client/world/monster_host.h"
#include "tests/client/world/world_fixture.h"

namespace {

// The monsters' effect services put what the monsters ask for into the
// play scene's lists and the event manager.
class MonsterServicesTest : public WorldTest {
 protected:
  void SetUp() override {
    WorldTest::SetUp();
    MagicEffFactory = std::make_unique<TMagicEffFactory>();
    EventManager = std::make_unique<TClEventManager>();
    player = EnterPlayer(1, 50, 50);
    monster = Spawn(2, 54, 52);
  }
  // Undoes SetUp backwards: the manager and the factory go before the world beneath them is taken
  // down.
  void TearDown() override {
    EventManager.reset();
    MagicEffFactory.reset();
    WorldTest::TearDown();
  }
  // Bound while the fixture is constructed, before SetUp runs, so the services have to exist
  // without a play scene being set up first.
  IMonsterScene& services = *PlaySceneMonsterServices();
  // Plain pointers to actors made by the world fixture; nothing here deletes them.
  TActor* player = nullptr;
  TActor* monster = nullptr;
};

TEST_F(MonsterServicesTest, EffectsEventsAndMissilesLandInTheScene) {
  EXPECT_EQ(MonsterScene, &services);  // installed from the start

  EXPECT_TRUE(services.NewMonsterMagic(monster, 5, 39, 54, 52, 50, 50, 1, 1, false, 0));
  // The same id is refused while its first effect is still running, and the caller learns of it
  // from the false result.
  EXPECT_FALSE(services.NewMonsterMagic(monster, 5, 39, 54, 52, 50, 50, 1, 1, false, 0));  // id 5 still runs
  services.AddNormalDrawEffect(3, 4, "Mon34", 2220, 9, 80, true);
  ASSERT_FALSE(scene().Effects.empty());
  auto* drawn = dynamic_cast<TNormalDrawEffect*>(scene().Effects.back().get());
  // The cast gives null for an entry of another class, so this checks the class before its fields
  // are read.
  ASSERT_NE(drawn, nullptr);
  EXPECT_EQ(drawn->EffectBase, 2220);
  services.AddObjectEffect(monster, "Magic", 600, 10, 60, true);
  ASSERT_FALSE(scene().Effects.empty());
  auto* attached = dynamic_cast<TObjectEffects*>(scene().Effects.back().get());
  ASSERT_NE(attached, nullptr);
  EXPECT_EQ(attached->Actor, monster);

  TFlyLook look;
  look.Library = "Mon22";
  look.FirstImage = 350;
  look.FrameTime = 50;
  look.ExplosionImage = 430;
  ASSERT_TRUE(services.NewFlyObject(monster, 54, 52, 50, 50, 1, 15, look));
  ASSERT_FALSE(scene().FlyObjects.empty());
  auto* fly = dynamic_cast<TFlyingBug*>(scene().FlyObjects.back().get());
  ASSERT_NE(fly, nullptr);
  EXPECT_EQ(fly->FlyImageBase, 350);
  EXPECT_EQ(fly->FrameTime, 50u);
  EXPECT_EQ(fly->ExplosionBase, 430);
  EXPECT_EQ(fly->Images, LibraryByName("Mon22"));

  services.AddGroundEvent(77, 54, 52, 1, 6);
  // Looked up by the cell and the kind, not by the id 77 it was added with.
  TClEvent* event = EventManager->GetEvent(54, 52, 1);
  ASSERT_NE(event, nullptr);
  EXPECT_EQ(event->Param, 6);  // the digging monster's direction picks the picture
}

}  // namespace
