#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "platform/audio/device.h"

typedef struct _Mix_Music Mix_Music;

namespace plat::audio {

// The music stream: a compressed or long file (MP3, OGG, WAVE, AIFF) decoded
// while it plays, from a copy in memory. The mixer has one music channel, so one stream plays at a time;
// starting a stream stops the one that played before.
class MusicStream {
 public:
  // Throws AudioError when `device` is not initialised.
  explicit MusicStream(const Device& device);
  ~MusicStream();
  MusicStream(const MusicStream&) = delete;
  MusicStream& operator=(const MusicStream&) = delete;

  // Opens a file (the format is told by its contents, which CheckedMusic
  // checks first); throws AudioError when it cannot be read, is refused or
  // cannot be decoded, leaving the music opened before.
  void Open(const std::filesystem::path& file);
  // The same for a file image.
  void OpenBytes(std::string bytes);
  // Volume in hundredths of a decibel, kSilentVolume..kFullVolume (clamped).
  void SetVolume(int volume);
  // Starts from the beginning, once or looped; throws AudioError on failure.
  void Play(bool loop);
  void Stop();
  bool Playing() const;

 private:
  Mix_Music* music_ = nullptr;
  std::vector<char> image_;  // what music_ decodes
  int volume_ = kFullVolume;
};

}  // namespace plat::audio
