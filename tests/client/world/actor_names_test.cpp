#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "client/engine/dx_texture.h"
#include "client/engine/image_font.h"
#include "client/world/play_scene.h"
#include "client/world/scene_draw_host.h"
#include "tests/client/world/world_fixture.h"

// The names, HP numbers and speech drawn over the actors.
namespace {

class ActorNamesTest : public WorldTest {
 protected:
  void TearDown() override {
    ShowName = ShowMonName = BoCheckVyrLifeShowSimple = true;
    SShowName = false;
    WorldTest::TearDown();
  }
};

TEST_F(ActorNamesTest, HpNumbersAreShortenedAboveTenThousand) {
  struct Case {
    int32_t hp, maxHp;
    bool simple;
    const char* text;
  };
  const Case cases[] = {
      {123456, 250000, true, "12W/25W"},
      {123456, 250000, false, "123456/250000"},
      {10000, 10001, true, "10000/1W"},
      {7, 9, true, "7/9"},
  };
  TActor actor;
  for (const Case& c : cases) {
    actor.Stats.HP = c.hp;
    actor.Stats.MaxHP = c.maxHp;
    BoCheckVyrLifeShowSimple = c.simple;
    EXPECT_EQ(ActorHpText(actor), c.text);
  }
}

TEST_F(ActorNamesTest, ThePrefixLineAndTheExploreColour) {
  TActor actor;
  actor.Name = "村长";
  actor.NamePrefix = "[行会]";
  EXPECT_EQ(ActorNameText(actor), "村长");
  SShowName = true;
  EXPECT_EQ(ActorNameText(actor), "[行会]\\村长");
  actor.NamePrefix.clear();
  EXPECT_EQ(ActorNameText(actor), "\\村长");  // an empty prefix line all the same
  EXPECT_EQ(NameLineColour("矿洞(可探索)", 0xFDFDFD), 0x5AC663u);
  EXPECT_EQ(NameLineColour("矿洞", 0xFDFDFD), 0xFDFDFDu);
}

// A speech is drawn for 3999 ms and ends at 4000.
TEST_F(ActorNamesTest, SpeechEndsAfter3999Ms) {
  ShowName = false;
  EnterPlayer(1, 50, 50);
  TActor* early = Spawn(2, 51, 50, 122);
  TActor* late = Spawn(3, 52, 50, 122);
  for (TActor* a : {early, late}) a->SpeechLines[0] = "hi";  // no lines counted: nothing to draw
  early->SpeechTick = clock.Now() - 3999;
  late->SpeechTick = clock.Now() - 4000;
  scene().DrawActorNames();
  EXPECT_EQ(early->SpeechLines[0], "hi");
  EXPECT_EQ(late->SpeechLines[0], "");
}

// A speech is cut into lines at its first draw: the last text given before
// that draw, cut as that text alone is cut, and timed from when it was given.
TEST_F(ActorNamesTest, SpeechIsCutAtItsFirstDrawAndTimedFromWhenItWasGiven) {
  ShowName = false;
  TImageFont::Instance().CanvasFont = TFontSpec{};
  scene().SceneSurface = std::make_unique<TDXRenderTargetTexture>(nullptr);  // draws nothing
  EnterPlayer(1, 50, 50);
  TActor* gone = Spawn(2, 51, 50, 122);
  TActor* shown = Spawn(3, 52, 50, 122);
  std::string text;
  for (int i = 0; i < 12; ++i) text += "勇士Ab ";
  TActor alone;
  alone.SetSpeech(text);
  alone.LayOutSpeech();
  ASSERT_GT(alone.SpeechLineCount, 1);

  gone->SetSpeech(text);
  clock.Advance(1);
  shown->SetSpeech("an earlier text");
  shown->SetSpeech(text);
  EXPECT_EQ(shown->SpeechLineCount, 0);  // nothing cut on receipt
  clock.Advance(3999);
  scene().DrawActorNames();
  EXPECT_EQ(gone->SpeechLines[0], "");  // 4000 ms since it was given, drawn or not
  ASSERT_EQ(shown->SpeechLineCount, alone.SpeechLineCount);
  for (int i = 0; i < alone.SpeechLineCount; ++i) {
    EXPECT_EQ(shown->SpeechLines[i], alone.SpeechLines[i]);
    EXPECT_EQ(shown->SpeechWidths[i], alone.SpeechWidths[i]);
  }
  clock.Advance(1);
  scene().DrawActorNames();
  EXPECT_EQ(shown->SpeechLines[0], "");
}

}  // namespace
