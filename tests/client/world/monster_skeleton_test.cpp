/*
 * Covers the skeleton family and its relatives: thrown objects, death and rising layers, one-time
 * frame effects and stone poses. Most tests queue a message, let the actor take it up, then
 * advance the clock and call Run until a certain frame or the action's end. Results are read from
 * the recorded flies and effects, and from the quads, which are compared by device texture. The
 * last two tests walk the whole race table to see that its races can be built, run and drawn.
 * Actors built directly get their Race by hand before the action starts, because pictures and
 * effects depend on it.
 */
#include <gtest/gtest.h>

#include <memory>
#include <typeinfo>
#include <string>
#include <vector>

#include "client/state/library_lookups.h"
#include "client/state/library_table.h"
#include "client/world/actor_factory.h"
#include "client/world/actor_host.h"
#include "client/world/monster_host.h"
#include "client/world/monster_skeleton.h"
#include "platform/clock/clock.h"
#include "tests/client/state/library_canvas_fixture.h"
#include "tests/client/world/actor_fixture.h"
#include "tests/client/world/monster_fixture.h"

namespace {

class MonsterSkeletonTest : public MonsterTest {
 protected:
  void SetUp() override {
    MonsterTest::SetUp();
    // Written before OpenLibraries, which is what makes them available; a library added later
    // needs the set to be reopened.
    for (const char* name : {"Mon1", "Mon3", "Mon4"}) WriteLibrary(name, 1000, 4, 4, 1, 2);
    WriteLibrary("Magic7-16", 2000, 4, 4, 1, 2);
    OpenLibraries();
  }

