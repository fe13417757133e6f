/*
 * Checks what an actor puts on the canvas: which pictures, in which order, where and with which
 * blending. The fixture writes small picture libraries, opens them and installs a fake scene
 * through the global ActorScene; a test then sets the actor's fields by hand, draws and compares
 * the recorded quads. Time comes from a manual clock, which decides when an attached animation
 * steps and when images are fetched again.
 */
#include <gtest/gtest.h>

#include <memory>
#include <utility>
#include <vector>

#include "client/state/library_table.h"
#include "client/world/actor.h"
#include "client/world/actor_host.h"
#include "platform/clock/clock.h"
#include "tests/client/state/library_canvas_fixture.h"
#include "tests/client/world/actor_fixture.h"

namespace {

class ActorDrawingTest : public LibraryCanvasTest {
 protected:
  void SetUp() override {
    LibraryCanvasTest::SetUp();
    // The last two numbers are the picture offset. They differ per library, so Mon12 drawn at 100,
    // 200 shows up at 101, 202 and Magic6 at 105, 206. The count has to reach the highest picture
    // used, such as 761 in Magic6.
    WriteLibrary("Mon12", 20, 4, 4, 1, 2);
    WriteLibrary("Magic2", 20, 4, 4, 3, 4);
    WriteLibrary("Magic6", 800, 4, 4, 5, 6);
    WriteLibrary("L_Prguse", 60, 4, 4, 7, 8);
    WriteLibrary("Magic", 220, 4, 4, 9, 10);
    OpenLibraries();
    ActorScene = &scene;
  }
  // The globals are cleared because the scene and the test's local actors do not outlive the test.
  void TearDown() override {
    ActorScene = nullptr;
    FocusActor = nullptr;
    DamageNumbersOn = false;
    LibraryCanvasTest::TearDown();
  }
  static THGImages* Lib(int id) { return Libraries[static_cast<size_t>(id)].get(); }

