#pragma once

#include <cstdint>
#include <vector>

#include "platform/audio/device.h"
#include "platform/audio/wave.h"

struct Mix_Chunk;

namespace plat::audio {

// One sound: the samples of a wave converted for the output, with its own
// volume. Any number of buffers play at once; freeing one stops it.
class SoundBuffer {
 public:
  // Throws AudioError when `device` is not initialised.
  explicit SoundBuffer(const Device& device);
  ~SoundBuffer();
  SoundBuffer(const SoundBuffer&) = delete;
  SoundBuffer& operator=(const SoundBuffer&) = delete;

  // Takes the wave's samples in its own format (integer PCM of 8 or 16 bits,
  // 1 to 8 channels); throws AudioError for any other format.
  void LoadWave(const Wave& wave);

  // Volume in hundredths of a decibel, kSilentVolume..kFullVolume (clamped).
  void SetVolume(int volume);
  int Volume() const { return volume_; }

  // Starts from the beginning, once or looped; throws AudioError when nothing
  // is loaded or the mixer cannot start it.
  void Play(bool loop);
  void Stop();
  // Playing or looping.
  bool Playing() const;

 private:
  std::vector<uint8_t> samples_;
  Mix_Chunk* chunk_ = nullptr;
  int channel_ = -1;
  int volume_ = kFullVolume;
};

}  // namespace plat::audio
