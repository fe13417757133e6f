/*
 * Checks GetEffectBase, which turns an effect number and a kind into an image library and a first
 * image index. The fixture opens the libraries first, so that the expected pointers in the table
 * can be compared by address. Each row then sets LastMagicLevel and PoisonToggle, two globals that
 * change the answer for some numbers, and compares both outputs.
 */
#include <gtest/gtest.h>

#include "client/state/client_globals.h"
#include "client/state/library_table.h"
#include "client/world/actor.h"
#include "client/world/actor_host.h"
#include "client/world/effect_image.h"
#include "tests/client/state/library_canvas_fixture.h"

namespace {

// The libraries must exist for the lookup to name them.
class EffectImageTest : public LibraryCanvasTest {
 protected:
  void SetUp() override {
    LibraryCanvasTest::SetUp();
    OpenLibraries();
  }
  void TearDown() override {
    // These globals outlive the test, and PlayerActor still points at a local of the finished test
    // body.
    LastMagicLevel = 0;
    PoisonToggle = false;
    PlayerActor = nullptr;
    LibraryCanvasTest::TearDown();
  }
  static THGImages* Lib(int id) { return Libraries[static_cast<size_t>(id)].get(); }
};

TEST_F(EffectImageTest, SpellAndHitEffectsByNumber) {
  TActor player;
  player.X = 90;
  player.Y = 50;
  PlayerActor = &player;
  // Number 53 at level 1 gives base 650 with poison on and 440 with it off; number 54 moves from 0
  // at level 0 to 30 at level 4. Numbers 256 and -1 give Magic and 0.
  const struct {
    int number, kind, level;
    bool poison;
    THGImages* lib;
    int base;
  } cases[] = {
      {0, 0, 0, false, Lib(LibraryId::Magic), 0},         {1, 0, 0, false, Lib(LibraryId::Magic), 200},
      {8, 0, 0, false, Lib(LibraryId::Magic2), 20},       {31, 0, 0, false, MonLibs[20].get(), 0},
      {40, 0, 0, false, MonLibs[17].get(), 1260},         {53, 0, 1, true, Lib(LibraryId::Magic7_16), 650},
      {53, 0, 1, false, Lib(LibraryId::Magic7_16), 440},  {54, 0, 0, false, Lib(LibraryId::Magic7_16), 0},
      {54, 0, 4, false, Lib(LibraryId::Magic7_16), 30},   {58, 0, 3, false, Lib(LibraryId::Magic8_16), 200},
      {59, 0, 0, false, Lib(LibraryId::Magic4), 0},       {80, 0, 0, false, Lib(LibraryId::Dragon), 130},
      {81, 0, 0, false, Lib(LibraryId::Dragon), 150},     {107, 0, 0, false, Lib(LibraryId::magic_ck), 1110},
      {230, 0, 0, true, Lib(LibraryId::Magic7_16), 650},  {230, 0, 0, false, Lib(LibraryId::Magic7_16), 440},
      {255, 0, 0, false, Lib(LibraryId::Magic8_16), 0},   {256, 0, 0, false, Lib(LibraryId::Magic), 0},
      {-1, 0, 0, false, Lib(LibraryId::Magic), 0},        {0, 1, 0, false, Lib(LibraryId::Magic), 800},
      {8, 1, 0, false, Lib(LibraryId::Magic6), 0},        {27, 1, 0, false, Lib(LibraryId::Magic), 0},
      {40, 1, 0, false, Lib(LibraryId::Magic9_16), 372},  {41, 1, 0, false, Lib(LibraryId::Magic9_16), 0},
      {24, 1, 0, false, Lib(LibraryId::magic_ck), 1010},  {3, 2, 0, false, nullptr, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.number << " kind " << c.kind);
    LastMagicLevel = static_cast<uint8_t>(c.level);
    PoisonToggle = c.poison;
    // No row expects Hum or -1, so an output that the call leaves untouched fails.
    THGImages* lib = Lib(LibraryId::Hum);
    int base = -1;
    GetEffectBase(c.number, c.kind, lib, base);
    EXPECT_EQ(lib, c.lib);
    EXPECT_EQ(base, c.base);
  }
}

}  // namespace
