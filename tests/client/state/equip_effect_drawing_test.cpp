#include "client/state/equip_effect_drawing.h"

#include <gtest/gtest.h>

#include <vector>

#include "client/state/library_table.h"
#include "platform/clock/clock.h"
#include "tests/client/state/library_canvas_fixture.h"

namespace {

// What one quad should be: the picture, its top-left and its blend.
using Expected = ExpectedPicture;

class EquipEffectDrawingTest : public LibraryCanvasTest {
 protected:
  void SetUp() override {
    LibraryCanvasTest::SetUp();
    ResetAnimFrames();
    // Each library has its own draw offsets.
    WriteLibrary("L_StateEffect", 1100, 4, 4, -3, 4);
    WriteLibrary("StateEffect", 1612, 4, 4, 5, -6);
    WriteLibrary("StateItem", 10, 4, 4, 1, 2);
    WriteLibrary("Prguse2_16", 289, 4, 4, 7, 7);
    OpenLibraries();
  }
  void TearDown() override {
    ResetAnimFrames();
    LibraryCanvasTest::TearDown();
  }

  // Every picture here is drawn at its own width.
  void ExpectDrawn(const std::vector<Expected>& want) { LibraryCanvasTest::ExpectDrawn(want, 4.0f); }

  plat::clock::ManualClock clock{1000};
};

TEST_F(EquipEffectDrawingTest, DressLayersDrawInOrderWithOffsetsAndStepEvery200ms) {
  // Back layer additive at (X + PX + 85, Y + PY + 60), then the look's picture as it is.
  const struct {
    uint32_t advance;
    int frame;
  } steps[] = {{0, 1}, {200, 1}, {1, 2}, {201, 3}};
  for (const auto& s : steps) {
    clock.Advance(s.advance);
    DrawDressEffect(Screen(), 10, 20, 7, 160);
    ExpectDrawn({{LibraryId::L_StateEffect, 820 + s.frame, 92, 84, true}, {LibraryId::StateItem, 7, 11, 22, false}});
  }

  // A front layer comes after the dress; codes 58/59 replace the look's picture.
  ResetAnimFrames();
  DrawDressEffect(Screen(), 10, 20, 7, 93);
  ExpectDrawn({{LibraryId::StateItem, 7, 11, 22, false}, {LibraryId::L_StateEffect, 41, 90, 57, true}});
  DrawDressEffect(Screen(), 10, 20, 7, 59);
  ExpectDrawn({{LibraryId::StateEffect, 1611, 15, 14, false}});

  // Pictures the library lacks draw nothing: only the dress remains.
  DrawDressEffect(Screen(), 10, 20, 7, 255);
  ExpectDrawn({{LibraryId::StateItem, 7, 11, 22, false}});
  DrawDressEffect(nullptr, 10, 20, 7, 160);
  EXPECT_TRUE(Quads().empty());
}

TEST_F(EquipEffectDrawingTest, WeaponAuraByJob) {
  const struct {
    int code, job;
    std::vector<Expected> drawn;
  } cases[] = {
      {50000, 1, {{LibraryId::L_StateEffect, 1061, 0 + 86 - 3, 0 + 60 + 4, true}}},
      {200, 3, {{LibraryId::L_StateEffect, 411, 86 - 3, 60 + 4, true}}},
      {200, 1, {{LibraryId::L_StateEffect, 251, 78 - 3, 18 + 4, true}}},
      {91, 2, {{LibraryId::StateEffect, 1491, 5, -6, true}}},
      {91, 3, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.code * 10 + c.job);
    ResetAnimFrames();
    DrawWeaponEffect(Screen(), 0, 0, 12345, c.code, c.job);
    ExpectDrawn(c.drawn);
  }
}

TEST_F(EquipEffectDrawingTest, SlotGlowIgnoresDrawOffsetsAndWrapsAfterItsLastFrame) {
  // Selection frame as it is at (X + 25, Y + 22), glow additive at (X - 21, Y - 23).
  for (int frame : {1, 2, 3, 4, 0, 1}) {
    DrawSlotEffect(Screen(), 100, 100, 1, 1);
    ExpectDrawn({{LibraryId::Prguse2_16, 288, 125, 122, false}, {LibraryId::Prguse2_16, 260 + frame, 79, 77, true}});
    clock.Advance(201);
  }
  DrawSlotEffect(Screen(), 100, 100, 0, 1);
  ExpectDrawn({{LibraryId::Prguse2_16, 288, 125, 122, false}});
  DrawSlotEffect(Screen(), 100, 100, 0, 0);
  ExpectDrawn({});
}

}  // namespace
