/*
 * Drives TPlaySound through its two ways of playing. QueueSound puts a name in the queue, and
 * Step, or the started thread, later empties the queue and plays what is still fresh; PlayNow goes
 * to the engine at once. Neither is heard before InitSound has made the engine, and both ask for a
 * missing file through downloads, once until it arrives. Tests that call Step themselves set the
 * ages of sounds with a manual clock; the last two start the real thread and wait for it in real
 * time.
 */
#include <chrono>
#include <cstdlib>
#include <thread>

#include "client/engine/play_sound_thread.h"
#include "platform/clock/clock.h"
#include "tests/client/engine/sound_fixture.h"

namespace {

class SoundThreadTest : public SoundFolderTest {
 protected:
  void SetUp() override {
    SoundFolderTest::SetUp();
    RequestedSoundFiles.Clear();
  }
  void TearDown() override {
    RequestedSoundFiles.Clear();
    SoundFolderTest::TearDown();
  }
  size_t Buffers(TPlaySound& player) { return player.Engine() ? player.Engine()->Buffers().size() : 0; }

  RecordingDownloads downloads;
};

}  // namespace

TEST_F(SoundThreadTest, QueueIsNewestFirstAndMissingFilesAreNotQueued) {
  TPlaySound player(&downloads);
  player.QueueSound("wav\\short.wav");
  player.QueueSound("wav\\tone.wav");
  player.QueueSound("");
  player.QueueSound("wav\\missing.wav");
  // Matches the file despite the different case, keeps the spelling it was given, and is queued
  // although the same file already waits.
  player.QueueSound("Wav\\Short.wav");
  EXPECT_EQ(player.QueuedNames(), (std::vector<std::string>{"Wav\\Short.wav", "wav\\tone.wav", "wav\\short.wav"}));
}

TEST_F(SoundThreadTest, RequestsOlderThan100MsAreDropped) {
  // Ages are in milliseconds when Step runs, reached by advancing first by their difference, then
  // by the second age: for {99, 49}, 50 ms pass between the two sounds and 49 after them. The
  // limit is sharp, so 99 still plays and 100 does not.
  struct Case {
    uint32_t firstAge, secondAge;
    size_t played;
  } cases[] = {
      {10, 0, 2},     // the same file twice, 10 ms apart: both play
      {99, 49, 2},    // just young enough
      {100, 50, 1},   // the first is 100 ms old when taken
      {150, 140, 0},  // a stall: nothing plays late
  };
  for (const Case& c : cases) {
    // A new clock and player for each case, so that no buffer is carried over into the next count.
    plat::clock::ManualClock clock(5000);
    TPlaySound player(&downloads);
    player.InitSound();
    player.QueueSound("wav\\tone.wav");
    clock.Advance(c.firstAge - c.secondAge);
    player.QueueSound("wav\\tone.wav");
    clock.Advance(c.secondAge);
    player.Step();
    EXPECT_EQ(Buffers(player), c.played) << c.firstAge << " " << c.secondAge;
    EXPECT_TRUE(player.QueuedNames().empty());
  }
}

TEST_F(SoundThreadTest, DrainSkipsFilesGoneOrUnplayableAndRunsWithoutEngine) {
  plat::clock::ManualClock clock(0);
  TPlaySound player(&downloads);
  player.QueueSound("wav\\fake.wav");
  player.QueueSound("wav\\short.wav");
  player.Step();  // no engine yet: the queue is emptied, nothing plays
  EXPECT_TRUE(player.QueuedNames().empty());

  player.InitSound();
  player.QueueSound("wav\\fake.wav");
  player.QueueSound("wav\\tone.wav");
  player.QueueSound("wav\\short.wav");
  // QueueSound found the file while it was there, so the drain has to cope with its loss by
  // itself.
  std::filesystem::remove(root_ / "Wav" / "short.wav");
  player.Step();
  EXPECT_EQ(Buffers(player), 1u);  // only the tone: fake is no wave, short is gone
}

TEST_F(SoundThreadTest, MissingFileIsRequestedOnceUntilItArrives) {
  plat::clock::ManualClock clock(0);
  TPlaySound player(&downloads);
  player.InitSound();
  player.QueueSound("wav\\new.wav");
  // Differs from the first name in case alone and so makes no second request.
  player.QueueSound("WAV\\NEW.WAV");
  player.PlayNow("wav\\new.wav");
  player.PlayNow("Music\\9.mp3");
  EXPECT_EQ(downloads.requests, (std::vector<std::pair<std::string, int>>{{"wav\\new.wav", kDownloadSound},
                                                                          {"Music\\9.mp3", kDownloadSound}}));
  Write("Wav/new.wav", orv_test::MakeWave(100));
  player.QueueSound("wav\\new.wav");
  player.Step();
  EXPECT_EQ(Buffers(player), 1u);
  EXPECT_EQ(downloads.requests.size(), 2u);
}

