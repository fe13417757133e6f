/*
 * Checks the loading and playing of sounds and music, and the refusal of bad files with an
 * AudioError. Most input is built in memory: waves pass through ReadWave into a SoundBuffer, while
 * music bytes go to a MusicStream or straight to CheckedMusic. The fixture initialises the device
 * before each test body, since the buffers and streams are built on it.
 */
#include <gtest/gtest.h>

#include "tests/support/temp_folder.h"

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>

#include "platform/audio/device.h"
#include "platform/audio/music_check.h"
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
  // Polls against a monotonic clock. Playing is tested before the limit, so a sound that ended
  // during the last sleep still counts as ended.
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

// The gain is 10 to the power of volume / 2000, so -2000 gives 0.1. At -10000 it is cut to
// silence: the formula would give 0.00001, which the tolerance of 1e-9 tells from 0. Volumes above
// 0 do not amplify.
TEST(AudioVolume, HundredthsOfDecibelToGain) {
  struct Case {
    int volume;
    double gain;
  } cases[] = {{0, 1.0}, {100, 1.0}, {-2000, 0.1}, {-4000, 0.01}, {-10000, 0.0}, {-20000, 0.0}};
  for (const Case& c : cases) EXPECT_NEAR(audio::GainFromVolume(c.volume), c.gain, 1e-9) << c.volume;
  EXPECT_EQ(audio::MixerLevel(0), 128);
  EXPECT_EQ(audio::MixerLevel(-10000), 0);
}

// 100 frames of two 8-bit channels make the 200 bytes of data; the extra chunk must not count
// towards them.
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
  // Cuts before the data chunk's header, whereas shortData keeps that header and lacks one byte of
  // what it announces.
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
  // 220 frames at 44100 Hz last about 5 ms, so only looping can keep this sound playing until it
  // is stopped.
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
  // One wave is loaded into all the buffers, and they are checked after the last has started, so a
  // new sound must not stop an earlier one.
  audio::Wave wave = audio::ReadWave(orv_test::MakeWave(100));
  for (int i = 0; i < 40; ++i) {
    sounds.push_back(std::make_unique<audio::SoundBuffer>(device));
    sounds.back()->LoadWave(wave);
    sounds.back()->Play(true);
  }
  for (const auto& s : sounds) EXPECT_TRUE(s->Playing());
  sounds.clear();  // freeing stops them
}

// Covers three refusals: playing before a wave is loaded, a 24-bit wave, and a buffer on a device
// that was not initialised.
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
    // Set up after the wave is read, so that reading is not measured. The bound of 1 MiB is below
    // the 2,000,000 sample bytes of the longest wave, so even copying those before the refusal
    // would exceed it. Where no peak is available, the bound is not checked.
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

  // The same path now holds other bytes, so a second Open on the used stream has to read the file
  // again.
  ASSERT_TRUE(orv_test::WriteBytes(file.string(), "not music at all"));
  EXPECT_THROW(music.Open(file), audio::AudioError);
}

namespace {

void Put32(std::string& s, uint32_t v) {
  // Lowest byte first, as RIFF and Vorbis store numbers: 22050 (0x5622) becomes 22 56 00 00.
  for (int i = 0; i < 4; ++i) s += static_cast<char>(v >> (8 * i));
}

// The first page of an Ogg stream holding a Vorbis identification header.
std::string VorbisPage(uint8_t channels, uint32_t rate) {
  std::string body = "\x01vorbis";
  Put32(body, 0);  // version
  body += static_cast<char>(channels);
  Put32(body, rate);
  body += std::string(12, '\0') + "\xB8\x01";  // bit rates, block sizes, framing
  std::string page = "OggS";
  page += '\0';    // version
  page += '\x02';  // first page of its stream
  page += std::string(20, '\0');  // position, serial, sequence, checksum
  // One segment, whose length follows: the body has 7 + 4 + 1 + 4 + 12 + 2 = 30 bytes, and a
  // single length byte does only below 255. The page header takes 28 bytes, which is the offset
  // where the opus case overwrites the start of the body.
  page += '\x01';
  page += static_cast<char>(body.size());
  return page + body;
}

// A wave whose only valid format chunk comes first; after the data, an odd
// chunk without its pad byte, then a format chunk of no channels.
std::string WaveWithSecondFormat() {
  std::string wave = orv_test::MakeWave(64);
  std::string tail = "LIST";
  Put32(tail, 3);
  tail += "abcfmt ";
  Put32(tail, 16);
  // The length is given because the text would otherwise end at its first zero byte.
  tail += std::string("\x01\x00\x00\x00\x22\x56\x00\x00\x44\xAC\x00\x00\x02\x00\x10\x00", 16);
  wave += tail;
  std::string size;
  // A RIFF size leaves out the first eight bytes of the file. It has to grow with the tail, or the
  // added chunks would lie outside the declared extent.
  Put32(size, static_cast<uint32_t>(wave.size() - 8));
  return wave.replace(4, 4, size);
}

struct MusicCase {
  const char* name;
  std::string bytes;
  bool opens;
};

}  // namespace

