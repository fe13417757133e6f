/*
 * Writes custom monster definitions byte by byte and checks the frames, pictures, launches and
 * sounds of the monsters made from them. A test fills a DefFile, Install adds it to the global
 * CustomMonsters list, and only then does Make ask the factory for a monster of race 168. Start
 * feeds it an action, and the fake scenes record what it launches. TearDown empties the list and
 * resets the scene pointers, which are global as well.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "client/state/data_loaders.h"
#include "client/state/library_lookups.h"
#include "client/state/library_table.h"
#include "client/world/actor_factory.h"
#include "client/world/actor_host.h"
#include "client/world/custom_monster.h"
#include "platform/clock/clock.h"
#include "tests/client/state/library_canvas_fixture.h"
#include "tests/client/world/actor_fixture.h"
#include "tests/client/world/monster_fixture.h"

namespace {

// A definition file's bytes, written field by field at their offsets.
struct DefFile {
  // Starts out all zero, so a field that a test doesn't write reads as 0.
  TCustomMonsterData bytes{};
  // Block offsets such as 143 are odd, so the value is copied with memcpy, which needs no
  // alignment.
  void I32(size_t at, int32_t v) { std::memcpy(&bytes[at], &v, 4); }
  void U16(size_t at, uint16_t v) { std::memcpy(&bytes[at], &v, 2); }
  // Stores a length byte and then the characters, with no terminator. The size isn't checked
  // against the field: a block's library name has 64 bytes, from offset 11 to 74, which leaves
  // room for 63 characters.
  void Str(size_t at, const std::string& s) {
    bytes[at] = static_cast<uint8_t>(s.size());
    std::memcpy(&bytes[at + 1], s.data(), s.size());
  }
  void Block(int n, int32_t start, uint16_t frames, uint16_t skip, uint16_t frameTime, bool perDir,
             const std::string& lib = "", int32_t layerStart = -1, const std::string& layerLib = "") {
    // Action blocks are 143 bytes apart. Block 2 starts at 286, its library name at 297 and its
    // layer start at 361.
    const size_t b = 143 * static_cast<size_t>(n);
    I32(b, start);
    U16(b + 4, frames);
    U16(b + 6, skip);
    U16(b + 8, frameTime);
    bytes[b + 10] = perDir ? 1 : 0;
    Str(b + 11, lib);
    I32(b + 75, layerStart);
    Str(b + 79, layerLib);
  }
  // Launch blocks follow the space of 13 action blocks (13 * 143 = 1859). Variant 1 starts at
  // 2096, and the sixth and last block ends at 3281, where the sound names begin.
  size_t Launch(int v) const { return 1859 + 237 * static_cast<size_t>(v); }
  // Puts -1 in the start field of the self animation, bolt, explosion and target animation of each
  // variant. The zeros of a fresh DefFile wouldn't do, as 0 is an ordinary image number.
  void NoLaunches() {
    for (int v = 0; v < 6; ++v)
      for (size_t at : {0, 75, 152, 162}) I32(Launch(v) + at, -1);
  }
};

class MonsterCustomTest : public LibraryCanvasTest {
 protected:
  void SetUp() override {
    LibraryCanvasTest::SetUp();
    WriteLibrary("Mon34", 300, 4, 4, 1, 2);  // the library of appearances 330 to 339
    WriteLibrary("Mon3", 300, 4, 4, 3, 4);
    // Opening comes after both files are written, so that lookups by name can find them.
    OpenLibraries();
    ActorScene = &scene;
    MonsterScene = &monsters;
  }
  void TearDown() override {
    CustomMonsters.Entries.clear();
    ActorScene = nullptr;
    MonsterScene = PlaySceneMonsterServices();
    LibraryCanvasTest::TearDown();
  }
  // Nothing is cancelled here, so a test that reuses a monster has to call CancelAction first.
  static void Start(TActor& a, int Ident, int Dir) {
    a.Dir = static_cast<uint8_t>(Dir);
    a.QueueMsg(Ident, 5, 6, Dir, 0, 0, "", 0, TFeature{});
    a.ProcessMsgs();
  }
  // The factory already judges the definition, since a bad one yields another class, so installing
  // it after this call would be too late.
  std::unique_ptr<TActor> Make(uint16_t appearance) {
    std::unique_ptr<TActor> m = CreateActorOfRace(168, appearance);
    m->Race = 168;
    m->Appearance = appearance;
    return m;
  }
  // Base file: stand per direction (4 frames, skip 6) from the appearance's
  // library, moves flat, attack 8 frames from Mon3 with a layer, corpse per
  // direction; nothing launched.
  static DefFile Base() {
    DefFile f;
    f.NoLaunches();
    f.Block(0, 10, 4, 6, 100, true);
    f.Block(1, 100, 6, 0, 90, false);
    // A direction takes frames plus skip, here 10 images. Facing 1, the body starts at 20 + 10 =
    // 30 and the layer at 200 + 10 = 210.
    f.Block(2, 20, 8, 2, 80, true, "Mon3", 200, "Mon3");
    for (int n = 3; n <= 7; ++n) f.Block(n, 30, 6, 0, 80, false);
    f.Block(8, 40, 2, 0, 70, false);
    f.Block(9, 50, 5, 0, 100, false);
    f.Block(10, 60, 1, 0, 100, true);
    return f;
  }
  void Install(uint16_t appearance, const DefFile& f) {
    // The entry is named like a file, so appearance 336 is found as 336.dat.
    CustomMonsters.Entries.push_back({std::to_string(appearance) + ".dat", f.bytes});
  }
  TDXTexture* Pic(const char* lib, int index) { return AsDXTexture(GetLibImage(LibraryByName(lib), index)); }

  plat::clock::ManualClock clock{100000};
  FakeActorScene scene;
  FakeMonsterScene monsters;
};

TEST_F(MonsterCustomTest, FramesComeFromTheDefinitionFile) {
  Install(336, Base());
  auto m = Make(336);
  auto& c = dynamic_cast<TCustomMonster&>(*m);
  ASSERT_NE(c.Def, nullptr);
  const int base = GetMonsterImageBase(336);
  const struct {
    // Per-direction blocks add the direction times frames plus skip: standing at 3 starts at 10 +
    // 3 * 10 = 40. Flat blocks ignore it, so walking at 5 stays at 100. Action 33 holds the last
    // dying frame, 54, and the corpse at 6 is 60 + 6 * 1 = 66.
    int ident, dir, start, end;
  } cases[] = {
      {10, 3, 10 + 30, 43}, {10, 0, 10, 13},   {11, 5, 100, 105}, {14, 1, 30, 37},
      {32, 2, 40, 41},      {35, 7, 50, 54},   {33, 4, 54, 54},   {34, 6, 66, 66},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.ident);
    c.CancelAction();
    // Cleared for each case so that a death case can't affect the frames of the next one.
    c.Dead = c.Corpse = false;
    Start(c, k.ident, k.dir);
    EXPECT_EQ(c.StartFrame, k.start);
    EXPECT_EQ(c.EndFrame, k.end);
  }
  // The attack's body and its one layer image come from Mon3, drawn over
  // the body with transparency (no blend byte).
  c.CancelAction();
  c.Dead = c.Corpse = false;
  Start(c, 14, 1);
  EXPECT_EQ(c.LayerIndex, 210);
  c.Run();
  c.DrawChr(Screen(), 100, 100, false, true);
  auto quads = Quads();
  ASSERT_EQ(quads.size(), 2u);
  EXPECT_EQ(quads[0].texture, Pic("Mon3", 30)->D3DTexture().get());
  EXPECT_EQ(quads[1].texture, Pic("Mon3", 210)->D3DTexture().get());
  EXPECT_FALSE(quads[1].additive);
  // Variant 6 of action 23 changes nothing.
  c.EffectNumber = 6;
  c.CancelAction();
  Start(c, 23, 1);
  EXPECT_EQ(c.StartFrame, 30);
  // Idle: stand frames from the appearance's library (with its base); a
  // corpse shows the block's first image.
  c.CancelAction();
  c.Dir = 3;
  EXPECT_EQ(c.GetIdleFrame(false), 40);
  c.CurrentFrame = 40;
  c.LoadSurface();
  // The image base is added for the appearance's own library, whereas image 30 of the named
  // library Mon3 above was used as it stands.
  EXPECT_EQ(c.Body, Pic("Mon34", base + 40));
  c.Dead = c.Corpse = true;
  EXPECT_EQ(c.GetIdleFrame(false), 60);
  c.Corpse = false;
  // Dead but not yet a corpse, the monster picks the image of its direction: 60 + 3 * 1 = 63.
  EXPECT_EQ(c.GetIdleFrame(false), 63);
}

TEST_F(MonsterCustomTest, WithoutAFileNothingIsDrawn) {
  auto m = Make(337);
  auto& c = dynamic_cast<TCustomMonster&>(*m);
  EXPECT_EQ(c.Def, nullptr);
  Start(c, 10, 0);
  EXPECT_EQ(c.CurrentFrame, -1);
  EXPECT_EQ(c.GetIdleFrame(false), 0);
  // A body picture is set by hand, so an empty draw list shows that DrawChr itself declines and
  // doesn't merely lack a picture.
  c.Body = Pic("Mon34", 1);
  c.DrawChr(Screen(), 0, 0, false, true);
  EXPECT_TRUE(Quads().empty());
}

TEST_F(MonsterCustomTest, LaunchesItsBoltAndAnimationsAtTheFifthFrame) {
  DefFile f = Base();
  const size_t l = f.Launch(1);
  f.I32(l, 150);  // self animation from the appearance's library, layer byte 0: behind
  f.U16(l + 4, 9);
  f.bytes[l + 6] = 3;
  f.U16(l + 8, 50);
  f.I32(l + 75, 120);  // bolt from the appearance's library ("根据Appr计算")
  f.U16(l + 79, 6);
  f.Str(l + 86, "根据Appr计算");
  f.bytes[l + 150] = 1;
  f.I32(l + 152, 140);
  f.U16(l + 156, 5);
  f.U16(l + 158, 60);
  f.I32(l + 162, 170);  // target animation from Mon3, layer byte 0: in front
  f.U16(l + 166, 7);
  f.Str(l + 172, "Mon3");
  Install(336, f);
  TActor target;
  target.X = 9;
  target.Y = 9;
  scene.actors[42] = &target;

  auto m = Make(336);
  // The effect number picks the launch block, so it has to be set before Start; 1 matches the
  // block filled above.
  m->EffectNumber = 1;
  m->TargetId = 42;
  Start(*m, 23, 0);
  EXPECT_TRUE(m->AttachActive);
  EXPECT_FALSE(m->AttachFront);
  EXPECT_EQ(m->AttachLibrary, LibraryByName("Mon34"));
  EXPECT_EQ(m->AttachFirst, 150);
  EXPECT_EQ(m->AttachMode, 3);
  // The self animation begins with the action, while the bolt and the target's animation wait
  // behind this pending variant.
  EXPECT_EQ(dynamic_cast<TCustomMonster&>(*m).PendingVariant, 1);
  int launchedAt = -1;
  // The turn limit keeps an action that doesn't end from hanging the test. Each turn moves 100 ms,
  // past the 80 ms that Base gives blocks 2 to 7.
  for (int i = 0; i < 20 && m->CurrentAction != 0; ++i) {
    clock.Advance(100);
    m->Run();
    if (launchedAt < 0 && !monsters.bolts.empty()) launchedAt = m->CurrentFrame - m->StartFrame;
  }
  EXPECT_EQ(launchedAt, 4);
  ASSERT_EQ(monsters.bolts.size(), 1u);
  const TDirBolt& b = monsters.bolts[0];
  EXPECT_EQ(b.EffectBase, 120);  // no appearance base added
  EXPECT_EQ(b.Images, LibraryByName("Mon34"));
  // Cells are 48 by 32 pixels, so the bolt starts at x 240 and its target lies at y 288.
  EXPECT_EQ(b.StartX, 5 * 48);
  EXPECT_EQ(b.TargetY, 9 * 32);
  EXPECT_TRUE(b.FullDirections);
  EXPECT_EQ(b.ExplosionBase, 140);
  EXPECT_EQ(b.Target, &target);
  EXPECT_TRUE(target.AttachActive);
  EXPECT_TRUE(target.AttachFront);
  EXPECT_EQ(target.AttachFirst, 170);
  EXPECT_EQ(dynamic_cast<TCustomMonster&>(*m).PendingVariant, -1);

  // A target gone: nothing flies and the launch is dropped.
  scene.actors.clear();
  monsters.bolts.clear();
  // TargetId is still 42, but the scene no longer finds an actor under it.
  m->CancelAction();
  Start(*m, 23, 0);
  for (int i = 0; i < 20 && m->CurrentAction != 0; ++i) {
    clock.Advance(100);
    m->Run();
  }
  EXPECT_TRUE(monsters.bolts.empty());
  EXPECT_EQ(dynamic_cast<TCustomMonster&>(*m).PendingVariant, -1);
}

TEST_F(MonsterCustomTest, SoundNamesStayBelowWavAndBadFilesMakeAPlainMonster) {
  SoundLog sounds;
  DefFile f = Base();
  // Sound names are 21 bytes apart, a length byte and up to 20 characters. Action 32 plays slot 7
  // and action 35 slot 8, whose name climbs out of the folder and so stays silent.
  f.Str(3281 + 21 * 7, "hit.wav");
  f.Str(3281 + 21 * 8, "..\\..\\evil.wav");
  f.bytes[143 * 2 + 11] = 200;  // a length byte past its field: clamped to 63
  Install(336, f);
  auto m = Make(336);
  auto& c = dynamic_cast<TCustomMonster&>(*m);
  EXPECT_EQ(c.Def->Actions[2].BodyLibrary.Size(), 63u);
  // Drops what was logged while the monster was made, so the next Take holds only the sounds of
  // action 32.
  sounds.Take();
  Start(c, 32, 0);
  std::vector<std::string> heard = sounds.Take();
  EXPECT_EQ(heard.back(), "wav\\hit.wav");
  c.CancelAction();
  Start(c, 35, 0);
  EXPECT_TRUE(sounds.Take().empty());

  // Image numbers that would run past the int32 range: a plain monster.
  DefFile bad = Base();
  // This start is 15 below the int32 maximum. The factory turns the definition down and returns a
  // monster of another class.
  bad.I32(143 * 1, 0x7FFFFFF0);
  Install(338, bad);
  auto plain = Make(338);
  EXPECT_EQ(dynamic_cast<TCustomMonster*>(plain.get()), nullptr);
  // A file cut short reads as zeros: it still works.
  TCustomMonsterData shortFile{};
  CustomMonsters.Entries.push_back({"339.dat", shortFile});
  auto cut = Make(339);
  ASSERT_NE(dynamic_cast<TCustomMonster*>(cut.get()), nullptr);
  // No expectation follows: the check is that frame counts and frame times of zero get through a
  // start and two runs.
  Start(*cut, 10, 2);
  cut->Run();
  clock.Advance(1000);
  cut->Run();
}

}  // namespace
