#pragma once

#include <cstdint>
#include <string>

namespace orv_test {

// A RIFF WAVE file image of integer PCM: a square tone of `frames` sample
// frames. `extraChunk` puts an odd-length "LIST" chunk before "fmt ".
std::string MakeWave(uint32_t frames, uint16_t channels = 1, uint32_t rate = 22050, uint16_t bits = 16,
                     bool extraChunk = false);

// An AIFF file image of big-endian integer PCM: the same square tone, its
// rate as an 80-bit extended float. `channels` goes into the header as it
// is, and the samples are written for at least one channel.
std::string MakeAiff(uint32_t frames, uint16_t channels = 1, uint32_t rate = 22050, uint16_t bits = 16);

// An MPEG-1 layer III stream of `frames` silent frames (mono, 44100 Hz,
// 128 kbit/s, about 26 ms each).
std::string MakeSilentMp3(int frames);

// Writes `data` to `path` (created or replaced); false on failure.
bool WriteBytes(const std::string& path, const std::string& data);

}  // namespace orv_test
