/*
 * Checks which pictures make up the dress, weapon and slot effects, without drawing them. Each
 * call steps a frame counter when enough clock time has passed and returns a list of images in
 * drawing order, with the counter added to the effect's first index. The counters are globals
 * shared between effects, so they are reset around each test, and the order of calls and clock
 * advances decides the expected index.
 */
#include "client/state/equip_effects.h"

#include <gtest/gtest.h>

#include <vector>

#include "client/state/library_table.h"
#include "client/state/state_item_image.h"
#include "platform/clock/clock.h"

namespace {

class EquipEffectsTest : public ::testing::Test {
 protected:
  plat::clock::ManualClock clock{1000};
  void SetUp() override { ResetAnimFrames(); }
  void TearDown() override { ResetAnimFrames(); }
};

// The two flags are additive blending and use of the picture's own draw offsets; the aura layers
// built here have both.
EffectImage Add(int lib, int index, int x, int y) { return {lib, index, x, y, true, true}; }

TEST_F(EquipEffectsTest, CounterStepsOnlyAfterMoreThanItsPeriod) {
  clock.Set(0);
  std::vector<uint32_t> steps;
  uint8_t last = AnimFrame1;
  for (uint32_t t = 10; t <= 2200; t += 10) {
    clock.Set(t);
    StepAnimFrame1(9, 200);
    if (AnimFrame1 != last) steps.push_back(t);
    last = AnimFrame1;
  }
  ASSERT_EQ(steps.size(), 10u);
  // The clock moves in tens and a step needs more than 200 ms, so 200 does not count and 210 is
  // the first.
  EXPECT_EQ(steps[0], 210u);
  EXPECT_EQ(steps[1], 420u);
  EXPECT_EQ(AnimFrame1, 0);  // ten steps: 0..9 and back to 0

  // A counter left past the last frame, as when a shorter animation takes it over, goes to 0
  // instead of counting on.
  AnimFrame1 = 12;
  clock.Advance(500);
  StepAnimFrame1(9, 200);
  EXPECT_EQ(AnimFrame1, 0);

  // A long pause still gives one step.
  clock.Advance(5000);
  StepAnimFrame1(9, 200);
  EXPECT_EQ(AnimFrame1, 1);
}

TEST_F(EquipEffectsTest, DressLayersAndFrames) {
  const StateImageRef look = StateItemImageOf(120);
  std::vector<EffectImage> v = DressEffectImages(10, 20, 120, 160);
  ASSERT_EQ(v.size(), 2u);
  EXPECT_EQ(v[0], Add(LibraryId::L_StateEffect, 821, 95, 80));  // stepped once from 0
  EXPECT_EQ(v[1], (EffectImage{look.Library, look.Index, 10, 20, false, true}));

  clock.Advance(201);
  v = DressEffectImages(10, 20, 120, 255);
  EXPECT_EQ(v[0].Index, 1770 + 2);

  v = DressEffectImages(0, 0, 120, 59);
  ASSERT_EQ(v.size(), 1u);
  EXPECT_EQ(v[0], (EffectImage{LibraryId::StateEffect, 1611, 0, 0, false, true}));
  v = DressEffectImages(0, 0, 120, 84);
  ASSERT_EQ(v.size(), 1u);
  EXPECT_EQ(v[0].Index, look.Index);

  ResetAnimFrames();
  clock.Advance(201);
  v = DressEffectImages(5, 5, 120, 93);  // front layer after the dress
  ASSERT_EQ(v.size(), 2u);
  EXPECT_FALSE(v[0].Additive);
  EXPECT_EQ(v[1], Add(LibraryId::L_StateEffect, 41, 5 + 83, 5 + 33));

  // 11 frames: the counter wraps after frame 10.
  AnimFrame1 = 10;
  // More than 200 ms have passed, so the next call steps 10 back to 0 and shows index 40 + 0.
  clock.Advance(201);
  v = DressEffectImages(5, 5, 120, 93);
  EXPECT_EQ(v[1].Index, 40);
}

TEST_F(EquipEffectsTest, WeaponAuraByCodeAndJob) {
  const struct {
    int code, job;
    std::vector<EffectImage> images;
  } cases[] = {
      {50000, 0, {Add(LibraryId::L_StateEffect, 1061, 86, 60)}},
      {50001, 3, {Add(LibraryId::L_StateEffect, 1071, 86, 60)}},
      {200, 3, {Add(LibraryId::L_StateEffect, 411, 86, 60)}},
      {200, 1, {Add(LibraryId::L_StateEffect, 251, 78, 18)}},
      {7, 3, {Add(LibraryId::StateEffect, 1621, -3, 0)}},
      {91, 2, {Add(LibraryId::StateEffect, 1491, 0, 0)}},
      {91, 3, {}},
      {113, 0, {Add(LibraryId::StateItem, 2481, 0, 0)}},
      {5, 0, {}},
  };
  for (const auto& c : cases) {
    // The reset puts each case at frame 1, whatever the case before did to the counter.
    ResetAnimFrames();
    clock.Advance(201);
    EXPECT_EQ(WeaponEffectImages(0, 0, c.code, c.job), c.images) << c.code << "/" << c.job;
  }
}

TEST_F(EquipEffectsTest, SlotGlowAndSelection) {
  std::vector<EffectImage> v = SlotEffectImages(100, 100, 0, 1);
  ASSERT_EQ(v.size(), 1u);
  EXPECT_EQ(v[0], (EffectImage{LibraryId::Prguse2_16, 288, 125, 122, false, false}));

  EXPECT_TRUE(SlotEffectImages(100, 100, 11, 0).empty());

  v = SlotEffectImages(100, 100, 7, 0);
  ASSERT_EQ(v.size(), 1u);
  EXPECT_EQ(v[0], (EffectImage{LibraryId::Prguse_16, 1651, 79, 77, true, false}));
  clock.Advance(100);  // not more than the kind's 100 ms
  // Kinds 7, 8 and 9 share one counter: it is still at 1 here, and 101 ms after its last step kind
  // 9 finds it at 2.
  EXPECT_EQ(SlotEffectImages(100, 100, 8, 0)[0].Index, 1591);
  clock.Advance(1);
  EXPECT_EQ(SlotEffectImages(100, 100, 9, 0)[0].Index, 1622);

  // Kinds 2..4 share the counter of kind 1.
  v = SlotEffectImages(0, 0, 2, 0);
  // This counter has not moved yet, so its first step gives frame 1; kind 3 follows at the same
  // time and sees the same frame.
  EXPECT_EQ(v[0], (EffectImage{LibraryId::ui, 931, 0, -1, true, false}));
  EXPECT_EQ(SlotEffectImages(0, 0, 3, 0)[0].Index, 941);
}

}  // namespace