  // Hides the Start that other monster tests use, adding a cell and a state. Here the direction
  // comes before the cell, while QueueMsg wants the cell first. An idle actor takes the message up
  // at once; a busy one leaves it queued.
  static void Start(TActor& a, int Ident, int Dir, int X = 0, int Y = 0, int State = 0) {
    a.QueueMsg(Ident, X, Y, Dir, 0, State, "", 0, TFeature{});
    a.ProcessMsgs();
  }
  // Steps the actor until its action ends (at most Limit ticks of Ms).
  void RunAction(TActor& a, int Ms = 1000, int Limit = 60) {
    // The limit keeps a stuck action from hanging the test. Reaching it is not reported, so a
    // caller that needs the action finished must give enough ticks.
    for (int i = 0; i < Limit && a.CurrentAction != 0; ++i) {
      clock.Advance(static_cast<uint32_t>(Ms));
      a.Run();
    }
  }
  // Quads record device textures, so the library picture is resolved to that level before
  // comparing. Gives null when the picture cannot be had.
  const plat::gfx::Texture* Named(const char* lib, int index) {
    TDXTexture* t = AsDXTexture(GetLibImage(LibraryByName(lib), index));
    return t ? t->D3DTexture().get() : nullptr;
  }
};

TEST_F(MonsterSkeletonTest, RangedAttackersLaunchOneObjectAtTheirFrame) {
  // Rows of one class still differ by race: 15 and 22 are both TDualAxeOma but throw pictures 447
  // and 2967. An explosion of -1 is compared as it stands, as the value expected in the look.
  const struct {
    TActorClass cls;
    int race, offset, kind;
    const char* library;
    int first, frameTime, explosion;
  } cases[] = {
      {TActorClass::TDualAxeOma, 15, 2, 3, "Mon3", 447, 0, -1},
      {TActorClass::TDualAxeOma, 22, 2, 3, "Mon3", 2967, 0, -1},
      {TActorClass::TArcherMon, 44, 4, 11, "Mon32", 1390, 60, -1},
      {TActorClass::TArcherMon, 45, 4, 11, "Effect", 272, 30, -1},
      {TActorClass::TArcherMon, 46, 4, 11, "Mon32", 2200, 60, -1},
      {TActorClass::TPBOMA1Mon, 73, 4, 15, "Mon22", 350, 50, 430},
      {TActorClass::TPBOMA6Mon, 79, 4, 16, "Mon22", 1989, 50, -1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.race);
    ASSERT_EQ(ActorClassOfRace(static_cast<uint16_t>(c.race)), c.cls);
    std::unique_ptr<TActor> m = CreateActorOfRace(static_cast<uint16_t>(c.race), 0);
    // The tests set Race themselves after creating an actor, and it has to be there before the
    // action starts.
    m->Race = static_cast<uint8_t>(c.race);
    m->TargetX = 14;
    m->TargetY = 15;
    m->TargetId = 77;
    // Emptied for each row, so a fly left by the previous race is not taken for this one's launch.
    monsters.flies.clear();
    Start(*m, 22, 3, 10, 11);
    ASSERT_EQ(m->CurrentAction, 22);
    int launchedAt = -1;
    for (int i = 0; i < 40 && m->CurrentAction != 0; ++i) {
      clock.Advance(1000);
      m->Run();
      // Noted once, at the first frame with a fly recorded. For race 44 that must be four frames
      // after StartFrame.
      if (launchedAt < 0 && !monsters.flies.empty()) launchedAt = m->CurrentFrame - m->StartFrame;
    }
    // Checked after the whole action, so a second object thrown on a later frame fails too.
    ASSERT_EQ(monsters.flies.size(), 1u);
    EXPECT_EQ(launchedAt, c.offset);
    const auto& f = monsters.flies[0];
    EXPECT_EQ(f.Kind, c.kind);
    EXPECT_EQ(f.X, 10);
    EXPECT_EQ(f.TargetX, 14);
    EXPECT_EQ(f.TargetY, 15);
    EXPECT_EQ(f.TargetId, 77);
    EXPECT_EQ(f.Look.Library, c.library);
    EXPECT_EQ(f.Look.FirstImage, c.first);
    EXPECT_EQ(f.Look.FrameTime, c.frameTime);
    EXPECT_EQ(f.Look.ExplosionImage, c.explosion);
  }
  // A plain attack (14) throws nothing.
  TDualAxeOma axe;
  axe.Race = 15;
  monsters.flies.clear();
  Start(axe, 14, 0);
  RunAction(axe);
  EXPECT_TRUE(monsters.flies.empty());
}

TEST_F(MonsterSkeletonTest, AQueueOfTwoStepsAtTwoThirdsOfTheFrameTime) {
  TDualAxeOma axe;
  axe.Race = 15;
  Start(axe, 22, 0);
  const uint32_t t = axe.FrameTime;
  // Leaves a clear gap between the hurried and the full time: at 31 the clock moves 31 * 2 / 3 + 2
  // = 22 ms, still short of a whole frame.
  ASSERT_GT(t, 30u);
  axe.Run();  // puts the first frame
  const int first = axe.CurrentFrame;
  axe.QueueMsg(10, 0, 0, 0, 0, 0, "", 0, TFeature{});
  axe.QueueMsg(10, 0, 0, 0, 0, 0, "", 0, TFeature{});
  // With a FrameTime of 100 this is 68 ms, which moves the frame on only because two messages are
  // waiting.
  clock.Advance(t * 2 / 3 + 2);
  axe.Run();
  EXPECT_EQ(axe.CurrentFrame, first + 1);
  axe.DropClientMsgs();
  // Takes out whatever DropClientMsgs left, since any waiting message could still affect the
  // speed.
  while (axe.QueueCount() > 0) {
    TChrMsg msg;
    axe.PopMsg(msg);
  }
  clock.Advance(t * 2 / 3 + 2);
  axe.Run();
  EXPECT_EQ(axe.CurrentFrame, first + 1);  // alone again: the full time
}

TEST_F(MonsterSkeletonTest, DeathFlashAndRisingSkeletonLayers) {
  // Race 14 dies with the Mon3 flash from 340; race 22 without.
  for (int race : {14, 22}) {
    SCOPED_TRACE(race);
    TSkeletonOma m;
    m.Race = static_cast<uint8_t>(race);
    Start(m, 35, 2);
    m.Run();
    clock.Advance(1000);
    m.Run();
    // The first Run puts frame 0 and the one after 1000 ms moves to offset 1, which makes the
    // flash picture 340 + 1 = 341.
    ASSERT_EQ(m.CurrentFrame - m.StartFrame, 1);
    m.DrawChr(Screen(), 100, 100, false, true);
    const auto quads = Quads();
    // For race 14 the body comes first and the blended flash lies over it; race 22 draws the body
    // alone.
    ASSERT_EQ(quads.size(), race == 14 ? 2u : 1u);
    EXPECT_FALSE(quads[0].additive);
    if (race == 14) {
      EXPECT_EQ(quads[1].texture, Named("Mon3", 341));
      EXPECT_TRUE(quads[1].additive);
    }
  }
  // A white skeleton rising shows only its additive image; after the rise
  // its body shows.
  const struct {
    // The shift is added to the body offset and the current frame. Race 28 therefore reads 30
    // pictures below the body's number, and race 23 uses the same number in another library.
    int race;
    const char* library;
    int shift;
  } risers[] = {{23, "Mon4", 0}, {26, "Magic7-16", 650}, {27, "Magic7-16", 310}, {28, "Magic7-16", -30}};
  for (const auto& c : risers) {
    SCOPED_TRACE(c.race);
    TWhiteSkeleton m;
    m.Race = static_cast<uint8_t>(c.race);
    Start(m, 20, 1);
    m.Run();
    m.DrawChr(Screen(), 100, 100, false, true);
    auto quads = Quads();
    // A single quad proves that the body itself was left out during the rise.
    ASSERT_EQ(quads.size(), 1u);
    EXPECT_EQ(quads[0].texture, Named(c.library, m.BodyOffset + m.CurrentFrame + c.shift));
    EXPECT_TRUE(quads[0].additive);
    RunAction(m);
    clock.Advance(1000);
    // One more run after the rise has ended, so that the idle body is what gets drawn.
    m.Run();
    m.DrawChr(Screen(), 100, 100, false, true);
    quads = Quads();
    ASSERT_EQ(quads.size(), 1u);
    EXPECT_EQ(quads[0].texture, Named("Mon1", m.BodyOffset + m.CurrentFrame));
    EXPECT_FALSE(quads[0].additive);
  }
}

TEST_F(MonsterSkeletonTest, CatsDrawNoLayerAndNoMonsterDrawsPastDirectionSeven) {
  TCatMon cat;
  cat.Race = 17;
  Start(cat, 35, 0);
  cat.Run();
  // The layer is switched on by hand with a real texture, so one quad means the cat ignores it and
  // not that there was nothing to draw.
  cat.UseEffect = true;
  cat.EffectTexture = AsDXTexture(GetLibImage(LibraryByName("Mon3"), 1));
  cat.DrawChr(Screen(), 0, 0, false, true);
  EXPECT_EQ(Quads().size(), 1u);
  // Directions run from 0 to 7, so 8 is the first value past the end.
  cat.Dir = 8;
  cat.DrawChr(Screen(), 0, 0, false, true);
  EXPECT_TRUE(Quads().empty());
}

TEST_F(MonsterSkeletonTest, FrameHooksMakeTheirEffectsOnce) {
  // Warrior elves: a map effect at offset 5 of action 14, once per reach.
  const struct {
    int race, base;
  } elves[] = {{55, 821}, {56, 251}, {57, 331}, {58, 411}};
  for (const auto& c : elves) {
    TWarriorElfMonster elf;
    elf.Race = static_cast<uint8_t>(c.race);
    elf.X = 3;
    elf.Y = 4;
    elf.Dir = 2;
    // Sets the action directly and calls the hook itself, so no clock or message plays a part.
    elf.CurrentAction = 14;
    scene.effects.clear();
    elf.OnFrame(4);
    elf.OnFrame(5);
    // Offset 4 makes nothing, the first call at 5 makes the effect, and this repeat must add none.
    elf.OnFrame(5);
    ASSERT_EQ(scene.effects.size(), 1u) << c.race;
    // At direction 2 the picture is 20 above the race's base: 821 gives 841 for race 55.
    EXPECT_EQ(scene.effects[0], "map " + std::to_string(20 + c.base) + " 5 100 at 3,4");
  }
  // The digging zombie: one ground event when its rise reaches offset 6.
  TZombiDigOut zombie;
  zombie.Race = 41;
  zombie.X = 7;
  zombie.Y = 8;
  // Set before the rise starts, because the ground event made during it carries this id.
  zombie.EventId = 555;
  Start(zombie, 20, 3, 7, 8);
  RunAction(zombie, 1000, 80);
  ASSERT_EQ(monsters.effects.size(), 1u);
  EXPECT_EQ(monsters.effects[0], "event 555 kind 1 dir 3 at 7,8");
  // The flying spider leaves its burst when it dies.
  monsters.effects.clear();
  TFlyingSpider spider;
  spider.Race = 37;
  spider.X = 1;
  spider.Y = 2;
  Start(spider, 35, 0, 1, 2);
  ASSERT_NE(spider.ActionTable, nullptr);
  // The burst is there as soon as the death starts, before any Run. Its speed comes from row 6 of
  // the spider's action table.
  ASSERT_EQ(monsters.effects.size(), 1u);
  EXPECT_EQ(monsters.effects[0],
            "draw Mon12 1420 20 " + std::to_string((*spider.ActionTable)[6].FrameTime) + " blend at 1,2");
}

TEST_F(MonsterSkeletonTest, SculpturesKeepTheirStonePose) {
  const TRaceActionTable& t = *GetRaceActionTable(48, 0);
  for (int dir : {0, 5}) {
    TSculptureMon s;
    s.Race = 48;
    s.Dir = static_cast<uint8_t>(dir);
    s.State = 1;
    // Race 48 in stone gives the same frame for directions 0 and 5, while race 47 below picks its
    // stone frame by direction.
    EXPECT_EQ(s.GetIdleFrame(false), t[7].Start) << dir;
    Start(s, 10, dir, 0, 0, 1);
    EXPECT_EQ(s.StartFrame, t[7].Start);
    // Start and end are equal, so the pose cannot move on.
    EXPECT_EQ(s.EndFrame, t[7].Start);
    s.State = 0;
    EXPECT_EQ(s.GetIdleFrame(false), FirstFrame(t[0], dir));
  }
  const TRaceActionTable& t47 = *GetRaceActionTable(47, 0);
  TSculptureMon s47;
  s47.Race = 47;
  s47.Dir = 3;
  s47.State = 1;
  EXPECT_EQ(s47.GetIdleFrame(false), FirstFrame(t47[7], 3));

  // The king's attack runs its own effect counter from Mon7 1680 + 10 x dir.
  WriteLibrary("Mon7", 1800, 4, 4, 1, 2);
  // Mon7 was written after the fixture had opened its libraries, so they are freed and opened
  // again to take it in.
  FreeImageLibraries();
  OpenLibraries();
  TSculptureKingMon king;
  king.Race = 49;
  Start(king, 14, 2);
  EXPECT_TRUE(king.UseEffect);
  EXPECT_EQ(king.EffectEnd, 8);
  // Just past one effect frame. The effect counter goes by its own time and not by the body's
  // FrameTime.
  clock.Advance(king.EffectFrameTime + 1);
  king.Run();
  EXPECT_EQ(king.EffectFrame, 1);
  RunAction(king);  // the attack's end ends its effect
  EXPECT_FALSE(king.UseEffect);
  king.UseEffect = true;
  king.EffectFrame = 3;
  // Picks the texture for the frame set by hand: 1680 + 20 for direction 2 + 3 = picture 1703.
  king.LoadSurface();
  king.DrawEff(Screen(), 50, 60);
  const auto quads = Quads();
  ASSERT_EQ(quads.size(), 1u);
  EXPECT_EQ(quads[0].texture, Named("Mon7", 1680 + 20 + 3));
  EXPECT_TRUE(quads[0].additive);
}

}  // namespace

