/*
 * Plays short generated files through TSoundEngine and looks at what it holds afterwards: waves as
 * entries in Buffers, looped MP3s as the music stream. Two times run side by side: the output
 * plays in real time, while the timer that frees ended sounds follows the manual clock. A test
 * therefore waits with Ends for a sound to finish and then calls Pass to let the reaper run.
 */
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
  // The dummy output plays in real time: a once-played sound stops after its
  // length.
  static bool Ends(const plat::audio::SoundBuffer& sound) {
    // Real time is needed here, as the manual clock does not follow the output; after 10 seconds a
    // sound still playing makes the test fail instead of hang.
    auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (sound.Playing() && std::chrono::steady_clock::now() < until)
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    return !sound.Playing();
  }
  // Lets `ms` pass and runs the due timers.
  void Pass(uint32_t ms) {
    clock_.Advance(ms);
    app_.ProcessMessages();
  }

  // The engine is built on the device and the mutex, so it is declared after them and destroyed
  // before them.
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
  // The looped tone from before is still held: volume 0 refuses new sounds but frees none.
  EXPECT_EQ(engine.Buffers().size(), 1u);
  EXPECT_FALSE(engine.MusicPlaying());
}

TEST_F(SoundEngineTest, ReaperFreesEndedSoundsAndLoopedOnesStayUntilStopAll) {
  engine.PlayFile("wav\\tone.wav", true, false);
  engine.PlayFile("WAV\\SHORT.WAV", false, false);
  ASSERT_EQ(engine.Buffers().size(), 2u);
  EXPECT_EQ(engine.Buffers()[0]->Volume(), 0);
  ASSERT_TRUE(Ends(*engine.Buffers()[1]));
  // Ends spent real time alone, so the full interval is still ahead; one millisecond less must not
  // free the ended sound.
  Pass(TSoundEngine::kReapIntervalMs - 1);
  EXPECT_EQ(engine.Buffers().size(), 2u);  // not reaped yet
  Pass(1);
  ASSERT_EQ(engine.Buffers().size(), 1u);
  EXPECT_TRUE(engine.Buffers()[0]->Playing());
  Pass(TSoundEngine::kReapIntervalMs);
  EXPECT_EQ(engine.Buffers().size(), 1u);  // looped: kept
  engine.StopAll();
  EXPECT_TRUE(engine.Buffers().empty());
}

TEST_F(SoundEngineTest, PlayWithWaitReturnsAfterTheEndAndKeepsNoBuffer) {
  uint32_t before = clock_.Now();
  engine.PlayFile("wav\\short.wav", false, true);
  EXPECT_TRUE(engine.Buffers().empty());
  EXPECT_GT(clock_.Now(), before);  // it slept while the sound played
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
  // ReleaseMusic ends the stream and leaves the looping wave, where StopAll would clear both.
  engine.ReleaseMusic();
  EXPECT_FALSE(engine.MusicPlaying());
  EXPECT_EQ(engine.Buffers().size(), 1u);
}
