#pragma once

#include <cstdint>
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

// True when `bytes` begins with the 12-byte "RIFF" size "WAVE" header.
bool IsRiffWave(std::string_view bytes);

// Reads a RIFF WAVE file image: the header, then chunks of a 4-character tag
// and a 32-bit length (padded to even lengths); "fmt " and "data" are taken,
// others skipped. Throws AudioError when the header is wrong, either chunk is
// missing, or a chunk runs past the end.
Wave ReadWave(std::string_view bytes);

}  // namespace plat::audio
