/*
 * Turns volumes into mixer levels and manages the one SDL_mixer output that Device objects share.
 * g_openCount, guarded by g_openLock, counts the initialised devices. The step from zero opens the
 * output, and the step back to zero halts the sound and closes it.
 */
#include "platform/audio/device.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <cmath>
#include <mutex>

namespace plat::audio {
namespace {

std::mutex g_openLock;
int g_openCount = 0;

constexpr int kChunkSize = 1024;
constexpr int kStartChannels = 16;

}  // namespace

double GainFromVolume(int volume) {
  if (volume <= kSilentVolume) return 0.0;
  if (volume >= kFullVolume) return 1.0;
  // At -2000 the gain is 10^-1 = 0.1, which MixerLevel turns into 12.8 and rounds to 13.
  return std::pow(10.0, volume / 2000.0);
}

int MixerLevel(int volume) { return static_cast<int>(std::lround(GainFromVolume(volume) * MIX_MAX_VOLUME)); }

Device::~Device() { Finalize(); }

void Device::Initialize(int frequency) {
  if (initialized_) return;
  std::lock_guard<std::mutex> hold(g_openLock);
  if (g_openCount == 0) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) throw AudioError(SDL_GetError());
    if (Mix_OpenAudio(frequency, AUDIO_S16SYS, 2, kChunkSize) != 0) {
      // Copied before the clean-up, which could replace the library's error text.
      std::string reason = Mix_GetError();
      SDL_QuitSubSystem(SDL_INIT_AUDIO);
      throw AudioError(reason);
    }
    Mix_Init(MIX_INIT_MP3 | MIX_INIT_OGG);  // decoders load on demand when this fails
    Mix_AllocateChannels(kStartChannels);
  }
  ++g_openCount;
  initialized_ = true;
}

void Device::Finalize() {
  if (!initialized_) return;
  initialized_ = false;
  std::lock_guard<std::mutex> hold(g_openLock);
  if (--g_openCount == 0) {
    Mix_HaltMusic();
    Mix_HaltChannel(-1);
    Mix_CloseAudio();
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
  }
}

}  // namespace plat::audio
