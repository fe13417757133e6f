// The real main window on the demo map: the demo server's answer to the pet
// button (its first press) puts the pet near the player as his servant.

#include <algorithm>

#include "client/world/actor.h"
#include "client/world/hum_actor.h"
#include "client/world/play_scene.h"
#include "tests/client/main/demo_gate_fixture.h"
#include "tests/support/gate_script.h"

using namespace main_test;
namespace demo = test_support::demo;

namespace {

using PetGateTest = DemoGateWindowTest;

TEST_F(PetGateTest, TheAnswerToThePetButtonPutsThePetNearThePlayerAsHisServant) {
  InGameAt(demo::kStartX, demo::kStartY, demo::kCharacterName);
  ASSERT_TRUE(Pump([] { return PlayerActor != nullptr; }));
  PlayerActor->Name = demo::kCharacterName;
  const test_support::GateScript script = test_support::DefaultGateScript();
  const auto rule = std::find_if(script.rules.begin(), script.rules.end(), [](const test_support::GateRule& r) {
    return r.gate == test_support::Gate::Game && r.ident == 20628;
  });
  ASSERT_NE(rule, script.rules.end());
  ASSERT_TRUE(gate.Push(test_support::Gate::Login, rule->answers));
  ASSERT_TRUE(Pump([] { return PlayScene->FindActor(demo::kPetId) != nullptr; })) << "the pet is on the map";
  const TActor& pet = *PlayScene->FindActor(demo::kPetId);
  EXPECT_EQ(pet.X, demo::kStartX + 2);
  EXPECT_EQ(pet.Y, demo::kStartY - 2);
  EXPECT_EQ(pet.Name, std::string("醉拳熊猫(") + demo::kCharacterName + ")");
  const auto& servants = dynamic_cast<const THumActor&>(*PlayerActor).Servants;
  EXPECT_NE(std::find(servants.begin(), servants.end(), demo::kPetId), servants.end()) << "the player's servant";
}

}  // namespace
