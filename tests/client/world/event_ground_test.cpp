/*
 * Checks how a ground event turns its kind, level and age into a picture, how the manager looks
 * events up, and where the picture lands on screen. Run chooses the texture, blend and light from
 * small libraries written in SetUp, timed by a manual clock, so the manager's Execute has to come
 * before DrawEvent. Textures are compared by pointer with the ones the libraries hand out.
 */
#include <gtest/gtest.h>

#include <memory>

#include "client/engine/dx_image_texture.h"
#include "client/state/assistant_options.h"
#include "client/state/library_table.h"
#include "client/world/ground_events.h"
#include "platform/clock/clock.h"
#include "tests/client/state/library_canvas_fixture.h"

namespace {

class GroundEventTest : public LibraryCanvasTest {
 protected:
  void SetUp() override {
    LibraryCanvasTest::SetUp();
    WriteLibrary("Effect", 70, 2, 2, 3, -4);
    WriteLibrary("Magic3", 220, 2, 2, 5, 6);
    WriteLibrary("Prguse2_16", 565, 2, 2, -7, 8);
    OpenLibraries();
  }
  void TearDown() override {
    OptSimpleFireWall = false;
    LibraryCanvasTest::TearDown();
  }
  static TDXTexture* Pic(int library, int index) {
    return AsDXTexture(GetLibImage(Libraries[static_cast<size_t>(library)].get(), index));
  }
  plat::clock::ManualClock clock{100000};
};

TEST_F(GroundEventTest, FirstPictureByKind) {
  struct Case {
    int kind, level, library, index;
    bool blend;
    int levelAfter;
  };
  // For kind 3 the picture is 63 plus the corrected level: level 9 is cut to 5 and gives 68.
  const Case cases[] = {
      {3, 0, LibraryId::Effect, 64, false, 1},  // level raised to 1 and kept
      {3, 9, LibraryId::Effect, 68, false, 5},  // level cut to 5
      {3, 3, LibraryId::Effect, 66, false, 3},
      {7, 0, LibraryId::Magic3, 61, true, 0},  // the first run steps the frame
      {14, 0, LibraryId::Magic3, 201, true, 0},
      {15, 0, LibraryId::Prguse2_16, 551, true, 0},
      {16, 0, LibraryId::Prguse2_16, 111, true, 0},
      {99, 0, -1, 0, false, 0},  // unknown kind: no picture, no light
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind);
    TClEvent e(1, 10, 20, c.kind);
    e.Level = c.level;
    e.Run();
    EXPECT_EQ(e.Level, c.levelAfter);
    EXPECT_EQ(e.Blend, c.blend);
    EXPECT_EQ(e.HasLight, c.blend ? 1 : 0);
    if (c.library < 0) {
      EXPECT_EQ(e.Texture, nullptr);
      continue;
    }
    ASSERT_NE(e.Texture, nullptr);
    EXPECT_EQ(e.Texture, Pic(c.library, c.index));
  }
}

TEST_F(GroundEventTest, OneShotKindEndsAndLoopingKindWraps) {
  TClEvent once(1, 0, 0, 7);
  TClEvent loop(2, 0, 0, 15);
  // The first Run already makes step 1, so the loop below starts at 2 and ends at 19, on picture
  // 79.
  once.Run();
  loop.Run();
  for (int step = 2; step <= 19; ++step) {
    clock.Advance(81);
    once.Run();
    loop.Run();
    ASSERT_EQ(once.Texture, Pic(LibraryId::Magic3, 60 + step)) << step;
  }
  clock.Advance(40);  // not yet due: same picture
  once.Run();
  EXPECT_EQ(once.Texture, Pic(LibraryId::Magic3, 79));
  // 40 and 41 add up to the 81 ms used for each step above: the run that was not due must not
  // restart the wait. The looping event was not run in between and takes a single step.
  clock.Advance(41);
  once.Run();
  loop.Run();  // 20th step: the frame wrapped at 12, so picture 8
  EXPECT_EQ(once.Texture, nullptr);
  EXPECT_EQ(loop.Texture, Pic(LibraryId::Prguse2_16, 550 + 20 % 12));
  clock.Advance(1000);
  once.Run();
  EXPECT_EQ(once.Texture, nullptr);
  EXPECT_TRUE(once.Blend);  // blend and light stay once set
}

