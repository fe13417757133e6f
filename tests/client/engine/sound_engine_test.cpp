#include "client/engine/sound_engine.h"

#include <chrono>
#include <thread>

#include "platform/clock/clock.h"
#include "tests/client/engine/sound_fixture.h"

namespace {

class SoundEngineTest : public SoundFolderTest {
 protected:
  void SetUp() override {
    SoundFolderTest::SetUp();
    device.Initialize();
  }
  // Runs the reaper until it empties Buffers; the dummy output plays in real
  // time, so a once-played sound stops after its length.
  bool ReapedWithin(std::chrono::seconds limit) {
    auto until = std::chrono::steady_clock::now() + limit;
    while (engine.Buffers().size() > 0 && std::chrono::steady_clock::now() < until) {
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
      engine.FreeFinished();
    }
    return engine.Buffers().empty();
  }

  plat::audio::Device device;
  std::mutex lock;
  TSoundEngine engine{device, lock};
};

}  // namespace

TEST_F(SoundEngineTest, VolumeAbove100IsIgnoredAndZeroSilences) {
  engine.SetVolume(50);
  engine.PlayFile("wav\\tone.wav", true, false);
  ASSERT_EQ(engine.Buffers().size(), 1u);
  EXPECT_EQ(engine.Buffers()[0]->Volume(), -2000);

  engine.SetVolume(101);
  EXPECT_EQ(engine.Volume(), 50);
  engine.SetVolume(0);
  engine.PlayFile("wav\\tone.wav", false, false);
  engine.PlayFile("wav\\missing.wav", false, false);  // not even opened
  engine.PlayLooped("Music\\1.mp3");
  EXPECT_EQ(engine.Buffers().size(), 1u);
  EXPECT_FALSE(engine.MusicPlaying());
}

TEST_F(SoundEngineTest, LoopedSoundStaysUntilStopAllOnceSoundIsReaped) {
  engine.PlayFile("wav\\tone.wav", true, false);
  engine.FreeFinished();
  ASSERT_EQ(engine.Buffers().size(), 1u);
  EXPECT_EQ(engine.Buffers()[0]->Volume(), 0);
  engine.StopAll();
  EXPECT_TRUE(engine.Buffers().empty());

  engine.PlayFile("WAV\\SHORT.WAV", false, false);
  EXPECT_EQ(engine.Buffers().size(), 1u);
  EXPECT_TRUE(ReapedWithin(std::chrono::seconds(10)));
}

TEST_F(SoundEngineTest, PlayWithWaitReturnsAfterTheEndAndKeepsNoBuffer) {
  plat::clock::ManualClock clock(1000);
  engine.PlayFile("wav\\short.wav", false, true);
  EXPECT_TRUE(engine.Buffers().empty());
  EXPECT_GT(clock.Now(), 1000u);  // it slept while the sound played
}

TEST_F(SoundEngineTest, UnreadableOrNonRiffFilesThrowAndLeaveNoBuffer) {
  EXPECT_THROW(engine.PlayFile("wav\\fake.wav", false, false), plat::audio::AudioError);
  EXPECT_THROW(engine.PlayFile("wav\\missing.wav", false, false), plat::audio::AudioError);
  EXPECT_THROW(engine.PlayLooped("wav\\missing.mp3"), plat::audio::AudioError);
  EXPECT_TRUE(engine.Buffers().empty());
}

TEST_F(SoundEngineTest, LoopedMp3GoesToTheMusicStreamAndStopAllEndsIt) {
  engine.PlayLooped("music\\1.mp3");
  EXPECT_TRUE(engine.MusicPlaying());
  EXPECT_EQ(engine.MusicFileName(), "music\\1.mp3");
  EXPECT_TRUE(engine.Buffers().empty());
  engine.StopAll();
  EXPECT_FALSE(engine.MusicPlaying());
  EXPECT_EQ(engine.MusicFileName(), "");

  engine.PlayLooped("wav\\tone.wav");  // a wave file loops as a buffer
  EXPECT_EQ(engine.Buffers().size(), 1u);
  engine.PlayLooped("music\\1.mp3");
  engine.ReleaseMusic();
  EXPECT_FALSE(engine.MusicPlaying());
  EXPECT_EQ(engine.Buffers().size(), 1u);
}
