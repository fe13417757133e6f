/*
 * Plays checked music images through the mixer's single music channel. OpenBytes checks and loads
 * an image, Play starts it and records it in g_current, and Stop and SetVolume touch the channel
 * only while g_current still names this stream. The mixer reads from image_ during playback, so
 * those bytes must outlive music_.
 */
#include "platform/audio/music_stream.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <atomic>
#include <climits>
#include <fstream>
#include <iterator>

#include "platform/audio/music_check.h"

namespace plat::audio {
namespace {

// The stream that owns the mixer's music channel now.
std::atomic<const Mix_Music*> g_current{nullptr};

}  // namespace

MusicStream::MusicStream(const Device& device) {
  if (!device.Initialized()) throw AudioError("audio device not initialised");
}

MusicStream::~MusicStream() {
  Stop();
  if (music_) Mix_FreeMusic(music_);
}

void MusicStream::Open(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) throw AudioError("cannot read music file");
  OpenBytes(std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()));
}

void MusicStream::OpenBytes(std::string bytes) {
  const std::string checked = CheckedMusic(std::move(bytes));
  if (checked.size() > INT_MAX) throw AudioError("music file too large");
  std::vector<char> image(checked.begin(), checked.end());
  SDL_RWops* source = SDL_RWFromConstMem(image.data(), static_cast<int>(image.size()));
  if (!source) throw AudioError(SDL_GetError());
  Mix_Music* music = Mix_LoadMUS_RW(source, /*freesrc=*/1);  // the type by the contents, not the name
  if (!music) throw AudioError(Mix_GetError());
  // The old music goes only after the new one has loaded, so a failure above leaves it playable.
  // It is freed before image_ is replaced, since it reads those bytes.
  Stop();
  if (music_) Mix_FreeMusic(music_);
  music_ = music;
  image_ = std::move(image);  // the vector's storage moves with it
}

void MusicStream::SetVolume(int volume) {
  volume_ = std::clamp(volume, kSilentVolume, kFullVolume);
  // Another stream's volume stays untouched; Play applies the stored value later.
  if (g_current.load() == music_ && music_) Mix_VolumeMusic(MixerLevel(volume_));
}

void MusicStream::Play(bool loop) {
  if (!music_) throw AudioError("no music opened");
  Mix_VolumeMusic(MixerLevel(volume_));
  if (Mix_PlayMusic(music_, loop ? -1 : 1) != 0) throw AudioError(Mix_GetError());
  g_current.store(music_);
}

void MusicStream::Stop() {
  if (!music_) return;
  const Mix_Music* mine = music_;
  // Halts only when this stream still owns the channel, so a replaced stream cannot silence its
  // successor.
  if (g_current.compare_exchange_strong(mine, nullptr)) Mix_HaltMusic();
}

bool MusicStream::Playing() const { return music_ && g_current.load() == music_ && Mix_PlayingMusic() != 0; }

}  // namespace plat::audio
