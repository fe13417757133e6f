/*
 * Builds small sound files in memory for tests: AIFF by hand from big-endian chunks, WAVE through
 * the platform's writer, and MP3 by repeating one fixed frame. The AIFF and WAVE makers produce
 * the same square wave, 20 frames high and 20 low, with equal samples in all channels. WriteBytes
 * puts such an image on disk.
 */
#include "tests/support/sound_files.h"

#include <algorithm>
#include <fstream>

#include "platform/audio/wave.h"

namespace orv_test {
namespace {

void PutBig16(std::string& s, uint32_t v) {
  s += static_cast<char>((v >> 8) & 0xFF);
  s += static_cast<char>(v & 0xFF);
}

void PutBig32(std::string& s, uint32_t v) {
  PutBig16(s, v >> 16);
  PutBig16(s, v & 0xFFFF);
}

// Sign, 15-bit exponent biased by 16383, 64-bit mantissa with its leading 1.
void PutExtended(std::string& s, uint32_t v) {
  // Zero has no leading 1 bit, so the search below would never find one.
  if (v == 0) {
    s.append(10, '\0');
    return;
  }
  int top = 31;
  while (!(v >> top)) --top;
  PutBig16(s, static_cast<uint32_t>(16383 + top));
  // Moves the leading 1 to bit 63. For 22050 the top bit is 14, so the exponent is 16397 and the
  // mantissa starts with AC 44.
  const uint64_t mantissa = uint64_t{v} << (63 - top);
  PutBig32(s, static_cast<uint32_t>(mantissa >> 32));
  PutBig32(s, static_cast<uint32_t>(mantissa));
}

void PutChunk(std::string& s, const char* tag, const std::string& body) {
  s += tag;
  // The size leaves out the pad byte: a 3-byte body is stored as size 3 but takes 4 bytes.
  PutBig32(s, static_cast<uint32_t>(body.size()));
  s += body;
  if (body.size() & 1) s += '\0';  // pad byte
}

}  // namespace

std::string MakeAiff(uint32_t frames, uint16_t channels, uint32_t rate, uint16_t bits) {
  const uint32_t bytesPerSample = bits > 8 ? 2 : 1;
  std::string samples;
  for (uint32_t i = 0; i < frames; ++i) {
    // A period is 40 frames, about 551 Hz at a rate of 22050.
    const bool high = (i / 20) % 2 == 0;
    for (uint16_t c = 0; c < std::max<uint16_t>(channels, 1); ++c) {
      // AIFF samples are signed, so 0x40 is +64 and 0xC0 is -64.
      if (bytesPerSample == 1) samples += static_cast<char>(high ? 0x40 : 0xC0);
      else PutBig16(samples, high ? 0x2000u : 0xE000u);
    }
  }
  std::string common;
  PutBig16(common, channels);
  PutBig32(common, frames);
  PutBig16(common, bits);
  PutExtended(common, rate);
  std::string sound(8, '\0');  // offset and block size
  sound += samples;
  std::string body = "AIFF";
  PutChunk(body, "COMM", common);
  PutChunk(body, "SSND", sound);
  std::string file;
  PutChunk(file, "FORM", body);
  return file;
}

std::string MakeWave(uint32_t frames, uint16_t channels, uint32_t rate, uint16_t bits, bool extraChunk) {
  const uint32_t bytesPerSample = bits / 8;
  plat::audio::Wave wave;
  wave.format = {plat::audio::kWaveFormatPcm, channels, rate, 0, 0, bits};
  for (uint32_t i = 0; i < frames; ++i) {
    bool high = (i / 20) % 2 == 0;
    for (uint16_t c = 0; c < channels; ++c) {
      if (bits == 8) {
        // 8-bit WAVE samples are unsigned around 0x80, so here 0xC0 is the high level.
        wave.data.push_back(high ? 0xC0 : 0x40);
      } else {
        wave.data.push_back(0);
        wave.data.push_back(high ? 0x20 : 0xE0);
        for (uint32_t b = 2; b < bytesPerSample; ++b) wave.data.push_back(0);
      }
    }
  }
  std::string file = plat::audio::WriteWave(wave);
  if (extraChunk) {
    // Offset 12 lies just past "RIFF", the size and "WAVE". The explicit length is needed because
    // the literal contains zero bytes.
    file.insert(12, std::string("LIST\x03\0\0\0abc\0", 12));  // odd length, then its pad byte
    // The RIFF size counts everything after its own first 8 bytes, so it must be rewritten, low
    // byte first, once the chunk is in.
    const uint32_t size = static_cast<uint32_t>(file.size() - 8);
    for (int i = 0; i < 4; ++i) file[4 + i] = static_cast<char>(size >> (8 * i));
  }
  return file;
}

std::string MakeSilentMp3(int frames) {
  // 144 * 128000 / 44100 bytes a frame; header FF FB 90 C0: MPEG-1, layer III,
  // no CRC, 128 kbit/s, 44100 Hz, no padding, mono. Zero side information and
  // main data decode as silence.
  constexpr size_t kFrameSize = 417;
  // The division gives 417.96, and a frame without padding rounds that down.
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
  // After a failed open this writes nothing and the stream stays failed, so the result is false.
  out.write(data.data(), static_cast<std::streamsize>(data.size()));
  return static_cast<bool>(out);
}

}  // namespace orv_test
