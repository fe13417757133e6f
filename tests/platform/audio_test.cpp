#include <gtest/gtest.h>

#include "tests/support/temp_folder.h"

#include <chrono>
#include <filesystem>
#include <thread>

#include "platform/audio/device.h"
#include "platform/audio/music_stream.h"
#include "platform/audio/sound_buffer.h"
#include "platform/audio/wave.h"
#include "tests/support/peak_allocation.h"
#include "tests/support/sound_files.h"

namespace audio = plat::audio;

namespace {

// The dummy output plays in real time; a once-played sound ends when the
// device has consumed it.
template <class Sound>
bool EndsWithin(const Sound& sound, std::chrono::seconds limit) {
  auto until = std::chrono::steady_clock::now() + limit;
  while (sound.Playing()) {
    if (std::chrono::steady_clock::now() > until) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  return true;
}

class AudioTest : public ::testing::Test {
 protected:
  void SetUp() override { device.Initialize(); }
  audio::Device device;
};

}  // namespace

TEST(AudioVolume, HundredthsOfDecibelToGain) {
  struct Case {
    int volume;
    double gain;
  } cases[] = {{0, 1.0}, {100, 1.0}, {-2000, 0.1}, {-4000, 0.01}, {-10000, 0.0}, {-20000, 0.0}};
  for (const Case& c : cases) EXPECT_NEAR(audio::GainFromVolume(c.volume), c.gain, 1e-9) << c.volume;
  EXPECT_EQ(audio::MixerLevel(0), 128);
  EXPECT_EQ(audio::MixerLevel(-10000), 0);
}

TEST(AudioWave, ReadsFormatAndDataSkippingOtherChunks) {
  std::string file = orv_test::MakeWave(100, 2, 11025, 8, /*extraChunk=*/true);
  audio::Wave wave = audio::ReadWave(file);
  EXPECT_EQ(wave.format.formatTag, audio::kWaveFormatPcm);
  EXPECT_EQ(wave.format.channels, 2);
  EXPECT_EQ(wave.format.samplesPerSec, 11025u);
  EXPECT_EQ(wave.format.bitsPerSample, 8);
  EXPECT_EQ(wave.data.size(), 200u);
}

TEST(AudioWave, MalformedFilesAreRefused) {
  std::string good = orv_test::MakeWave(10);
  std::string noData = good.substr(0, good.find("data"));
  std::string shortData = good.substr(0, good.size() - 1);
  std::string notRiff = good;
  notRiff[0] = 'X';
  for (const std::string& bad : {std::string(), std::string("RIFF"), notRiff, noData, shortData,
                                 orv_test::MakeSilentMp3(2)}) {
    EXPECT_THROW(audio::ReadWave(bad), audio::AudioError);
  }
  EXPECT_FALSE(audio::IsRiffWave(orv_test::MakeSilentMp3(1)));
  EXPECT_TRUE(audio::IsRiffWave(good));
}

TEST_F(AudioTest, OncePlayedSoundEndsLoopedSoundKeepsPlaying) {
  audio::SoundBuffer once(device);
  once.LoadWave(audio::ReadWave(orv_test::MakeWave(220)));
  audio::SoundBuffer looped(device);
  looped.LoadWave(audio::ReadWave(orv_test::MakeWave(220, 2, 44100, 16)));
  looped.SetVolume(-2000);
  EXPECT_EQ(looped.Volume(), -2000);

  once.Play(false);
  looped.Play(true);
  EXPECT_TRUE(looped.Playing());
  EXPECT_TRUE(EndsWithin(once, std::chrono::seconds(10)));
  EXPECT_TRUE(looped.Playing());
  looped.Stop();
  EXPECT_FALSE(looped.Playing());
}

TEST_F(AudioTest, ManySoundsPlayAtOnce) {
  std::vector<std::unique_ptr<audio::SoundBuffer>> sounds;
  audio::Wave wave = audio::ReadWave(orv_test::MakeWave(100));
  for (int i = 0; i < 40; ++i) {
    sounds.push_back(std::make_unique<audio::SoundBuffer>(device));
    sounds.back()->LoadWave(wave);
    sounds.back()->Play(true);
  }
  for (const auto& s : sounds) EXPECT_TRUE(s->Playing());
  sounds.clear();  // freeing stops them
}

TEST_F(AudioTest, UnsupportedWaveFormatAndUnloadedBufferAreRefused) {
  audio::SoundBuffer buffer(device);
  EXPECT_THROW(buffer.Play(false), audio::AudioError);
  EXPECT_THROW(buffer.LoadWave(audio::ReadWave(orv_test::MakeWave(10, 1, 22050, 24))), audio::AudioError);
  audio::Device closed;
  EXPECT_THROW(audio::SoundBuffer{closed}, audio::AudioError);
}

// Files from outside that the mixer cannot sensibly convert are refused
// before anything large is allocated: a rate of 1 Hz (a conversion factor in
// the hundreds of thousands), a data chunk without samples.
TEST_F(AudioTest, WavesThatCannotBeConvertedSensiblyAreRefused) {
  std::string empty = orv_test::MakeWave(0);
  struct Case {
    const char* name;
    std::string file;
  } cases[] = {
      {"1 Hz", orv_test::MakeWave(3100, 1, 1, 8)},
      {"3999 Hz", orv_test::MakeWave(3100, 1, 3999, 8)},
      {"empty data chunk", empty},
      {"over a bound once converted", orv_test::MakeWave(2000000, 1, 4000, 8)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    audio::SoundBuffer buffer(device);
    const audio::Wave wave = audio::ReadWave(c.file);
    test_support::PeakAllocation peak;
    EXPECT_THROW(buffer.LoadWave(wave), audio::AudioError);
    if (auto bytes = peak.Peak()) {
      EXPECT_LT(*bytes, std::size_t{1} << 20);
    }
  }
  audio::SoundBuffer fine(device);
  EXPECT_NO_THROW(fine.LoadWave(audio::ReadWave(orv_test::MakeWave(3100, 1, 8000, 8))));
}

TEST_F(AudioTest, MusicStreamPlaysMp3) {
  const TempFolder temp;
  auto file = temp.path() / "music.mp3";
  ASSERT_TRUE(orv_test::WriteBytes(file.string(), orv_test::MakeSilentMp3(40)));
  audio::MusicStream music(device);
  music.Open(file);
  music.Play(true);
  EXPECT_TRUE(music.Playing());
  music.Stop();
  EXPECT_FALSE(music.Playing());

  ASSERT_TRUE(orv_test::WriteBytes(file.string(), "not music at all"));
  EXPECT_THROW(music.Open(file), audio::AudioError);
}
