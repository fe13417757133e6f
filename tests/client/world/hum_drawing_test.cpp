#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "client/state/data_loaders.h"
#include "tests/client/world/actor_fixture.h"

#include "client/state/client_globals.h"
#include "client/state/library_table.h"
#include "client/world/actor_host.h"
#include "client/world/hum_actor.h"
#include "platform/clock/clock.h"
#include "tests/client/state/library_canvas_fixture.h"

namespace {

class HumDrawingTest : public LibraryCanvasTest {
 protected:
  void SetUp() override {
    LibraryCanvasTest::SetUp();
    // Each layer's library has its own draw offsets.
    WriteLibrary("Hum", 40, 4, 4, 1, 2);
    WriteLibrary("Hair2", 40, 4, 4, 3, 4);
    WriteLibrary("Weapon", 1240, 4, 4, 5, 6);
    WriteLibrary("Weapon_ef", 640, 4, 4, 7, 8);
    WriteLibrary("HumEffect", 40, 4, 4, 9, 10);
    WriteLibrary("L_Horse", 2920, 4, 4, 11, 12);
    WriteLibrary("L_HumHorse", 40, 4, 4, 13, 14);
    WriteLibrary("L_HairHorse", 40, 4, 4, 15, 16);
    WriteLibrary("L_Prguse", 20, 4, 4, 17, 18);
    WriteLibrary("Hum_zq", 40, 4, 4, 19, 20);
    WriteLibrary("humeffect_zq", 40, 4, 4, 21, 22);
    OpenLibraries();
  }
  void TearDown() override {
    CustomMagics.Entries.clear();
    PlayerActor = nullptr;
    FocusActor = nullptr;
    LibraryCanvasTest::TearDown();
  }

  // Dress 0, weapon 2, hair byte 0, dress effect 1, weapon effect 1.
  static void Dress(THumActor& h, int Dir, int Mount = 0) {
    h.Race = 0;
    h.Feature = TFeature{2 << 16, 0, 0};
    h.FeatureEx = (1 << 8) | Mount;
    h.FeatureEx2 = 1;
    h.ApplyFeature();
    h.QueueMsg(10, 5, 5, Dir, 0, 0, "", 0, h.Feature);
    h.ProcessMsgs();
    h.CurrentFrame = h.StartFrame;
    h.LoadSurface();
  }

  TDXTexture* Tex(int library, int index) {
    return AsDXTexture(GetLibImage(Libraries[static_cast<size_t>(library)].get(), index));
  }