TEST_F(SoundThreadTest, PlayNowLoopsMusicAndClearSoundsStopsEverything) {
  TPlaySound player(&downloads);
  player.PlayNow("music\\1.mp3");  // no engine: nothing
  player.InitSound();
  player.PlayNow("music\\1.mp3");
  player.PlayNow("wav\\fake.wav");  // MP3 bytes in a .wav: still music
  player.PlayNow("wav\\tone.wav");
  ASSERT_NE(player.Engine(), nullptr);
  EXPECT_TRUE(player.Engine()->MusicPlaying());
  // The second piece of music replaced the first, while the wave plays beside it as a buffer.
  EXPECT_EQ(player.Engine()->MusicFileName(), "wav\\fake.wav");
  EXPECT_EQ(Buffers(player), 1u);

  player.QueueSound("wav\\short.wav");
  player.ClearSounds();
  EXPECT_TRUE(player.QueuedNames().empty());
  EXPECT_EQ(Buffers(player), 0u);
  EXPECT_FALSE(player.Engine()->MusicPlaying());

  player.PlayNow("music\\1.mp3");
  player.ReleaseMusic();
  EXPECT_FALSE(player.Engine()->MusicPlaying());
  EXPECT_EQ(player.Engine()->MusicFileName(), "");
}

TEST_F(SoundThreadTest, RefusedMusicIsPassedOverWithADebugLine) {
  // An AIFF without channels under an MP3 name: its format is refused, and PlayNow must turn that
  // into a line on stderr, not an exception.
  Write("Music/2.mp3", orv_test::MakeAiff(64, /*channels=*/0));
  TPlaySound player(&downloads);
  player.InitSound();
  const char* was = std::getenv("ORV_DEBUG_OUT");
  // Copied, because setenv may invalidate the pointer that getenv returned.
  const std::string saved = was ? was : "";
  ::setenv("ORV_DEBUG_OUT", "1", 1);
  ::testing::internal::CaptureStderr();
  player.PlayNow("Music\\2.mp3");
  const std::string err = ::testing::internal::GetCapturedStderr();
  was ? ::setenv("ORV_DEBUG_OUT", saved.c_str(), 1) : ::unsetenv("ORV_DEBUG_OUT");
  EXPECT_EQ(err, "TPlaySound.PlayNow Music\\2.mp3: unsupported wave format\n");
  EXPECT_FALSE(player.Engine()->MusicPlaying());
  EXPECT_EQ(Buffers(player), 0u);
}

TEST_F(SoundThreadTest, ThreadDrainsTheQueueUntilTerminated) {
  TPlaySound player(&downloads);
  player.InitSound();
  player.Start();
  player.QueueSound("wav\\tone.wav");
  auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (!player.QueuedNames().empty() && std::chrono::steady_clock::now() < until)
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  player.Terminate();
  EXPECT_TRUE(player.QueuedNames().empty());
}

// With nothing queued the thread waits instead of waking every millisecond
// (each of its sleeps would move the manual clock on); a queued sound wakes
// it, and it plays that sound after its 1 ms sleep.
TEST_F(SoundThreadTest, ThreadSleepsUntilASoundIsQueued) {
  plat::clock::ManualClock clock(1000);
  TPlaySound player(&downloads);
  player.InitSound();
  player.Start();
  auto drained = [&] {
    auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!player.QueuedNames().empty() && std::chrono::steady_clock::now() < until)
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return player.QueuedNames().empty();
  };
  for (uint32_t n = 1; n <= 2; ++n) {
    player.QueueSound("wav\\tone.wav");
    ASSERT_TRUE(drained());
    // The clock moves by the thread's one 1 ms sleep per sound: 1001 after one sleep, then 1002
    // after two. A thread that polled would have moved it further.
    EXPECT_EQ(clock.Now(), 1000 + n);
    EXPECT_EQ(clock.Sleeps(), n);
    EXPECT_GE(Buffers(player), 1u);  // played (an earlier tone may have ended)
  }
  player.Terminate();
  // Terminate ends the waiting thread without another sleep.
  EXPECT_EQ(clock.Sleeps(), 2u);
}
