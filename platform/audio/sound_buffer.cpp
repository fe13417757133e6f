/*
 * Converts a wave once to the mixer's output format and then plays it as a chunk on some free
 * channel. LoadWave checks sizes before allocating, converts in a work buffer and swaps the result
 * in only when everything has succeeded. The chunk points into samples_ without copying, so the
 * two are replaced together. Channels are shared with other buffers, so channel_ alone doesn't
 * prove that this sound is playing.
 */
#include "platform/audio/sound_buffer.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cstring>

namespace plat::audio {
namespace {

constexpr int kMaxChannels = 4096;

// A sound converted for the device must stay below kMaxConvertedBytes (a few
// minutes of CD-quality sound), and the conversion's work buffer below twice
// that.
constexpr uint64_t kMaxConvertedBytes = uint64_t{32} << 20;

SDL_AudioFormat SourceFormat(const WaveFormat& f) {
  CheckPcmFormat(f);
  return f.bitsPerSample == 8 ? AUDIO_U8 : AUDIO_S16LSB;
}

// Plays on a free channel, adding channels when all are busy.
int StartChannel(Mix_Chunk* chunk, int loops) {
  int channel = Mix_PlayChannel(-1, chunk, loops);
  while (channel < 0) {
    int count = Mix_AllocateChannels(-1);
    // With an idle channel left, the failure has another cause and more channels would not help.
    // Otherwise the count doubles, say from 16 to 32, up to kMaxChannels.
    if (Mix_Playing(-1) < count || count >= kMaxChannels) throw AudioError(Mix_GetError());
    Mix_AllocateChannels(std::min(count * 2, kMaxChannels));
    channel = Mix_PlayChannel(-1, chunk, loops);
  }
  return channel;
}

}  // namespace

SoundBuffer::SoundBuffer(const Device& device) {
  if (!device.Initialized()) throw AudioError("audio device not initialised");
}

SoundBuffer::~SoundBuffer() {
  if (chunk_) Mix_FreeChunk(chunk_);  // halts the channel that plays it
}

void SoundBuffer::LoadWave(const Wave& wave) {
  SDL_AudioFormat from = SourceFormat(wave.format);
  int outRate = 0;
  Uint16 outFormat = 0;
  int outChannels = 0;
  if (Mix_QuerySpec(&outRate, &outFormat, &outChannels) == 0) throw AudioError("audio device not open");

  size_t frame = static_cast<size_t>(wave.format.channels) * (wave.format.bitsPerSample / 8);
  // Drops a partial frame at the end: 10 bytes of 16-bit stereo (4 bytes a frame) become 8.
  size_t length = wave.data.size() - wave.data.size() % frame;
  if (length == 0) throw AudioError("wave holds no samples");
  // What the device's form takes: every frame at the device's rate, channels
  // and sample size.
  const uint64_t outFrames = uint64_t{length / frame} * static_cast<uint64_t>(std::max(outRate, 1)) /
                                 wave.format.samplesPerSec + 1;
  // One second of 22050 Hz sound for 44100 Hz 16-bit stereo gives 44101 frames, or 176404 bytes.
  const uint64_t outBytes = outFrames * static_cast<uint64_t>(std::max(outChannels, 1)) * (SDL_AUDIO_BITSIZE(outFormat) / 8);
  if (outBytes > kMaxConvertedBytes) throw AudioError("wave data too large");

  SDL_AudioCVT cvt;
  int built = SDL_BuildAudioCVT(&cvt, from, static_cast<Uint8>(wave.format.channels),
                                static_cast<int>(wave.format.samplesPerSec), outFormat,
                                static_cast<Uint8>(outChannels), outRate);
  if (built < 0) throw AudioError(SDL_GetError());
  // SDL converts in place and may need len_mult times the input on the way, even when the result
  // is smaller.
  const uint64_t work = uint64_t{length} * static_cast<uint64_t>(std::max(cvt.len_mult, 1));
  if (work > 2 * kMaxConvertedBytes) throw AudioError("wave data too large");
  std::vector<uint8_t> samples(static_cast<size_t>(work));
  std::memcpy(samples.data(), wave.data.data(), length);
  size_t converted = length;
  if (built > 0) {
    cvt.buf = samples.data();
    cvt.len = static_cast<int>(length);
    if (SDL_ConvertAudio(&cvt) != 0) throw AudioError(SDL_GetError());
    converted = static_cast<size_t>(cvt.len_cvt);
  }
  samples.resize(std::max<size_t>(converted, 1));

  // The chunk borrows this memory; moving the vector into samples_ below keeps its address.
  Mix_Chunk* chunk = Mix_QuickLoad_RAW(samples.data(), static_cast<Uint32>(converted));
  if (!chunk) throw AudioError(Mix_GetError());
  // Freed while samples_ still holds the old bytes, because its channel may be reading them until
  // the free halts it.
  if (chunk_) Mix_FreeChunk(chunk_);
  chunk_ = chunk;
  channel_ = -1;
  samples_ = std::move(samples);
  Mix_VolumeChunk(chunk_, MixerLevel(volume_));
}

void SoundBuffer::SetVolume(int volume) {
  volume_ = std::clamp(volume, kSilentVolume, kFullVolume);
  if (chunk_) Mix_VolumeChunk(chunk_, MixerLevel(volume_));
}

void SoundBuffer::Play(bool loop) {
  if (!chunk_) throw AudioError("nothing loaded to play");
  // Keeps one buffer to one channel at a time, so channel_ is enough to stop it.
  Stop();
  channel_ = StartChannel(chunk_, loop ? -1 : 0);
}

void SoundBuffer::Stop() {
  if (Playing()) Mix_HaltChannel(channel_);
  channel_ = -1;
}

bool SoundBuffer::Playing() const {
  // The mixer may have given a finished channel to another buffer, hence the comparison of chunks.
  return channel_ >= 0 && chunk_ && Mix_Playing(channel_) != 0 && Mix_GetChunk(channel_) == chunk_;
}

}  // namespace plat::audio