namespace {

// The reopened unnamed namespace is the same one as above, so the fixture is still visible. There
// are no checks on pictures: the test passes if each race survives six actions and both draw
// calls.
TEST_F(MonsterSkeletonTest, EveryRaceOfTheTableMakesAnActorThatRunsAndDraws) {
  for (const TRaceClassRow& row : RaceClassRows()) {
    for (int race = row.First; race <= row.Last; ++race) {
      SCOPED_TRACE(race);
      std::unique_ptr<TActor> m = CreateActorOfRace(static_cast<uint16_t>(race), 0);
      ASSERT_NE(m, nullptr);
      m->Race = static_cast<uint8_t>(race);
      for (int ident : {10, 14, 22, 23, 32, 35}) {
        // Three runs may not finish an action. Cancelling it and clearing Dead lets the next
        // message start instead of waiting behind the last.
        m->CancelAction();
        m->Dead = false;
        m->QueueMsg(ident, 1, 1, 2, 0, 0, "", 0, TFeature{});
        m->ProcessMsgs();
        for (int i = 0; i < 3; ++i) {
          clock.Advance(500);
          m->Run();
        }
        m->DrawChr(Screen(), 50, 50, false, true);
        m->DrawEff(Screen(), 50, 50);
      }
    }
  }
  Quads();
}

// Needs no fixture, as it only creates actors and neither runs nor draws them.
TEST(MonsterFactoryTest, EveryClassOfTheRaceTableIsBuilt) {
  for (const TRaceClassRow& row : RaceClassRows()) {
    // Rows that name the base class itself are left out, since for them a plain TActor is the
    // right result.
    if (row.Class == TActorClass::TActor) continue;
    for (int race = row.First; race <= row.Last; ++race) {
      const std::unique_ptr<TActor> m = CreateActorOfRace(static_cast<uint16_t>(race), 0);
      // typeid of the object gives its run-time class. This shows that some derived class was
      // built, not which one.
      EXPECT_NE(typeid(*m), typeid(TActor)) << race;
    }
  }
}

}  // namespace
