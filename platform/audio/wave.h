#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace plat::audio {

// The "fmt " chunk of a wave file (its first 16 bytes).
struct WaveFormat {
  uint16_t formatTag = 0;  // 1 = integer PCM
  uint16_t channels = 0;
  uint32_t samplesPerSec = 0;
  uint32_t avgBytesPerSec = 0;
  uint16_t blockAlign = 0;
  uint16_t bitsPerSample = 0;
};

// The contents of a RIFF WAVE file: its format and its samples.
struct Wave {
  WaveFormat format;
  std::vector<uint8_t> data;
};

constexpr uint16_t kWaveFormatPcm = 1;

// Sample rates the mixer converts sensibly.
constexpr uint32_t kMinSampleRate = 4000;
constexpr uint32_t kMaxSampleRate = 192000;

// True when `bytes` begins with the 12-byte "RIFF" size "WAVE" header.
bool IsRiffWave(std::string_view bytes);

// Reads a RIFF WAVE file image: the header, then chunks of a 4-character tag
// and a 32-bit length (padded to even lengths); "fmt " and "data" are taken,
// others skipped. Throws AudioError when the header is wrong, either chunk is
// missing, or a chunk runs past the end.
Wave ReadWave(std::string_view bytes);

// Throws AudioError unless `format` is integer PCM of 1 to 8 channels, 8 or
// 16 bits a sample, kMinSampleRate..kMaxSampleRate samples a second.
void CheckPcmFormat(const WaveFormat& format);

// The RIFF WAVE file image of a wave of integer PCM: one "fmt " chunk (its
// block size and byte rate worked out from the channels, rate and sample
// size) and one "data" chunk of its whole frames (none when a frame has no
// bytes).
std::string WriteWave(const Wave& wave);

}  // namespace plat::audio
