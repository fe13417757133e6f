/*
 * Checks how a human actor turns queued actions into frame ranges, frame times and effects. Human
 * builds the actor and Start forces an action on it; ProcessMsgs then picks the frame range, and
 * Run advances the current frame as the manual clock allows. What the actor asks of the world,
 * such as launched magics and ground effects, is read back from the fixture's scene.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "client/state/data_loaders.h"
#include "client/world/hum_actor.h"
#include "tests/client/world/actor_fixture.h"

namespace {

class HumActorTest : public ActorTest {
 protected:
  void TearDown() override {
    CustomMagics.Entries.clear();
    ActorTest::TearDown();
  }
  // A human of job `job` at (10, 10); dress 2, weapon 4, hair 1.
  static std::unique_ptr<THumActor> Human(int job = 0, int race = 0) {
    auto h = std::make_unique<THumActor>();
    h->Race = static_cast<uint8_t>(race);
    h->X = h->Y = 10;
    // The first word holds the dress low and the weapon from bit 16; the second holds the hair
    // from bit 16 and the job from bit 24, so job 3 gives 0x03010000.
    h->Feature = TFeature{(4 << 16) | 2, (1 << 16) | (job << 24), 0};
    return h;
  }
  static void Start(THumActor& h, int Ident, int Dir, std::unique_ptr<TSpellRecord> Spell = nullptr) {
    // The cancel ends an action still running, so that ProcessMsgs can start the new one at once;
    // the message queued just before survives it.
    h.QueueMsg(Ident, h.X, h.Y, Dir, 0, 0, "", 0, h.Feature, std::move(Spell));
    h.CancelAction();
    h.ProcessMsgs();
  }
  static std::unique_ptr<TSpellRecord> SpellOf(int MagicId, int EffectNumber) {
    auto s = std::make_unique<TSpellRecord>();
    s->MagicId = MagicId;
    s->EffectNumber = EffectNumber;
    return s;
  }
};

TEST_F(HumActorTest, MotionTablesAndWeaponOrderReadLikeTheirRows) {
  THumActionTable t1, t2;
  GetHumActionTable(0, t1);
  GetHumActionTable(3, t2);
  EXPECT_EQ(t1[1].FrameTime, 80);
  EXPECT_EQ(t1[1].MoveTick, 2);
  EXPECT_EQ(t1[4].Start, 131);
  EXPECT_EQ(t1[12].Start, 472);
  EXPECT_EQ(t1[9].Start, 192);
  EXPECT_EQ(t2[9].Start, 256);
  EXPECT_EQ(t2[13].FrameTime, 120);
  // Probes the limits: 7 and 8 differ, frame 192 depends on the sex, and 600 and -1, outside the
  // frames covered, answer 0.
  const struct {
    int frame, sex, after;
  } order[] = {{7, 0, 0},   {8, 0, 1},   {31, 0, 1},  {192, 0, 0}, {192, 1, 1},
               {599, 0, 1}, {569, 1, 0}, {451, 0, 1}, {600, 0, 0}, {-1, 0, 0}};
  for (const auto& o : order) EXPECT_EQ(WeaponDrawnAfter(o.frame, o.sex), o.after) << o.frame;
}

TEST_F(HumActorTest, ActionsTakeTheirRecordsAndHitEffects) {
  // A start is the action's first frame plus an offset for the direction: action 13 facing 3 gives
  // 128 + 3 * 8 = 152, and its six frames end at 157. A hitKind of 0 means no hit effect, and the
  // stored kind is then left unchecked.
  const struct {
    int action, dir, job;
    int start, end, frameTime;
    int hitKind;
  } cases[] = {
      {10, 2, 0, 16, 19, 180, 0},   {11, 1, 0, 72, 77, 80, 0},    {13, 3, 0, 152, 157, 100, 0},
      {7, 0, 0, 128, 133, 100, 0},  {12, 1, 0, 458, 459, 300, 0}, {15, 0, 0, 264, 269, 85, 0},
      {14, 7, 0, 256, 261, 80, 0},  {19, 1, 0, 208, 213, 80, 2},  {76, 2, 0, 636, 645, 60, 29},
      {79, 1, 0, 704, 709, 70, 32}, {16, 1, 0, 336, 343, 70, 0},  {83, 0, 0, 328, 335, 70, 36},
      {32, 0, 0, 472, 474, 80, 0},  {35, 1, 0, 544, 547, 120, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.action);
    auto h = Human(c.job);
    h->StruckFrameTime = 80;
    h->QueueMsg(c.action, 10, 10, c.dir, 0, 0, "", 0, h->Feature);
    h->ProcessMsgs();
    EXPECT_EQ(h->StartFrame, c.start);
    EXPECT_EQ(h->EndFrame, c.end);
    EXPECT_EQ(h->HumFrameTime, static_cast<uint32_t>(c.frameTime));
    EXPECT_EQ(h->HitEffect, c.hitKind != 0);
    if (c.hitKind) {
      EXPECT_EQ(h->HitEffectKind, c.hitKind);
    }
  }
}

TEST_F(HumActorTest, DashAlternatesAndStealthWalkUsesItsOwnFrames) {
  auto h = Human();
  // The start switches between 128 and 131 with each dash, and the added 8 is the offset of
  // direction 1. The actor remembers the switch, so all three dashes use the same one.
  Start(*h, 6, 1);
  EXPECT_EQ(h->StartFrame, 128 + 8);
  Start(*h, 6, 1);
  EXPECT_EQ(h->StartFrame, 131 + 8);
  Start(*h, 6, 1);
  EXPECT_EQ(h->StartFrame, 128 + 8);

  auto s = Human(3);
  s->Stealth = true;
  Start(*s, 11, 2);
  EXPECT_EQ(s->StartFrame, 840);
  EXPECT_EQ(s->EndFrame, 845);
  EXPECT_EQ(s->HumFrameTime, 6u);
  // Turning and dying leave the dead pose to the end of the action.
  Start(*s, 34, 2);
  EXPECT_EQ(s->StartFrame, 840);
}

TEST_F(HumActorTest, CastHoldsForTheLaunchThenLaunchesAtItsLastFrame) {
  auto h = Human(0, 1);  // race 1: the cast pause counts from 1500 ms earlier
  Start(*h, 17, 2, SpellOf(11, 5));
  EXPECT_TRUE(h->Casting);
  EXPECT_EQ(h->StartFrame, 392 + 16);
  EXPECT_EQ(h->CastFrames, 10);
  EXPECT_EQ(h->CastTick, clock.Now() - 1500);
  EXPECT_EQ(h->GetLightLevel(), 2);
  // Another actor's cast runs at 60 / 1.8 = 33 ms a frame, through the six
  // frames, counting cast frames, and holds at cast frame 8.
  for (int i = 0; i < 12; ++i) {
    clock.Advance(34);
    h->Run();
  }
  // Without the hold, twelve steps would overrun the 10 cast frames. Frame 412 is the fifth of 408
  // to 413.
  EXPECT_EQ(h->CastFrame, 8);
  EXPECT_EQ(h->CurrentFrame, 412);
  EXPECT_TRUE(scene.magics.empty());
  // The launch arrives: the next step reaches the launch frame.
  h->QueueMsg(638, 42, 3, 7, 30, 31, "", 0, TFeature{});
  // Takes the launch while the cast is still the current action. The message reuses the ordinary
  // fields: 42 in the place of X is the target, and 7 in the place of Dir is the effect number,
  // which replaces the cast's 5.
  h->ProcessHurryMsgs();
  clock.Advance(34);
  h->Run();
  ASSERT_EQ(scene.magics.size(), 1u);
  EXPECT_EQ(scene.magics[0].MagicId, 111);
  EXPECT_EQ(scene.magics[0].EffectNumber, 7);
  EXPECT_EQ(scene.magics[0].TargetId, 42);
  EXPECT_EQ(scene.magics[0].TargetX, 30);
  EXPECT_EQ(h->Spell.LaunchState, 0);
  clock.Advance(34);
  h->Run();
  EXPECT_EQ(h->CurrentAction, 0);
  EXPECT_FALSE(h->Casting);

  // Without a launch the cast waits out its pause (2001 ms, 1500 of them
  // already counted for race 1) and ends without an effect.
  Start(*h, 17, 2, SpellOf(11, 5));
  // Only 501 ms remain after the 1500 counted in advance, about 15 steps of 34 ms; the limit of 40
  // keeps a cast that never ends from hanging the test.
  for (int i = 0; i < 40 && h->CurrentAction != 0; ++i) {
    clock.Advance(34);
    h->Run();
  }
  EXPECT_EQ(h->CurrentAction, 0);
  EXPECT_EQ(scene.magics.size(), 1u);
  EXPECT_GE(clock.Now() - h->CastTick, 2001u);
}

TEST_F(HumActorTest, SpecialCastsChangeFramesAndPauses) {
  auto h = Human();
  PlayerActor = h.get();
  Start(*h, 17, 1, SpellOf(11, 60));  // two attack frames, a 501 ms pause
  EXPECT_EQ(h->StartFrame, 208);
  EXPECT_EQ(h->EndFrame, 213);
  EXPECT_EQ(h->CastFrames, 2);
  Start(*h, 17, 1, SpellOf(11, 108));
  EXPECT_EQ(h->StartFrame, 768);
  EXPECT_EQ(h->EndFrame, 775);
  EXPECT_EQ(h->CastFrames, 8);
  Start(*h, 17, 1, SpellOf(11, 26));
  EXPECT_EQ(h->HumFrameTime, 30u);
  EXPECT_EQ(h->CastFrames, 20);
  Start(*h, 17, 1, SpellOf(11, 79));
  EXPECT_TRUE(h->SpecialPose);

  // A custom magic takes its frames from its record.
  TCustomMagicData rec{};
  const int32_t start = 1000;
  std::memcpy(&rec[3], &start, 4);
  rec[7] = 5;   // frames
  rec[9] = 3;   // skip
  rec[11] = 90; // ms a frame
  rec[13] = 1;  // per direction
  CustomMagics.Entries.push_back({"60005.dat", rec});
  Start(*h, 17, 2, SpellOf(60005, 0));
  // Direction 2 gives 1000 + 2 * (5 + 3) = 1016, and five frames end at 1020. The record is
  // matched by its file name, 60005.dat; magic 60006 has none and falls back to the usual 392 + 16
  // = 408.
  EXPECT_EQ(h->StartFrame, 1016);
  EXPECT_EQ(h->EndFrame, 1020);
  EXPECT_EQ(h->HumFrameTime, 90u);
  EXPECT_EQ(h->CastFrames, 5);
  EXPECT_TRUE(h->CustomCastPending);
  Start(*h, 17, 2, SpellOf(60006, 0));  // no record
  EXPECT_EQ(h->StartFrame, 408);
  EXPECT_EQ(h->EndFrame, 413);
}

TEST_F(HumActorTest, ServerSpeedShortensFramesAndWarHitAddsItsGroundEffect) {
  auto h = Human();
  window.speed = 20;  // 80 ms - 16
  h->WarHitPending = true;
  Start(*h, 15, 3);  // war hit: 85 ms - 17 = 68
  h->Run();
  for (int i = 0; i < 5; ++i) {
    clock.Advance(69);
    h->Run();
  }
  EXPECT_EQ(h->CurrentFrame, h->StartFrame + 5);
  h->Run();  // offset 5: the ground effect
  EXPECT_EQ(scene.effects, (std::vector<std::string>{"map 24 3 80 at 10,10"}));
  EXPECT_EQ(scene.raisedEvents, (std::vector<std::string>{"3 at 10,10"}));
  EXPECT_FALSE(h->WarHitPending);
  EXPECT_TRUE(h->WarMode);
  // The war pose stays 4000 ms after the attack started.
  clock.Advance(69);
  h->Run();
  EXPECT_EQ(h->CurrentAction, 0);
  // Puts the last move far back, so the idle pose is taken without advancing the clock, which
  // would use up part of the 4000 ms.
  h->LastMoveTick = 0;
  h->Run();
  EXPECT_EQ(h->CurrentFrame, 192 + 3);
  clock.Advance(4000);
  h->Run();
  // The standing pose for direction 3 is 3 * 8 = 24, whereas the war pose keeps one frame per
  // direction, 192 + 3.
  EXPECT_EQ(h->CurrentFrame, 24);
}

}  // namespace
