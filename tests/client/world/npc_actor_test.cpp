/*
 * Puts TNpcActor through queued messages, surface loading, drawing and timed runs, and compares
 * the chosen frames with the quads that reach the screen. The first tests cover built-in
 * appearances, whose pictures follow from a base per appearance; the last writes binary definition
 * files and loads them as custom appearances. Time comes from a manual clock, so an effect moves
 * on only when a test advances the clock and calls Run.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "client/state/data_loaders.h"
#include "client/state/library_table.h"
#include "client/world/actor_host.h"
#include "client/world/npc_actor.h"
#include "platform/clock/clock.h"
#include "platform/fs/fs.h"
#include "tests/client/state/library_canvas_fixture.h"

namespace {

class NpcActorTest : public LibraryCanvasTest {
 protected:
  void SetUp() override {
    LibraryCanvasTest::SetUp();
    // The last two numbers are the picture offsets. Drawn at x 100 an Npc picture lands at 101,
    // and drawn at x 50 an Npc2 picture lands at 53.
    WriteLibrary("Npc", 3000, 4, 4, 1, 2);
    WriteLibrary("Npc2", 20, 4, 4, 3, 4);
    OpenLibraries();
  }
  void TearDown() override {
    // CustomNpcs is global, so definitions loaded by one test would otherwise still be there in
    // the next.
    CustomNpcs.Entries.clear();
    LibraryCanvasTest::TearDown();
  }

  // Drops the action in progress, then queues and processes a single message, so the new action's
  // frames can be read straight afterwards.
  static void Start(TNpcActor& n, int Ident, int Dir) {
    n.CancelAction();
    n.QueueMsg(Ident, 5, 5, Dir, 0, 0, "", 0, TFeature{});
    n.ProcessMsgs();
  }
  const plat::gfx::Texture* DeviceOf(TDXTexture* t) { return t ? t->D3DTexture().get() : nullptr; }

  plat::clock::ManualClock clock{100000};
};

TEST_F(NpcActorTest, ImageBasesByAppearance) {
  // 22 and 23 fit 60 x appearance (1320 and 1380), while 28 gives 1740, 60 more than 1680. 76, 97
  // and 9999 give base 0.
  const struct {
    int appearance, base;
  } cases[] = {{0, 0},      {22, 1320},   {23, 1380},  {27, 1650}, {28, 1740},  {45, 2640},
               {49, 2760},  {57, 4520},   {63, 3120},  {76, 0},    {86, 4731},  {96, 4740},
               {97, 0},     {9999, 0}};
  for (const auto& c : cases) EXPECT_EQ(GetNpcImageBase(static_cast<uint16_t>(c.appearance)), c.base) << c.appearance;
}

TEST_F(NpcActorTest, BuiltInNpcsFaceThreeWaysAndDrawTheirEffectLayer) {
  TNpcActor n;
  n.Race = 50;
  n.Appearance = 33;  // table 33, stand 0/4/6/200; base 60 x 33 + 60
  Start(n, 10, 5);
  // 5 mod 3 leaves direction 2. Each direction takes 4 + 6 = 10 pictures, so its stand starts at 2
  // x 10 = 20.
  EXPECT_EQ(n.Dir, 2);
  EXPECT_EQ(n.StartFrame, 20);
  EXPECT_TRUE(n.UseEffect);
  EXPECT_EQ(n.EffectStart, 30);
  EXPECT_EQ(n.EffectEnd, 39);
  n.EffectFrame = 35;
  Start(n, 10, 1);  // a running effect is not restarted
  EXPECT_EQ(n.EffectFrame, 35);

  n.CurrentFrame = n.StartFrame;
  n.LoadSurface();
  n.DrawChr(Screen(), 100, 100, false, true);
  n.DrawEff(Screen(), 100, 100);
  const auto quads = Quads();
  ASSERT_EQ(quads.size(), 2u);
  // The second Start turned the NPC to direction 1, so the body is picture 10 after the base 60 x
  // 33 + 60 = 2040.
  EXPECT_EQ(quads[0].texture, Picture(LibraryId::Npc, 2040 + 10));
  EXPECT_EQ(quads[0].x, 101);
  EXPECT_FALSE(quads[0].additive);
  EXPECT_EQ(quads[1].texture, Picture(LibraryId::Npc, 2040 + 35));
  EXPECT_TRUE(quads[1].additive);

  // The effect loops: one frame every 300 ms, back to its start after the end.
  n.EffectFrame = 39;
  clock.Advance(301);
  n.Run();
  EXPECT_EQ(n.EffectFrame, 30);

  // Appearance 45 has no body, only its effect with the extra offsets.
  TNpcActor m;
  m.Race = 50;
  m.Appearance = 45;
  Start(m, 10, 0);
  EXPECT_EQ(m.EffectEnd, 19);
  m.CurrentFrame = 0;
  m.LoadSurface();
  EXPECT_EQ(m.Body, nullptr);
  // The picture's own offsets 1 and 2 plus this appearance's extra 6 and 12.
  EXPECT_EQ(m.EffectPX, 1 + 6);
  EXPECT_EQ(m.EffectPY, 2 + 12);
}

TEST_F(NpcActorTest, TimedEffectEndsAtTheFirstCycleEndAfterItsTime) {
  TNpcActor n;
  n.Race = 50;
  n.Appearance = 52;
  Start(n, 20, 0);
  EXPECT_TRUE(n.TimedEffect);
  EXPECT_EQ(n.EffectStart, 60);
  EXPECT_EQ(n.EffectEnd, 71);
  n.CurrentAction = 0;
  int ended = 0;
  // 400 passes of 101 ms make 40400 ms, well beyond the 23000 ms of the effect, so the cap matters
  // only if the effect never ends.
  for (int i = 0; i < 400 && n.UseEffect; ++i) {
    clock.Advance(101);
    n.Run();
    ended = i;
  }
  EXPECT_FALSE(n.UseEffect);
  EXPECT_EQ(n.EffectFrame, 60);
  // ended + 1 passes have gone by. The effect must outlast 23000 ms and then stop within one cycle
  // of its 12 frames (60 to 71), with one pass to spare.
  EXPECT_GT((ended + 1) * 101, 23000);
  EXPECT_LT((ended + 1) * 101, 23000 + 13 * 101);
}

TEST_F(NpcActorTest, CustomNpcFromItsDefinitionFile) {
  // Directions 0 and 6 defined; stand from Npc (additive), stand effect from
  // Npc2 (plain); the act entry "(空)" is undefined; a length byte past its
  // field is clamped.
  std::string def(2399, '\0');
  def[83] = 1;
  def[84] = 0;
  // Bytes 87 to 94 flag which of the eight directions are defined.
  def[87 + 0] = 1;
  def[87 + 6] = 1;
  // Writes one 72 byte animation entry: start, frame count, frame time, a length byte and up to 63
  // bytes of library name. Four entries make the 288 bytes of a direction, and 95 + 8 x 288 = 2399
  // is the file size. Direction 6, slot 1 lands at 95 + 1728 + 72 = 1895.
  auto anim = [&](int dir, int slot, int32_t start, uint16_t frames, uint16_t ms, const std::string& lib) {
    const size_t at = 95 + 288 * static_cast<size_t>(dir) + 72 * static_cast<size_t>(slot);
    std::memcpy(&def[at], &start, 4);
    std::memcpy(&def[at + 4], &frames, 2);
    std::memcpy(&def[at + 6], &ms, 2);
    def[at + 8] = static_cast<char>(lib.size());
    std::memcpy(&def[at + 9], lib.data(), lib.size());
  };
  anim(6, 0, 100, 4, 200, "Npc");
  anim(6, 1, 7, 3, 100, "Npc2");
  anim(6, 2, 300, 2, 100, "(空)");
  anim(0, 0, 200, 2, 200, "Npc");
  def[95 + 288 * 0 + 72 * 1 + 8] = static_cast<char>(200);  // a stand effect name of 200 bytes
  ASSERT_TRUE(plat::fs::ForceDirectories("Notes\\CustomNPC"));
  ASSERT_TRUE(plat::fs::WriteFile("Notes\\CustomNPC\\10001.dat", def));
  LoadCustomNpcs();

  TNpcActor n;
  n.Race = 50;
  n.Appearance = 10001;
  Start(n, 10, 5);  // 5 is undefined: 6 is taken and kept
  EXPECT_EQ(n.Dir, 6);
  EXPECT_EQ(n.StartFrame, 100);
  EXPECT_EQ(n.EndFrame, 103);
  EXPECT_TRUE(n.UseEffect);
  Start(n, 14, 6);  // the act is undefined: the stand again
  EXPECT_FALSE(n.CustomAttack);
  EXPECT_EQ(n.StartFrame, 100);
  n.CurrentFrame = 101;
  n.LoadSurface();
  n.DrawChr(Screen(), 50, 60, false, true);
  n.DrawEff(Screen(), 50, 60);
  auto quads = Quads();
  ASSERT_EQ(quads.size(), 2u);
  EXPECT_EQ(quads[0].texture, Picture(LibraryId::Npc, 101));
  EXPECT_EQ(quads[0].x, 51);
  EXPECT_TRUE(quads[0].additive);
  EXPECT_EQ(quads[1].texture, Picture(LibraryId::Npc2, 7));
  EXPECT_EQ(quads[1].x, 53);
  EXPECT_FALSE(quads[1].additive);

  TCustomNpcDef loaded;
  ASSERT_TRUE(LoadCustomNpcDef(10001, loaded));
  EXPECT_EQ(loaded.Dirs[0].StandEffect.Library.Length, 63);
  EXPECT_EQ(CustomNpcLibraryName(loaded.Dirs[6].Attack), "");
  // The search runs on from 7 past the end and finds 0, the next defined direction.
  EXPECT_EQ(NextCustomNpcDir(loaded, 7), 0);

  // Without a defined direction nothing is drawn and the idle frame is 0.
  std::fill(def.begin() + 87, def.begin() + 95, '\0');
  ASSERT_TRUE(plat::fs::WriteFile("Notes\\CustomNPC\\10002.dat", def));
  LoadCustomNpcs();
  TNpcActor none;
  none.Race = 50;
  none.Appearance = 10002;
  Start(none, 10, 3);
  EXPECT_EQ(none.GetIdleFrame(false), 0);
  none.DrawChr(Screen(), 0, 0, false, true);
  EXPECT_TRUE(Quads().empty());
}

}  // namespace
