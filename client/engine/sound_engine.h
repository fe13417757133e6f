#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "platform/audio/device.h"
#include "platform/audio/music_stream.h"
#include "platform/audio/sound_buffer.h"
#include "platform/audio/wave.h"
#include "platform/app/timer.h"

// Plays sound files: one buffer per sound at the current volume, once,
// looped, or once while waiting for its end. Buffers started without waiting
// are kept until the reap timer (every 500 ms, on the window thread) finds
// them stopped or StopAll frees them.
// Files that are not RIFF WAVE (music) play looped on the music stream.
//
// The caller holds `lock` around every call; the reap timer takes it itself.
// Made on the window thread while a plat::app::Application lives.
class TSoundEngine {
 public:
  static constexpr uint32_t kReapIntervalMs = 500;

  TSoundEngine(plat::audio::Device& device, std::mutex& lock);
  ~TSoundEngine();
  TSoundEngine(const TSoundEngine&) = delete;
  TSoundEngine& operator=(const TSoundEngine&) = delete;

  // Nothing at volume 0; else reads the file (a Windows-style path under the
  // game folder) and plays it. Throws when the file cannot be read, is not
  // RIFF WAVE, or its buffer cannot be made or started.
  void PlayFile(const std::string& fileName, bool loop, bool wait);
  void PlayStream(std::string_view stream, bool loop, bool wait);
  void PlayWave(const plat::audio::Wave& wave, bool loop, bool wait);

  // Plays a file looped until StopAll: a RIFF WAVE file as a buffer (as
  // PlayFile), anything else on the music stream (MusicStream::OpenBytes:
  // MP3, OGG, AIFF), replacing the music that played before. Nothing at
  // volume 0; throws as PlayFile, and when the music stream refuses the file
  // (the music before plays on).
  void PlayLooped(const std::string& fileName);

  // Frees every buffer (which stops it) and the music stream.
  void StopAll();
  // Forgets the current music and releases the music stream.
  void ReleaseMusic();

  // Taken only when value <= 100.
  void SetVolume(uint8_t value);
  uint8_t Volume() const { return volume_; }

  // The reap timer's event: under the lock, frees the buffers that are no
  // longer playing, last to first.
  void FreeFinished();

  const std::vector<std::unique_ptr<plat::audio::SoundBuffer>>& Buffers() const { return buffers_; }
  const std::string& MusicFileName() const { return musicFileName_; }
  bool MusicPlaying() const { return music_ && music_->Playing(); }

 private:
  // Buffer volume in hundredths of a decibel: 0 at 100, -2000 at 50.
  int BufferVolume() const { return volume_ * 40 - 4000; }

  plat::audio::Device& device_;
  std::mutex& lock_;
  std::vector<std::unique_ptr<plat::audio::SoundBuffer>> buffers_;
  uint8_t volume_ = 100;
  std::unique_ptr<plat::audio::MusicStream> music_;
  std::string musicFileName_;
  plat::app::Timer reapTimer_;
};
