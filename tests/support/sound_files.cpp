#include "tests/support/sound_files.h"

#include <fstream>

namespace orv_test {
namespace {

void Put16(std::string& s, uint32_t v) {
  s += static_cast<char>(v & 0xFF);
  s += static_cast<char>((v >> 8) & 0xFF);
}

void Put32(std::string& s, uint32_t v) {
  Put16(s, v & 0xFFFF);
  Put16(s, v >> 16);
}

}  // namespace

std::string MakeWave(uint32_t frames, uint16_t channels, uint32_t rate, uint16_t bits, bool extraChunk) {
  const uint32_t bytesPerSample = bits / 8;
  std::string data;
  for (uint32_t i = 0; i < frames; ++i) {
    bool high = (i / 20) % 2 == 0;
    for (uint16_t c = 0; c < channels; ++c) {
      if (bits == 8) {
        data += static_cast<char>(high ? 0xC0 : 0x40);
      } else {
        uint32_t v = high ? 0x2000u : 0xE000u;
        Put16(data, v);
        for (uint32_t b = 2; b < bytesPerSample; ++b) data += '\0';
      }
    }
  }
  std::string body = "WAVE";
  if (extraChunk) {
    body += "LIST";
    Put32(body, 3);
    body += "abc";
    body += '\0';  // pad byte
  }
  body += "fmt ";
  Put32(body, 16);
  Put16(body, 1);
  Put16(body, channels);
  Put32(body, rate);
  Put32(body, rate * channels * bytesPerSample);
  Put16(body, channels * bytesPerSample);
  Put16(body, bits);
  body += "data";
  Put32(body, static_cast<uint32_t>(data.size()));
  body += data;
  std::string file = "RIFF";
  Put32(file, static_cast<uint32_t>(body.size()));
  return file + body;
}

std::string MakeSilentMp3(int frames) {
  // 144 * 128000 / 44100 bytes a frame; header FF FB 90 C0: MPEG-1, layer III,
  // no CRC, 128 kbit/s, 44100 Hz, no padding, mono. Zero side information and
  // main data decode as silence.
  constexpr size_t kFrameSize = 417;
  std::string frame(kFrameSize, '\0');
  frame[0] = static_cast<char>(0xFF);
  frame[1] = static_cast<char>(0xFB);
  frame[2] = static_cast<char>(0x90);
  frame[3] = static_cast<char>(0xC0);
  std::string out;
  for (int i = 0; i < frames; ++i) out += frame;
  return out;
}

bool WriteBytes(const std::string& path, const std::string& data) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(data.data(), static_cast<std::streamsize>(data.size()));
  return static_cast<bool>(out);
}

}  // namespace orv_test