  plat::clock::ManualClock clock{100000};
};

TEST_F(HumDrawingTest, LayersFollowTheWeaponOrderOfTheFrame) {
  using L = LibraryId;
  THumActor h;
  Dress(h, 2);  // frame 16: the weapon after the body and hair, the wings last
  ASSERT_EQ(h.CurrentFrame, 16);
  h.DrawChr(Screen(), 100, 200, false, true);
  ExpectDrawn({{L::Hum, 16, 101, 202, false},
               {L::Hair2, 16, 103, 204, false},
               {L::Weapon, 1216, 105, 206, false},
               {L::Weapon_ef, 616, 107, 208, true},
               {L::HumEffect, 16, 109, 210, true}});

  THumActor d;
  Dress(d, 4);  // frame 32 facing down: wings and weapon behind the body
  d.DrawChr(Screen(), 100, 200, false, true);
  ExpectDrawn({{L::HumEffect, 32, 109, 210, true},
               {L::Weapon, 1232, 105, 206, false},
               {L::Weapon_ef, 632, 107, 208, true},
               {L::Hum, 32, 101, 202, false},
               {L::Hair2, 32, 103, 204, false}});

  // The focus pass draws see-through and never the weapon behind the body;
  // without a focus it leaves the wings out too.
  d.DrawChr(Screen(), 100, 200, true, false);
  ExpectDrawn({{L::Hum, 32, 101, 202, false, 0x80FFFFFF}, {L::Hair2, 32, 103, 204, false, 0x80FFFFFF}});

  // A hidden other human is not drawn; an actor facing no direction neither.
  HideOtherHumans = true;
  d.DrawChr(Screen(), 100, 200, false, true);
  HideOtherHumans = false;
  d.Dir = 8;
  d.DrawChr(Screen(), 100, 200, false, true);
  ExpectDrawn({});
}

TEST_F(HumDrawingTest, MountsAndStallSignsReplaceLayers) {
  using L = LibraryId;
  THumActor horse;
  Dress(horse, 1, 60);  // a horse: body, hair and mount from the horse libraries
  const int f = horse.CurrentFrame;
  EXPECT_EQ(horse.MountTexture, Tex(L::L_Horse, 60 * 320 + f - 16320));
  EXPECT_EQ(horse.Body, Tex(L::L_HumHorse, f));
  EXPECT_EQ(horse.HairTexture, Tex(L::L_HairHorse, f));
  EXPECT_EQ(horse.WeaponTexture, nullptr);
  EXPECT_EQ(horse.EffectTexture, nullptr);

  THumActor ride;
  Dress(ride, 1, 200);
  EXPECT_EQ(ride.Body, Tex(L::Hum_zq, ride.CurrentFrame));
  EXPECT_EQ(ride.MountTexture, Tex(L::humeffect_zq, ride.CurrentFrame));
  EXPECT_EQ(ride.HairTexture, nullptr);
  EXPECT_EQ(ride.WeaponTexture, nullptr);

  const struct {
    int dir, index, px, py;
  } signs[] = {{1, 16, 7, -17}, {2, 17, 12, 13}, {5, 18, -43, 16}, {7, 15, -53, -17}};
  for (const auto& s : signs) {
    THumActor stall;
    stall.StallName = "x";
    Dress(stall, s.dir);
    EXPECT_EQ(stall.MountTexture, Tex(L::L_Prguse, s.index));
    EXPECT_EQ(stall.MountPX, s.px);
    EXPECT_EQ(stall.MountPY, s.py);
  }
}

TEST_F(HumDrawingTest, CustomMagicAttachesItsAnimationOnceAndPlaysASafeSound) {
  SoundLog sounds;
  // Library "Hair2", first image 3, last counter 2, mode 6, 50 ms, behind
  // the body; the sound name is a file name below Wav or nothing.
  auto record = [](const std::string& sound) {
    TCustomMagicData rec{};
    rec[7] = 6;    // cast frames
    rec[11] = 60;  // ms a frame
    rec[16] = 3;
    rec[20] = 2;
    rec[22] = 6;
    rec[23] = 50;
    const std::string lib = "Hair2";
    rec[25] = static_cast<uint8_t>(lib.size());
    std::memcpy(&rec[26], lib.data(), lib.size());
    rec[89] = 1;
    rec[253] = static_cast<uint8_t>(sound.size());
    std::memcpy(&rec[254], sound.data(), sound.size());
    return rec;
  };
  CustomMagics.Entries.push_back({"60001.dat", record("cast.wav")});
  CustomMagics.Entries.push_back({"60002.dat", record("..\\..\\evil.wav")});
  for (int magic : {60001, 60002}) {
    THumActor h;
    Dress(h, 2);
    auto spell = std::make_unique<TSpellRecord>();
    spell->MagicId = magic;
    h.QueueMsg(17, 5, 5, 2, 0, 0, "", 0, h.Feature, std::move(spell));
    h.CancelAction();
    h.ProcessMsgs();
    sounds.Take();
    h.DrawChr(Screen(), 100, 200, false, true);
    EXPECT_TRUE(h.AttachActive);
    EXPECT_FALSE(h.AttachFront);
    EXPECT_EQ(h.AttachFirst, 3);
    EXPECT_EQ(h.AttachMode, 6);
    EXPECT_EQ(h.AttachLibrary, Libraries[LibraryId::Hair2].get());
    EXPECT_EQ(sounds.Take(), magic == 60001 ? std::vector<std::string>{"wav\\cast.wav"} : std::vector<std::string>{});
    Quads();
    h.DrawChr(Screen(), 100, 200, false, true);  // once per cast: no second sound
    EXPECT_TRUE(sounds.Take().empty());
    Quads();
  }
}

}  // namespace