TEST_F(GroundEventTest, FirewallOptionShowsTheSimplerPicture) {
  WriteLibrary("L_Prguse", 40, 2, 2, 0, 0);
  // L_Prguse was written after SetUp had opened the libraries, so they are freed and opened again
  // to pick it up.
  FreeImageLibraries();
  OpenLibraries();
  OptSimpleFireWall = true;
  TClEvent e(1, 0, 0, 22);
  clock.Advance(21);
  e.Run();  // AnimCount 1 -> picture 28 + 0
  EXPECT_EQ(e.Texture, AsDXTexture(GetLibImage(Libraries[LibraryId::L_Prguse].get(), 28)));
  EXPECT_EQ(e.HasLight, 1);
}

TEST_F(GroundEventTest, ManagerKeepsOneEventPerIdAndFindsInListOrder) {
  {
    TClEventManager m;
    // The manager registers itself in SceneEvents when built and clears the pointer when
    // destroyed, which is why it lives in an inner block.
    EXPECT_EQ(SceneEvents, &m);
    ASSERT_NE(m.AddEvent(std::make_unique<TClEvent>(7, 4, 5, 3)), nullptr);
    EXPECT_EQ(m.AddEvent(std::make_unique<TClEvent>(7, 9, 9, 4)), nullptr);  // id listed: dropped
    m.AddEvent(std::make_unique<TClEvent>(8, 4, 5, 3));
    ASSERT_EQ(m.Count(), 2);
    // Events 7 and 8 share cell and kind. Lookup and RaiseEventLevel both take the first one
    // listed, so only event 7 gains a level.
    EXPECT_EQ(m.GetEvent(4, 5, 3)->ServerId, 7);
    EXPECT_EQ(m.GetEvent(4, 5, 4), nullptr);
    m.RaiseEventLevel(4, 5, 3);
    m.RaiseEventLevel(1, 1, 3);  // no event there: nothing
    EXPECT_EQ(m.Events[0]->Level, 1);
    EXPECT_EQ(m.Events[1]->Level, 0);

    // Two events of one id (only possible past AddEvent): the first goes.
    m.Events.push_back(std::make_unique<TClEvent>(8, 6, 6, 1));
    // The list holds ids 7, 8, 8 and loses index 1, so the event added last, at x 6, moves up into
    // its place.
    m.DelEventById(8);
    ASSERT_EQ(m.Count(), 2);
    EXPECT_EQ(m.Events[1]->X, 6);
    m.DelEventById(123);
    EXPECT_EQ(m.Count(), 2);

    int32_t x = -1, y = -1;
    m.EventCell(1, x, y);
    EXPECT_EQ(x, 6);
    m.EventCell(5, x, y);  // out of range: (0, 0)
    EXPECT_EQ(x, 0);
    m.FreeEvent(0);
    m.FreeEvent(9);
    ASSERT_EQ(m.Count(), 1);
    EXPECT_EQ(m.Events[0]->ServerId, 8);
    m.ClearEvents();
    EXPECT_EQ(m.Count(), 0);
  }
  EXPECT_EQ(SceneEvents, nullptr);
}

TEST_F(GroundEventTest, DrawsAtItsOffsetBlendedOrPlain) {
  TClEventManager m;
  m.AddEvent(std::make_unique<TClEvent>(1, 0, 0, 3));   // plain, offset (3, -4)
  m.AddEvent(std::make_unique<TClEvent>(2, 0, 0, 15));  // blended, offset (-7, 8)
  m.AddEvent(std::make_unique<TClEvent>(3, 0, 0, 99));  // no picture
  m.Execute();
  // Reading the quads drops what was recorded before, so the next read holds just these draws: 100
  // + 3 and 200 - 4 give (103, 196), 100 - 7 and 200 + 8 give (93, 208).
  Quads();
  for (int i = 0; i < 3; ++i) m.DrawEvent(i, Screen(), 100, 200);
  const auto q = Quads();
  ASSERT_EQ(q.size(), 2u);
  EXPECT_EQ(q[0].texture, Picture(LibraryId::Effect, 64));
  EXPECT_EQ(q[0].x, 103);
  EXPECT_EQ(q[0].y, 196);
  EXPECT_FALSE(q[0].additive);
  EXPECT_EQ(q[1].texture, Picture(LibraryId::Prguse2_16, 551));
  EXPECT_EQ(q[1].x, 93);
  EXPECT_EQ(q[1].y, 208);
  EXPECT_TRUE(q[1].additive);
  EXPECT_FALSE(m.EventHasLight(0));
  EXPECT_TRUE(m.EventHasLight(1));
  EXPECT_FALSE(m.EventHasLight(3));
}

}  // namespace
