#pragma once

#include <stdexcept>
#include <string>

namespace plat::audio {

// What every audio operation throws when the library refuses it.
class AudioError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Volumes are hundredths of a decibel, from kSilentVolume (silence) to
// kFullVolume (the sound as recorded).
constexpr int kSilentVolume = -10000;
constexpr int kFullVolume = 0;

// Linear gain of a volume: 10^(volume / 2000); 0 at or below kSilentVolume,
// 1 at or above kFullVolume.
double GainFromVolume(int volume);

// The mixer's volume scale (0..128) for a volume.
int MixerLevel(int volume);

// The audio output. Every initialised Device shares the one mixer: the first
// opens it (16-bit stereo at the given rate), the last to finalise closes it.
class Device {
 public:
  Device() = default;
  ~Device();
  Device(const Device&) = delete;
  Device& operator=(const Device&) = delete;

  // Opens the output; throws AudioError with the library's reason on failure.
  // Nothing happens when this device is already initialised.
  void Initialize(int frequency = 44100);
  void Finalize();
  bool Initialized() const { return initialized_; }

 private:
  bool initialized_ = false;
};

}  // namespace plat::audio
