#include "platform/audio/music_stream.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <atomic>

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
  SDL_RWops* source = SDL_RWFromFile(file.c_str(), "rb");
  if (!source) throw AudioError(SDL_GetError());
  Mix_Music* music = Mix_LoadMUS_RW(source, /*freesrc=*/1);  // the type by the contents, not the name
  if (!music) throw AudioError(Mix_GetError());
  Stop();
  if (music_) Mix_FreeMusic(music_);
  music_ = music;
}

void MusicStream::SetVolume(int volume) {
  volume_ = std::clamp(volume, kSilentVolume, kFullVolume);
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
  if (g_current.compare_exchange_strong(mine, nullptr)) Mix_HaltMusic();
}

bool MusicStream::Playing() const { return music_ && g_current.load() == music_ && Mix_PlayingMusic() != 0; }

}  // namespace plat::audio
