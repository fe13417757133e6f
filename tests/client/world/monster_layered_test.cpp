/*
 * Checks monsters that are drawn as a body with further picture layers under or over it. A test
 * starts an action, runs it once to put the first frame and steps on, then compares the layer
 * textures with pictures worked out from a base and the current frame. Some tests also read the
 * drawn quads, whose order is the drawing order. Launches, attached animations and shifted frame
 * ranges are checked along the same path.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "client/world/monster_layered.h"
#include "tests/client/world/monster_fixture.h"

namespace {

class MonsterLayeredTest : public MonsterTest {
 protected:
  void SetUp() override {
    MonsterTest::SetUp();
    WriteLibrary("Mon1", 800, 4, 4, 1, 2);
    WriteLibrary("Mon32", 7600, 4, 4, 1, 2);
    WriteLibrary("Mon34", 3400, 4, 4, 1, 2);
    WriteLibrary("Magic8-16", 2320, 4, 4, 1, 2);
    OpenLibraries();
  }
  // Casting to a reference throws if the factory built some other class, so a wrong class fails
  // the test instead of giving a null pointer. The result lives only as long as the actor that m
  // owns.
  static TLayeredMonster& L(std::unique_ptr<TActor>& m) { return dynamic_cast<TLayeredMonster&>(*m); }
  // The device texture of a picture.
  const plat::gfx::Texture* Dev(const char* lib, int index) { return Pic(lib, index)->D3DTexture().get(); }
};

TEST_F(MonsterLayeredTest, StandingMonsterShowsItsStandLayer) {
  auto m = Make(101);
  Start(*m, 10, 3);
  m->Run();
  Step(*m);
  EXPECT_TRUE(L(m).StandLayer);
  // The layer follows the body's own frame: at CurrentFrame 2 it shows picture 7262.
  EXPECT_EQ(L(m).StandTexture, Pic("Mon32", 7260 + m->CurrentFrame));
  Quads();
  m->DrawEff(Screen(), 80, 80);
  const auto quads = Quads();
  ASSERT_EQ(quads.size(), 1u);
  EXPECT_TRUE(quads[0].additive);
}

TEST_F(MonsterLayeredTest, SecondAttackLayersUnderAndOverTheBodyWithAnAnimationBehind) {
  auto m = Make(102);
  Start(*m, 23, 2);
  m->Run();
  Step(*m);
  auto& l = L(m);
  // One step after the first frame both layers are at offset 1. The upper one is 6550 + 20 + 1 =
  // 6571 for direction 2, while the lower one is 6641 with nothing added for the direction.
  EXPECT_EQ(l.EffectTexture, Pic("Mon32", 6550 + 20 + 1));
  EXPECT_EQ(l.UnderTexture, Pic("Mon32", 6640 + 1));
  EXPECT_TRUE(m->AttachActive);
  EXPECT_FALSE(m->AttachFront);
  EXPECT_EQ(m->AttachFirst, 6630);
  EXPECT_EQ(m->AttachLast, 8);
  Quads();
  m->AttachActive = false;  // just the body and its under layer
  m->DrawChr(Screen(), 80, 80, false, true);
  const auto quads = Quads();
  // The under layer must come first and blend, with the plain body drawn after it. At least two
  // are asked for, so further quads do not matter here.
  ASSERT_GE(quads.size(), 2u);
  EXPECT_TRUE(quads[0].additive);
  EXPECT_EQ(quads[0].texture, Dev("Mon32", 6641));
  EXPECT_FALSE(quads[1].additive);
}

TEST_F(MonsterLayeredTest, Race110LaunchesAtItsNinthFrameAndShowsItsDieLayer) {
  auto m = Make(110);
  m->TargetX = 7;
  m->TargetY = 8;
  m->TargetId = 5;
  Start(*m, 23, 0);
  m->Run();
  // EndFrame belongs to the range, hence the + 1. It is taken before the loop because StartFrame
  // and EndFrame may change once the action is over.
  const int frames = m->EndFrame - m->StartFrame + 1;
  int launchedAt = -1;
  for (int i = 0; i < 40 && m->CurrentAction != 0; ++i) {
    Step(*m);
    if (launchedAt < 0 && !scene.magics.empty()) launchedAt = m->CurrentFrame - m->StartFrame;
  }
  ASSERT_GE(frames, 9);
  // Offsets count from 0, so the ninth frame is offset 8; the check above makes sure the action is
  // long enough to reach it.
  EXPECT_EQ(launchedAt, 8);
  ASSERT_EQ(scene.magics.size(), 1u);
  EXPECT_EQ(scene.magics[0].MagicId, 111);
  EXPECT_EQ(scene.magics[0].EffectNumber, 255);
  EXPECT_EQ(scene.magics[0].EffectType, 2);
  EXPECT_EQ(scene.magics[0].TargetId, 5);
  Start(*m, 35, 0);
  m->Run();
  Step(*m);
  EXPECT_TRUE(L(m).DieEffect);
  EXPECT_EQ(L(m).DieEffectTexture, Pic("Magic8-16", 2011));
}

TEST_F(MonsterLayeredTest, ShortenedAttackAndRemoteRanges) {
  auto m = Make(109);
  Start(*m, 22, 1);
  ASSERT_NE(m->ActionTable, nullptr);
  const TActionRecord& r3 = (*m->ActionTable)[3];
  EXPECT_EQ(m->StartFrame, FirstFrame(r3, 1) + 160);
  // Two frames fewer than the table row: a row of 10 frames would play 8.
  EXPECT_EQ(m->EndFrame - m->StartFrame + 1, r3.Frames - 2);
  auto far = Make(120);
  Start(*far, 22, 1);
  EXPECT_EQ(far->StartFrame, FirstFrame((*far->ActionTable)[3], 1) + 64);
  // Lets action 22 finish, so that the next message starts at once and does not wait in the queue.
  for (int i = 0; i < 40 && far->CurrentAction != 0; ++i) Step(*far);
  Start(*far, 23, 1);
  EXPECT_EQ(far->AttachFirst, 1200);
  EXPECT_EQ(far->AttachLast, 5);
  far->Run();
  Step(*far);
  EXPECT_EQ(L(far).EffectTexture, Pic("Mon34", 1193));
}

TEST_F(MonsterLayeredTest, AncientMonsterOverlayAndAnimations) {
  const struct {
    int appearance, base;
  } cases[] = {{336, 3040}, {337, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.appearance);
    auto m = Make(159, c.appearance);
    Start(*m, 10, 0);
    m->Run();
    Step(*m);
    auto& a = dynamic_cast<TAncientMonster&>(*m);
    // One class serves both appearances with different bases: at frame 2, appearance 336 shows
    // picture 3042 and 337 shows picture 2.
    EXPECT_EQ(a.EffectTexture, Pic("Mon34", c.base + m->CurrentFrame));
  }
  WriteLibrary("Dragon", 220, 4, 4, 1, 2);
  auto m = Make(158);
  m->EffectNumber = 1;
  m->TargetX = 9;
  m->TargetY = 4;
  Start(*m, 23, 0);
  m->Run();
  for (int i = 0; i < 4; ++i) Step(*m);
  // The animation stands on the target cell 9,4 set above, and by the fourth step it must have
  // been asked for exactly once.
  EXPECT_EQ(monsters.effects,
            std::vector<std::string>{"draw Dragon 200 18 " + std::to_string(m->FrameTime) + " blend at 9,4"});
}

}  // namespace