// A refusal has to come from OpenBytes itself, before Play. Bytes that open must also start
// playing, so passing the check alone is not enough. MIDI, FLAC and Opus data count among the
// refused, although they are known formats.
TEST_F(AudioTest, MusicStreamOpensWhatTheDecoderTakesSafelyAndRefusesTheRest) {
  const MusicCase cases[] = {
      {"mp3", orv_test::MakeSilentMp3(40), true},
      {"wave", orv_test::MakeWave(2000, 2), true},
      {"aiff", orv_test::MakeAiff(2000, 2), true},
      {"aiff 8-bit", orv_test::MakeAiff(2000, 1, 11025, 8), true},
      {"wave with a second format", WaveWithSecondFormat(), true},
      {"aiff no channels", orv_test::MakeAiff(64, 0), false},
      {"aiff rate 0", orv_test::MakeAiff(64, 1, 0), false},
      {"aiff 0 bits", orv_test::MakeAiff(64, 1, 22050, 0), false},
      {"aiff 65535 channels", orv_test::MakeAiff(64, 0xFFFF), false},
      {"wave no channels", orv_test::MakeWave(64, 0), false},
      {"wave 1000 channels", orv_test::MakeWave(64, 1000), false},
      {"wave rate 0", orv_test::MakeWave(64, 1, 0), false},
      {"wave 0 bits", orv_test::MakeWave(64, 1, 22050, 0), false},
      {"vorbis no channels", VorbisPage(0, 44100), false},
      {"vorbis rate 1", VorbisPage(2, 1), false},
      {"midi", std::string("MThd\0\0\0\x06\0\0\0\x01\0\x60", 14), false},
      {"flac", "fLaC" + std::string(64, '\0'), false},
      {"opus", VorbisPage(2, 48000).replace(28, 8, "OpusHead"), false},
      {"unknown", "not music at all", false},
  };
  for (const MusicCase& c : cases) {
    SCOPED_TRACE(c.name);
    audio::MusicStream music(device);
    if (!c.opens) {
      EXPECT_THROW(music.OpenBytes(c.bytes), audio::AudioError);
      continue;
    }
    ASSERT_NO_THROW(music.OpenBytes(c.bytes));
    music.Play(false);
    EXPECT_TRUE(music.Playing());
  }
}

// AIFF stores 16-bit samples high byte first and 8-bit ones signed, unlike a wave, so equal
// results need the samples converted as well as the header. 101 mono 8-bit frames also give an odd
// data size. A wave loses its extra chunk, and an mp3 comes back unchanged.
TEST(AudioMusicCheck, AiffIsRewrittenAsTheWaveOfTheSameSound) {
  EXPECT_EQ(audio::CheckedMusic(orv_test::MakeAiff(101, 2)), audio::CheckedMusic(orv_test::MakeWave(101, 2)));
  EXPECT_EQ(audio::CheckedMusic(orv_test::MakeAiff(101, 1, 8000, 8)),
            audio::CheckedMusic(orv_test::MakeWave(101, 1, 8000, 8)));
  EXPECT_EQ(audio::CheckedMusic(orv_test::MakeWave(64, 1, 22050, 16, /*extraChunk=*/true)),
            orv_test::MakeWave(64));
  const std::string mp3 = orv_test::MakeSilentMp3(2);
  EXPECT_EQ(audio::CheckedMusic(mp3), mp3);
}

// Each limit of the music check taken at both ends and one past them: 1 to 8
// channels, kMinSampleRate..kMaxSampleRate samples a second, for every format.
TEST(MusicCheck, ChannelsAndRatesAreTakenUpToTheirLimits) {
  const uint32_t lo = audio::kMinSampleRate, hi = audio::kMaxSampleRate;
  const struct {
    uint16_t channels;
    uint32_t rate;
    bool taken;
  } cases[] = {{1, 22050, true},  {8, 22050, true}, {9, 22050, false}, {0, 22050, false},
               {2, lo, true},     {2, hi, true},    {2, lo - 1, false}, {2, hi + 1, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.channels) + " channels, " + std::to_string(c.rate));
    // Each row is tried in three formats. The Vorbis page carries a header and no sound, so its
    // header alone must decide. The cast loses nothing, as the channel counts end at 9.
    const std::string files[] = {orv_test::MakeWave(64, c.channels, c.rate), orv_test::MakeAiff(64, c.channels, c.rate),
                                 VorbisPage(static_cast<uint8_t>(c.channels), c.rate)};
    for (const std::string& f : files) {
      if (c.taken) {
        EXPECT_NO_THROW(audio::CheckedMusic(f));
      } else {
        EXPECT_THROW(audio::CheckedMusic(f), audio::AudioError);
      }
    }
  }
}
