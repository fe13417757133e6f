/*
 * Reads RIFF WAVE images into a Wave and writes them back in a plain canonical form. ReadWave
 * walks the chunks and copies the format fields without judging them; CheckPcmFormat is the
 * separate test that callers apply. WriteWave derives the block size and byte rate anew instead of
 * copying the stored ones.
 */
#include "platform/audio/wave.h"

#include "platform/audio/device.h"

namespace plat::audio {
namespace {

uint16_t Get16(std::string_view s, size_t at) {
  // The low byte comes first: 0x44 0xAC reads as 0xAC44, or 44100.
  return static_cast<uint16_t>(static_cast<uint8_t>(s[at]) | static_cast<uint8_t>(s[at + 1]) << 8);
}

uint32_t Get32(std::string_view s, size_t at) { return Get16(s, at) | static_cast<uint32_t>(Get16(s, at + 2)) << 16; }

void Put16(std::string& s, uint32_t v) {
  s += static_cast<char>(v & 0xFF);
  s += static_cast<char>((v >> 8) & 0xFF);
}

void Put32(std::string& s, uint32_t v) {
  Put16(s, v & 0xFFFF);
  Put16(s, v >> 16);
}

constexpr size_t kHeaderSize = 12;
constexpr size_t kChunkHeaderSize = 8;
constexpr size_t kFormatSize = 16;

}  // namespace

bool IsRiffWave(std::string_view bytes) {
  return bytes.size() >= kHeaderSize && bytes.substr(0, 4) == "RIFF" && bytes.substr(8, 4) == "WAVE";
}

Wave ReadWave(std::string_view bytes) {
  if (!IsRiffWave(bytes)) throw AudioError("not a RIFF WAVE file");
  Wave wave;
  bool haveFormat = false;
  bool haveData = false;
  size_t at = kHeaderSize;
  // `at` never passes the end, so the unsigned subtraction cannot wrap. The walk stops once both
  // chunks are found, whatever their order.
  while (bytes.size() - at >= kChunkHeaderSize && !(haveFormat && haveData)) {
    std::string_view tag = bytes.substr(at, 4);
    uint64_t length = Get32(bytes, at + 4);
    at += kChunkHeaderSize;
    // Compared with the bytes left, not added to `at`, so a huge length cannot overflow.
    if (length > bytes.size() - at) throw AudioError("wave chunk runs past the end of the file");
    if (tag == "fmt ") {
      // Longer format chunks are accepted, but only their first 16 bytes are read.
      if (length < kFormatSize) throw AudioError("wave format chunk too short");
      WaveFormat& f = wave.format;
      f.formatTag = Get16(bytes, at);
      f.channels = Get16(bytes, at + 2);
      f.samplesPerSec = Get32(bytes, at + 4);
      f.avgBytesPerSec = Get32(bytes, at + 8);
      f.blockAlign = Get16(bytes, at + 12);
      f.bitsPerSample = Get16(bytes, at + 14);
      haveFormat = true;
    } else if (tag == "data") {
      wave.data.assign(bytes.begin() + at, bytes.begin() + at + length);
      haveData = true;
    }
    // An odd chunk is followed by a pad byte: length 5 advances by 6.
    at += length + (length & 1);
    // The last chunk's pad byte may be absent; this keeps `at` within the image for the loop test.
    if (at > bytes.size()) at = bytes.size();
  }
  if (!haveFormat) throw AudioError("wave file without a format chunk");
  if (!haveData) throw AudioError("wave file without a data chunk");
  return wave;
}

void CheckPcmFormat(const WaveFormat& f) {
  if (f.formatTag != kWaveFormatPcm || f.channels < 1 || f.channels > 8 || f.samplesPerSec < kMinSampleRate ||
      f.samplesPerSec > kMaxSampleRate)
    throw AudioError("unsupported wave format");
  if (f.bitsPerSample != 8 && f.bitsPerSample != 16) throw AudioError("unsupported wave sample size");
}

std::string WriteWave(const Wave& wave) {
  const WaveFormat& f = wave.format;
  const uint32_t frame = f.channels * (f.bitsPerSample / 8u);
  // A zero frame size would make the remainder a division by zero.
  const size_t length = frame == 0 ? 0 : wave.data.size() - wave.data.size() % frame;
  std::string out = "RIFF";
  // Counts everything after this field: 36 bytes of headers plus the samples, so 8 sample bytes
  // give 44.
  Put32(out, static_cast<uint32_t>(4 + kChunkHeaderSize + kFormatSize + kChunkHeaderSize + length));
  out += "WAVEfmt ";
  Put32(out, kFormatSize);
  Put16(out, kWaveFormatPcm);
  Put16(out, f.channels);
  Put32(out, f.samplesPerSec);
  // For 44100 Hz 16-bit stereo this is 44100 * 4 = 176400 bytes a second.
  Put32(out, f.samplesPerSec * frame);
  Put16(out, frame);
  Put16(out, f.bitsPerSample);
  out += "data";
  Put32(out, static_cast<uint32_t>(length));
  out.append(wave.data.begin(), wave.data.begin() + static_cast<std::ptrdiff_t>(length));
  return out;
}

}  // namespace plat::audio
