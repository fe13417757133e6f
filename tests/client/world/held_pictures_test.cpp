#include <gtest/gtest.h>

#include <vector>

#include "client/engine/dx_image_texture.h"
#include "client/state/library_table.h"
#include "client/world/actor.h"
#include "client/world/monster_guard.h"
#include "platform/clock/clock.h"
#include "tests/client/state/library_canvas_fixture.h"
#include "tests/support/image_library_writer.h"

// Actors keep the pictures they draw between their requests. A library
// whose bound holds two of its three 4096 x 4096 pictures (a 98 KB file)
// never frees one of them under an actor that may still draw it.
namespace {

class HeldPicturesTest : public LibraryCanvasTest {
 protected:
  void SetUp() override {
    LibraryCanvasTest::SetUp();
    const std::string stream = test_support::ZeroStream(std::size_t{32} << 20);
    Write("Mon12.pak", test_support::SquaresPak('\x01', stream, 3));
    // Mon13: the angel's body (1280) names picture 0, its glow (920) picture 1.
    std::vector<int> slots(1281, 0);
    slots[2] = 2;
    slots[920] = 1;
    Write("Mon13.pak", test_support::SquaresPak('\x01', stream, 3, slots));
    OpenLibraries();
  }
  void Write(const std::string& name, const std::string& data) {
    ASSERT_TRUE(test_support::WriteBinaryFile(plat::fs::Root() / "Data" / name, data));
  }
  // A frame as the frame loop runs it: the ageing pass, then the actors drawn.
  std::vector<DrawnQuad> Frame(const std::vector<TActor*>& actors) {
    Quads();
    ImagesThread->AgeLibraries();
    for (TActor* a : actors) a->DrawChr(Screen(), 100, 100, false, true);
    return Quads();
  }
  static const plat::gfx::Texture* Device(TDXTexture* t) { return t ? t->D3DTexture().get() : nullptr; }

  plat::clock::ManualClock clock{100000};
};

void Look(TActor& a, int look, int frame) {
  a.Race = 11;
  a.Appearance = look;
  a.CurrentFrame = frame;
}

// Three monsters of look 110 in frames 0, 1 and 2: the third picture is not
// made while the first two may be drawn, and is made once the first monster
// has left the view for a minute.
TEST_F(HeldPicturesTest, AMonstersPictureIsNotFreedWhileItMayBeDrawn) {
  TActor m[3];
  for (int i = 0; i < 3; ++i) Look(m[i], 110, i);
  for (TActor& a : m) a.LoadSurface();
  ASSERT_NE(m[0].Body, nullptr);
  ASSERT_NE(m[1].Body, nullptr);
  EXPECT_EQ(m[2].Body, nullptr);
  TDXTexture* held = m[1].Body;
  auto quads = Frame({&m[0], &m[1], &m[2]});
  ASSERT_EQ(quads.size(), 2u);
  EXPECT_EQ(quads[0].texture, Device(m[0].Body));
  EXPECT_EQ(quads[1].texture, Device(held));

  // The first monster left the view; the others ask again every 59 s.
  clock.Advance(59001);
  quads = Frame({&m[1], &m[2]});
  ASSERT_EQ(quads.size(), 1u);
  EXPECT_EQ(m[2].Body, nullptr);
  clock.Advance(59002);
  quads = Frame({&m[1], &m[2]});
  ASSERT_EQ(quads.size(), 2u);
  EXPECT_EQ(m[1].Body, held);
  EXPECT_EQ(quads[0].texture, Device(held));
  ASSERT_NE(m[2].Body, nullptr);
  EXPECT_EQ(quads[1].texture, Device(m[2].Body));
  EXPECT_LE(MonLibs[11]->PictureBytes(), MonLibs[11]->PictureBound());
}

// An angel's glow is a picture it keeps as its body: a monster asking for a
// third picture after it leaves the glow where it was.
TEST_F(HeldPicturesTest, AnAngelsGlowIsNotFreedWhileItMayBeDrawn) {
  TAngel angel;
  angel.Race = 81;
  angel.Appearance = 120;
  angel.CurrentFrame = 0;
  TActor m[2];
  Look(m[0], 120, 0);
  Look(m[1], 120, 2);
  angel.LoadSurface();
  for (TActor& a : m) a.LoadSurface();
  ASSERT_NE(angel.GlowTexture, nullptr);
  EXPECT_EQ(m[1].Body, nullptr);
  const auto quads = Frame({&angel, &m[0], &m[1]});
  ASSERT_EQ(quads.size(), 3u);
  EXPECT_EQ(quads[0].texture, Device(angel.GlowTexture));
  EXPECT_TRUE(quads[0].additive);
  EXPECT_EQ(quads[1].texture, Device(angel.Body));
  EXPECT_EQ(quads[2].texture, Device(m[0].Body));
}

}  // namespace
