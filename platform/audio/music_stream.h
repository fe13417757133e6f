#pragma once

#include <filesystem>

#include "platform/audio/device.h"

typedef struct _Mix_Music Mix_Music;

namespace plat::audio {

// The music stream: a compressed or long file (MP3, OGG, WAVE) decoded while
// it plays. The mixer has one music channel, so one stream plays at a time;
// starting a stream stops the one that played before.
class MusicStream {
 public:
  // Throws AudioError when `device` is not initialised.
  explicit MusicStream(const Device& device);
  ~MusicStream();
  MusicStream(const MusicStream&) = delete;
  MusicStream& operator=(const MusicStream&) = delete;

  // Opens a file (the format is told by its contents); throws AudioError
  // when it cannot be read or decoded.
  void Open(const std::filesystem::path& file);
  // Volume in hundredths of a decibel, kSilentVolume..kFullVolume (clamped).
  void SetVolume(int volume);
  // Starts from the beginning, once or looped; throws AudioError on failure.
  void Play(bool loop);
  void Stop();
  bool Playing() const;

 private:
  Mix_Music* music_ = nullptr;
  int volume_ = kFullVolume;
};

}  // namespace plat::audio