  plat::clock::ManualClock clock{100000};
  FakeActorScene scene;
};

TEST_F(ActorDrawingTest, BodyOverlaysNumbersAndCastEffectInOrder) {
  TActor a;
  a.Race = 11;
  a.Appearance = 110;  // Mon12 from picture 0
  a.CurrentFrame = 7;
  a.LoadSurface();
  FocusActor = &a;  // brightened
  a.AttachActive = true;
  a.AttachLibrary = Lib(LibraryId::Magic2);
  a.AttachFirst = 5;
  a.AttachLast = 0;
  a.AttachFrameTime = 100;
  a.AttachTick = clock.Now();
  // The place comes from the cell, not from the 100, 200 given to DrawChr: 2 x 48 - 24 + 3 = 75
  // and 3 x 32 - 16 + 4 = 84.
  a.AttachMode = 1;  // at the stored cell, additive
  a.AttachCellX = 2;
  a.AttachCellY = 3;
  a.StateOverlayKind = 1;
  DamageNumbersOn = true;
  auto number = std::make_unique<TDamageNumber>();
  // Expected as three pictures: 51 for the sign, then 42 and 43 for the digits 1 and 2.
  number->Value = 12;
  number->Kind = "-";
  a.DamageNumbers.push_back(std::move(number));
  a.Casting = true;
  a.Spell.EffectNumber = 2;  // Magic from 200
  a.CastFrame = 3;

  a.DrawChr(Screen(), 100, 200, false, true);
  // The number has risen one step: drawn from (100 + 2 - 38, 200 - 4 - 30).
  ExpectDrawn({{Lib(LibraryId::Magic2), 5, 96 + 3 - 24, 96 + 4 - 16, true},
               {MonLibs[11].get(), 7, 101, 202, false, 0xC0C0C0C0},
               {Lib(LibraryId::Magic6), 761, 105, 206, true},
               {Lib(LibraryId::L_Prguse), 51, 64 + 2, 166 - 2, false},
               {Lib(LibraryId::L_Prguse), 42, 64 + 6, 166 - 2, false},
               {Lib(LibraryId::L_Prguse), 43, 64 + 4, 166 - 2, false},
               {Lib(LibraryId::Magic), 203, 109, 210, true}});

  // The one-shot animation passes its last frame: drawn once more, then gone.
  clock.Advance(101);
  FocusActor = nullptr;
  a.Casting = false;
  a.DamageNumbers.clear();
  a.StateOverlayKind = 0;
  a.DrawChr(Screen(), 100, 200, false, true);
  ExpectDrawn({{Lib(LibraryId::Magic2), 6, 75, 84, true}, {MonLibs[11].get(), 7, 101, 202, false}});
  EXPECT_FALSE(a.AttachActive);

  // A missing attached library draws nothing; no direction past 7 draws nothing.
  a.AttachActive = true;
  a.AttachLibrary = nullptr;
  // The body is still loaded, so only the direction can hold it back here.
  a.Dir = 8;
  a.DrawChr(Screen(), 100, 200, false, true);
  a.Dir = 0;
  // Body stays null during the draw, since the 59 s before a new fetch have not passed.
  a.Body = nullptr;
  a.DrawChr(Screen(), 100, 200, false, true);
  ExpectDrawn({});

  // A poison number of 0 shows the zero prefix, not the green text.
  auto poison = std::make_unique<TDamageNumber>();
  poison->Value = 0;
  poison->Kind = "毒飘";
  a.DamageNumbers.push_back(std::move(poison));
  DamageNumbersOn = true;
  a.DrawStatusMarks(Screen(), 100, 200);
  ExpectDrawn({{Lib(LibraryId::L_Prguse), 54, 64 + 2, 166 - 2, false}});

  // A dead actor drops its numbers.
  a.Dead = true;
  DamageNumbersOn = true;
  a.DamageNumbers.push_back(std::make_unique<TDamageNumber>());
  a.DrawStatusMarks(Screen(), 0, 0);
  EXPECT_TRUE(a.DamageNumbers.empty());
}

TEST_F(ActorDrawingTest, LightSpritesScaleAboutTheirMiddle) {
  auto sprite = gfx_->Texture(128, 128);
  scene.sprites[0] = sprite.get();
  TActor a;
  // The middle lies at 100 + 45, 200 + 15, and the sprite grows 2.2 times in width and 1.5 times
  // in height, so its left edge is 145 - 140.8 = 4.2 and its top 215 - 96 = 119.
  a.DrawLight(Screen(), 100, 200, 0);
  a.DrawLight(Screen(), 100, 200, 6);  // no such kind
  const auto quads = Quads();
  ASSERT_EQ(quads.size(), 1u);
  EXPECT_FLOAT_EQ(quads[0].x, 145 - 64 * 2.2f);
  EXPECT_FLOAT_EQ(quads[0].y, 215 - 64 * 1.5f);
  EXPECT_FLOAT_EQ(quads[0].w, 128 * 2.2f);
}

// Drawing fetches an actor's images again only once 59 s have passed since
// the last fetch.
TEST_F(ActorDrawingTest, ImagesAreFetchedAgainAfter59Seconds) {
  // The override only counts and leaves SurfaceTick alone, so the drawing code itself has to renew
  // the tick; otherwise the third draw would fetch again.
  struct Counting : TActor {
    void LoadSurface() override { ++loads; }
    int loads = 0;
  } a;
  a.SurfaceTick = plat::clock::GetTickCount();
  // Exactly 59000 ms is not enough, one more millisecond is, and the wait then starts over.
  for (const auto& [advance, loads] : {std::pair{59000u, 0}, std::pair{1u, 1}, std::pair{59000u, 1}}) {
    clock.Advance(advance);
    a.DrawChr(Screen(), 0, 0, false, true);
    EXPECT_EQ(a.loads, loads) << advance;
  }
  Quads();
}

}  // namespace
