/*
 * Records what monsters ask of the effect scene and gives their tests a common fixture with a
 * manual clock. SetUp points the global scene pointers at the fakes; a test then creates a monster
 * with Make, starts an action with Start, moves it on with Step and reads the recorded lists.
 * TearDown resets those pointers before the fakes are destroyed. The fixture writes no libraries,
 * so a test that needs pictures must write and open them first.
 */
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "client/state/library_lookups.h"
#include "client/state/library_table.h"
#include "client/world/actor_factory.h"
#include "client/world/actor_host.h"
#include "client/world/monster_host.h"
#include "platform/clock/clock.h"
#include "tests/client/state/library_canvas_fixture.h"
#include "tests/client/world/actor_fixture.h"

// The effect subsystem as the monsters see it.
class FakeMonsterScene : public IMonsterScene {
 public:
  struct Fly {
    int X, Y, TargetX, TargetY, TargetId, Kind;
    TFlyLook Look;
  };
  std::vector<Fly> flies;
  std::vector<std::string> effects;
  std::vector<TDirBolt> bolts;
  std::vector<int> magics;     // MagicId of each spell asked for
  int magicsRunning = 0;       // spells answered "made" before refusing
  std::vector<std::string> objects;  // effects that follow their owner
  bool NewFlyObject(TActor*, int X, int Y, int TX, int TY, int32_t Id, int Kind, const TFlyLook& Look) override {
    flies.push_back({X, Y, TX, TY, Id, Kind, Look});
    return true;
  }
  bool NewMonsterMagic(TActor*, int MagicId, int EffectNumber, int, int, int, int, int32_t, uint8_t EffectType,
                       bool Loop, int) override {
    // The id is recorded before the answer is known, so refused requests count too. The
    // expectations below apply to each monster that asks through this fake.
    magics.push_back(MagicId);
    EXPECT_EQ(EffectNumber, MagicId);
    EXPECT_EQ(EffectType, 1);
    EXPECT_TRUE(Loop);
    // Counts down after the test: with 1, the first request is made and later ones are refused.
    // The default of 0 refuses from the start.
    return magicsRunning-- > 0;
  }
  void AddDirBolt(TActor*, const TDirBolt& Bolt) override { bolts.push_back(Bolt); }
  void AddNormalDrawEffect(int X, int Y, const std::string& Lib, int First, int Frames, int FrameTime,
                           bool Blend) override {
    // Effects become text so that a test can compare one string, such as "draw Mon34 2284 9 100
    // blend at 5,6".
    effects.push_back("draw " + Lib + " " + std::to_string(First) + " " + std::to_string(Frames) + " " +
                      std::to_string(FrameTime) + (Blend ? " blend" : "") + " at " + std::to_string(X) + "," +
                      std::to_string(Y));
  }
  void AddObjectEffect(TActor*, const std::string& Lib, int First, int Frames, int FrameTime, bool Blend) override {
    objects.push_back(Lib + " " + std::to_string(First) + " " + std::to_string(Frames) + " " +
                      std::to_string(FrameTime) + (Blend ? " blend" : ""));
  }
  void AddGroundEvent(int32_t Id, int X, int Y, int Kind, int Dir) override {
    // Ground events share the list with drawn effects, which keeps the order between the two
    // kinds.
    effects.push_back("event " + std::to_string(Id) + " kind " + std::to_string(Kind) + " dir " +
                      std::to_string(Dir) + " at " + std::to_string(X) + "," + std::to_string(Y));
  }
};


// Image libraries on a recording canvas, the fake scenes installed and a
// manual clock; monsters made by race through the factory.
class MonsterTest : public LibraryCanvasTest {
 protected:
  void SetUp() override {
    LibraryCanvasTest::SetUp();
    ActorScene = &scene;
    MonsterScene = &monsters;
  }
  void TearDown() override {
    ActorScene = nullptr;
    // Goes back to the play scene's own services, not to null as ActorScene does.
    MonsterScene = PlaySceneMonsterServices();
    LibraryCanvasTest::TearDown();
  }
  static std::unique_ptr<TActor> Make(int Race, int Appearance = 0) {
    // The factory takes the race as 16 bits but the actor's field holds 8, so a race above 255
    // would be cut off in the field.
    std::unique_ptr<TActor> m = CreateActorOfRace(static_cast<uint16_t>(Race), static_cast<uint16_t>(Appearance));
    m->Race = static_cast<uint8_t>(Race);
    m->Appearance = static_cast<uint16_t>(Appearance);
    return m;
  }
  // Starts action Ident facing Dir at cell (5, 6).
  static void Start(TActor& a, int Ident, int Dir) {
    a.Dir = static_cast<uint8_t>(Dir);
    a.QueueMsg(Ident, 5, 6, Dir, 0, 0, "", 0, TFeature{});
    a.ProcessMsgs();
  }
  // One frame step after the frame time has passed.
  void Step(TActor& a) {
    // One millisecond more than the frame time gets past it whether the actor tests for "reached"
    // or for "exceeded".
    clock.Advance(a.FrameTime + 1);
    a.Run();
  }
  TDXTexture* Pic(const char* lib, int index) { return AsDXTexture(GetLibImage(LibraryByName(lib), index)); }

  plat::clock::ManualClock clock{100000};
  FakeActorScene scene;
  FakeMonsterScene monsters;
};
